#pragma once

#include <cmath>

// Rounding of layout lengths to whole layout pixels (layout_box.hpp says where it applies). The
// passes round several lengths per element: these stay in line, a few additions each.
namespace plotwick::render::details {

// Beyond this a double has no fraction left to round (and infinities and NaN pass through).
inline constexpr double kWholeBeyond = 1e15;

// The nearest whole pixel, halves to even as the framework rounds. Adding and taking away 2^52,
// beyond which doubles are whole, rounds in the floating-point unit's own way: to nearest, ties
// to even.
inline double RoundLayout(double value) {
    if (!(std::fabs(value) < kWholeBeyond)) return value;
    constexpr double kWhole = 4503599627370496.0;  // 2^52
    return value >= 0 ? (value + kWhole) - kWhole : (value - kWhole) + kWhole;
}

// A desired length rounded up to a whole pixel; what is only arithmetic noise is not rounded up.
inline double RoundLayoutUp(double value) {
    if (!(std::fabs(value) < kWholeBeyond)) return value;
    const double lowered = value - 1e-6;
    const double whole = RoundLayout(lowered);
    return whole < lowered ? whole + 1 : whole;
}

// The whole pixels that fit in a length; what is only arithmetic noise does not cost a pixel.
inline double RoundLayoutDown(double value) {
    if (!(std::fabs(value) < kWholeBeyond)) return value;
    const double raised = value + 1e-6;
    const double whole = RoundLayout(raised);
    return whole > raised ? whole - 1 : whole;
}

}  // namespace plotwick::render::details
