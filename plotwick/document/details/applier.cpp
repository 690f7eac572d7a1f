// Applier: the check of a whole document, its data files opened, then its members applied.

#include <plotwick/document/details/applier.hpp>

#include <algorithm>
#include <bitset>
#include <charconv>  // std::to_chars, std::from_chars
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>  // std::tie

#include <plotwick/document/details/ole_date.hpp>
#include <plotwick/document/details/quote.hpp>
#include <plotwick/document/details/suggest.hpp>
#include <plotwick/markup/utf8.hpp>

namespace plotwick::document::details {
namespace {

// The most members a class table holds, for the record of members already given.
constexpr std::size_t kMaxClassMembers = 64;

// Describes a value by its type for the "found ..." half of a message. Booleans are shown as
// written; numbers and strings are not, so a caller that wants to show their text adds it itself.
std::string Found(JsonValue value) {
    switch (value.type()) {
    case JsonValue::Type::Null: return "null";
    case JsonValue::Type::Boolean: return value.Boolean() ? "true" : "false";
    case JsonValue::Type::Number: return "a number";
    case JsonValue::Type::String: return "a string";
    case JsonValue::Type::Array: return "an array";
    case JsonValue::Type::Object: return "an object";
    }
    // Reached only by a type outside the enumerators above; it keeps every path returning a
    // string.
    return "a value";
}

// "a, b or c"
std::string Alternatives(std::span<const std::string_view> names) {
    // Commas separate the names except before the last: one name stands alone, two give "a or b",
    // and an empty list gives an empty string.
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
        text += names[i];
    }
    return text;
}

// The shortest text that reads back as the same double, with a point whatever the locale. Such a
// text needs at most 24 characters, so 32 are enough and the result's error code is not looked at.
std::string NumberText(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The value of one hex digit in either case, or -1 for any other character; Color relies on the
// sign to tell a bad digit.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Why the text cannot go into XAML (XML 1.0 holds no control characters other than tab, line
// feed and carriage return, nor U+FFFE and U+FFFF, and wants UTF-8), or nullptr when it can.
const char* XamlTextFault(std::string_view text) {
    // Walks whole characters, not bytes: each step goes on by the length just decoded. Empty text
    // passes the loop untouched and has no fault.
    for (std::size_t at = 0; at < text.size();) {
        const markup::DecodedCharacter c = markup::DecodeNext(text, at);
        if (!c.valid) return "the text is not valid UTF-8";
        // Validity is tested first, so the code point looked at here is a decoded one. Below 0x20
        // it is a control character; the other refused ones get the second message.
        if (!markup::IsXmlChar(c.code_point))
            return c.code_point < 0x20 ? "the text holds a control character, which XAML cannot hold"
                                       : "the text holds U+FFFE or U+FFFF, which XAML cannot hold";
        at += c.length;
    }
    return nullptr;
}

// A point's coordinate: a number or an ISO 8601 date.
std::optional<double> Coordinate(JsonValue value) {
    // Gives nothing for any other value. DataPoints dereferences the result without a test, which
    // holds because CheckPoints has already refused every pair this would not convert.
    if (value.IsNumber()) return value.Number();
    if (value.IsString()) return ParseOleDate(value.Text());
    return std::nullopt;
}

// The names of a CSV source's members, in the order the reference lists them.
std::vector<std::string_view> SourceMembers(const CsvSourceInfo& info) {
    // CheckSource takes any name outside this list as unknown. "Csv" therefore has to stand in the
    // table too, among the required members, as OpenFiles dereferences it without a test.
    std::vector<std::string_view> names;
    for (const auto* group : {&info.required, &info.optional, &info.one_of})
        for (const CsvColumn& column : *group) names.push_back(column.name);
    return names;
}

// The plural used both in "expected an array of ..." and in "more than N ...".
const char* Noun(Counted counted) {
    switch (counted) {
    case Counted::Points: return "data points";
    case Counted::Series: return "series";
    case Counted::Slices: return "slices";
    case Counted::Bars: return "bars";
    case Counted::None: break;
    }
    return "items";
}

}  // namespace

// The columns a CSV source's members name, by role ("X", "Caption"...).
struct Applier::Columns {
    // Pairs in the order the source gives them. Find returns a pointer into this vector, or
    // nullptr for a role not given, so the vector must outlive that pointer and not grow while it
    // is in use.
    std::vector<std::pair<std::string_view, std::size_t>> columns;
    const std::size_t* Find(std::string_view role) const {
        for (const auto& [name, index] : columns)
            if (name == role) return &index;
        return nullptr;
    }
};

// With no data source in the options every data file is refused, as None() does. The CSV limits
// are copied out of the options here, the points limit among them, which Count applies as well.
Applier::Applier(const JsonTree& tree, const LoadOptions& options, uint8_t chart)
    : tree_(tree),
      options_(options),
      chart_(chart),
      files_(options.data ? options.data : DataSource::None(),
             CsvLimits{.file_bytes = options.limits.csv_bytes,
                       .document_bytes = options.limits.csv_document_bytes,
                       .columns = options.limits.csv_columns,
                       .points = options.limits.points}) {}

// Errors.

std::string Applier::Pointer() const {
    // Builds the JSON Pointer of the place where the walk stands, from the outermost segment
    // inwards: name "A" then index 2 gives "/A/2". At the document's root it is empty.
    std::string pointer;
    for (const Segment& segment : pointer_) {
        pointer += '/';
        pointer += segment.is_index ? std::to_string(segment.index) : PointerSegment(segment.name);
    }
    return pointer;
}

// The innermost segment carries the offset of the value being looked at; with no segment yet, the
// root's offset serves.
std::size_t Applier::Offset() const { return pointer_.empty() ? tree_.Root().Offset() : pointer_.back().offset; }

// The one place where an offset becomes a line and column for most errors. Pointer and offset are
// parameters because OpenFiles reports places that the walk has already left.
void Applier::FailWith(ErrorKind kind, std::string pointer, std::size_t offset, std::string reason) const {
    const auto [line, column] = tree_.LineAndColumn(offset);
    throw DocumentError(kind, options_.name, std::move(pointer), line, column, std::move(reason));
}

void Applier::Fail(std::string_view reason) const { FailWith(ErrorKind::Value, Pointer(), Offset(), std::string(reason)); }

// Reports a member for which no Step was made. The segment takes the enclosing value's offset,
// read before the push, so line and column are those of the enclosing object. Nothing pops it,
// since Fail throws.
void Applier::FailAt(std::string_view segment, std::string_view reason) {
    pointer_.push_back({segment, 0, false, Offset()});
    Fail(reason);
}

// Turns an error raised by the chart itself into a document error at the current place, keeping
// its run-time number in the text.
void Applier::FailChart(const RuntimeError& error) const {
    FailWith(ErrorKind::Chart, Pointer(), Offset(), "run-time error " + std::to_string(error.Number()) + ": " + error.what());
}

// The caller has already stepped onto the unknown member, so the pointer names it and the message
// gives just the class and the nearest known name.
void Applier::FailUnknown(const ClassInfo& info, std::string_view name) const {
    std::vector<std::string_view> names;
    for (std::size_t i = 0; i < info.size; ++i) names.push_back(info[i].name);
    Fail("unknown member of " + std::string(info.name) + DidYouMean(name, names));
}

// Builds the error directly and not through FailWith, because the CSV message is also handed over
// as the last argument, which FailWith has no parameter for.
void Applier::FailData(const CsvError& error) const {
    const auto [line, column] = tree_.LineAndColumn(Offset());
    throw DocumentError(ErrorKind::Data, options_.name, Pointer(), line, column, error.what(), error.what());
}

// Keeps the offset and leaves line and column unset: TakeWarnings works them out for all warnings
// together, in place of one scan of the text for each.
void Applier::Warn(std::string message) {
    Warning warning;
    warning.pointer = Pointer();
    warning.message = std::move(message);
    warnings_.emplace_back(Offset(), std::move(warning));
}

// Finds the places of many offsets in one pass over the text. Indices are sorted by offset, the
// text is read forward once, and each result goes back to its own index, so the answer has the
// order of the input.
std::vector<std::pair<std::size_t, std::size_t>> Applier::LinesAndColumns(const std::vector<std::size_t>& offsets) const {
    std::vector<std::size_t> order(offsets.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return offsets[a] < offsets[b]; });
    std::vector<std::pair<std::size_t, std::size_t>> places(offsets.size());
    const std::string_view text = tree_.Text();
    std::size_t line = 1, line_start = 0, at = 0;
    for (const std::size_t i : order) {
        // An offset past the end counts as the end, which keeps the scan below inside the text.
        const std::size_t offset = std::min(offsets[i], text.size());
        for (; at < offset; ++at) {
            if (text[at] == '\n') {
                ++line;
                line_start = at + 1;
            }
        }
        // Lines and columns start at 1, and columns count bytes, not characters.
        places[i] = {line, offset - line_start + 1};
    }
    return places;
}

