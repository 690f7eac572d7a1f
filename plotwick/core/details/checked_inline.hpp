#pragma once

// The checked conversions of checked.hpp as inline code, for loops over many values (a series'
// points), where a call per value into the library and into the maths library would cost most
// of the loop's time. checked.cpp defines the exported functions by these, so both agree.

#include <cmath>  // std::fabs
#include <cstdint>

#include <plotwick/core/runtime_error.hpp>

namespace plotwick::details {

// Nearest 32-bit integer, halves to the even neighbour; error 6 when out of range or NaN.
inline int32_t RoundToInt32Inline(double value) {
    // No value beyond 2^51 fits; below it, adding 1.5 * 2^52 leaves no bits under the units, so the
    // sum is rounded to a whole number as the default rounding mode rounds: to nearest, halves to
    // even, as nearbyint does. Subtracting it again is exact.
    if (!(std::fabs(value) < 0x1p51)) Raise(RuntimeError::Overflow);
    const double rounded = (value + 0x1.8p52) - 0x1.8p52;
    // Both bounds are exact doubles.
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) Raise(RuntimeError::Overflow);
    return static_cast<int32_t>(rounded);
}

// a - b; error 6 when it does not fit.
inline int32_t CheckedSubInline(int32_t a, int32_t b) {
    int32_t result;
    if (__builtin_sub_overflow(a, b, &result)) Raise(RuntimeError::Overflow);
    return result;
}

}  // namespace plotwick::details
