#include <plotwick/core/checked.hpp>

#include <cmath>  // std::isinf, std::isfinite

#include <plotwick/core/details/checked_inline.hpp>
#include <plotwick/core/runtime_error.hpp>

namespace plotwick {

int32_t CheckedAdd(int32_t a, int32_t b) {
    int32_t result;
    if (__builtin_add_overflow(a, b, &result)) Raise(RuntimeError::Overflow);
    return result;
}

int32_t CheckedSub(int32_t a, int32_t b) {
    return details::CheckedSubInline(a, b);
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
    return details::RoundToInt32Inline(value);
}

float ToSingle(double value) {
    const auto single = static_cast<float>(value);
    if (std::isinf(single) && std::isfinite(value)) Raise(RuntimeError::Overflow);
    return single;
}

}  // namespace plotwick
