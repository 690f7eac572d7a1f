#include <plotwick/pie/chart_pie_xaml.hpp>

#include <utility>

#include <plotwick/pie/details/pie_chart_state.hpp>
#include <plotwick/pie/details/pie_markup.hpp>

namespace plotwick {

CChartPieXaml::CChartPieXaml(details::ConstructKey, std::shared_ptr<details::PieChartState> chart)
    : chart_(std::move(chart)) {}

markup::ElementPtr CChartPieXaml::ChartMarkup() {
    markup::ElementPtr page = details::PieMarkup(*chart_).ChartMarkup();
    // Registered only once the tree is complete: a failed build leaves the last one's generator.
    markup::GetMarkupContext().RegisterHandlerObject(shared_from_this());
    return page;
}

void CChartPieXaml::SliceOver(const markup::ElementPtr&, markup::RoutedEventArgs&) {}

void CChartPieXaml::SliceOut(const markup::ElementPtr&, markup::RoutedEventArgs&) {}

bool CChartPieXaml::InvokeHandler(std::string_view method, const markup::ElementPtr& sender,
                                  markup::RoutedEventArgs& args) {
    if (method == "SliceOver") {
        SliceOver(sender, args);
        return true;
    }
    if (method == "SliceOut") {
        SliceOut(sender, args);
        return true;
    }
    return false;
}

}  // namespace plotwick
