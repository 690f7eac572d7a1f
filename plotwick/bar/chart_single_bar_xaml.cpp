#include <plotwick/bar/chart_single_bar_xaml.hpp>

#include <utility>

#include <plotwick/bar/details/single_bar_chart_state.hpp>
#include <plotwick/bar/details/single_bar_markup.hpp>

namespace plotwick {

CChartSingleBarXaml::CChartSingleBarXaml(details::ConstructKey, std::shared_ptr<details::SingleBarChartState> chart)
    : chart_(std::move(chart)) {}

markup::ElementPtr CChartSingleBarXaml::ChartMarkup() {
    // A caption handler may reset the chart, which lets go of this generator.
    const auto self = shared_from_this();
    return details::SingleBarMarkup(*chart_, before_axis_step_caption_).ChartMarkup();
}

}  // namespace plotwick
