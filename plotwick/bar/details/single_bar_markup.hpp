#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <plotwick/bar/details/single_bar_chart_state.hpp>
#include <plotwick/core/enumerations.hpp>
#include <plotwick/core/event.hpp>
#include <plotwick/markup/element.hpp>

namespace plotwick::details {

using BarCaptionEvent = Event<me_Axis, int32_t, std::string&>;

// The steps of one build of a single-bar chart's tree. Every setting is read from the chart's
// state at the moment it is needed, so a caption handler that changes or resets the chart
// affects the rest of the build.
class SingleBarMarkup {
public:
    SingleBarMarkup(const SingleBarChartState& chart, const BarCaptionEvent& caption_event)
        : chart_(chart), caption_event_(caption_event) {}

    // The page Border holding the whole chart.
    markup::ElementPtr ChartMarkup() const;

    double StepValue() const;
    int32_t PixelsPerStep() const;
    // Height of a value above the bottom edge of the plot: error 11 (or 6) for a zero step value,
    // 6 outside 32 bits.
    int32_t ValueToPixel(double value) const;

    // Raises the caption event once per step, top first.
    markup::ElementPtr CreateValueAxis() const;
    markup::ElementPtr CreateBars() const;
    markup::ElementPtr CreateBarCaptions() const;
    markup::ElementPtr CreatePlotArea() const;
    std::vector<markup::ElementPtr> CreateGridLines() const;
    markup::ElementPtr CreateDataBorders() const;

private:
    const SingleBarChartState& chart_;
    const BarCaptionEvent& caption_event_;
};

}  // namespace plotwick::details
