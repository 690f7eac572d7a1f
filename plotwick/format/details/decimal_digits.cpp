#include <plotwick/format/details/decimal_digits.hpp>

#include <charconv>
#include <cmath>
#include <limits>

namespace plotwick::details {
namespace {

void StripTrailingZeros(DecimalDigits& number) noexcept {
    while (number.count > 0 && number.digits[static_cast<size_t>(number.count - 1)] == '0') --number.count;
    if (number.count == 0) number.point = 0;
}

// Reads to_chars' scientific text "d.ddde+XX", keeping up to `limit` digits and reporting
// whether the next one (the first dropped) is 5 or more.
DecimalDigits ParseScientific(const char* first, const char* last, int limit, bool& round_up) noexcept {
    DecimalDigits number;
    round_up = false;
    int seen = 0;
    const char* p = first;
    for (; p != last && *p != 'e'; ++p) {
        if (*p == '.') continue;
        if (seen < limit && number.count < DecimalDigits::kCapacity) {
            number.digits[static_cast<size_t>(number.count++)] = *p;
        } else if (seen == limit) {
            round_up = *p >= '5';
        }
        ++seen;
    }
    int exponent = 0;
    if (p != last) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), last, exponent);
    number.point = exponent + 1;
    return number;
}

void IncrementLast(DecimalDigits& number) noexcept {
    int i = number.count - 1;
    while (i >= 0 && number.digits[static_cast<size_t>(i)] == '9') number.digits[static_cast<size_t>(i--)] = '0';
    if (i >= 0) {
        ++number.digits[static_cast<size_t>(i)];
    } else {
        // All nines: 99.9 becomes 100, one digit "1" with the point moved right.
        number.digits[0] = '1';
        number.count = 1;
        ++number.point;
    }
    StripTrailingZeros(number);
}

void AppendExponent(std::string& out, int64_t exponent) {
    out += exponent < 0 ? "E-" : "E+";
    const uint64_t magnitude = exponent < 0 ? 0 - static_cast<uint64_t>(exponent) : static_cast<uint64_t>(exponent);
    if (magnitude < 10) out += '0';
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
    out.append(buffer, result.ptr);
}

}  // namespace

void RoundDigits(DecimalDigits& number, int64_t keep) noexcept {
    if (keep >= number.count) return;
    if (keep < 0) {
        number.count = 0;
        number.point = 0;
        return;
    }
    const bool up = number.digits[static_cast<size_t>(keep)] >= '5';
    if (keep == 0) {
        // Only the rounding digit is left: 0.6 to no decimals is 1, one place further left.
        if (up) {
            number.digits[0] = '1';
            number.count = 1;
            ++number.point;
        } else {
            number.count = 0;
            number.point = 0;
        }
        return;
    }
    number.count = static_cast<int>(keep);
    if (up) {
        IncrementLast(number);
    } else {
        StripTrailingZeros(number);
    }
}

DecimalDigits DoubleDigits(double magnitude, int significant) noexcept {
    // Normal doubles hold every decimal of up to 15 digits, so the shortest text that reads back
    // has those digits when there are no more than 15. Subnormal ones hold fewer: 4.9E-324 reads
    // back from "5e-324" alone, so they take their 15 nearest digits instead (an exact half is
    // impossible that far right).
    char buffer[40];
    const auto result =
        magnitude < std::numeric_limits<double>::min()
            ? std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, significant - 1)
            : std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    bool round_up = false;
    DecimalDigits number = ParseScientific(buffer, result.ptr, DecimalDigits::kCapacity, round_up);
    StripTrailingZeros(number);
    RoundDigits(number, significant);
    return number;
}

DecimalDigits SingleDigits(float magnitude, int significant) noexcept {
    // 120 decimals hold every float's exact expansion (at most 112 significant digits), so the
    // first dropped digit decides a half exactly.
    char buffer[160];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(magnitude),
                                      std::chars_format::scientific, 120);
    bool round_up = false;
    DecimalDigits number = ParseScientific(buffer, result.ptr, significant, round_up);
    if (round_up) {
        IncrementLast(number);
    } else {
        StripTrailingZeros(number);
    }
    return number;
}

std::string GeneralText(const DecimalDigits& number, bool negative, int precision, std::string_view decimal) {
    std::string out;
    if (number.IsZero()) return "0";
    if (negative) out += '-';
    const int64_t exponent = number.point - 1;
    if (exponent >= precision || exponent < -4) {
        out += number.digits[0];
        if (number.count > 1) {
            out += decimal;
            out.append(number.digits.data() + 1, static_cast<size_t>(number.count - 1));
        }
        AppendExponent(out, exponent);
        return out;
    }
    if (number.point <= 0) {
        out += '0';
        out += decimal;
        out.append(static_cast<size_t>(-number.point), '0');
        out.append(number.digits.data(), static_cast<size_t>(number.count));
        return out;
    }
    for (int64_t i = 0; i < number.point; ++i) out += number.At(i);
    if (number.count > number.point) {
        out += decimal;
        out.append(number.digits.data() + number.point, static_cast<size_t>(number.count - number.point));
    }
    return out;
}

std::string NonFiniteText(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

}  // namespace plotwick::details