// Hands the warnings over in the order they were raised and empties the list, so a second call
// returns just what was added since. places[i] belongs to warnings_[i] because LinesAndColumns
// keeps the input order.
std::vector<Warning> Applier::TakeWarnings() {
    std::vector<std::size_t> offsets;
    for (const auto& [offset, warning] : warnings_) offsets.push_back(offset);
    const auto places = LinesAndColumns(offsets);
    std::vector<Warning> warnings;
    warnings.reserve(warnings_.size());
    for (std::size_t i = 0; i < warnings_.size(); ++i) {
        Warning& warning = warnings_[i].second;
        std::tie(warning.line, warning.column) = places[i];
        // Reads "name: pointer: warning: message"; for a warning at the root the pointer and its
        // colon are left out.
        warning.text = options_.name + ": " + (warning.pointer.empty() ? "" : warning.pointer + ": ") + "warning: " + warning.message;
        warnings.push_back(std::move(warning));
    }
    warnings_.clear();
    return warnings;
}

// The members recorded by CheckObject outside item lists, in the order of the walk, with their
// places filled in. Like the warnings, they are moved out and the list is left empty.
std::vector<Applier::SetMember> Applier::TakeSetMembers() {
    std::vector<std::size_t> offsets;
    for (const auto& [offset, member] : set_members_) offsets.push_back(offset);
    const auto places = LinesAndColumns(offsets);
    std::vector<SetMember> members;
    members.reserve(set_members_.size());
    for (std::size_t i = 0; i < set_members_.size(); ++i) {
        SetMember& member = set_members_[i].second;
        std::tie(member.place.line, member.place.column) = places[i];
        members.push_back(std::move(member));
    }
    set_members_.clear();
    return members;
}

