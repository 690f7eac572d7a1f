#include <plotwick/pie/chart_pie.hpp>

#include <plotwick/pie/details/pie_chart_state.hpp>

namespace plotwick {

std::shared_ptr<CChartPie> CChartPie::Create() {
    return std::shared_ptr<CChartPie>(new CChartPie);
}

CChartPie::CChartPie() : state_(std::make_shared<details::PieChartState>()) {
    Initialise();
}

void CChartPie::Initialise() {
    // Everything is made before anything is replaced, so a failure leaves the chart as it was.
    auto slices = details::Make<CSlices>();
    auto page = details::Make<CPage>();
    auto title = details::Make<CTitle>();
    auto legend = details::Make<CLegend>();
    auto xaml = details::Make<CChartPieXaml>(state_);

    // Released in this order: legend, title, page, slices, generator.
    state_->legend = std::move(legend);
    state_->title = std::move(title);
    state_->page = std::move(page);
    state_->slices = std::move(slices);
    xaml_ = std::move(xaml);
    state_->diameter_px = 100;
}

void CChartPie::Reset() {
    Initialise();
}

int32_t CChartPie::DiameterPx() const noexcept {
    return state_->diameter_px;
}
void CChartPie::DiameterPx(int32_t value) noexcept {
    state_->diameter_px = value;
}
bool CChartPie::Doughnut() const noexcept {
    return state_->doughnut;
}
void CChartPie::Doughnut(bool value) noexcept {
    state_->doughnut = value;
}
std::shared_ptr<CSlices> CChartPie::Slices() const noexcept {
    return state_->slices;
}
std::shared_ptr<CPage> CChartPie::Page() const noexcept {
    return state_->page;
}
std::shared_ptr<CTitle> CChartPie::Title() const noexcept {
    return state_->title;
}
std::shared_ptr<CLegend> CChartPie::Legend() const noexcept {
    return state_->legend;
}

}  // namespace plotwick
