#include <plotwick/pie/chart_pie.hpp>

namespace plotwick {

std::shared_ptr<CChartPie> CChartPie::Create() { return std::shared_ptr<CChartPie>(new CChartPie); }

CChartPie::CChartPie() : state_(std::make_shared<details::PieChartState>()) { Initialise(); }

void CChartPie::Initialise() {
    // Everything is made before anything is replaced, so a failure leaves the chart as it was.
    auto slices = details::Make<CSlices>();
    auto page = details::Make<CPage>();
    auto title = details::Make<CTitle>();
    auto legend = details::Make<CLegend>();
    auto xaml = details::Make<CChartPieXaml>(state_);

    state_->Legend = std::move(legend);
    state_->Title = std::move(title);
    state_->Page = std::move(page);
    state_->Slices = std::move(slices);
    xaml_ = std::move(xaml);
    state_->DiameterPx = 100;
}

void CChartPie::Reset() { Initialise(); }

}  // namespace plotwick
