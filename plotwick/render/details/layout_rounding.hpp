#pragma once

#include <cmath>
#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

// Rounding of layout lengths to whole layout pixels (layout_box.hpp says where it applies). The
// passes round several lengths per element: these stay in line, a few instructions each.
namespace plotwick::render::details {

// Beyond this a length is left as it is (and infinities and NaN pass through).
inline constexpr double kWholeBeyond = 1e15;

// The nearest whole pixel the slow way: adding and taking away 2^52, beyond which doubles are
// whole, rounds in the floating-point unit's own way: to nearest, ties to even.
inline double RoundLayoutSlow(double value) {
    if (!(std::fabs(value) < kWholeBeyond)) return value;
    constexpr double kWhole = 4503599627370496.0;  // 2^52
    return value >= 0 ? (value + kWhole) - kWhole : (value - kWhole) + kWhole;
}

// The processor's conversion to a 32-bit integer: to nearest, ties to even (the rounding the
// floating-point unit does, as the slow way); false where there is no such integer (NaN,
// infinities and lengths from 2^31 on, far beyond any layout's: they take the slow way).
inline bool ConvertsWhole(double value, double& whole) {
#if defined(__SSE2__) || defined(_M_X64)
    const int32_t converted = _mm_cvtsd_si32(_mm_set_sd(value));
    if (converted != INT32_MIN) [[likely]] {
        whole = converted;  // a zero comes back as +0, as the slow way gives it
        return true;
    }
#else
    (void)value;
    (void)whole;
#endif
    return false;
}

// The nearest whole pixel, halves to even as the framework rounds.
inline double RoundLayout(double value) {
    double whole;
    return ConvertsWhole(value, whole) ? whole : RoundLayoutSlow(value);
}

// The whole pixels at or below a position that is not negative, as std::floor gives them (the
// conversion that cuts towards zero is the floor of a positive number); zero, negatives, NaN and
// lengths of 2^31 or more go to std::floor.
inline double FloorLayout(double value) {
#if defined(__SSE2__) || defined(_M_X64)
    if (value > 0 && value < 2147483648.0) [[likely]]
        return _mm_cvttsd_si32(_mm_set_sd(value));
#endif
    return std::floor(value);
}

// A desired length rounded up to a whole pixel; what is only arithmetic noise is not rounded up.
inline double RoundLayoutUp(double value) {
    const double lowered = value - 1e-6;
    double whole;
    if (!ConvertsWhole(lowered, whole)) [[unlikely]] {  // converted: below 2^31 + 1, so below kWholeBeyond
        if (!(std::fabs(value) < kWholeBeyond)) return value;
        whole = RoundLayoutSlow(lowered);
    }
    return whole < lowered ? whole + 1 : whole;
}

// The whole pixels that fit in a length; what is only arithmetic noise does not cost a pixel.
inline double RoundLayoutDown(double value) {
    const double raised = value + 1e-6;
    double whole;
    if (!ConvertsWhole(raised, whole)) [[unlikely]] {
        if (!(std::fabs(value) < kWholeBeyond)) return value;
        whole = RoundLayoutSlow(raised);
    }
    return whole > raised ? whole - 1 : whole;
}

}  // namespace plotwick::render::details