// Hands over the values CheckObject noted as out of range without failing on them, in the same way
// as the warnings and the set members.
std::vector<Suspect> Applier::TakeSuspects() {
    std::vector<std::size_t> offsets;
    for (const auto& [offset, suspect] : suspects_) offsets.push_back(offset);
    const auto places = LinesAndColumns(offsets);
    std::vector<Suspect> suspects;
    for (std::size_t i = 0; i < suspects_.size(); ++i) {
        Suspect& suspect = suspects_[i].second;
        std::tie(suspect.place.line, suspect.place.column) = places[i];
        suspects.push_back(std::move(suspect));
    }
    suspects_.clear();
    return suspects;
}

// Values.

int32_t Applier::Integer(JsonValue value, int32_t min, int32_t max) {
    // The exact integer is preferred to the double, so that a refused large value is shown in the
    // message with all its digits. A double holds every 32-bit integer exactly, so the comparison
    // below loses nothing for values within range.
    if (!value.IsNumber()) Fail("expected an integer, found " + Found(value));
    const std::optional<int64_t> exact = value.ExactInteger();
    const double number = exact ? static_cast<double>(*exact) : value.Number();
    if (number != std::floor(number)) Fail("expected an integer, found " + NumberText(number));
    // Has to come before the cast: converting a double outside the range of int32_t is undefined.
    if (number < min || number > max)
        Fail("expected an integer from " + std::to_string(min) + " to " + std::to_string(max) + ", found " +
             (exact ? std::to_string(*exact) : NumberText(number)));
    return static_cast<int32_t>(number);
}

float Applier::Single(JsonValue value) {
    if (!value.IsNumber()) Fail("expected a number, found " + Found(value));
    const double number = value.Number();
    // Also tested before the cast, for the same reason as in Integer. Digits a float cannot hold
    // are rounded away without an error; only the magnitude can fail.
    if (std::fabs(number) > std::numeric_limits<float>::max()) Fail("the number is beyond the single-precision range");
    return static_cast<float>(number);
}

// A date string becomes its OLE date number, so callers see one type for both. Both ways out at
// the end go through Fail, which does not return.
double Applier::Double(JsonValue value) {
    if (value.IsNumber()) return value.Number();
    if (value.IsString()) {
        if (const auto date = ParseOleDate(value.Text())) return *date;
        Fail("expected a number or an ISO 8601 date, found " + Quote(value.Text()));
    }
    Fail("expected a number or an ISO 8601 date, found " + Found(value));
}

bool Applier::Boolean(JsonValue value) {
    // The numbers 0 and 1 are not taken as booleans.
    if (!value.IsBoolean()) Fail("expected true or false, found " + Found(value));
    return value.Boolean();
}

std::string Applier::String(JsonValue value) {
    if (!value.IsString()) Fail("expected a string, found " + Found(value));
    // The check and the application both read strings through here, so text that XAML cannot hold
    // is refused before it reaches the chart.
    if (const char* fault = XamlTextFault(value.Text())) Fail(fault);
    return std::string(value.Text());
}

OleColor Applier::Color(JsonValue value) {
    if (value.IsNumber()) {
        // An OLE colour as a signed or an unsigned 32-bit number: 0x80000005 may be written either way.
        const double number = value.Number();
        // The cast goes through int64_t because converting a negative double straight to an
        // unsigned type is undefined. Narrowing then wraps: 2147483653 and -2147483643 both become
        // 0x80000005. A fraction or a number outside both ranges falls through to the message at
        // the end.
        if (number == std::floor(number) && number >= -2147483648.0 && number <= 4294967295.0)
            return static_cast<OleColor>(static_cast<uint32_t>(static_cast<int64_t>(number)));
    } else if (value.IsString() && value.Text().size() == 7 && value.Text()[0] == '#') {
        // The size of 7 tested above makes the six reads after the "#" stay inside the text.
        // "#FF8000" gives the digits 15, 15, 8, 0, 0, 0 and so red 255, green 128, blue 0.
        const std::string_view text = value.Text();
        int digits[6];
        bool hex = true;
        // After the first bad digit the && skips the remaining assignments. Those digits stay
        // unset, which is why they may be read only when hex is true.
        for (std::size_t i = 0; i < 6; ++i) hex = hex && (digits[i] = HexDigit(text[i + 1])) >= 0;
        if (hex)
            return Rgb(static_cast<uint8_t>(digits[0] * 16 + digits[1]), static_cast<uint8_t>(digits[2] * 16 + digits[3]),
                       static_cast<uint8_t>(digits[4] * 16 + digits[5]));
    }
    Fail("expected a colour: an integer or \"#RRGGBB\"");
}

