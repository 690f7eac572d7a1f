#include <plotwick/bar/details/single_bar_markup.hpp>

#include <algorithm>  // std::max
#include <charconv>   // std::to_chars
#include <string>
#include <string_view>
#include <utility>

#include <plotwick/core/apply_font.hpp>
#include <plotwick/core/checked.hpp>
#include <plotwick/core/color.hpp>
#include <plotwick/core/details/axis_scale.hpp>
#include <plotwick/core/details/chart_frame.hpp>
#include <plotwick/core/markup_host.hpp>
#include <plotwick/format/number_format.hpp>
#include <plotwick/markup/enum_values.hpp>

namespace plotwick::details {
namespace {

using markup::ElementPtr;

constexpr OleColor kPlotBackground = 0xFFFFFF;

// A one-row UniformGrid fragment with as many columns as there are bars.
std::string UniformGridFragment(std::string_view opening, int32_t columns) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, columns).ptr;
    std::string text(opening);
    text += " Rows='1' Columns='";
    text.append(digits, end);
    text += "'></UniformGrid>";
    return text;
}

// Runs the loop body for 0 to last inclusive without overflowing the counter at the top of the range.
template <class Body>
void ForEachStep(int32_t last, Body&& body) {
    if (last < 0) return;
    for (int32_t i = 0;; ++i) {
        body(i);
        if (i == last) break;
    }
}

}  // namespace

double SingleBarMarkup::StepValue() const {
    return details::StepValue(*chart_.value_axis);
}

int32_t SingleBarMarkup::PixelsPerStep() const {
    return details::PixelsPerStep(*chart_.value_axis);
}

int32_t SingleBarMarkup::ValueToPixel(double value) const {
    return details::ValueOffsetPx(*chart_.value_axis, value);
}

ElementPtr SingleBarMarkup::ChartMarkup() const {
    auto& context = GetMarkupContext();

    const ChartFrame frame = CreateChartFrame(*chart_.page, {.centred_horizontally = false});

    auto stack = context.Create("StackPanel");
    stack->Set("Orientation", markup::Orientation_Vertical);
    stack->Children().Add(CreateTitleBox(*chart_.title, {.text_margin = true}));

    // Column 0 takes the width of the value axis, column 1 the rest; row 0 is the plot, one pixel
    // taller than the axis so that the bottom grid line fits, row 1 the bar captions.
    auto chart_grid =
        context.Parse("<Grid><Grid.ColumnDefinitions><ColumnDefinition Width='Auto'/></Grid.ColumnDefinitions></Grid>");
    chart_grid->Collection("ColumnDefinitions").Add(context.Create("ColumnDefinition"));
    auto plot_row = context.Create("RowDefinition");
    plot_row->Set("Height", CheckedAdd(chart_.value_axis->MagnitudePx(), 1));
    chart_grid->Collection("RowDefinitions").Add(std::move(plot_row));
    chart_grid->Collection("RowDefinitions").Add(context.Create("RowDefinition"));
    stack->Children().Add(chart_grid);

    // The bars come before the value axis, so that a scaling error ends the build before any
    // caption event is raised.
    auto plot = CreatePlotArea();
    plot->Set("Grid.Column", 1);
    plot->Set("Grid.Row", 0);
    chart_grid->Collection("Children").Add(std::move(plot));
    chart_grid->Set("HorizontalAlignment", markup::HorizontalAlignment_Stretch);

    auto captions = CreateBarCaptions();
    captions->Set("Grid.Column", 1);
    captions->Set("Grid.Row", 1);
    chart_grid->Collection("Children").Add(std::move(captions));

    auto value_axis = CreateValueAxis();
    value_axis->Set("HorizontalAlignment", markup::HorizontalAlignment_Left);
    value_axis->Set("Grid.Column", 0);
    value_axis->Set("Grid.Row", 0);
    value_axis->Set("Grid.RowSpan", 2);
    chart_grid->Collection("Children").Add(std::move(value_axis));

    frame.frame->Set("Child", stack);
    return frame.page;
}

