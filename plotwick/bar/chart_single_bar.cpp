#include <plotwick/bar/chart_single_bar.hpp>

#include <plotwick/bar/details/single_bar_chart_state.hpp>
#include <plotwick/core/details/construct.hpp>

namespace plotwick {

std::shared_ptr<CChartSingleBar> CChartSingleBar::Create() {
    return std::shared_ptr<CChartSingleBar>(new CChartSingleBar);
}

CChartSingleBar::CChartSingleBar() : state_(std::make_shared<details::SingleBarChartState>()) {
    CreateMembers();
}

// The state stays as it is: a generator that the host still holds goes on building from it.
CChartSingleBar::~CChartSingleBar() = default;

void CChartSingleBar::Reset() {
    ReleaseMembers();
    CreateMembers();
}

void CChartSingleBar::CreateMembers() {
    xaml_ = details::Make<CChartSingleBarXaml>(state_);
    relay_ = xaml_->BeforeAxisStepCaption().Subscribe([target = std::weak_ptr<CaptionEvent>(before_axis_step_caption_)](
                                                          me_Axis axis, int32_t step, std::string& caption) {
        if (const auto event = target.lock()) event->Raise(axis, step, caption);
    });
    state_->page = details::Make<CPage>();
    state_->title = details::Make<CTitle>();
    state_->data_borders = details::Make<CDataBorders>();
    state_->value_axis = details::Make<CAxis>();
    state_->bar_axis = details::Make<CBarAxis>();
}

void CChartSingleBar::ReleaseMembers() noexcept {
    relay_.Reset();
    xaml_.reset();
    state_->page.reset();
    state_->title.reset();
    state_->data_borders.reset();
    state_->value_axis.reset();
    state_->bar_axis.reset();
}

std::shared_ptr<CPage> CChartSingleBar::Page() const noexcept {
    return state_->page;
}
std::shared_ptr<CTitle> CChartSingleBar::Title() const noexcept {
    return state_->title;
}
std::shared_ptr<CDataBorders> CChartSingleBar::DataBorders() const noexcept {
    return state_->data_borders;
}
std::shared_ptr<CAxis> CChartSingleBar::ValueAxis() const noexcept {
    return state_->value_axis;
}
std::shared_ptr<CBarAxis> CChartSingleBar::BarAxis() const noexcept {
    return state_->bar_axis;
}

}  // namespace plotwick