// Accepts a member's exact name, case included, or its number, and returns the number either way.
// Both messages list the names, so a reader sees the whole choice.
int32_t Applier::Enumeration(JsonValue value, const EnumInfo& enumeration) {
    std::vector<std::string_view> names;
    for (const EnumMember& member : enumeration.members) names.push_back(member.name);
    if (value.IsString()) {
        for (const EnumMember& member : enumeration.members)
            if (member.name == value.Text()) return member.value;
        Fail("expected a member of " + std::string(enumeration.name) + ": " + Alternatives(names) +
             DidYouMean(value.Text(), names));
    }
    if (value.IsNumber()) {
        // A value is one of the members', as the member names stand for.
        const std::optional<int64_t> exact = value.ExactInteger();
        // Without an exact integer no member can match, and the number goes to the message below.
        for (const EnumMember& member : enumeration.members)
            if (exact && *exact == member.value) return member.value;
        std::string values;
        for (std::size_t i = 0; i < enumeration.members.size(); ++i) {
            if (i > 0) values += i + 1 == enumeration.members.size() ? " or " : ", ";
            values += std::to_string(enumeration.members[i].value);
        }
        // The number is quoted as the document writes it, cut to 32 characters because its length
        // is up to the document.
        Fail("expected a member of " + std::string(enumeration.name) + ": " + Alternatives(names) + ", or its value " +
             values + ", found " + std::string(value.NumberText().substr(0, 32)));
    }
    Fail("expected a member name of " + std::string(enumeration.name) + " or its value, found " + Found(value));
}

// Checks a method's arguments, given as an array with one entry for each parameter, and returns
// them unconverted. The converters below are called for their errors and their results dropped.
std::vector<JsonValue> Applier::Arguments(JsonValue value, std::span<const Param> params) {
    std::string shape = "[";
    for (std::size_t i = 0; i < params.size(); ++i) shape += (i ? ", " : "") + std::string(params[i].name);
    shape += "]";
    if (!value.IsArray() || value.Size() != params.size()) Fail("expected the arguments " + shape);
    std::vector<JsonValue> arguments;
    arguments.reserve(params.size());
    for (const JsonValue argument : value.Items()) {
        // The count taken so far is the index of this argument, both in params and in the pointer.
        const std::size_t i = arguments.size();
        Step step(*this, i, argument);
        // Kinds other than these three pass here without a check of their value.
        switch (params[i].kind) {
        case ValueKind::Integer: Integer(argument, params[i].min, params[i].max); break;
        case ValueKind::Single: Single(argument); break;
        case ValueKind::Enumeration: Enumeration(argument, *params[i].enumeration); break;
        default: break;
        }
        arguments.push_back(argument);
    }
    return arguments;
}

// The check.

void Applier::Check(const ClassInfo& root, JsonValue document) { CheckObject(root, document, true); }

// Walks one object against its class table and recurses through CheckValue. It changes nothing in
// the chart: it fails on the first error and records warnings, set members, suspects and CSV
// sources on the way.
void Applier::CheckObject(const ClassInfo& info, JsonValue value, bool root, std::span<const InnerEffect> inner) {
    if (!value.IsObject()) Fail("expected an object of " + std::string(info.name) + " members, found " + Found(value));
    // One bit for each row of the table. The index is not range checked, so no class table may
    // have more than kMaxClassMembers rows.
    std::bitset<kMaxClassMembers> given;
    bool chart_member = root;
    for (const JsonValue::Member member : value.Members()) {
        // Skips the first member of the root by position, without looking at its name.
        if (chart_member) {  // "Chart", which named this class
            chart_member = false;
            continue;
        }
        Step step(*this, member.Name(), member.value);
        const std::size_t index = info.Find(member.Name());
        // Find gives the table's size for a name it does not hold. At the root a second "Chart"
        // lands here, since the skipped one was the first member, and gets its own message.
        if (index == info.size) {
            if (root && member.Name() == kChartMember) Fail("\"Chart\" is given twice");
            FailUnknown(info, member.Name());
        }
        // A repeated member is refused, not resolved in favour of the first or the last.
        if (given[index]) Fail("the member is given twice");
        given[index] = true;
        const MemberInfo& row = info[index];
        uint8_t charts = row.charts;
        std::string_view unused = row.unused;
        // The member that holds this object may narrow or widen where its inner members have an
        // effect; a matching entry replaces both the row's chart set and its reason.
        for (const InnerEffect& effect : inner) {
            if (effect.member == row.name) {
                charts = effect.charts;
                unused = effect.unused;
            }
        }
        // The charts are a bit set. A member without effect on this chart is still checked in full
        // below; it costs a warning, not a failure.
        if (!(charts & chart_)) Warn("has no effect on " + std::string(chart_noun_) + " (" + std::string(unused) + ")");
        // A setting is a leaf; objects, item lists and data points are not.
        const bool leaf = !member.value.IsObject() && row.kind != ValueKind::Items && row.kind != ValueKind::DataPoints;
        // Recorded before the value is checked, and left out inside item lists, where in_items_ is
        // above zero.
        if (in_items_ == 0) set_members_.emplace_back(member.value.Offset(), SetMember{{Pointer()}, leaf});
        // Noted rather than refused, and the walk goes on. Values that are not numbers are left to
        // CheckValue.
        if (row.percent && member.value.IsNumber() && !(member.value.Number() >= 0 && member.value.Number() <= 100))
            suspects_.emplace_back(member.value.Offset(), Suspect{{Pointer()}, RuntimeError::InvalidProcedureCall,
                                                                  "a transparency is from 0 to 100"});
        CheckValue(row, member.value);
        // Asked after CheckValue has returned, so the advice function sees a value that passed its
        // check. An empty string means no advice.
        if (row.advice)
            if (std::string advice = row.advice(member.value); !advice.empty()) Warn(std::move(advice));
    }
}

