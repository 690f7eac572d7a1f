#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <plotwick/core/enumerations.hpp>
#include <plotwick/core/event.hpp>
#include <plotwick/markup/element.hpp>

namespace plotwick::details {

struct LineChartState;

// One build of a line chart tree. Every setting is read from the chart's state at the moment it
// is used, so that a caption handler that changes settings affects the rest of the build.
class LineMarkup {
public:
    using CaptionEvent = Event<me_Axis, int32_t, std::string&>;

    // Both must outlive the build. Without series points the series lines are empty: the tree
    // lays out as the full one does.
    LineMarkup(const LineChartState& chart, const CaptionEvent& before_axis_step_caption,
               bool series_points = true) noexcept
        : chart_(&chart), before_axis_step_caption_(&before_axis_step_caption), series_points_(series_points) {}

    // Page border, frame, title, and a grid with the legend, plot area, axes and plot-area borders.
    markup::ElementPtr ChartMarkup();

private:
    double StepValue(me_Axis axis) const;
    int32_t PixelsPerStep(me_Axis axis) const;
    int32_t ValueToPixel(me_Axis axis, double value) const;

    markup::ElementPtr CreateLegend() const;
    markup::ElementPtr CreatePlotArea() const;
    std::vector<markup::ElementPtr> CreateGridLines(me_Axis axis) const;
    markup::ElementPtr CreateSeriesPolyline(int32_t index) const;
    markup::ElementPtr CreateAxis(me_Axis axis);
    markup::ElementPtr CreateDataBordersCanvas() const;
    markup::ElementPtr CreateDataBorderLine(me_BorderSide side) const;

    const LineChartState* chart_;
    const CaptionEvent* before_axis_step_caption_;
    bool series_points_;
};

}  // namespace plotwick::details
