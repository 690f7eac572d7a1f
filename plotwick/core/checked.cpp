#include <plotwick/core/checked.hpp>

#include <cmath>
#include <limits>

#include <plotwick/core/runtime_error.hpp>

namespace plotwick {

int32_t CheckedAdd(int32_t a, int32_t b) {
    int32_t result;
    if (__builtin_add_overflow(a, b, &result)) Raise(RuntimeError::Overflow);
    return result;
}

int32_t CheckedSub(int32_t a, int32_t b) {
    int32_t result;
    if (__builtin_sub_overflow(a, b, &result)) Raise(RuntimeError::Overflow);
    return result;
}

int32_t CheckedMul(int32_t a, int32_t b) {
    int32_t result;
    if (__builtin_mul_overflow(a, b, &result)) Raise(RuntimeError::Overflow);
    return result;
}

int32_t CheckedNeg(int32_t a) {
    return CheckedSub(0, a);
}

int32_t RoundToInt32(double value) {
    const double rounded = std::nearbyint(value);  // the default rounding mode is to nearest, ties to even
    // Both bounds are exact doubles; NaN fails both comparisons.
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) Raise(RuntimeError::Overflow);
    return static_cast<int32_t>(rounded);
}

float ToSingle(double value) {
    const auto single = static_cast<float>(value);
    if (std::isinf(single) && std::isfinite(value)) Raise(RuntimeError::Overflow);
    return single;
}

}  // namespace plotwick