// Sends a value to the check for its member's kind. The converters throw on a bad value and their
// results are dropped; conversion is done again when the value is applied.
void Applier::CheckValue(const MemberInfo& member, JsonValue value) {
    switch (member.kind) {
    case ValueKind::Integer: {
        const int32_t integer = Integer(value);
        // The test for a positive number comes first because the cast would turn -1 into a huge
        // count and report it as over the limit.
        if (member.bound && integer > 0 && static_cast<std::size_t>(integer) > options_.limits.*member.bound->limit)
            Fail("more than " + std::to_string(options_.limits.*member.bound->limit) + " " + std::string(member.bound->noun));
        break;
    }
    case ValueKind::Single: Single(value); break;
    case ValueKind::Double: Double(value); break;
    case ValueKind::Boolean: Boolean(value); break;
    case ValueKind::String:
        // The length comes before String, so a text over the limit is not scanned or copied first.
        // A value that is not a string passes by and gets String's message.
        if (member.bound && value.IsString() && value.Text().size() > options_.limits.*member.bound->limit)
            Fail("longer than " + std::to_string(options_.limits.*member.bound->limit) + " bytes");
        String(value);
        break;
    case ValueKind::Color: Color(value); break;
    case ValueKind::Enumeration: Enumeration(value, *member.enumeration); break;
    // Either an object with members of its own or a plain colour as its short form.
    case ValueKind::TransparentColor:
        if (value.IsObject()) CheckObject(*member.object, value, false);
        else Color(value);
        break;
    case ValueKind::Font:
    // The one case that passes on the inner effects of its row; the other nested objects go by
    // their own table alone.
    case ValueKind::Object: CheckObject(*member.object, value, false, member.inner); break;
    case ValueKind::Method: Arguments(value, member.params); break;
    case ValueKind::Items: CheckItems(member, value); break;
    case ValueKind::DataPoints: CheckPoints(member, value); break;
    case ValueKind::Captions: CheckCaptions(value); break;
    case ValueKind::ObjectOrTrue:
        // Both false and true are accepted as they stand; an object has its members checked.
        if (!value.IsBoolean() && !value.IsObject())
            Fail("expected true, false or an object of " + std::string(member.object->name) + " members, found " + Found(value));
        if (value.IsObject()) CheckObject(*member.object, value, false);
        break;
    }
}

void Applier::CheckItems(const MemberInfo& member, JsonValue value) {
    if (value.IsArray()) {
        // A depth, not a flag: when a list inside an item ends, the walk is still inside the outer
        // list.
        ++in_items_;
        std::size_t i = 0;
        for (const JsonValue item : value.Items()) {
            Step step(*this, i++, item);
            // Counted before the item is checked, so the walk stops at the first item over the
            // limit.
            Count(member.counted, 1);
            CheckObject(*member.object, item, false);
        }
        --in_items_;
        return;
    }
    // Where the row has no CSV form an object is refused as well, and the message does not offer
    // one.
    if (!member.csv) Fail("expected an array of " + std::string(Noun(member.counted)) + ", found " + Found(value));
    if (!value.IsObject())
        Fail("expected an array of " + std::string(Noun(member.counted)) + " or a CSV source, found " + Found(value));
    CheckSource(value, *member.csv);
}

void Applier::CheckPoints(const MemberInfo& member, JsonValue value) {
    if (value.IsArray()) {
        // The whole array is counted at once, so one over the limit fails before any point is
        // looked at.
        Count(Counted::Points, value.Size());
        std::size_t i = 0;
        // A number is one already (the parser has read it); a string must be a date.
        const auto coordinate = [](JsonValue c) { return c.IsNumber() || (c.IsString() && ParseOleDate(c.Text())); };
        for (const JsonValue point : value.Items()) {
            const bool pair = point.IsArray() && point.Size() == 2;
            // The order matters: the two items are dereferenced only after the pair test has shown
            // that there are two.
            if (!pair || !coordinate(*point.Items().begin()) || !coordinate(*++point.Items().begin())) {
                // The Step is made just for a point that fails, which spares the pushing and
                // popping for every good one.
                Step step(*this, i, point);
                Fail("expected [x, y]: numbers or ISO 8601 dates");
            }
            ++i;
        }
        return;
    }
    if (!value.IsObject()) Fail("expected an array of [x, y] points or a CSV source, found " + Found(value));
    CheckSource(value, *member.csv);
}

