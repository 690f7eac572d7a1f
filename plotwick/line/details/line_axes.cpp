// The line chart's axis scaling and its two axis grids with ticks and step captions.

#include <plotwick/core/apply_font.hpp>
#include <plotwick/core/checked.hpp>
#include <plotwick/core/color.hpp>
#include <plotwick/core/details/axis_scale.hpp>
#include <plotwick/format/number_format.hpp>
#include <plotwick/line/details/line_chart_state.hpp>
#include <plotwick/line/details/line_markup.hpp>
#include <plotwick/markup/enum_values.hpp>
#include <plotwick/markup/markup_context.hpp>

namespace plotwick::details {

using markup::ElementPtr;

double LineMarkup::StepValue(me_Axis axis) const {
    return plotwick::details::StepValue(*chart_->axes[axis]);
}

int32_t LineMarkup::PixelsPerStep(me_Axis axis) const {
    return details::PixelsPerStep(*chart_->axes[axis]);
}

int32_t LineMarkup::ValueToPixel(me_Axis axis, double value) const {
    const CAxis& settings = *chart_->axes[axis];
    const int32_t offset = details::ValueOffsetPx(settings, value);
    // Y grows downwards on the canvas, so larger values lie higher.
    return axis == axis_X ? offset : CheckedSub(settings.MagnitudePx(), offset);
}

// The axis settings are looked up again after every caption event: a handler may change them,
// or reset the chart and so replace the axis object itself.
ElementPtr LineMarkup::CreateAxis(me_Axis axis) {
    markup::MarkupContext& context = markup::GetMarkupContext();
    const auto settings = [this, axis]() -> const CAxis& { return *chart_->axes[axis]; };

    const ElementPtr grid = context.Create("Grid");
    const int32_t half_step = PixelsPerStep(axis) / 2;
    const int32_t tick_length = settings().TickMagnitudePx();
    const bool vertical = axis == axis_Y;
    // The tick of a vertical axis is a horizontal stroke beside its caption, and the other way round.
    struct TickShape {
        int32_t x1, y1, x2, y2;
        markup::HorizontalAlignment horizontal;
        markup::VerticalAlignment vertical;
    };
    TickShape tick_shape{};
    if (vertical) {
        grid->Set("Margin", context.CreateThickness(0, CheckedNeg(half_step), 0, 0));
        grid->ColumnDefinitions().Add(context.Create("ColumnDefinition"));  // captions
        grid->ColumnDefinitions().Add(context.Create("ColumnDefinition"));  // ticks
        tick_shape = {0, 1, tick_length, 1, markup::HorizontalAlignment_Right, markup::VerticalAlignment_Center};
    } else {
        grid->Set("Margin", context.CreateThickness(CheckedNeg(half_step), 0, 0, 0));
        grid->RowDefinitions().Add(context.Create("RowDefinition"));  // ticks
        grid->RowDefinitions().Add(context.Create("RowDefinition"));  // captions
        tick_shape = {1, 0, 1, tick_length, markup::HorizontalAlignment_Center, markup::VerticalAlignment_Top};
    }

    CheckStepCount(settings());
    const int32_t steps = settings().Steps();
    for (int64_t step = 0; step <= steps; ++step) {  // 64 bits: Steps may be the largest int32_t
        const auto i = static_cast<int32_t>(step);
        const ElementPtr tick = context.Create("Line");
        tick->Set("X1", tick_shape.x1);
        tick->Set("Y1", tick_shape.y1);
        tick->Set("X2", tick_shape.x2);
        tick->Set("Y2", tick_shape.y2);
        tick->Set("HorizontalAlignment", tick_shape.horizontal);
        tick->Set("VerticalAlignment", tick_shape.vertical);
        tick->Set("Stroke", settings().TickColor()->MarkupColorBrush());
        tick->Set("StrokeThickness", settings().TickPenPx());

        const ElementPtr caption = context.Create("TextBlock");
        // Y counts down from the top end, X up from the left end.
        const double step_value = vertical ? settings().MaxValue() - static_cast<double>(i) * StepValue(axis)
                                           : settings().MinValue() + static_cast<double>(i) * StepValue(axis);
        std::string text = FormatNumber(step_value, settings().DisplayFormat());
        before_axis_step_caption_->Raise(axis, i, text);
        caption->Set("Text", std::move(text));
        ApplyFont(*caption, settings().CaptionFont());
        caption->Set("Foreground", CreateSolidColorBrush(settings().CaptionColor(), 0));
        caption->Set("HorizontalAlignment", tick_shape.horizontal);
        caption->Set("VerticalAlignment", tick_shape.vertical);

        const int32_t step_px = PixelsPerStep(axis);
        if (vertical) {
            const ElementPtr row = context.Create("RowDefinition");
            row->Set("Height", step_px);
            grid->RowDefinitions().Add(row);
            caption->Set("Margin", context.CreateThickness(0, 0, 5, 0));
            tick->Set("Grid.Column", 1);
            tick->Set("Grid.Row", i);
            grid->Children().Add(tick);
            caption->Set("Grid.Column", 0);
            caption->Set("Grid.Row", i);
            grid->Children().Add(caption);
        } else {
            const ElementPtr column = context.Create("ColumnDefinition");
            grid->ColumnDefinitions().Add(column);
            column->Set("Width", step_px);
            caption->Set("Margin", context.CreateThickness(0, 5, 0, 0));
            tick->Set("Grid.Column", i);
            tick->Set("Grid.Row", 0);
            grid->Children().Add(tick);
            caption->Set("Grid.Column", i);
            caption->Set("Grid.Row", 1);
            grid->Children().Add(caption);
        }
    }
    return grid;
}

}  // namespace plotwick::details
