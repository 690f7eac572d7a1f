#include <plotwick/format/details/decimal_digits.hpp>
#include <plotwick/format/details/write_section.hpp>

#include <algorithm>
#include <charconv>

namespace plotwick::details {
namespace {

// Writes the pieces of one number section; the digits are already scaled and rounded.
class NumberWriter {
public:
    NumberWriter(const Section& section, const DecimalDigits& number, bool minus, const FormatSymbols& symbols,
                 std::string& out)
        : section_(section), layout_(section.layout), number_(number), minus_(minus), symbols_(symbols), out_(out) {
        integer_count_ = number.IsZero() ? 0 : std::max<int64_t>(number.point, 0);
        // Fraction digits show up to the last '0' placeholder or the last non-zero digit.
        const int64_t significant_fraction = number.IsZero() ? 0 : number.count - number.point;
        fraction_shown_ = std::clamp<int64_t>(significant_fraction, layout_.fraction_zeros, layout_.fraction_digits);
    }

    void Write(int64_t exponent) {
        for (const Piece& piece : section_.pieces) {
            switch (piece.kind) {
                case PieceKind::Literal:
                    out_ += section_.TextOf(piece);
                    break;
                case PieceKind::CurrencySymbol:
                    out_ += symbols_.CurrencySymbol;
                    break;
                case PieceKind::Percent:
                    out_ += '%';
                    break;
                case PieceKind::IntegerDigit:
                    WriteIntegerPlaceholder(piece.index);
                    break;
                case PieceKind::DecimalPoint:
                    // Without integer placeholders the integer digits still show, before the point.
                    if (layout_.integer_digits == 0) WriteIntegerDigits(integer_count_ - 1, 0);
                    WriteMinus();
                    out_ += symbols_.DecimalSeparator;
                    break;
                case PieceKind::FractionDigit:
                    if (piece.index < fraction_shown_) WriteDigit(number_.At(number_.point + piece.index));
                    break;
                case PieceKind::Exponent:
                    WriteExponent(piece, exponent);
                    break;
                default:
                    break;
            }
        }
    }

private:
    void WriteMinus() {
        if (!minus_) return;
        out_ += '-';
        minus_ = false;
    }

    void WriteDigit(char digit) {
        WriteMinus();
        out_ += digit;
    }

    // The integer digit `place` places left of the decimal point (0 for the units).
    void WriteIntegerDigit(int64_t place) {
        WriteDigit(number_.At(number_.point - 1 - place));
        if (layout_.grouping && place > 0 && place % 3 == 0) out_ += symbols_.ThousandsSeparator;
    }

    void WriteIntegerDigits(int64_t from_place, int64_t to_place) {
        for (int64_t place = from_place; place >= to_place; --place) WriteIntegerDigit(place);
    }

    void WriteIntegerPlaceholder(int64_t index) {
        const int64_t place = layout_.integer_digits - 1 - index;
        // Digits beyond the placeholders all go to the first one.
        if (index == 0) WriteIntegerDigits(integer_count_ - 1, place + 1);
        // Once a '0' placeholder has shown, later placeholders show zeros too.
        if (place < integer_count_ || index >= layout_.first_integer_zero) WriteIntegerDigit(place);
    }

    void WriteExponent(const Piece& piece, int64_t exponent) {
        out_ += section_.TextOf(piece);
        if (exponent < 0) {
            out_ += '-';
        } else if (piece.zero) {
            out_ += '+';
        }
        const uint64_t magnitude = exponent < 0 ? 0 - static_cast<uint64_t>(exponent) : static_cast<uint64_t>(exponent);
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
        const auto written = static_cast<int64_t>(result.ptr - buffer);
        if (piece.index > written) out_.append(static_cast<size_t>(piece.index - written), '0');
        out_.append(buffer, result.ptr);
    }

    const Section& section_;
    const NumberLayout& layout_;
    const DecimalDigits& number_;
    bool minus_;
    const FormatSymbols& symbols_;
    std::string& out_;
    int64_t integer_count_ = 0;
    int64_t fraction_shown_ = 0;
};

}  // namespace

void AppendNumber(const Section& section, double magnitude, bool negative, const FormatSymbols& symbols,
                  std::string& out) {
    const NumberLayout& layout = section.layout;
    // Rounding works on the value's 15 significant decimal digits, so 2.145 is a half.
    DecimalDigits number = DoubleDigits(magnitude, 15);
    if (!number.IsZero()) number.point += (layout.percent ? 2 : 0) - 3 * layout.scale_thousands;
    int64_t exponent = 0;
    if (layout.exponent) {
        // The integer placeholders fix the mantissa's integer digits; a carry (9.99 to 10.0)
        // moves into the exponent.
        if (!number.IsZero()) {
            exponent = number.point - layout.integer_digits;
            number.point = layout.integer_digits;
        }
        RoundDigits(number, layout.integer_digits + layout.fraction_digits);
        if (!number.IsZero() && number.point > layout.integer_digits) {
            exponent += number.point - layout.integer_digits;
            number.point = layout.integer_digits;
        }
    } else {
        RoundDigits(number, number.point + layout.fraction_digits);
    }
    // A value that rounds to zero shows no minus sign, and neither does a section that shows no digits.
    const bool shows_digits = layout.integer_digits > 0 || layout.has_point;
    NumberWriter(section, number, negative && !number.IsZero() && shows_digits, symbols, out).Write(exponent);
}

}  // namespace plotwick::details