// A Grid of one row per step, caption in column 0 and tick in column 1, lifted by half a row so
// that the middle of row i lies on the grid line of step i. Settings are read anew at every step,
// since the caption handlers may change them.
ElementPtr SingleBarMarkup::CreateValueAxis() const {
    auto& context = GetMarkupContext();
    const int32_t pixels_per_step = PixelsPerStep();
    auto grid = context.Create("Grid");
    grid->Set("Margin", CreateThickness(0, -(pixels_per_step / 2), 0, 0));
    grid->Collection("ColumnDefinitions").Add(context.Create("ColumnDefinition"));
    grid->Collection("ColumnDefinitions").Add(context.Create("ColumnDefinition"));

    details::CheckStepCount(*chart_.value_axis);
    ForEachStep(chart_.value_axis->Steps(), [&](int32_t step) {
        auto axis = chart_.value_axis;
        auto tick = context.Create("Line");
        tick->Set("X1", 0);
        tick->Set("X2", CheckedSub(axis->TickMagnitudePx(), 1));
        tick->Set("Y1", 1);
        tick->Set("Y2", 1);
        tick->Set("HorizontalAlignment", markup::HorizontalAlignment_Right);
        tick->Set("VerticalAlignment", markup::VerticalAlignment_Center);
        tick->Set("Stroke", axis->TickColor()->MarkupColorBrush());
        tick->Set("StrokeThickness", axis->TickPenPx());

        auto caption = context.Create("TextBlock");
        const double value = axis->MaxValue() - step * StepValue();
        std::string text = FormatNumber(value, axis->DisplayFormat());
        caption_event_.Raise(axis_Y, step, text);

        axis = chart_.value_axis;  // the handlers may have reset the chart
        caption->Set("Text", std::move(text));
        caption->Set("Foreground", CreateSolidColorBrush(axis->CaptionColor(), 0));
        caption->Set("HorizontalAlignment", markup::HorizontalAlignment_Right);
        caption->Set("VerticalAlignment", markup::VerticalAlignment_Center);
        ApplyFont(*caption, axis->CaptionFont());

        auto row = context.Create("RowDefinition");
        row->Set("Height", pixels_per_step);
        grid->Collection("RowDefinitions").Add(std::move(row));
        caption->Set("Margin", CreateThickness(0, 0, 5, 0));

        tick->Set("Grid.Column", 1);
        tick->Set("Grid.Row", step);
        grid->Collection("Children").Add(std::move(tick));
        caption->Set("Grid.Column", 0);
        caption->Set("Grid.Row", step);
        grid->Collection("Children").Add(std::move(caption));
    });
    return grid;
}

// One Rectangle per bar in a clipping one-row UniformGrid. A bar is taller than its value by its
// outline width and pushed down by as much, so the top of the outline lies exactly at the value
// and the bottom side of the outline is cut off at the plot's bottom edge.
ElementPtr SingleBarMarkup::CreateBars() const {
    auto& context = GetMarkupContext();
    const CBars& bars = *chart_.bar_axis->Bars();
    auto panel = context.Parse(UniformGridFragment("<UniformGrid ClipToBounds='True'", bars.Count()));
    panel->Set("HorizontalAlignment", markup::HorizontalAlignment_Stretch);
    panel->Set("VerticalAlignment", markup::VerticalAlignment_Stretch);

    auto& children = panel->Collection("Children");
    const int32_t count = bars.Count();
    for (int32_t i = 1; i <= count; ++i) {
        const auto bar = bars.Bar(i);
        auto rectangle = context.Create("Rectangle");
        rectangle->Set("VerticalAlignment", markup::VerticalAlignment_Bottom);
        const int32_t border_width = bar->BorderWidthPx();
        // Far enough below the axis minimum the height turns negative, which no layout can give
        // an element. Such a bar lies wholly below the plot's bottom edge: it gets a height of 0.
        rectangle->Set("Height", std::max(CheckedAdd(ValueToPixel(bar->Value()), border_width), 0));
        if (bars.MaxBarWidthPx() > 0) rectangle->Set("MaxWidth", bars.MaxBarWidthPx());
        rectangle->Set("Stroke", bar->BorderColor()->MarkupColorBrush());
        rectangle->Set("StrokeThickness", border_width);
        rectangle->Set("Fill", bar->FillColor()->MarkupColorBrush());
        const int32_t side = bars.MarginLeftRightPx();
        rectangle->Set("Margin", CreateThickness(side, 0, side, CheckedNeg(border_width)));
        children.Add(std::move(rectangle));
    }
    return panel;
}

