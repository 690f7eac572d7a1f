#include <plotwick/line/chart_line.hpp>

#include <plotwick/core/runtime_error.hpp>
#include <plotwick/line/details/line_chart_state.hpp>

namespace plotwick {

std::shared_ptr<CChartLine> CChartLine::Create() {
    return std::shared_ptr<CChartLine>(new CChartLine);
}

CChartLine::CChartLine() : state_(std::make_shared<details::LineChartState>()) {
    Initialize();
}

// The state goes when the last generator a host kept lets go of it.
CChartLine::~CChartLine() = default;

void CChartLine::Initialize() {
    // Everything new is made before anything is replaced, so a failure leaves the chart as it was.
    auto xaml = details::Make<CChartLineXaml>(state_);
    Subscription relay =
        xaml->BeforeAxisStepCaption().Subscribe([this](me_Axis axis, int32_t step_index, std::string& caption) {
            before_axis_step_caption_.Raise(axis, step_index, caption);
        });
    details::LineChartState members = details::LineChartState::Defaults();

    relay_ = std::move(relay);
    xaml_ = std::move(xaml);
    if (state_->series) state_->series->Clear();
    *state_ = std::move(members);  // the old members are released here
}

void CChartLine::Reset() {
    relay_.Reset();
    Initialize();
}

std::shared_ptr<CPage> CChartLine::Page() const noexcept {
    return state_->page;
}
std::shared_ptr<CTitle> CChartLine::Title() const noexcept {
    return state_->title;
}
std::shared_ptr<CLegend> CChartLine::Legend() const noexcept {
    return state_->legend;
}
std::shared_ptr<CDataBorders> CChartLine::DataBorders() const noexcept {
    return state_->data_borders;
}
std::shared_ptr<CSeriesCollection> CChartLine::Series() const noexcept {
    return state_->series;
}

std::shared_ptr<CAxis> CChartLine::Axes(me_Axis p_Axis) const {
    if (p_Axis != axis_X && p_Axis != axis_Y) Raise(RuntimeError::SubscriptOutOfRange);
    return state_->axes[static_cast<std::size_t>(p_Axis)];
}

}  // namespace plotwick
