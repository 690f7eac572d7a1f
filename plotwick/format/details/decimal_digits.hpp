#pragma once

// Decimal digits of a magnitude, the common ground of the format function and the general texts.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace plotwick::details {

// A non-negative number as significant decimal digits: 0.d1d2d3... times 10^point, so `point` is
// the count of digits before the decimal point (negative for small fractions). No trailing zeros;
// zero has no digits.
struct DecimalDigits {
    static constexpr int kCapacity = 20;
    std::array<char, kCapacity> digits{};  // '0' to '9'
    int count = 0;
    int64_t point = 0;

    bool IsZero() const noexcept { return count == 0; }
    // The digit at a position counted from the first significant digit; '0' outside the digits.
    char At(int64_t position) const noexcept {
        return position >= 0 && position < count ? digits[static_cast<size_t>(position)] : '0';
    }
};

// Keeps the first `keep` digits (any count, negative included), rounding halves away from zero;
// a carry out of the first digit moves the point.
void RoundDigits(DecimalDigits& number, int64_t keep) noexcept;

// The digits of a finite magnitude as its shortest round-trip decimal, rounded to at most
// `significant` digits (1 to 17).
DecimalDigits DoubleDigits(double magnitude, int significant) noexcept;

// The digits of a finite single magnitude, rounded from its exact binary value to at most
// `significant` digits (1 to 9).
DecimalDigits SingleDigits(float magnitude, int significant) noexcept;

// General text of digits: plain up to `precision` integer digits and down to 1E-04, otherwise
// d.dddE+XX with at least two exponent digits. `decimal` is the decimal point.
std::string GeneralText(const DecimalDigits& number, bool negative, int precision, std::string_view decimal);

// "NaN", "Infinity" or "-Infinity"; the text of any value that is not finite.
std::string NonFiniteText(double value);

}  // namespace plotwick::details
