// The line chart's tree: page, frame, title and the layout grid, and the legend.

#include <plotwick/core/apply_font.hpp>
#include <plotwick/core/details/chart_frame.hpp>
#include <plotwick/line/details/line_chart_state.hpp>
#include <plotwick/line/details/line_markup.hpp>
#include <plotwick/markup/enum_values.hpp>
#include <plotwick/markup/markup_context.hpp>

namespace plotwick::details {

using markup::ElementPtr;
using markup::GetMarkupContext;

ElementPtr LineMarkup::ChartMarkup() {
    markup::MarkupContext& context = GetMarkupContext();

    const ChartFrame frame = CreateChartFrame(*chart_->page, {});

    const ElementPtr column = context.Create("StackPanel");
    column->Set("Orientation", markup::Orientation_Vertical);
    column->Children().Add(CreateTitleBox(*chart_->title, {}));

    const ElementPtr layout = context.Create("Grid");
    layout->ColumnDefinitions().Add(context.Create("ColumnDefinition"));
    const ElementPtr plot_column = context.Create("ColumnDefinition");
    plot_column->Set("Width", chart_->axes[axis_X]->MagnitudePx());
    layout->ColumnDefinitions().Add(plot_column);
    layout->ColumnDefinitions().Add(context.Create("ColumnDefinition"));
    const ElementPtr plot_row = context.Create("RowDefinition");
    plot_row->Set("Height", chart_->axes[axis_Y]->MagnitudePx());
    layout->RowDefinitions().Add(plot_row);
    layout->RowDefinitions().Add(context.Create("RowDefinition"));
    column->Children().Add(layout);

    const ElementPtr legend = CreateLegend();
    legend->Set("Grid.Column", 2);
    legend->Set("Grid.Row", 0);
    layout->Children().Add(legend);

    const ElementPtr plot_area = CreatePlotArea();
    plot_area->Set("Grid.Column", 1);
    plot_area->Set("Grid.Row", 0);
    layout->Children().Add(plot_area);

    const ElementPtr x_axis = CreateAxis(axis_X);
    x_axis->Set("Grid.Column", 1);
    x_axis->Set("Grid.Row", 1);
    x_axis->Set("Grid.ColumnSpan", 2);
    layout->Children().Add(x_axis);

    const ElementPtr y_axis = CreateAxis(axis_Y);
    y_axis->Set("Grid.Column", 0);
    y_axis->Set("Grid.Row", 0);
    y_axis->Set("Grid.RowSpan", 2);
    layout->Children().Add(y_axis);

    const ElementPtr borders = CreateDataBordersCanvas();
    borders->Set("Grid.Column", 1);
    borders->Set("Grid.Row", 0);
    layout->Children().Add(borders);

    frame.frame->Set("Child", column);
    return frame.page;
}

ElementPtr LineMarkup::CreateLegend() const {
    markup::MarkupContext& context = GetMarkupContext();
    const CLegend& legend = *chart_->legend;

    const ElementPtr box = context.Create("Border");
    box->Set("BorderBrush", legend.BorderColor()->MarkupColorBrush());
    const int32_t border = legend.BorderPx();
    box->Set("BorderThickness", context.CreateThickness(border, border, border, border));
    box->Set("Background", legend.Backcolor()->MarkupColorBrush());
    box->Set("Margin", context.CreateThickness(legend.MarginLeftPx(), legend.MarginTopPx(), legend.MarginRightPx(),
                                               legend.MarginBottomPx()));
    box->Set("Padding", context.CreateThickness(legend.PaddingLeftPx(), legend.PaddingTopPx(), legend.PaddingRightPx(),
                                                legend.PaddingBottomPx()));
    const int32_t roundness = legend.BorderRoundnessPx();
    box->Set("CornerRadius", context.CreateThickness(roundness, roundness, roundness, roundness));
    box->Set("VerticalAlignment", markup::VerticalAlignment_Center);

    const ElementPtr entries = context.Create("StackPanel");
    entries->Set("Orientation", markup::Orientation_Vertical);
    const CSeriesCollection& all_series = *chart_->series;
    const int32_t count = all_series.Count();
    for (int32_t position = 1; position <= count; ++position) {
        const std::shared_ptr<CSeries> series = all_series.Item(position);
        const ElementPtr entry = context.Create("StackPanel");
        entry->Set("Orientation", markup::Orientation_Horizontal);

        const ElementPtr swatch = context.Create("Line");
        swatch->Set("VerticalAlignment", markup::VerticalAlignment_Center);
        swatch->Set("X2", 20);
        swatch->Set("Stroke", series->LineColor()->MarkupColorBrush());
        swatch->Set("StrokeThickness", series->LinePx());
        swatch->Set("Margin", context.CreateThickness(0, 0, 10, 0));

        const ElementPtr label = context.Create("TextBlock");
        ApplyFont(*label, legend.Font());
        label->Set("Text", series->Caption());

        entry->Children().Add(swatch);
        entry->Children().Add(label);
        entries->Children().Add(entry);
    }
    box->Set("Child", entries);
    return box;
}

}  // namespace plotwick::details