// Checks a source in a fixed order: unknown and repeated names, missing ones, the exclusive
// choice, then the values. No file is touched; the source is only noted for OpenFiles.
void Applier::CheckSource(JsonValue source, const CsvSourceInfo& info) {
    const std::vector<std::string_view> names = SourceMembers(info);
    std::size_t i = 0;
    for (const JsonValue::Member member : source.Members()) {
        if (std::find(names.begin(), names.end(), member.Name()) == names.end())
            FailAt(member.Name(), "unknown member of " + std::string(info.name) + DidYouMean(member.Name(), names));
        std::size_t j = 0;
        // Compares with every earlier member. Those were all known and distinct, so there are
        // never more of them than the table has names, and the nested loop stays short.
        for (const JsonValue::Member earlier : source.Members()) {
            if (j++ == i) break;
            if (earlier.Name() == member.Name()) FailAt(member.Name(), "the member is given twice");
        }
        ++i;
    }
    for (const CsvColumn& column : info.required)
        if (!source.Find(column.name)) Fail("missing " + Quote(column.name) + " in " + std::string(info.name));
    if (!info.one_of.empty()) {
        std::vector<std::string_view> choices;
        std::size_t given = 0;
        for (const CsvColumn& column : info.one_of) {
            choices.push_back(column.name);
            given += source.Find(column.name) ? 1 : 0;
        }
        // None given and two given fail alike, so a later search for the choice finds one column.
        if (given != 1) Fail("give exactly one of " + Alternatives(choices));
    }
    for (const JsonValue::Member member : source.Members()) {
        Step step(*this, member.Name(), member.value);
        if (member.Name() == "Csv") {
            // The upper bound of an index depends on the file's header, so it is left to
            // ResolveColumn.
            if (!member.value.IsString() || member.value.Text().empty()) Fail("expected the path of a CSV file");
        } else if (!member.value.IsString() && !(member.value.IsNumber() && member.value.ExactInteger() &&
                                                 *member.value.ExactInteger() >= 0)) {
            Fail("expected a column name or a 0-based column index");
        }
    }
    // The pointer is stored as text because the walk has moved on by the time OpenFiles needs it.
    sources_.push_back({source, &info, Pointer()});
}

void Applier::CheckCaptions(JsonValue value) {
    if (!value.IsArray()) Fail("expected an array of captions, found " + Found(value));
    // The number of captions is limited before any of their texts is checked.
    if (value.Size() > options_.limits.step_captions)
        Fail("more than " + std::to_string(options_.limits.step_captions) + " step captions");
    std::size_t i = 0;
    for (const JsonValue caption : value.Items()) {
        Step step(*this, i++, caption);
        String(caption);
    }
}

// Adds to a running total for the whole document, not for a single list, and fails before the
// total would pass its limit.
void Applier::Count(Counted counter, std::size_t add) {
    std::size_t limit = std::numeric_limits<std::size_t>::max();
    switch (counter) {
    case Counted::Points: limit = options_.limits.points; break;
    case Counted::Series: limit = options_.limits.series; break;
    case Counted::Slices: limit = options_.limits.slices; break;
    case Counted::Bars: limit = options_.limits.bars; break;
    case Counted::None: return;
    }
    std::size_t& count = counts_[static_cast<std::size_t>(counter)];
    // Written as a subtraction because count + add could overflow, while count never exceeds
    // limit. With a limit of 10 and a count of 8, adding 3 fails as 3 > 2.
    if (add > limit - count) Fail("more than " + std::to_string(limit) + " " + Noun(counter));
    count += add;
}

// Data files.

void Applier::OpenFiles() {
    // Runs between the check and the application, over the sources that CheckSource recorded, so a
    // file that cannot be opened is reported before any of these items is added.
    for (const Source& source : sources_) {
        const JsonValue path = *source.value.Find("Csv");
        CsvFile* opened = nullptr;
        try {
            opened = &files_.Open(path.Text());
        } catch (const CsvError& error) {
            // Uses the stored pointer, as the walk no longer stands on the source. FailWith
            // throws, so opened is set on every path that goes on.
            FailWith(ErrorKind::File, source.pointer + "/Csv", path.Offset(), error.what());
        }
    // Every point source's columns are read in one pass over their file.
        if (source.info->name == "PointRows") {
            CsvFile& csv = *opened;
            for (const char* role : {"X", "Y"}) {
                const JsonValue column = *source.value.Find(role);
                const auto& header = csv.Header();
                // A name missing from the header is passed over here; ResolveColumn reports it
                // later with the nearest column name.
                if (column.IsString()) {
                    const auto at = std::find(header.begin(), header.end(), column.Text());
                    if (at != header.end()) csv.WantNumbers(static_cast<std::size_t>(at - header.begin()));
                } else if (const auto index = column.ExactInteger()) {
                    csv.WantNumbers(static_cast<std::size_t>(*index));
                }
            }
        }
    }
    counts_ = {};  // the items are counted again as they are added, CSV rows with them
}

CsvFile& Applier::SourceFile(JsonValue source) {
    // Opened by OpenFiles already: found again by the path as written.
    const JsonValue path = *source.Find("Csv");
    try {
        return files_.Open(path.Text());
    } catch (const CsvError& error) {
        // The applier stands on the source at this point, so "/Csv" is added to name the same
        // place that OpenFiles would.
        FailWith(ErrorKind::File, Pointer() + "/Csv", path.Offset(), error.what());
    }
}

// Turns a column's name or index into an index into the header. The Step makes errors point at the
// role's member, not at the source.
std::size_t Applier::ResolveColumn(const CsvFile& csv, JsonValue given, std::string_view role) {
    Step step(*this, role, given);
    const auto& header = csv.Header();
    if (given.IsString()) {
        // The first column wins when the header repeats a name. A string is taken as a name even
        // if it holds digits, so "2" does not mean index 2.
        for (std::size_t i = 0; i < header.size(); ++i)
            if (header[i] == given.Text()) return i;
        std::vector<std::string_view> names(header.begin(), header.end());
        Fail("no column " + Quote(given.Text()) + " in " + csv.Name() + DidYouMean(given.Text(), names));
    }
    const std::optional<int64_t> index = given.ExactInteger();
    // The sign is tested before the cast, which would turn -1 into a huge index. With 3 columns
    // the indices 0 to 2 pass.
    if (index && *index >= 0 && static_cast<uint64_t>(*index) < header.size()) return static_cast<std::size_t>(*index);
    Fail(csv.Name() + " has " + std::to_string(header.size()) + " columns, numbered from 0");
}

