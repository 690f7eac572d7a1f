// Loader: a chart document applied member by member through the object model.

#include <plotwick/document/loader.hpp>

#include <algorithm>
#include <bitset>
#include <charconv>  // std::to_chars
#include <cmath>
#include <limits>

#include <plotwick/document/ole_date.hpp>
#include <plotwick/markup/utf8.hpp>

namespace plotwick::document {
namespace {

// The most members a class table holds, for the record of members already applied.
constexpr std::size_t kMaxClassMembers = 64;

// Booleans are shown by value, while numbers, strings and containers are named by type only, which
// keeps a long text or a large array out of the message.
std::string Found(const JsonNode& value) {
    switch (value.type) {
    case JsonNode::Type::Null: return "null";
    case JsonNode::Type::Boolean: return value.boolean ? "true" : "false";
    case JsonNode::Type::Number: return "a number";
    case JsonNode::Type::String: return "a string";
    case JsonNode::Type::Array: return "an array";
    case JsonNode::Type::Object: return "an object";
    }
    // Reached only if type holds something other than its enumerators; the switch has no default,
    // so compilers can warn when a new type is not handled.
    return "a value";
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// "a, b or c"
std::string Alternatives(std::span<const std::string_view> names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
        text += names[i];
    }
    return text;
}

// Without a precision, to_chars writes the shortest text that reads back as the same double, so
// 0.1 stays "0.1". Such text fits in 32 characters. It is not null-terminated, hence the string
// built from two pointers.
std::string NumberText(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Returns -1 for anything that is not a hexadecimal digit; Color relies on the sign to tell.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Why the text cannot go into XAML (XML 1.0 holds no control characters other than tab, line
// feed and carriage return, nor U+FFFE and U+FFFF, and wants UTF-8), or nullptr when it can.
const char* XamlTextFault(std::string_view text) {
    // The loop header has no increment: each pass advances by the length of the character just
    // decoded. An empty text passes.
    for (std::size_t at = 0; at < text.size();) {
        const markup::DecodedCharacter c = markup::DecodeNext(text, at);
        if (!c.valid) return "the text is not valid UTF-8";
        if (!markup::IsXmlChar(c.code_point))
            return c.code_point < 0x20 ? "the text holds a control character, which XAML cannot hold"
                                       : "the text holds U+FFFE or U+FFFF, which XAML cannot hold";
        at += c.length;
    }
    return nullptr;
}

}  // namespace

// Names the JSON pointer segment being applied for as long as it lives.
class Loader::Step {
public:
    // The segment is stored as written and escaped only in Fail. Steps must be nested scopes,
    // since the destructor removes whichever segment is last; it also runs when an exception
    // unwinds.
    Step(Loader& loader, std::string segment) : loader_(loader) { loader_.pointer_.push_back(std::move(segment)); }
    Step(Loader& loader, std::size_t index) : Step(loader, std::to_string(index)) {}
    ~Step() { loader_.pointer_.pop_back(); }
    // A copy would remove a second segment, so copying is ruled out.
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

private:
    Loader& loader_;
};

// The columns a CSV source names, by role. The roles are views of the keys in the JSON document,
// so the document must outlive this. The pointer Find returns goes into the vector and holds only
// until another column is added.
struct Loader::CsvColumns {
    std::vector<std::pair<std::string_view, std::size_t>> columns;  // role, column index
    const std::size_t* Find(std::string_view role) const {
        for (const auto& [name, index] : columns)
            if (name == role) return &index;
        return nullptr;
    }
};

// The first value sets both ends, so min and max mean something only once empty is false.
void LoadedChart::Range::Add(double value) noexcept {
    if (empty) {
        min = max = value;
        empty = false;
    } else {
        min = std::min(min, value);
        max = std::max(max, value);
    }
}

Loader::Loader(std::string name, std::filesystem::path base_dir, Limits limits)
    : Loader(std::move(name), DataSource::UserFiles(std::move(base_dir)), limits) {}

// The CSV reader receives its own copies of the limits, including the point limit that DataPoints
// also counts against.
Loader::Loader(std::string name, std::shared_ptr<const DataSource> data, Limits limits)
    : name_(std::move(name)), limits_(limits),
      csv_files_(std::move(data), CsvLimits{.file_bytes = limits.csv_bytes,
                                            .document_bytes = limits.csv_document_bytes,
                                            .columns = limits.csv_columns,
                                            .points = limits.points}) {}

// Writes "name: /Axes/axis_X/MinValue: reason" from the live steps, or "name: reason" at the root.
// It always throws, and the value readers depend on that: several of them end in a call to Fail
// without a return.
void Loader::Fail(std::string_view reason) const {
    std::string message = name_ + ": ";
    if (!pointer_.empty()) {
        for (const std::string& segment : pointer_) {
            message += '/';
            message += PointerSegment(segment);
        }
        message += ": ";
    }
    message += reason;
    throw DocumentError(message);
}

// For a member that has no step of its own yet. The added segment lasts just long enough to be
// written into the message.
void Loader::FailAt(std::string_view segment, std::string_view reason) {
    Step step(*this, std::string(segment));
    Fail(reason);
}

// Values.

int32_t Loader::Integer(const JsonNode& value) {
    if (!value.IsNumber()) Fail("expected an integer, found " + Found(value));
    // An exact integer beyond 2^53 may be rounded here, which does no harm: it is still far
    // outside the 32-bit range tested below. A number such as 3.0 or 3e0 is accepted, since only
    // its value has to be whole.
    const double number = value.exact_integer ? static_cast<double>(value.integer) : value.number;
    if (number != std::floor(number)) Fail("expected an integer, found " + NumberText(number));
    // The range is tested before the cast because converting an out-of-range double to int32_t is
    // undefined. The message prefers the exact integer, whose digits match what the document says.
    if (number < -2147483648.0 || number > 2147483647.0)
        Fail("expected an integer from -2147483648 to 2147483647, found " +
             (value.exact_integer ? std::to_string(value.integer) : NumberText(number)));
    return static_cast<int32_t>(number);
}

float Loader::Single(const JsonNode& value) {
    if (!value.IsNumber()) Fail("expected a number, found " + Found(value));
    // 1e39 is refused, as the largest float is about 3.4e38. Within the range the value is rounded
    // to the nearest float without a message, so 0.1 is accepted.
    if (std::fabs(value.number) > std::numeric_limits<float>::max())
        Fail("the number is beyond the single-precision range");
    return static_cast<float>(value.number);
}

double Loader::Double(const JsonNode& value) {
    if (value.IsNumber()) return value.number;  // always finite: the parser refuses overflowing numbers
    if (value.IsString()) {
        // A string is accepted only as a date and becomes the number that stands for it, so
        // callers need not tell the two forms apart.
        if (const auto date = ParseOleDate(value.text)) return *date;
        Fail("expected a number or an ISO 8601 date, found " + Quoted(value.text));
    }
    Fail("expected a number or an ISO 8601 date, found " + Found(value));
}

bool Loader::Boolean(const JsonNode& value) {
    if (value.type != JsonNode::Type::Boolean) Fail("expected true or false, found " + Found(value));
    return value.boolean;
}

std::string Loader::String(const JsonNode& value) {
    if (!value.IsString()) Fail("expected a string, found " + Found(value));
    // The text is tested here, while the pointer still names the value, so the message can say
    // which string is at fault.
    if (const char* fault = XamlTextFault(value.text)) Fail(fault);
    return value.text;
}

OleColor Loader::Color(const JsonNode& value) {
    if (value.IsNumber()) {
        // An OLE colour as a signed or an unsigned 32-bit number: 0x80000005 may be written either way.
        const double number = value.number;
        // Both -2147483643 and 2147483653 give 0x80000005. The cast goes through int64_t because
        // converting a negative double straight to uint32_t is undefined, while the integer
        // conversion wraps.
        if (number == std::floor(number) && number >= -2147483648.0 && number <= 4294967295.0)
            return static_cast<OleColor>(static_cast<uint32_t>(static_cast<int64_t>(number)));
    } else if (value.IsString() && value.text.size() == 7 && value.text[0] == '#') {
        // "#FF8000" gives the digits 15, 15, 8, 0, 0, 0 and so the channels 255, 128 and 0. After
        // the first bad digit the rest are not filled in, which is why digits is read only when
        // hex is still true.
        int digits[6];
        bool hex = true;
        for (std::size_t i = 0; i < 6; ++i) hex = hex && (digits[i] = HexDigit(value.text[i + 1])) >= 0;
        if (hex)
            return Rgb(static_cast<uint8_t>(digits[0] * 16 + digits[1]), static_cast<uint8_t>(digits[2] * 16 + digits[3]),
                       static_cast<uint8_t>(digits[4] * 16 + digits[5]));
    }
    // Every refused form ends here, including a fraction, a number outside the range and a string
    // with a bad digit.
    Fail("expected a colour: an integer or \"#RRGGBB\"");
}

int32_t Loader::Enumeration(const JsonNode& value, const EnumInfo& enumeration) {
    if (value.IsString()) {
        // The names are gathered during the search. The list is complete only when no member
        // matched, which is the only case that uses it. The match is exact, but the suggestion
        // ignores case, so a name in the wrong case is still suggested.
        std::vector<std::string_view> names;
        for (const EnumMember& member : enumeration.members) {
            if (member.name == value.text) return member.value;
            names.push_back(member.name);
        }
        std::string reason = "expected a member of " + std::string(enumeration.name) + ": " + Alternatives(names);
        if (const std::string_view near = Suggest(value.text, names); !near.empty())
            reason += " (did you mean " + Quoted(near) + "?)";
        Fail(reason);
    }
    if (value.IsNumber()) return Integer(value);
    Fail("expected a member name of " + std::string(enumeration.name) + " or its value, found " + Found(value));
}

// Checks a whole argument list before the caller uses any of it. The returned items belong to the
// document, so the reference lives as long as the document does.
const std::vector<JsonNode>& Loader::Arguments(const JsonNode& value, std::span<const Param> params) {
    // The shape shows the parameter names in order, such as "[Left, Top]", and is used only when
    // the value is not an array or has the wrong number of items.
    std::string shape = "[";
    for (std::size_t i = 0; i < params.size(); ++i) shape += (i ? ", " : "") + std::string(params[i].name);
    shape += "]";
    if (!value.IsArray() || value.items.size() != params.size()) Fail("expected the arguments " + shape);
    for (std::size_t i = 0; i < params.size(); ++i) {
        Step step(*this, i);
        const JsonNode& argument = value.items[i];
        // The conversions run only for their checks and their results are dropped; the caller
        // converts the items again. A parameter of kind Enumeration must have its enumeration set,
        // as it is dereferenced here.
        switch (params[i].kind) {
        case ValueKind::Integer: Integer(argument); break;
        case ValueKind::Single: Single(argument); break;
        case ValueKind::Enumeration: Enumeration(argument, *params[i].enumeration); break;
        default: break;
        }
    }
    return value.items;
}

// Objects.

void Loader::Object(void* target, const ClassInfo& info, const JsonNode& value) {
    // The target's type is not checked: info must be the table of the class target really points
    // to, because each apply function receives the bare pointer.
    if (!value.IsObject()) Fail("expected an object of " + std::string(info.name) + " members, found " + Found(value));
    Members(target, info, value.members);
}

void Loader::Members(void* target, const ClassInfo& info, std::span<const std::pair<std::string, JsonNode>> members) {
    // One bit for each entry of the class table, by index. The subscript of a bitset is not
    // range-checked, so a table must not grow beyond kMaxClassMembers.
    std::bitset<kMaxClassMembers> applied;
    for (const auto& [key, member_value] : members) {
        Step step(*this, key);
        const Member* member = nullptr;
        std::size_t index = 0;
        // The index is kept after the search because it also selects the bit in applied.
        for (; index < info.members.size(); ++index) {
            if (info.members[index].name == key) {
                member = &info.members[index];
                break;
            }
        }
        if (!member) {
            std::vector<std::string_view> names;
            for (const Member& m : info.members) names.push_back(m.name);
            std::string reason = "unknown member of " + std::string(info.name);
            // Load takes the leading "Chart" off before it calls this, so a further one at the
            // root arrives here as an unknown name and gets a clearer message.
            if (key == kChartMember) reason = "\"Chart\" is given twice";
            else if (const std::string_view near = Suggest(key, names); !near.empty())
                reason += " (did you mean " + Quoted(near) + "?)";
            Fail(reason);
        }
        // The repeat is refused before it is applied; the first occurrence has already taken
        // effect by then.
        if (applied[index]) Fail("the member is given twice");
        applied[index] = true;
        // Members take effect one by one in the order written. The object model's error is caught
        // inside the loop, while step still names the member that caused it.
        try {
            member->apply(target, member_value, *this);
        } catch (const RuntimeError& error) {
            Fail("run-time error " + std::to_string(error.Number()) + ": " + error.what());
        }
    }
}

void Loader::TransparentColor(CTransparentColor& color, const JsonNode& value, const ClassInfo& info) {
    // An object sets the colour's members one by one; any other value is read as a plain colour
    // and becomes the base colour.
    if (value.IsObject()) Object(&color, info, value);
    else color.BaseColor(Color(value));
}

void Loader::Font(const std::shared_ptr<StdFont>& font, const JsonNode& value, const ClassInfo& info) {
    if (!font) Fail("the property holds no font");
    Object(font.get(), info, value);
}

void Loader::CountItems(std::size_t& count, std::size_t add, std::size_t limit, std::string_view what) {
    // The room left is compared instead of the sum, which could wrap for a huge add. The
    // subtraction cannot wrap, because count never passes limit. With a limit of 1000 and a count
    // of 998, adding 2 is accepted and adding 3 fails.
    if (add > limit - count) Fail("more than " + std::to_string(limit) + " " + std::string(what));
    count += add;
}

template <class AddFn>
void Loader::EachItem(const JsonNode& value, const ClassInfo& info, std::size_t& count, std::size_t limit,
                      std::string_view what, AddFn add) {
    // Callers pass one of the loader's running totals as count, so the limit covers all lists of
    // that kind in the document together. Each item is counted before it is created, then filled
    // from its JSON object under its 0-based index.
    for (std::size_t i = 0; i < value.items.size(); ++i) {
        Step step(*this, i);
        CountItems(count, 1, limit, what);
        auto item = add();
        Object(item.get(), info, value.items[i]);
    }
}

// CSV sources.

CsvFile& Loader::OpenCsv(const JsonNode& source, const CsvSourceInfo& info, CsvColumns& columns) {
    // The source's members are all checked before the file is opened, so a misspelt or missing one
    // is reported without reading anything.
    std::vector<std::string_view> names;
    for (const auto* group : {&info.required, &info.optional, &info.one_of})
        for (const CsvColumn& column : *group) names.push_back(column.name);
    for (std::size_t i = 0; i < source.members.size(); ++i) {
        const std::string& key = source.members[i].first;
        if (std::find(names.begin(), names.end(), key) == names.end()) {
            std::string reason = "unknown member of " + std::string(info.name);
            if (const std::string_view near = Suggest(key, names); !near.empty())
                reason += " (did you mean " + Quoted(near) + "?)";
            FailAt(key, reason);
        }
        // The earlier keys are all known and all different, or the loop would have failed, so this
        // inner loop never runs longer than the list of names.
        for (std::size_t j = 0; j < i; ++j)
            if (source.members[j].first == key) FailAt(key, "the member is given twice");
    }
    for (const CsvColumn& column : info.required)
        if (!source.Find(column.name)) Fail("missing " + Quoted(column.name) + " in " + std::string(info.name));
    if (!info.one_of.empty()) {
        std::vector<std::string_view> choices;
        std::size_t given = 0;
        for (const CsvColumn& column : info.one_of) {
            choices.push_back(column.name);
            given += source.Find(column.name) ? 1 : 0;
        }
        // Neither none nor two of the choices will do. Repeated members are already refused, so
        // each choice counts at most once.
        if (given != 1) Fail("give exactly one of " + Alternatives(choices));
    }

    // Dereferenced without a test: every CsvSourceInfo has to list "Csv" among its required
    // columns, so that its absence has failed above.
    const JsonNode& path_value = *source.Find("Csv");
    CsvFile* csv = nullptr;
    {
        // The braces end this step before the columns are resolved. Otherwise a bad column would
        // be reported under "/Csv/X" instead of "/X".
        Step step(*this, "Csv");
        if (!path_value.IsString() || path_value.text.empty()) Fail("expected the path of a CSV file");
        std::string error;
        csv = CsvFileAt(path_value.text, error);
        if (!csv) Fail(error);
    }
    for (const auto& [key, column_name] : source.members)
        if (key != "Csv") columns.columns.emplace_back(key, ResolveColumn(*csv, column_name, key));
    return *csv;
}

// Turns the reader's exception into a null pointer and a message, because the two callers differ:
// OpenCsv reports the message, while PlanPointColumns ignores it.
CsvFile* Loader::CsvFileAt(const std::string& written, std::string& error) {
    try {
        return &csv_files_.Open(written);
    } catch (const CsvError& e) {
        error = e.what();
        return nullptr;
    }
}

void Loader::PlanPointColumns(const JsonNode& node, std::size_t depth) {
    // The walk starts at depth 0 with the root; nodes below the nesting limit are left out of the
    // plan.
    if (depth > limits_.nesting_depth) return;
    if (node.IsArray()) {
        for (const JsonNode& item : node.items) PlanPointColumns(item, depth + 1);
        return;
    }
    if (!node.IsObject()) return;
    const JsonNode* path = node.Find("Csv");
    const JsonNode* x = node.Find("X");
    const JsonNode* y = node.Find("Y");
    // An object with a "Csv" path, an "X" and a "Y" is taken for a source of points, wherever it
    // stands. Nothing is reported during planning: a file that cannot be opened or a column name
    // that is not in the header is passed over, and applying the member reports it with its
    // pointer.
    if (path && path->IsString() && x && y) {
        std::string error;
        if (CsvFile* csv = CsvFileAt(path->text, error)) {
            for (const JsonNode* column : {x, y}) {
                const auto& header = csv->Header();
                if (column->IsString()) {
                    const auto at = std::find(header.begin(), header.end(), column->text);
                    if (at != header.end()) csv->WantNumbers(static_cast<std::size_t>(at - header.begin()));
                } else if (column->IsNumber() && column->exact_integer && column->integer >= 0) {
                    csv->WantNumbers(static_cast<std::size_t>(column->integer));
                }
            }
        }
        // The members of a point source are a path and columns, so there is nothing further down
        // to plan.
        return;
    }
    for (const auto& [key, member] : node.members) PlanPointColumns(member, depth + 1);
}

std::size_t Loader::ResolveColumn(const CsvFile& csv, const JsonNode& given, std::string_view role) {
    Step step(*this, std::string(role));
    const auto& header = csv.Header();
    if (given.IsString()) {
        // If the header repeats a name, the first column of that name is taken.
        for (std::size_t i = 0; i < header.size(); ++i)
            if (header[i] == given.text) return i;
        std::vector<std::string_view> names(header.begin(), header.end());
        std::string reason = "no column " + Quoted(given.text) + " in " + csv.Name();
        if (const std::string_view near = Suggest(given.text, names); !near.empty())
            reason += " (did you mean " + Quoted(near) + "?)";
        Fail(reason);
    }
    // exact_integer is required, so 2 is an index but 2.0 is not. The sign is tested first, which
    // makes the cast to uint64_t below keep the value.
    if (given.IsNumber() && given.exact_integer && given.integer >= 0) {
        // A file with 3 columns accepts 0, 1 and 2.
        if (static_cast<uint64_t>(given.integer) < header.size()) return static_cast<std::size_t>(given.integer);
        Fail(csv.Name() + " has " + std::to_string(header.size()) + " columns, numbered from 0");
    }
    Fail("expected a column name or a 0-based column index");
}

// Collections.

void Loader::SliceItems(CSlices& slices, const JsonNode& value, const ClassInfo& item, const CsvSourceInfo& rows) {
    if (value.IsArray()) return EachItem(value, item, slices_, limits_.slices, "slices", [&] { return slices.Add(); });
    if (!value.IsObject()) Fail("expected an array of slices or a CSV source, found " + Found(value));

    CsvColumns columns;
    const CsvFile& csv = OpenCsv(value, rows, columns);
    const std::size_t* caption = columns.Find("Caption");
    std::string_view unit;
    std::size_t value_column = 0;
    // OpenCsv accepts exactly one member of rows.one_of, so when that group holds these four names
    // exactly one of them is found here and fixes both the unit and the column.
    for (const char* name : {"Percent", "Degrees", "Radians", "Share"}) {
        if (const std::size_t* column = columns.Find(name)) {
            unit = name;
            value_column = *column;
        }
    }
    // The order here is the order of the cells in each row: cells[0] is the value and cells[1],
    // present only when a caption column is given, the caption.
    std::vector<std::size_t> wanted{value_column};
    if (caption) wanted.push_back(*caption);

    // Shares become percentages of their sum, which takes a first pass.
    double total = 0;
    // The sum has to be known before the first slice is added. Shares of 1, 1 and 2 add up to 4
    // and become 25, 25 and 50 percent in the second pass.
    if (unit == "Share") {
        csv.ForEachRow(wanted, [&](std::span<const CsvCell> cells) {
            const double share = csv.Number(cells[0], value_column);
            if (share < 0) csv.Fail(cells[0].offset, "a share cannot be negative");
            total += share;
        });
        // The total is a divisor below. This refuses a file without rows or with only zeros, whose
        // total is 0, and the negated comparison also catches a total that is not a number;
        // isfinite catches a sum that overflowed.
        if (!(total > 0) || !std::isfinite(total)) FailAt("Share", "the shares in " + csv.Name() + " add up to " + NumberText(total));
    }
    csv.ForEachRow(wanted, [&](std::span<const CsvCell> cells) {
        // The row is counted and its number and caption checked before Add, so a refused row
        // creates no slice.
        CountItems(slices_, 1, limits_.slices, "slices");
        double arc = csv.Number(cells[0], value_column);
        if (unit == "Share") arc = arc / total * 100;
        // The same bound as in Single, but reported through the CSV file, so that the message can
        // point into the row and not at the JSON source.
        if (std::fabs(arc) > std::numeric_limits<float>::max())
            csv.Fail(cells[0].offset, "the number is beyond the single-precision range");
        if (caption)
            if (const char* fault = XamlTextFault(cells[1].text)) csv.Fail(cells[1].offset, fault);
        const auto slice = slices.Add();
        if (caption) slice->Caption(std::string(cells[1].text));
        const auto single = static_cast<float>(arc);
        // Shares are percentages by now, so they take the last branch together with "Percent".
        if (unit == "Degrees") slice->Degrees(single);
        else if (unit == "Radians") slice->Radians(single);
        else slice->Percent(single);
    });
}

void Loader::SeriesItems(CSeriesCollection& series, const JsonNode& value, const ClassInfo& item) {
    if (!value.IsArray()) Fail("expected an array of series, found " + Found(value));
    // series_ counts the series themselves; the points inside them are counted separately, by
    // DataPoints.
    EachItem(value, item, series_, limits_.series, "series", [&] { return series.Add(); });
}

void Loader::BarItems(CBars& bars, const JsonNode& value, const ClassInfo& item, const CsvSourceInfo& rows) {
    if (value.IsArray()) return EachItem(value, item, bars_, limits_.bars, "bars", [&] { return bars.Add(); });
    if (!value.IsObject()) Fail("expected an array of bars or a CSV source, found " + Found(value));

    CsvColumns columns;
    const CsvFile& csv = OpenCsv(value, rows, columns);
    // Dereferenced without a test, so rows must list "Value" as required; OpenCsv has then refused
    // a source without it.
    const std::size_t value_column = *columns.Find("Value");
    const std::size_t* caption = columns.Find("Caption");
    std::vector<std::size_t> wanted{value_column};
    if (caption) wanted.push_back(*caption);
    // One pass is enough here, as no bar depends on the others. As with slices, the count and the
    // caption check come before Add.
    csv.ForEachRow(wanted, [&](std::span<const CsvCell> cells) {
        CountItems(bars_, 1, limits_.bars, "bars");
        const double number = csv.Number(cells[0], value_column);
        if (caption)
            if (const char* fault = XamlTextFault(cells[1].text)) csv.Fail(cells[1].offset, fault);
        const auto bar = bars.Add();
        bar->Value(number);
        if (caption) bar->Caption(std::string(cells[1].text));
    });
}

void Loader::DataPoints(CDataPoints& points, const JsonNode& value, const CsvSourceInfo& rows) {
    if (value.IsArray()) {
        // The whole array is counted at once, so a list that is too long fails before its first
        // point is added.
        CountItems(points_, value.items.size(), limits_.points, "data points");
        for (std::size_t i = 0; i < value.items.size(); ++i) {
            const JsonNode& point = value.items[i];
            // Reports nothing itself: a wrong type and a string that is not a date both give no
            // value. That way no Step, and so no index string, is made for each of possibly
            // millions of points, only for the one that fails.
            const auto coordinate = [](const JsonNode& node) -> std::optional<double> {
                if (node.IsNumber()) return node.number;
                if (node.IsString()) return ParseOleDate(node.text);
                return std::nullopt;
            };
            std::optional<double> x, y;
            // Exactly two items are required; [1, 2, 3] leaves both coordinates unset and is
            // refused.
            if (point.IsArray() && point.items.size() == 2) {
                x = coordinate(point.items[0]);
                y = coordinate(point.items[1]);
            }
            if (!x || !y) {
                Step step(*this, i);
                Fail("expected [x, y] numbers");
            }
            points.Add(*x, *y);
            // The ranges run over the points of all series together, and Summary reads them. X and
            // Y are added in pairs, so both are empty or neither is.
            x_.Add(*x);
            y_.Add(*y);
        }
        return;
    }
    if (!value.IsObject()) Fail("expected an array of [x, y] points or a CSV source, found " + Found(value));

    CsvColumns columns;
    CsvFile& csv = OpenCsv(value, rows, columns);
    const std::size_t x_column = *columns.Find("X"), y_column = *columns.Find("Y");
    // Y is announced before the X numbers are asked for, so that both columns are known to be
    // wanted by the first read.
    csv.WantNumbers(y_column);
    const std::span<const double> xs = csv.Numbers(x_column);
    const std::span<const double> ys = csv.Numbers(y_column);
    // Unlike an inline list, the number of points is known only once the column has been read. The
    // loop takes the length of xs for ys as well, so both columns must have a number for each row.
    CountItems(points_, xs.size(), limits_.points, "data points");
    for (std::size_t i = 0; i < xs.size(); ++i) {
        points.Add(xs[i], ys[i]);
        x_.Add(xs[i]);
        y_.Add(ys[i]);
    }
}

void Loader::StepCaptions(me_Axis axis, const JsonNode& value) {
    if (!value.IsArray()) Fail("expected an array of captions, found " + Found(value));
    // This limit holds for each axis by itself and is not a running total like the one for slices
    // or points.
    if (value.items.size() > limits_.step_captions)
        Fail("more than " + std::to_string(limits_.step_captions) + " step captions");
    // The captions are gathered in a local list and moved into place only when every one has
    // passed the text check.
    std::vector<std::string> captions;
    captions.reserve(value.items.size());
    for (std::size_t i = 0; i < value.items.size(); ++i) {
        Step step(*this, i);
        captions.push_back(String(value.items[i]));
    }
    // The lists are shared because the handler that Load subscribes goes on reading them after the
    // loader is gone. Index 0 is axis_X and 1 the other axis; an axis without captions keeps an
    // empty list.
    if (!step_captions_) step_captions_ = std::make_shared<std::array<std::vector<std::string>, 2>>();
    (*step_captions_)[axis == axis_X ? 0 : 1] = std::move(captions);
}

// The document.

LoadedChart Loader::Load(const JsonNode& document) {
    if (!document.IsObject()) Fail("expected a chart document: an object whose first member is \"Chart\"");
    // Emptiness is tested before front() is called. A "Chart" found further on is then told apart
    // from one that is absent.
    if (document.members.empty() || document.members.front().first != kChartMember) {
        if (document.Find(kChartMember)) FailAt(kChartMember, "\"Chart\" must be the first member");
        Fail("missing \"Chart\": the first member names the chart, CChartPie, CChartLine or CChartSingleBar");
    }
    const JsonNode& kind = document.members.front().second;
    const ChartInfo* chart = nullptr;
    // The loop does not stop at the match, so that after a miss kinds holds all the names for the
    // message.
    std::vector<std::string_view> kinds;
    for (const ChartInfo& info : Charts()) {
        kinds.push_back(info.chart);
        if (kind.IsString() && kind.text == info.chart) chart = &info;
    }
    if (!chart) {
        std::string reason = "expected " + Alternatives(kinds);
        if (kind.IsString())
            if (const std::string_view near = Suggest(kind.text, kinds); !near.empty())
                reason += " (did you mean " + Quoted(near) + "?)";
        FailAt(kChartMember, reason);
    }

    LoadedChart loaded;
    loaded.kind_ = chart->chart;
    void* target = nullptr;
    // target is a bare pointer to the chart that loaded now owns, so loaded must stay alive while
    // the members are applied. The last branch takes every kind that is neither pie nor line: a
    // further entry in Charts() needs a branch of its own.
    if (chart->chart == "CChartPie") target = (loaded.pie = CChartPie::Create()).get();
    else if (chart->chart == "CChartLine") target = (loaded.line = CChartLine::Create()).get();
    else target = (loaded.bar = CChartSingleBar::Create()).get();

    // Planning comes before any member is applied, so that the columns of all series that share a
    // file are announced before DataPoints asks for the first numbers.
    PlanPointColumns(document, 0);
    // The first member is "Chart", which has been read above and is not in the root's class table.
    Members(target, *chart->root, std::span(document.members).subspan(1));

    // The loader counted these while applying; Summary takes the points and ranges from here and
    // does not walk the series.
    loaded.points_ = points_;
    loaded.x_ = x_;
    loaded.y_ = y_;
    if (step_captions_) {
        // The handler holds its own share of the caption lists, which keeps them alive as long as
        // the subscription.
        auto handler = [captions = step_captions_](me_Axis axis, int32_t step, std::string& caption) {
            const auto& list = (*captions)[axis == axis_X ? 0 : 1];
            // Steps are numbered from 0. With three captions, steps 0 to 2 are replaced, and a
            // later step keeps the caption it came with.
            if (step >= 0 && static_cast<std::size_t>(step) < list.size()) caption = list[static_cast<std::size_t>(step)];
        };
        // The subscription is stored in the loaded chart along with the chart itself. A pie chart
        // gets none.
        if (loaded.line) loaded.step_captions_ = loaded.line->BeforeAxisStepCaption().Subscribe(handler);
        else if (loaded.bar) loaded.step_captions_ = loaded.bar->BeforeAxisStepCaption().Subscribe(handler);
    }
    return loaded;
}

// The loaded chart.

markup::ElementPtr LoadedChart::Markup() const {
    // Load sets exactly one of pie, line and bar, so when the first two are null bar is used
    // without a test. Title and Summary count on the same rule.
    if (pie) return pie->Xaml()->ChartMarkup();
    if (line) return line->Xaml()->ChartMarkup();
    return bar->Xaml()->ChartMarkup();
}

const std::string& LoadedChart::Title() const {
    if (pie) return pie->Title()->Caption();
    if (line) return line->Title()->Caption();
    return bar->Title()->Caption();
}

std::string LoadedChart::Summary() const {
    const auto range = [](std::string_view what, double min, double max) {
        return std::string(what) + " from " + NumberText(min) + " to " + NumberText(max);
    };
    const auto count = [](std::size_t n, std::string_view one, std::string_view many) {
        return std::to_string(n) + " " + std::string(n == 1 ? one : many);
    };
    std::string text;
    if (pie) {
        const auto slices = pie->Slices();
        text = "Pie chart of " + count(static_cast<std::size_t>(slices->Count()), "slice", "slices");
        Range percent;
        try {
            // The object model's collections are numbered from 1, so the loop runs up to and
            // including Count().
            for (int32_t i = 1; i <= slices->Count(); ++i) percent.Add(slices->Slice(i)->Percent());
        } catch (const RuntimeError&) {
            percent.empty = true;  // an arc too large to convert: leave the range out
        }
        if (!percent.empty) text += ", " + range("each", percent.min, percent.max) + " percent of the circle";
    } else if (line) {
        text = "Line chart of " + count(static_cast<std::size_t>(line->Series()->Count()), "series", "series") +
               " with " + count(points_, "point", "points");
        // Testing x_ is enough, because DataPoints adds to both ranges together.
        if (!x_.empty) text += ", " + range("X", x_.min, x_.max) + ", " + range("Y", y_.min, y_.max);
    } else {
        const auto bars = bar->BarAxis()->Bars();
        text = "Bar chart of " + count(static_cast<std::size_t>(bars->Count()), "bar", "bars");
        Range values;
        for (int32_t i = 1; i <= bars->Count(); ++i) values.Add(bars->Bar(i)->Value());
        if (!values.empty) text += ", " + range("values", values.min, values.max);
    }
    return text + ".";
}

// Suggestions.

std::size_t NameDistance(std::string_view a, std::string_view b) {
    // Only the letters A to Z are folded, independent of the locale; the bytes of other characters
    // compare as they are.
    const auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
    // An edit distance that keeps a single row of the table: after pass i, row[j] is the cost of
    // turning the first i characters of a into the first j of b. Row 0 costs j insertions.
    // "Captoin" is 2 away from "Caption", as a swap counts as two replacements.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The old value is saved before it is overwritten, because it is the diagonal
            // neighbour of the next column.
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string_view Suggest(std::string_view name, std::span<const std::string_view> names) {
    if (name.size() > 100) return {};  // not a typo, and not worth a quadratic comparison
    std::string_view best;
    // The largest distance accepted is 2 or a third of the name's length, whichever is more: 2 for
    // a name of 5 characters, 4 for one of 12. The 1 is added because the comparison below is
    // strict.
    std::size_t best_distance = std::max<std::size_t>(2, name.size() / 3) + 1;
    for (std::string_view candidate : names) {
        const std::size_t distance = NameDistance(name, candidate);
        // Being strict, this keeps the earlier of two equally near candidates. If none is near
        // enough, best stays empty, which callers test before adding a suggestion.
        if (distance < best_distance) {
            best = candidate;
            best_distance = distance;
        }
    }
    return best;
}

}  // namespace plotwick::document
