/*
 * Turns a format pattern into a list of typed pieces plus a few layout totals, so that later
 * formatting needs no parsing. CompilePattern first compares the whole pattern with the named
 * formats and otherwise splits it at ';'. Each section then goes down a date path or a number
 * path, chosen by the letters and placeholders found outside quotes. Number sections are lexed
 * into tokens and then compiled with the whole list in view, because a comma's meaning depends on
 * what follows it; date sections are read in one pass, and a last step turns some months into
 * minutes. Both paths write through SectionBuilder, which copies text into the section, while the
 * tokens and split sections only view the pattern.
 */
#include <plotwick/format/details/pattern.hpp>

#include <algorithm>

namespace plotwick::details {
namespace {

// Folds ASCII letters only and ignores the locale; bytes of multi-byte UTF-8 characters pass
// through unchanged.
char Lower(char c) noexcept {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) noexcept {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// `at` must not exceed the size of `text`, since the unsigned subtraction would wrap and let the
// length test pass.
bool StartsWithIgnoringCase(std::string_view text, size_t at, std::string_view prefix) noexcept {
    return text.size() - at >= prefix.size() && EqualsIgnoringCase(text.substr(at, prefix.size()), prefix);
}

// Bytes of the UTF-8 character starting at `at`, so an escape takes a whole character; a stray
// byte counts as one.
size_t CharacterSize(std::string_view text, size_t at) noexcept {
    const auto lead = static_cast<unsigned char>(text[at]);
    // Continuation bytes (0x80 to 0xBF) and leads from 0xF8 up count as one byte, so a scan over
    // malformed text still moves forward.
    const size_t size = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 1;
    // A character cut off by the end of the text is clipped: a three-byte lead with one byte after
    // it gives 2.
    return std::min(size, text.size() - at);
}

// Literal text of a quote or an escape starting at `at`, and the index after it; `next` stays
// `at` when the character starts neither. An unclosed quote runs to the end.
struct Quoted {
    std::string_view text;
    // Callers must test this index rather than `text` to learn whether something was quoted: an
    // empty pair of quotes yields empty text but still moves the index by two.
    size_t next;
};

// Needs `at` below the size of the text. Every scanner here calls this before looking at the
// character itself, which is how quoted and escaped characters lose their special meaning.
Quoted QuotedAt(std::string_view text, size_t at) noexcept {
    if (text[at] == '"') {
        const size_t close = text.find('"', at + 1);
        if (close == std::string_view::npos) return {text.substr(at + 1), text.size()};
        return {text.substr(at + 1, close - at - 1), close + 1};
    }
    if (text[at] == '\\') {
        if (at + 1 >= text.size()) return {{}, text.size()};  // a trailing backslash escapes nothing
        // The escape takes a whole UTF-8 character, so no continuation bytes are left behind to be
        // read as separate literals.
        const size_t size = CharacterSize(text, at + 1);
        return {text.substr(at + 1, size), at + 1 + size};
    }
    return {{}, at};
}

// Returns at least one section, and a trailing ';' adds an empty one: "0;" gives "0" and "". A ';'
// inside quotes or after a backslash does not split, and an unclosed quote takes in every ';'
// after it.
std::vector<std::string_view> SplitSections(std::string_view pattern) {
    std::vector<std::string_view> sections;
    size_t start = 0;
    size_t i = 0;
    while (i < pattern.size()) {
        const Quoted quoted = QuotedAt(pattern, i);
        if (quoted.next != i) {
            i = quoted.next;
        } else if (pattern[i] == ';') {
            sections.push_back(pattern.substr(start, i - start));
            // Moves past the ';' and starts the next section there in one step, so the separator
            // belongs to neither side.
            start = ++i;
        } else {
            ++i;
        }
    }
    sections.push_back(pattern.substr(start));
    return sections;
}

// Tells an AM/PM marker from an ordinary letter 'a', which is literal text in a date section. It
// must accept the same three spellings that CompileDateSection consumes.
bool IsAmPmAt(std::string_view text, size_t at) noexcept {
    return StartsWithIgnoringCase(text, at, "am/pm") || StartsWithIgnoringCase(text, at, "a/p") ||
           StartsWithIgnoringCase(text, at, "ampm");
}

// Counts letters without regard to case, so "Mm" is a run of two. The result is at least 1 when
// `at` is inside the text.
size_t RunLength(std::string_view text, size_t at) noexcept {
    size_t end = at;
    while (end < text.size() && Lower(text[end]) == Lower(text[at])) ++end;
    return end - at;
}

// A section is a date pattern when, outside quotes and escapes, it has a date or time token and
// no digit placeholder: "0 days" is a number with literal letters, "d mmm" a date, and a
// section with neither ("Nil", "\Z\e\r\o") is a number section of literals only.
bool IsDateSection(std::string_view text) noexcept {
    bool date = false;
    size_t i = 0;
    while (i < text.size()) {
        const Quoted quoted = QuotedAt(text, i);
        if (quoted.next != i) {
            i = quoted.next;
            continue;
        }
        const char c = Lower(text[i]);
        // A placeholder settles the question even after date letters have been seen, so the scan
        // can stop here; date letters only set a flag, because a placeholder may still follow.
        if (c == '0' || c == '#') return false;
        if (c == 'd' || c == 'm' || c == 'y' || c == 'h' || c == 'n' || c == 's' || c == 'q' || c == 'w' || c == 'c' ||
            (c == 't' && RunLength(text, i) >= 5) || (c == 'a' && IsAmPmAt(text, i))) {
            date = true;
        }
        // Stepping by single bytes is enough here: the bytes of a multi-byte UTF-8 character are
        // all 0x80 or above and match none of the letters tested.
        ++i;
    }
    return date;
}

// Collects pieces, merging neighbouring literal text into one piece.
class SectionBuilder {
public:
    explicit SectionBuilder(Section::Kind kind) { section_.kind = kind; }

    void Literal(std::string_view text) {
        if (text.empty()) return;
        // The last piece can grow only if its range ends where the section's text ends, because
        // the new bytes are appended there. An escaped 'a' followed by a quoted "bc" thus becomes
        // one piece of size 3.
        if (!section_.pieces.empty() && section_.pieces.back().kind == PieceKind::Literal &&
            section_.pieces.back().text_begin + section_.pieces.back().text_size == section_.text.size()) {
            section_.pieces.back().text_size += text.size();
        } else {
            section_.pieces.push_back({PieceKind::Literal, false, 0, section_.text.size(), text.size()});
        }
        // Appended after the piece is recorded, since text_begin is taken from the size of the
        // text before it grows. Add relies on the same order.
        section_.text += text;
    }

    void Add(PieceKind kind, bool zero = false, int64_t index = 0, std::string_view text = {}) {
        section_.pieces.push_back({kind, zero, index, section_.text.size(), text.size()});
        section_.text += text;
    }

    // Gives callers direct access for layout fields and flags. The compile functions finally move
    // the section out through it, after which the builder must not be used.
    Section& Get() { return section_; }

private:
    Section section_;
};

// ---- Number sections ------------------------------------------------------------------------

enum class Token : uint8_t { Literal, Zero, Hash, Point, Comma, Percent, Exponent, Currency };

struct RawToken {
    Token kind;
    // A view into the pattern being compiled, so tokens must not outlive it; SectionBuilder copies
    // whatever is kept.
    std::string_view text;  // literal text; the exponent letter
    bool plus = false;      // exponent: E+ rather than E-
    int64_t zeros = 0;      // exponent: '0's after the sign
};

// Splits a number section into tokens without judging their position. "0.00E+00" gives Zero,
// Point, Zero, Zero and one Exponent with plus set and zeros 2. Quoted text becomes Literal
// tokens, and '$' is a currency token only when the flag is set.
std::vector<RawToken> LexNumber(std::string_view text, bool dollar_is_currency) {
    std::vector<RawToken> tokens;
    bool after_exponent = false;
    size_t i = 0;
    while (i < text.size()) {
        const Quoted quoted = QuotedAt(text, i);
        if (quoted.next != i) {
            tokens.push_back({Token::Literal, quoted.text});
            i = quoted.next;
            continue;
        }
        const char c = text[i];
        const std::string_view one = text.substr(i, 1);
        if (c == '%') {
            tokens.push_back({Token::Percent, one});
        } else if (c == '$' && dollar_is_currency) {
            tokens.push_back({Token::Currency, one});
        } else if (after_exponent) {
            // Past the exponent only '%' keeps a meaning.
            tokens.push_back({Token::Literal, one});
        } else if (c == '0' || c == '#') {
            tokens.push_back({c == '0' ? Token::Zero : Token::Hash, one});
        } else if (c == '.') {
            tokens.push_back({Token::Point, one});
        } else if (c == ',') {
            tokens.push_back({Token::Comma, one});
        } else if ((c == 'E' || c == 'e') && i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-')) {
            // A sign after the letter starts the exponent whatever follows; the '0's after it give
            // the least count of digits, '#'s add none, and the first other character ends it.
            RawToken exponent{Token::Exponent, one, text[i + 1] == '+', 0};
            size_t j = i + 2;
            // Placeholders are consumed as part of the exponent and so are not counted as mantissa
            // digits. "E+#0" gives zeros 1 and "E+00" gives 2.
            for (; j < text.size() && (text[j] == '0' || text[j] == '#'); ++j) exponent.zeros += text[j] == '0';
            tokens.push_back(exponent);
            after_exponent = true;
            i = j;
            continue;
        } else {
            const size_t size = CharacterSize(text, i);
            tokens.push_back({Token::Literal, text.substr(i, size)});
            i += size;
            continue;
        }
        ++i;
    }
    return tokens;
}

// Works in two stages: it first locates the exponent, the decimal point and the digit
// placeholders, then walks the tokens to emit pieces and fill in the layout. "#,##0.00" ends with
// integer_digits 4, first_integer_zero 3, fraction_digits 2, fraction_zeros 2 and grouping set.
Section CompileNumberSection(std::string_view text, bool dollar_is_currency) {
    const std::vector<RawToken> tokens = LexNumber(text, dollar_is_currency);
    const size_t n = tokens.size();
    size_t mantissa_end = n;
    for (size_t i = 0; i < n; ++i) {
        if (tokens[i].kind == Token::Exponent) {
            mantissa_end = i;
            break;
        }
    }
    // Falling back to mantissa_end lets the test `i < point` treat every placeholder as an integer
    // digit when there is no decimal point.
    size_t point = mantissa_end;  // index of the decimal point; mantissa_end without one
    for (size_t i = 0; i < mantissa_end; ++i) {
        if (tokens[i].kind == Token::Point) {
            point = i;
            break;
        }
    }
    // placeholders_before[i]: digit placeholders among tokens[0, i).
    std::vector<int64_t> placeholders_before(n + 1, 0);
    // Running totals make each later range count a single subtraction, so the comma rules need no
    // rescan of the tokens.
    for (size_t i = 0; i < n; ++i) {
        const bool digit = i < mantissa_end && (tokens[i].kind == Token::Zero || tokens[i].kind == Token::Hash);
        placeholders_before[i + 1] = placeholders_before[i] + (digit ? 1 : 0);
    }
    // Counts over the half-open range [from, to). An empty or reversed range gives 0, which covers
    // a comma run that ends past the decimal point.
    auto placeholders_in = [&](size_t from, size_t to) {
        return from < to ? placeholders_before[to] - placeholders_before[from] : 0;
    };

    SectionBuilder builder(Section::Kind::Number);
    NumberLayout& layout = builder.Get().layout;
    layout.has_point = point < mantissa_end;
    // -1 means no '0' seen yet; it is replaced after the loop, since index 0 is a real position.
    layout.first_integer_zero = -1;
    int64_t integer_index = 0;
    int64_t fraction_index = 0;
    for (size_t i = 0; i < n;) {
        const RawToken& token = tokens[i];
        switch (token.kind) {
            case Token::Literal:
                builder.Literal(token.text);
                break;
            case Token::Currency:
                builder.Add(PieceKind::CurrencySymbol);
                break;
            case Token::Percent:
                layout.percent = true;
                builder.Add(PieceKind::Percent);
                break;
            case Token::Zero:
            case Token::Hash: {
                const bool zero = token.kind == Token::Zero;
                if (i < point) {
                    if (zero && layout.first_integer_zero < 0) layout.first_integer_zero = integer_index;
                    builder.Add(PieceKind::IntegerDigit, zero, integer_index++);
                } else {
                    // Overwritten by each later '0', so the last one wins: "0.0#" leaves
                    // fraction_zeros at 1 with fraction_digits at 2, and the value 2 shows as
                    // "2.0".
                    if (zero) layout.fraction_zeros = fraction_index + 1;
                    builder.Add(PieceKind::FractionDigit, zero, fraction_index++);
                }
                break;
            }
            case Token::Point:
                // Only the first point separates the digits; in "0.0.0" the second is literal text
                // and the placeholder after it is still a fraction digit.
                if (i == point) {
                    builder.Add(PieceKind::DecimalPoint);
                } else {
                    builder.Literal(token.text);
                }
                break;
            case Token::Comma: {
                // Neighbouring commas are judged as one run, so that all of them get the same
                // meaning.
                size_t end = i;
                while (end < n && tokens[end].kind == Token::Comma) ++end;
                const auto run = static_cast<int64_t>(end - i);
                if (i >= mantissa_end) {
                    // `end == point` also holds for a run at the end of a mantissa without a
                    // point, because point then equals mantissa_end. With "0,,.0" the run adds 2,
                    // and 1234567 shows as "1.2".
                    for (size_t k = i; k < end; ++k) builder.Literal(",");
                } else if (end == point || placeholders_in(end, mantissa_end) == 0) {
                    // Right before the decimal point or after the last placeholder: each one
                    // divides by 1000.
                    layout.scale_thousands += run;
                } else if (i < point && placeholders_in(0, i) > 0 && placeholders_in(end, point) > 0) {
                    layout.grouping = true;
                } else {
                    for (size_t k = i; k < end; ++k) builder.Literal(",");
                }
                i = end;
                // `i` already stands after the run, so the shared increment below must be skipped
                // or the next token would be lost.
                continue;
            }
            case Token::Exponent:
                layout.exponent = true;
                // The exponent piece reuses the general fields: `zero` carries the plus flag and
                // `index` the least count of digits, which is how NumberWriter reads them.
                builder.Add(PieceKind::Exponent, token.plus, token.zeros, token.text);
                break;
        }
        ++i;
    }
    layout.integer_digits = integer_index;
    layout.fraction_digits = fraction_index;
    // With no '0' the index lies past every placeholder, so no padding zeros are forced: "#" shows
    // nothing for zero.
    if (layout.first_integer_zero < 0) layout.first_integer_zero = integer_index;
    return std::move(builder.Get());
}

// ---- Date sections --------------------------------------------------------------------------

bool IsDatePart(PieceKind kind) noexcept {
    return kind != PieceKind::Literal && kind != PieceKind::DateSeparator && kind != PieceKind::TimeSeparator;
}

// m and mm name minutes right after an hour or right before a second, separators and literals
// between them aside.
void ResolveMinutes(std::vector<Piece>& pieces) {
    // Goes from left to right and changes kinds in place, so earlier results affect later ones. In
    // "h:m:m" the first m follows the hour and becomes a minute; the second then finds a minute
    // before it and stays a month unless a second follows.
    for (size_t i = 0; i < pieces.size(); ++i) {
        // Only one- and two-letter months are candidates; "mmm" and "mmmm" stay month names even
        // next to an hour.
        if (pieces[i].kind != PieceKind::Month && pieces[i].kind != PieceKind::Month2) continue;
        // Literal stands for "nothing found", which works because IsDatePart never accepts it.
        PieceKind before = PieceKind::Literal;
        for (size_t j = i; j-- > 0;) {
            if (IsDatePart(pieces[j].kind)) {
                before = pieces[j].kind;
                break;
            }
        }
        PieceKind after = PieceKind::Literal;
        for (size_t j = i + 1; j < pieces.size(); ++j) {
            if (IsDatePart(pieces[j].kind)) {
                after = pieces[j].kind;
                break;
            }
        }
        const bool minute = before == PieceKind::Hour || before == PieceKind::Hour2 || after == PieceKind::Second ||
                            after == PieceKind::Second2;
        if (minute) pieces[i].kind = pieces[i].kind == PieceKind::Month ? PieceKind::Minute : PieceKind::Minute2;
    }
}

// Runs of a letter longer than its longest token split into the longest token and the rest:
// "yyyyy" is yyyy then y, "yyy" is yy then y.
void AddRun(SectionBuilder& builder, char letter, size_t run) {
    // Each round takes at least one letter, so the loop ends. Seven y's become yyyy, yy and y;
    // five m's become the month name and then a plain month.
    while (run > 0) {
        size_t used = 1;
        switch (letter) {
            case 'd': {
                static constexpr PieceKind kDays[] = {
                    PieceKind::Day,     PieceKind::Day2,      PieceKind::DayAbbreviation,
                    PieceKind::DayName, PieceKind::ShortDate, PieceKind::LongDate};
                // The tables are indexed by run length less one, so each cap must equal the number
                // of entries in its table.
                used = std::min<size_t>(run, 6);
                builder.Add(kDays[used - 1]);
                break;
            }
            case 'm': {
                static constexpr PieceKind kMonths[] = {PieceKind::Month, PieceKind::Month2,
                                                        PieceKind::MonthAbbreviation, PieceKind::MonthName};
                used = std::min<size_t>(run, 4);
                builder.Add(kMonths[used - 1]);
                break;
            }
            case 'y':
                used = run >= 4 ? 4 : run >= 2 ? 2 : 1;
                builder.Add(used == 4 ? PieceKind::Year4 : used == 2 ? PieceKind::Year2 : PieceKind::DayOfYear);
                break;
            case 'h':
                used = std::min<size_t>(run, 2);
                builder.Add(used == 2 ? PieceKind::Hour2 : PieceKind::Hour);
                break;
            case 'n':
                used = std::min<size_t>(run, 2);
                builder.Add(used == 2 ? PieceKind::Minute2 : PieceKind::Minute);
                break;
            case 's':
                used = std::min<size_t>(run, 2);
                builder.Add(used == 2 ? PieceKind::Second2 : PieceKind::Second);
                break;
            case 'w':
                used = std::min<size_t>(run, 2);
                builder.Add(used == 2 ? PieceKind::Week : PieceKind::Weekday);
                break;
            case 'q':
                builder.Add(PieceKind::Quarter);
                break;
            case 'c':
                builder.Add(PieceKind::GeneralDate);
                break;
            default:
                break;
        }
        run -= used;
    }
}

}  // namespace

// Digits and other characters without a date meaning are literal here, since this path does not
// check IsDateSection. The AM/PM tests come before the fallback, which would otherwise print the
// 'a' and leave the 'm' to be read as a month.
Section CompileDateSection(std::string_view text) {
    SectionBuilder builder(Section::Kind::Date);
    size_t i = 0;
    while (i < text.size()) {
        const Quoted quoted = QuotedAt(text, i);
        if (quoted.next != i) {
            builder.Literal(quoted.text);
            i = quoted.next;
            continue;
        }
        const char c = text[i];
        const char lower = Lower(c);
        if (c == '/') {
            builder.Add(PieceKind::DateSeparator);
            ++i;
        } else if (c == ':') {
            builder.Add(PieceKind::TimeSeparator);
            ++i;
        } else if (lower == 'a' && StartsWithIgnoringCase(text, i, "am/pm")) {
            // The halves keep the pattern's letter case: "am/pm" gives "pm", "AM/PM" gives "PM".
            std::string halves;
            halves += text.substr(i, 2);
            halves += text.substr(i + 3, 2);
            // Both halves are stored, then the piece is cut to the first one. For "h am/pm" the
            // text is " ampm" and the piece covers "am" at 1, with "pm" right after it at 3. Later
            // text still starts after both halves, because its position comes from the text's
            // size.
            builder.Add(PieceKind::AmPmText, false, 0, halves);
            builder.Get().pieces.back().text_size = 2;
            builder.Get().twelve_hour = true;
            i += 5;
        } else if (lower == 'a' && StartsWithIgnoringCase(text, i, "a/p")) {
            std::string halves{text[i], text[i + 2]};
            builder.Add(PieceKind::AmPmText, false, 0, halves);
            builder.Get().pieces.back().text_size = 1;
            builder.Get().twelve_hour = true;
            i += 3;
        } else if (lower == 'a' && StartsWithIgnoringCase(text, i, "ampm")) {
            builder.Add(PieceKind::AmPmDesignator);
            builder.Get().twelve_hour = true;
            i += 4;
        } else if (lower == 't' && RunLength(text, i) >= 5) {
            builder.Add(PieceKind::LongTime);
            // Takes exactly five letters; in a run of six the last 't' is read again and becomes
            // literal text.
            i += 5;
        } else if (lower == 'd' || lower == 'm' || lower == 'y' || lower == 'h' || lower == 'n' || lower == 's' ||
                   lower == 'w' || lower == 'q' || lower == 'c') {
            const size_t run = RunLength(text, i);
            AddRun(builder, lower, run);
            i += run;
        } else {
            const size_t size = CharacterSize(text, i);
            builder.Literal(text.substr(i, size));
            i += size;
        }
    }
    // Has to wait until all pieces exist, because a month may turn into a minute on account of a
    // second that comes later.
    ResolveMinutes(builder.Get().pieces);
    return std::move(builder.Get());
}

namespace {

Section CompileSection(std::string_view text, bool dollar_is_currency = false) {
    // An empty section keeps Kind::Empty, which sets it apart from a section that holds only
    // literal text.
    if (text.empty()) return {};
    return IsDateSection(text) ? CompileDateSection(text) : CompileNumberSection(text, dollar_is_currency);
}

CompiledPattern FromSections(std::string_view pattern, bool dollar_is_currency = false) {
    CompiledPattern compiled;
    compiled.kind = CompiledPattern::Kind::Sections;
    const std::vector<std::string_view> texts = SplitSections(pattern);
    // Sections beyond the array's three are split off but not compiled; a single section gives a
    // count of 1.
    compiled.section_count = std::min(texts.size(), compiled.sections.size());
    for (size_t i = 0; i < compiled.section_count; ++i)
        compiled.sections[i] = CompileSection(texts[i], dollar_is_currency);
    return compiled;
}

// Builds a section straight from a kind, without pattern letters. This is the only way MediumDate,
// MediumTime and ShortTime arise here, as no letter run produces them.
CompiledPattern OneDatePiece(PieceKind kind) {
    CompiledPattern compiled;
    compiled.kind = CompiledPattern::Kind::Sections;
    compiled.section_count = 1;
    compiled.sections[0].kind = Section::Kind::Date;
    compiled.sections[0].pieces.push_back({kind});
    return compiled;
}

CompiledPattern Boolean(std::string_view false_text, std::string_view true_text) {
    CompiledPattern compiled;
    compiled.kind = CompiledPattern::Kind::Boolean;
    // Kept as views, not copies, so the texts must outlive the compiled pattern; the callers below
    // pass string literals.
    compiled.false_text = false_text;
    compiled.true_text = true_text;
    return compiled;
}

}  // namespace

CompiledPattern CompilePattern(std::string_view pattern) {
    // The default result has kind GeneralNumber and no sections.
    if (pattern.empty() || EqualsIgnoringCase(pattern, "General Number")) return {};
    // The currency format of the classic US settings, with the symbol of the current settings.
    if (EqualsIgnoringCase(pattern, "Currency")) return FromSections("$#,##0.00;($#,##0.00)", true);
    // Names are matched before any parsing and must equal the whole pattern. Otherwise "Fixed"
    // would count as a date section because of its 'd'.
    if (EqualsIgnoringCase(pattern, "Fixed")) return FromSections("0.00");
    if (EqualsIgnoringCase(pattern, "Standard")) return FromSections("#,##0.00");
    // The percent piece also moves the decimal point two places when a value is written, so 0.125
    // shows as "12.50%".
    if (EqualsIgnoringCase(pattern, "Percent")) return FromSections("0.00%");
    // One integer placeholder keeps one digit before the point: 12345 shows as "1.23E+04".
    if (EqualsIgnoringCase(pattern, "Scientific")) return FromSections("0.00E+00");
    if (EqualsIgnoringCase(pattern, "Yes/No")) return Boolean("No", "Yes");
    if (EqualsIgnoringCase(pattern, "True/False")) return Boolean("False", "True");
    if (EqualsIgnoringCase(pattern, "On/Off")) return Boolean("Off", "On");
    if (EqualsIgnoringCase(pattern, "General Date")) return OneDatePiece(PieceKind::GeneralDate);
    if (EqualsIgnoringCase(pattern, "Long Date")) return OneDatePiece(PieceKind::LongDate);
    if (EqualsIgnoringCase(pattern, "Medium Date")) return OneDatePiece(PieceKind::MediumDate);
    if (EqualsIgnoringCase(pattern, "Short Date")) return OneDatePiece(PieceKind::ShortDate);
    if (EqualsIgnoringCase(pattern, "Long Time")) return OneDatePiece(PieceKind::LongTime);
    if (EqualsIgnoringCase(pattern, "Medium Time")) return OneDatePiece(PieceKind::MediumTime);
    if (EqualsIgnoringCase(pattern, "Short Time")) return OneDatePiece(PieceKind::ShortTime);
    return FromSections(pattern);
}

}  // namespace plotwick::details
