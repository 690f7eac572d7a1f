#include <plotwick/pie/slice_other.hpp>

namespace plotwick {

// Pure green, RGB(0, 255, 0).
constexpr OleColor kOtherColor = 65280;

CSliceOther::CSliceOther(details::ConstructKey) : fill_color_(details::Make<CTransparentColor>()) {
    fill_color_->BaseColor(kOtherColor);
}

void CSliceOther::MinimumNonCombinedSlices(int32_t value) noexcept {
    Stale(true);
    minimum_ = value;
}

void CSliceOther::Enabled(bool value) noexcept {
    Stale(true);
    enabled_ = value;
}

void CSliceOther::SetThreshold(float p_Threshold, ArcUnits p_Units) noexcept {
    Stale(true);
    threshold_ = p_Threshold;
    threshold_units_ = p_Units;
}

void CSliceOther::SetThreshold(float p_Threshold, int32_t p_Units) noexcept {
    SetThreshold(p_Threshold, static_cast<ArcUnits>(p_Units));
}

}  // namespace plotwick
