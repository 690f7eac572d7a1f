#include <plotwick/line/chart_line_xaml.hpp>

#include <plotwick/line/details/line_chart_state.hpp>
#include <plotwick/line/details/line_markup.hpp>

namespace plotwick {

CChartLineXaml::CChartLineXaml(details::ConstructKey, std::shared_ptr<details::LineChartState> chart) noexcept
    : chart_(std::move(chart)) {}

markup::ElementPtr CChartLineXaml::ChartMarkup() {
    // A caption handler may let go of the chart, and with it of this generator, mid-build.
    const std::shared_ptr<CChartLineXaml> keep_alive = shared_from_this();
    return details::LineMarkup(*chart_, before_axis_step_caption_).ChartMarkup();
}

markup::ElementPtr CChartLineXaml::ChartMarkupWithoutPoints() {
    const std::shared_ptr<CChartLineXaml> keep_alive = shared_from_this();
    return details::LineMarkup(*chart_, before_axis_step_caption_, false).ChartMarkup();
}

}  // namespace plotwick
