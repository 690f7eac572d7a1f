#include <plotwick/core/page.hpp>

namespace plotwick {

CPage::CPage(details::ConstructKey)
    : page_backcolor_(details::Make<CTransparentColor>()),
      chart_border_color_(details::Make<CTransparentColor>()),
      chart_backcolor_(details::Make<CTransparentColor>()) {
    page_backcolor_->BaseColor(0xFFFFFF);
    chart_backcolor_->BaseColor(0xFFFFFF);
}

void CPage::ChartMarginLeftRightPx(int32_t value) noexcept {
    ChartMarginLeftPx(value);
    ChartMarginRightPx(value);
}

void CPage::ChartMarginTopBottomPx(int32_t value) noexcept {
    ChartMarginTopPx(value);
    ChartMarginBottomPx(value);
}

void CPage::ChartMarginPx(int32_t value) noexcept {
    ChartMarginLeftRightPx(value);
    ChartMarginTopBottomPx(value);
}

void CPage::ChartPaddingLeftRightPx(int32_t value) noexcept {
    ChartPaddingLeftPx(value);
    ChartPaddingRightPx(value);
}

void CPage::ChartPaddingTopBottomPx(int32_t value) noexcept {
    ChartPaddingTopPx(value);
    ChartPaddingBottomPx(value);
}

void CPage::ChartPaddingPx(int32_t value) noexcept {
    ChartPaddingLeftRightPx(value);
    ChartPaddingTopBottomPx(value);
}

}  // namespace plotwick
