#include <plotwick/pie/convert_arc.hpp>

#include <plotwick/core/checked.hpp>

namespace plotwick {
namespace {

// π rounded to single precision (0x40490FDB), as the arcs are singles.
constexpr double kPi = static_cast<double>(3.14159265358979323846f);

float DegreesToRadians(float degrees) {
    return ToSingle(static_cast<double>(degrees) * kPi / 180);
}
float DegreesToPercent(float degrees) {
    return ToSingle(static_cast<double>(degrees) / 3.6);
}
float RadiansToDegrees(float radians) {
    return ToSingle(static_cast<double>(radians) * (180 / kPi));
}
float PercentToDegrees(float percent) {
    return ToSingle(static_cast<double>(percent) * 3.6);
}

}  // namespace

float ConvertArc(float p_Value, ArcUnits p_FromUnits, ArcUnits p_ToUnits) {
    if (p_FromUnits == p_ToUnits) return p_Value;
    switch (p_FromUnits) {
        case arcunits_Degrees:
            if (p_ToUnits == arcunits_Radians) return DegreesToRadians(p_Value);
            if (p_ToUnits == arcunits_Percent) return DegreesToPercent(p_Value);
            break;
        case arcunits_Radians:
            if (p_ToUnits == arcunits_Degrees) return RadiansToDegrees(p_Value);
            if (p_ToUnits == arcunits_Percent) return DegreesToPercent(RadiansToDegrees(p_Value));
            break;
        case arcunits_Percent:
            if (p_ToUnits == arcunits_Degrees) return PercentToDegrees(p_Value);
            if (p_ToUnits == arcunits_Radians) return DegreesToRadians(PercentToDegrees(p_Value));
            break;
    }
    return p_Value;
}

}  // namespace plotwick