// Every member except the path is a column role; CheckSource has already refused any other name.
Applier::Columns Applier::SourceColumns(const CsvFile& csv, JsonValue source) {
    Columns columns;
    for (const JsonValue::Member member : source.Members())
        if (member.Name() != "Csv") columns.columns.emplace_back(member.Name(), ResolveColumn(csv, member.value, member.Name()));
    return columns;
}

// Applying.

void Applier::TransparentColor(CTransparentColor& color, JsonValue value, const Class<CTransparentColor>& info) {
    // A plain colour sets the base colour and leaves the object's other properties as they are.
    if (value.IsObject()) Object(color, info, value);
    else color.BaseColor(Color(value));
}

// Changes the font object the property already holds, in place; it does not replace it.
void Applier::Font(const std::shared_ptr<StdFont>& font, JsonValue value, const Class<StdFont>& info) {
    if (!font) Fail("the property holds no font");
    Object(*font, info, value);
}

void Applier::SliceItems(CSlices& slices, JsonValue value, const Class<CSlice>& item, const CsvSourceInfo&) {
    // An array is handled item by item and ends here. What follows is for a CSV source, which
    // CheckItems has already checked.
    if (value.IsArray()) return EachItem(value, item, Counted::Slices, [&] { return slices.Add(); });

    CsvFile& csv = SourceFile(value);
    const Columns columns = SourceColumns(csv, value);
    const std::size_t* caption = columns.Find("Caption");
    std::string_view unit;
    std::size_t value_column = 0;
    // CheckSource allows exactly one member of the exclusive choice, so the loop does not have to
    // settle between two.
    for (const char* name : {"Percent", "Degrees", "Radians", "Share"}) {
        if (const std::size_t* column = columns.Find(name)) {
            unit = name;
            value_column = *column;
        }
    }
    // The order fixes the cells handed to the row functions: cells[0] is the value and cells[1]
    // the caption, present only when asked for.
    std::vector<std::size_t> wanted{value_column};
    if (caption) wanted.push_back(*caption);

    try {
        // Shares become percentages of their sum, which takes a first pass.
        double total = 0;
        // Shares of 1 and 3 have the total 4 and become 25 and 75 in the second pass.
        if (unit == "Share") {
            csv.ForEachRow(wanted, [&](std::span<const CsvCell> cells) {
                const double share = csv.Number(cells[0], value_column);
                if (share < 0) csv.Fail(cells[0].offset, "a share cannot be negative");
                total += share;
            });
            // Written with a negation so that a NaN total fails too. It also stops an empty file
            // or one of zeros before the division by the total.
            if (!(total > 0) || !std::isfinite(total))
                FailAt("Share", "the shares in " + csv.Name() + " add up to " + NumberText(total));
        }
        csv.ForEachRow(wanted, [&](std::span<const CsvCell> cells) {
            Count(Counted::Slices, 1);
            double arc = csv.Number(cells[0], value_column);
            if (unit == "Share") arc = arc / total * 100;
            // Tested after shares are converted, on the value that is really cast to float below.
            if (std::fabs(arc) > std::numeric_limits<float>::max())
                csv.Fail(cells[0].offset, "the number is beyond the single-precision range");
            // The caption is checked before the slice is added, so a row with a bad caption adds
            // none.
            if (caption)
                if (const char* fault = XamlTextFault(cells[1].text)) csv.Fail(cells[1].offset, fault);
            const auto slice = slices.Add();
            if (caption) slice->Caption(std::string(cells[1].text));
            const auto single = static_cast<float>(arc);
            // Shares have become percentages by now and take the last branch together with
            // "Percent".
            if (unit == "Degrees") slice->Degrees(single);
            else if (unit == "Radians") slice->Radians(single);
            else slice->Percent(single);
        });
    } catch (const CsvError& error) {
        FailData(error);
    }
    // Comes after the rows have been read.
    WarnWideRows(csv);
}

// Series have no CSV form of their own; the items of each series are applied through EachItem.
void Applier::SeriesItems(CSeriesCollection& series, JsonValue value, const Class<CSeries>& item) {
    if (!value.IsArray()) Fail("expected an array of series, found " + Found(value));
    EachItem(value, item, Counted::Series, [&] { return series.Add(); });
}