// One TextBlock per bar in a second one-row UniformGrid, so that caption i stands under bar i.
// A caption wider than its column ends in an ellipsis instead of running into its neighbours.
ElementPtr SingleBarMarkup::CreateBarCaptions() const {
    auto& context = GetMarkupContext();
    const CBarAxis& bar_axis = *chart_.bar_axis;
    const CBars& bars = *bar_axis.Bars();
    auto panel = context.Parse(UniformGridFragment("<UniformGrid", bars.Count()));
    panel->Set("Margin", CreateThickness(0, 0, 0, 0));
    panel->Set("HorizontalAlignment", markup::HorizontalAlignment_Stretch);

    auto& children = panel->Collection("Children");
    const int32_t count = bars.Count();
    for (int32_t i = 1; i <= count; ++i) {
        auto caption = context.Create("TextBlock");
        caption->Set("Text", bars.Bar(i)->Caption());
        caption->Set("HorizontalAlignment", markup::HorizontalAlignment_Center);
        caption->Set("VerticalAlignment", markup::VerticalAlignment_Top);
        caption->Set("TextTrimming", markup::TextTrimming_CharacterEllipsis);
        caption->Set("Foreground", CreateSolidColorBrush(bar_axis.CaptionColor(), 0));
        caption->Set("Margin", CreateThickness(0, 5, 0, 0));
        markup::Element& text = *caption;
        children.Add(std::move(caption));
        ApplyFont(text, bar_axis.CaptionFont());
    }
    return panel;
}

// Grid lines at the back, then the bars, then the border on top, all in the grid's one cell.
ElementPtr SingleBarMarkup::CreatePlotArea() const {
    auto plot = GetMarkupContext().Create("Grid");
    plot->Set("Background", CreateSolidColorBrush(kPlotBackground, 0));
    auto& children = plot->Collection("Children");
    for (auto& line : CreateGridLines()) children.Add(std::move(line));
    children.Add(CreateBars());
    children.Add(CreateDataBorders());
    return plot;
}

// One empty Border per step whose top edge lies level with the step on the value axis.
std::vector<ElementPtr> SingleBarMarkup::CreateGridLines() const {
    std::vector<ElementPtr> lines;
    const CAxis& axis = *chart_.value_axis;
    if (axis.GridLinePx() <= 0) return lines;
    auto& context = GetMarkupContext();
    details::CheckStepCount(axis);
    ForEachStep(axis.Steps(), [&](int32_t step) {
        auto line = context.Create("Border");
        line->Set("BorderBrush", axis.GridLineColor()->MarkupColorBrush());
        line->Set("BorderThickness", CreateThickness(0, axis.GridLinePx(), 0, 0));
        line->Set("HorizontalAlignment", markup::HorizontalAlignment_Stretch);
        line->Set("VerticalAlignment", markup::VerticalAlignment_Top);
        line->Set("Margin", CreateThickness(0, CheckedMul(step, PixelsPerStep()), 0, 0));
        lines.push_back(std::move(line));
    });
    return lines;
}

// The left border's colour serves all four sides; a side disappears only with a width of 0.
ElementPtr SingleBarMarkup::CreateDataBorders() const {
    const CDataBorders& borders = *chart_.data_borders;
    auto frame = GetMarkupContext().Create("Border");
    frame->Set("HorizontalAlignment", markup::HorizontalAlignment_Stretch);
    frame->Set("VerticalAlignment", markup::VerticalAlignment_Stretch);
    frame->Set("BorderBrush", borders.DataBorder(border_Left)->Color()->MarkupColorBrush());
    frame->Set(
        "BorderThickness",
        CreateThickness(borders.DataBorder(border_Left)->WidthPx(), borders.DataBorder(border_Top)->WidthPx(),
                        borders.DataBorder(border_Right)->WidthPx(), borders.DataBorder(border_Bottom)->WidthPx()));
    return frame;
}

}  // namespace plotwick::details
