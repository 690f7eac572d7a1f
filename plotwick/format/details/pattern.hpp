#pragma once

// A format pattern compiled once into sections of pieces, so formatting a value is one pass over
// them with no parsing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plotwick::details {

enum class PieceKind : uint8_t {
    // Both kinds of section.
    Literal,
    // Number sections.
    CurrencySymbol,
    Percent,
    IntegerDigit,
    DecimalPoint,
    FractionDigit,
    Exponent,
    // Date sections.
    DateSeparator,
    TimeSeparator,
    Day,
    Day2,
    DayAbbreviation,
    DayName,
    ShortDate,
    LongDate,
    MediumDate,
    Month,
    Month2,
    MonthAbbreviation,
    MonthName,
    Minute,
    Minute2,
    DayOfYear,
    Year2,
    Year4,
    Hour,
    Hour2,
    Second,
    Second2,
    AmPmText,        // the pattern's own halves: AM/PM, am/pm, A/P, a/p
    AmPmDesignator,  // AMPM: the designators of the symbols
    Quarter,
    Weekday,
    Week,
    GeneralDate,
    LongTime,
    MediumTime,
    ShortTime,
};

struct Piece {
    PieceKind kind = PieceKind::Literal;
    // Digit placeholder: '0' rather than '#'. Exponent: the sign shows for positive exponents too.
    bool zero = false;
    // Digit placeholder: its index within the integer or fraction placeholders. Exponent: the
    // least count of exponent digits.
    int64_t index = 0;
    // Literal text, the exponent letter, or the morning half of AM/PM text (the afternoon half,
    // of the same size, follows it) within the section's text.
    size_t text_begin = 0;
    size_t text_size = 0;
};

// What a number section needs to know before it writes its pieces.
struct NumberLayout {
    int64_t integer_digits = 0;      // placeholders before the decimal point (of the mantissa)
    int64_t first_integer_zero = 0;  // index of the first '0' among them; integer_digits if none
    int64_t fraction_digits = 0;     // placeholders after the decimal point
    int64_t fraction_zeros = 0;      // one past the last '0' among them; 0 if none
    int64_t scale_thousands = 0;     // commas that divide by 1000
    bool grouping = false;
    bool percent = false;
    bool has_point = false;
    bool exponent = false;
};

struct Section {
    enum class Kind : uint8_t { Empty, Number, Date };
    Kind kind = Kind::Empty;
    std::vector<Piece> pieces;
    std::string text;
    NumberLayout layout;
    bool twelve_hour = false;  // a date section with an AM/PM piece

    std::string_view TextOf(const Piece& piece) const noexcept {
        return std::string_view(text).substr(piece.text_begin, piece.text_size);
    }
};

struct CompiledPattern {
    enum class Kind : uint8_t { GeneralNumber, Sections, Boolean };
    Kind kind = Kind::GeneralNumber;
    // Positive (or all), negative, zero; a fourth section, for null, never applies to numbers.
    std::array<Section, 3> sections;
    size_t section_count = 0;
    // Boolean named formats: the text of zero and of anything else.
    std::string_view false_text;
    std::string_view true_text;
};

// Compiles a pattern: a named format (any case) or up to four sections split by ';'. An empty
// pattern is the general number.
CompiledPattern CompilePattern(std::string_view pattern);

// Compiles one section as a date pattern whatever it holds; for the date patterns of the symbols.
Section CompileDateSection(std::string_view text);

}  // namespace plotwick::details