// Follows SliceItems, but in one pass and with a double value, so no single-precision test is
// needed.
void Applier::BarItems(CBars& bars, JsonValue value, const Class<CBar>& item, const CsvSourceInfo&) {
    if (value.IsArray()) return EachItem(value, item, Counted::Bars, [&] { return bars.Add(); });

    CsvFile& csv = SourceFile(value);
    const Columns columns = SourceColumns(csv, value);
    // Dereferenced without a test, so "Value" has to be a required member of the bars' source.
    const std::size_t value_column = *columns.Find("Value");
    const std::size_t* caption = columns.Find("Caption");
    std::vector<std::size_t> wanted{value_column};
    if (caption) wanted.push_back(*caption);
    try {
        csv.ForEachRow(wanted, [&](std::span<const CsvCell> cells) {
            Count(Counted::Bars, 1);
            const double number = csv.Number(cells[0], value_column);
            if (caption)
                if (const char* fault = XamlTextFault(cells[1].text)) csv.Fail(cells[1].offset, fault);
            const auto bar = bars.Add();
            bar->Value(number);
            if (caption) bar->Caption(std::string(cells[1].text));
        });
    } catch (const CsvError& error) {
        FailData(error);
    }
    WarnWideRows(csv);
}

// Gathers x and y in two parallel lists for AddPoints, from pairs in the document or from two CSV
// columns, and notes in facts_.dates which axis was given dates.
void Applier::DataPoints(CDataPoints& points, JsonValue value, const CsvSourceInfo&) {
    if (value.IsArray()) {
        Count(Counted::Points, value.Size());
        std::vector<double> xs, ys;
        xs.reserve(value.Size());
        ys.reserve(value.Size());
        for (const JsonValue point : value.Items()) {
            const auto items = point.Items();
            // Taking two items without a size test rests on CheckPoints, which let only pairs
            // through.
            const JsonValue x_value = *items.begin(), y_value = *++items.begin();
            xs.push_back(*Coordinate(x_value));
            ys.push_back(*Coordinate(y_value));
            // Index 0 is x and 1 is y. One date string is enough to set the flag, and later points
            // or point lists do not clear it.
            facts_.dates[0] = facts_.dates[0] || x_value.IsString();
            facts_.dates[1] = facts_.dates[1] || y_value.IsString();
        }
        AddPoints(points, xs, ys);
        return;
    }

    CsvFile& csv = SourceFile(value);
    const Columns columns = SourceColumns(csv, value);
    const std::size_t x_column = *columns.Find("X"), y_column = *columns.Find("Y");
    try {
        // A column is of dates when its first cell is a date and not a number.
        for (const auto& [axis, column] : {std::pair{0, x_column}, std::pair{1, y_column}}) {
            const std::optional<std::string> first = csv.FirstCellText(column);
            // A column without a first cell says nothing about dates and leaves the flag alone.
            if (!first) continue;
            std::string_view cell = *first;
            while (!cell.empty() && (cell.front() == ' ' || cell.front() == '\t')) cell.remove_prefix(1);
            while (!cell.empty() && (cell.back() == ' ' || cell.back() == '\t')) cell.remove_suffix(1);
            double number = 0;
            const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), number);
            // The whole trimmed cell must be used up: in "12abc" the parse stops after 12, so the
            // cell is not a number. A cell that is a number is not tried as a date.
            const bool is_number = error == std::errc() && end == cell.data() + cell.size();
            if (!is_number && ParseOleDate(cell)) facts_.dates[static_cast<std::size_t>(axis)] = true;
        }
        // Asked for before x is read, so that both columns can come out of the same pass.
        csv.WantNumbers(y_column);
        const std::span<const double> xs = csv.Numbers(x_column);
        const std::span<const double> ys = csv.Numbers(y_column);
        Count(Counted::Points, xs.size());
        AddPoints(points, xs, ys);
    } catch (const CsvError& error) {
        FailData(error);
    }
    WarnWideRows(csv);
}

// The points in one call, without a point object each.
void Applier::AddPoints(CDataPoints& points, std::span<const double> xs, std::span<const double> ys) { points.Extend(xs, ys); }

void Applier::WarnWideRows(const CsvFile& csv) {
    if (csv.WideRows() == 0) return;
    // Files are told apart by address, so several sources over one file give one warning, placed
    // at the first source that read it.
    if (std::find(wide_rows_warned_.begin(), wide_rows_warned_.end(), &csv) != wide_rows_warned_.end()) return;
    wide_rows_warned_.push_back(&csv);
    const std::size_t rows = csv.WideRows();
    Warn(csv.Name() + ": " + std::to_string(rows) + (rows == 1 ? " row has" : " rows have") +
         " more fields than the header, the first on line " + std::to_string(csv.FirstWideRowLine()) +
         ": the fields past the header's are not read");
}

// Takes true, false or an object. An object, even an empty one, turns the fit on before its
// members are applied.
void Applier::Fit(JsonValue value, const Class<FitRequest>& info) {
    if (value.IsBoolean()) {
        fit_.fit = Boolean(value);
        return;
    }
    fit_.fit = true;
    Object(fit_, info, value);
}


// Takes the captions of one axis, replacing any set for it before; CheckCaptions has already
// limited their number.
void Applier::StepCaptions(me_Axis axis, JsonValue value) {
    std::vector<std::string> captions;
    captions.reserve(value.Size());
    std::size_t i = 0;
    for (const JsonValue caption : value.Items()) {
        Step step(*this, i++, caption);
        captions.push_back(String(caption));
    }
    // Created at the first captions, so a null pointer means that neither axis was given any. Slot
    // 0 belongs to axis_X and slot 1 to any other axis.
    if (!step_captions_) step_captions_ = std::make_shared<std::array<std::vector<std::string>, 2>>();
    (*step_captions_)[axis == axis_X ? 0 : 1] = std::move(captions);
}

}  // namespace plotwick::document::details
