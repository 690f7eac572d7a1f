#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <plotwick/export.hpp>
#include <plotwick/core/details/construct.hpp>
#include <plotwick/core/enumerations.hpp>
#include <plotwick/core/event.hpp>
#include <plotwick/markup/element.hpp>

namespace plotwick {

namespace details {
struct LineChartState;
}

// The markup generator of a line chart. It reads every setting from its chart at each use and
// keeps nothing between builds.
class PLOTWICK_API CChartLineXaml : public std::enable_shared_from_this<CChartLineXaml> {
public:
    CChartLineXaml(details::ConstructKey, std::shared_ptr<details::LineChartState> chart) noexcept;

    // A new tree: page border, frame, title, and a grid with the legend, plot area, axes and
    // plot-area borders. An error ends the build without a tree.
    markup::ElementPtr ChartMarkup();
    // The same tree with every series line empty, its caption events raised as in ChartMarkup.
    // Points change no element's size or place, so it lays out as the full tree does, at a cost
    // that does not grow with the data: for measuring a chart's layout.
    markup::ElementPtr ChartMarkupWithoutPoints();

    // Raised once per axis step, X axis first, before the caption is placed; what the handler
    // leaves in p_Caption is the caption's text.
    Event<me_Axis, int32_t, std::string&>& BeforeAxisStepCaption() noexcept { return before_axis_step_caption_; }

private:
    std::shared_ptr<details::LineChartState> chart_;
    Event<me_Axis, int32_t, std::string&> before_axis_step_caption_;
};

}  // namespace plotwick
