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

// The nearest whole pixel, halves to even as the framework rounds. The processor's conversion to
// an integer rounds the same way (to nearest, ties to even) in one instruction; a zero comes back
// as +0 either way. What converts to a whole number of kWholeBeyond or more (or to the
// conversion's "no value", for NaN, infinities and beyond 2^63) takes the slow way, which leaves
// it as it is.
inline double RoundLayout(double value) {
#if defined(__SSE2__) || defined(_M_X64)
    constexpr int64_t kBound = 1'000'000'000'000'000;  // kWholeBeyond
    const int64_t whole = _mm_cvtsd_si64(_mm_set_sd(value));
    if (static_cast<uint64_t>(whole + (kBound - 1)) < static_cast<uint64_t>(2 * kBound - 1)) [[likely]]
        return static_cast<double>(whole);
#endif
    return RoundLayoutSlow(value);
}

// The whole pixels at or below a position that is not negative, as std::floor gives them (the
// conversion that cuts towards zero is the floor of a positive number); zero, negatives, NaN and
// lengths of 2^52 or more go to std::floor.
inline double FloorLayout(double value) {
#if defined(__SSE2__) || defined(_M_X64)
    if (value > 0 && value < 4503599627370496.0) [[likely]]
        return static_cast<double>(_mm_cvttsd_si64(_mm_set_sd(value)));
#endif
    return std::floor(value);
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
