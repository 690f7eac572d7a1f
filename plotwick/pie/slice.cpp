#include <plotwick/pie/slice.hpp>

#include <plotwick/pie/convert_arc.hpp>
#include <plotwick/pie/details/arc_in.hpp>
#include <plotwick/pie/details/pie_access.hpp>

namespace plotwick {

CSlice::CSlice(details::ConstructKey) : fill_color_(details::Make<CTransparentColor>()) {}

float CSlice::Degrees() const {
    return ConvertArc(arc_, arc_units_, arcunits_Degrees);
}
void CSlice::Degrees(float value) noexcept {
    arc_ = value;
    arc_units_ = arcunits_Degrees;
}
float CSlice::Radians() const {
    return ConvertArc(arc_, arc_units_, arcunits_Radians);
}
void CSlice::Radians(float value) noexcept {
    arc_ = value;
    arc_units_ = arcunits_Radians;
}
float CSlice::Percent() const {
    return ConvertArc(arc_, arc_units_, arcunits_Percent);
}
void CSlice::Percent(float value) noexcept {
    arc_ = value;
    arc_units_ = arcunits_Percent;
}

float details::ArcIn(const CSlice& slice, ArcUnits p_Units) {
    return ConvertArc(PieAccess::StoredArc(slice), PieAccess::StoredUnits(slice), p_Units);
}

}  // namespace plotwick
