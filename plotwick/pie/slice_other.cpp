#include <plotwick/pie/slice_other.hpp>

namespace plotwick {

// Pure green, RGB(0, 255, 0).
constexpr OleColor kOtherColor = 65280;

CSliceOther::CSliceOther(details::ConstructKey) : fill_color_(details::Make<CTransparentColor>()) {
    fill_color_->BaseColor(kOtherColor);
}

void CSliceOther::MinimumNonCombinedSlices(int32_t value) noexcept {
    stale_ = true;
    minimum_ = value;
}

void CSliceOther::Enabled(bool value) noexcept {
    stale_ = true;
    enabled_ = value;
}

void CSliceOther::SetThreshold(float p_Threshold, ArcUnits p_Units) noexcept {
    stale_ = true;
    threshold_ = p_Threshold;
    threshold_units_ = p_Units;
}

}  // namespace plotwick
