// DocumentSchema and DocumentReference: the member tables written out for editors and people.

#include <plotwick/document/schema.hpp>

#include <plotwick/markup/limits.hpp>

#include <cctype>

#include <algorithm>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include <plotwick/document/details/chart_kinds.hpp>
#include <plotwick/document/details/members.hpp>

namespace plotwick::document {
namespace {

using json = nlohmann::ordered_json;
using namespace details;

constexpr const char* kDatePattern = "^[0-9]{4}-[0-9]{2}-[0-9]{2}([T ][0-9]{2}:[0-9]{2}(:[0-9]{2}([.,][0-9]+)?)?Z?)?$";

json Ref(std::string_view name) { return json{{"$ref", "#/$defs/" + std::string(name)}}; }

json IntegerSchema() { return json{{"type", "integer"}, {"minimum", -2147483648LL}, {"maximum", 2147483647LL}}; }

json CsvSourceSchema(const CsvSourceInfo& info) {
    json properties = json::object();
    json required = json::array();
    for (const CsvColumn& column : info.required) {
        properties[std::string(column.name)] = column.name == "Csv" ? json{{"type", "string"}, {"minLength", 1}} : Ref("CsvColumn");
        properties[std::string(column.name)]["description"] = column.doc;
        required.push_back(column.name);
    }
    for (const auto* group : {&info.optional, &info.one_of}) {
        for (const CsvColumn& column : *group) {
            properties[std::string(column.name)] = Ref("CsvColumn");
            properties[std::string(column.name)]["description"] = column.doc;
        }
    }
    json schema{{"type", "object"}, {"properties", properties}, {"required", required}, {"additionalProperties", false}};
    if (!info.one_of.empty()) {
        json choices = json::array();
        for (const CsvColumn& column : info.one_of) choices.push_back(json{{"required", json::array({column.name})}});
        schema["oneOf"] = choices;
    }
    return schema;
}

json ValueSchema(ValueKind kind, const ClassInfo* object, const EnumInfo* enumeration, std::span<const Param> params,
                 const CsvSourceInfo* csv) {
    switch (kind) {
    case ValueKind::Integer: return IntegerSchema();
    case ValueKind::Single: return json{{"type", "number"}};
    case ValueKind::Double: return Ref("NumberOrDate");
    case ValueKind::Boolean: return json{{"type", "boolean"}};
    case ValueKind::String: return json{{"type", "string"}};
    case ValueKind::Color: return Ref("Color");
    case ValueKind::TransparentColor: return json{{"anyOf", json::array({Ref("Color"), Ref(object->name)})}};
    case ValueKind::Font:
    case ValueKind::Object: return Ref(object->name);
    case ValueKind::Enumeration: return Ref(enumeration->name);
    case ValueKind::Method: {
        json items = json::array();
        for (const Param& param : params) {
            json schema = ValueSchema(param.kind, nullptr, param.enumeration, {}, nullptr);
            schema["title"] = param.name;
            items.push_back(schema);
        }
        return json{{"type", "array"}, {"prefixItems", items}, {"minItems", params.size()}, {"maxItems", params.size()},
                    {"items", false}};
    }
    case ValueKind::Items: {
        json array{{"type", "array"}, {"items", Ref(object->name)}};
        if (!csv) return array;
        return json{{"anyOf", json::array({array, Ref(csv->name)})}};
    }
    case ValueKind::DataPoints: {
        json point{{"type", "array"},
                   {"prefixItems", json::array({Ref("NumberOrDate"), Ref("NumberOrDate")})},
                   {"minItems", 2},
                   {"maxItems", 2},
                   {"items", false}};
        return json{{"anyOf", json::array({json{{"type", "array"}, {"items", point}}, Ref(csv->name)})}};
    }
    case ValueKind::Captions: return json{{"type", "array"}, {"items", json{{"type", "string"}}}};
    case ValueKind::ObjectOrTrue: return json{{"anyOf", json::array({json{{"type", "boolean"}}, Ref(object->name)})}};
    }
    return json::object();
}

json ClassSchema(const ClassInfo& info, const ChartKind* chart) {
    json properties = json::object();
    if (chart) properties[std::string(kChartMember)] = json{{"const", chart->name}, {"description", "The chart; the first member."}};
    for (const MemberInfo& member : info) {
        json schema = ValueSchema(member.kind, member.object, member.enumeration, member.params, member.csv);
        if (member.bound) {
            const std::size_t limit = Limits{}.*member.bound->limit;
            schema[member.kind == ValueKind::String ? "maxLength" : "maximum"] = limit;
        }
        schema["description"] = member.doc;
        properties[std::string(member.name)] = schema;
    }
    json schema{{"type", "object"}, {"description", info.doc}, {"properties", properties}, {"additionalProperties", false}};
    if (chart) schema["required"] = json::array({kChartMember});
    return schema;
}

// Markdown.

std::string Anchor(std::string_view heading) {
    std::string anchor;
    for (char c : heading) {
        if (std::isalnum(static_cast<unsigned char>(c))) anchor += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (c == ' ' || c == '-') anchor += '-';
    }
    return anchor;
}

std::string Link(std::string_view name) { return "[" + std::string(name) + "](#" + Anchor(name) + ")"; }

std::string ValueText(ValueKind kind, const ClassInfo* object, const EnumInfo* enumeration, std::span<const Param> params,
                      const CsvSourceInfo* csv) {
    switch (kind) {
    case ValueKind::Integer: return "integer";
    case ValueKind::Single: return "number";
    case ValueKind::Double: return "number or date";
    case ValueKind::Boolean: return "`true` or `false`";
    case ValueKind::String: return "string";
    case ValueKind::Color: return "colour";
    case ValueKind::TransparentColor: return "colour or " + Link(object->name);
    case ValueKind::Font:
    case ValueKind::Object: return Link(object->name);
    case ValueKind::Enumeration: return Link(enumeration->name);
    case ValueKind::Method: {
        std::string text = "[";
        for (std::size_t i = 0; i < params.size(); ++i) {
            text += i ? ", " : "";
            text += params[i].enumeration ? Link(params[i].enumeration->name) : ValueText(params[i].kind, nullptr, nullptr, {}, nullptr);
        }
        return text + "]";
    }
    case ValueKind::Items: return "array of " + Link(object->name) + (csv ? ", or " + Link(csv->name) : "");
    case ValueKind::DataPoints: return "array of [x, y], or " + Link(csv->name);
    case ValueKind::Captions: return "array of strings";
    case ValueKind::ObjectOrTrue: return "`true`, `false` or " + Link(object->name);
    }
    return "";
}

// The chart kinds whose documents reach each class.
std::map<const ClassInfo*, uint8_t> ChartsReaching() {
    std::map<const ClassInfo*, uint8_t> reach;
    for (const ChartKind& kind : ChartKinds()) {
        std::vector<const ClassInfo*> open{kind.root};
        while (!open.empty()) {
            const ClassInfo* info = open.back();
            open.pop_back();
            if (reach[info] & kind.bit) continue;
            reach[info] |= kind.bit;
            for (const MemberInfo& member : *info)
                if (member.object) open.push_back(member.object);
        }
    }
    return reach;
}

// "a line chart or a bar chart"
std::string ChartNouns(uint8_t charts) {
    std::vector<std::string_view> nouns;
    for (const ChartKind& kind : ChartKinds())
        if (charts & kind.bit) nouns.push_back(kind.noun);
    std::string text;
    for (std::size_t i = 0; i < nouns.size(); ++i) {
        if (i > 0) text += i + 1 == nouns.size() ? " or " : ", ";
        text += nouns[i];
    }
    return text;
}

// " *Changes nothing in a pie chart: the pie chart's frame takes no margin.*", or empty when the
// member changes every chart kind that reaches its class. `member` names a member of the value.
std::string EffectNote(uint8_t changes, uint8_t reaches, std::string_view unused, std::string_view member) {
    const uint8_t missed = reaches & ~changes;
    if (!missed) return {};
    std::string note = " *";
    if (!member.empty()) note += "Its `" + std::string(member) + "` changes";
    else note += "Changes";
    note += " nothing in " + (missed == reaches ? std::string("any chart") : ChartNouns(missed)) + ": " +
            std::string(unused) + ".*";
    return note;
}

constexpr const char* kIntroduction = R"(# The chart document format

A chart document is one JSON object that describes a chart through the members of Plotwick's object
model. `plotwick render`, `plotwick xaml` and `plotwick check` read it; `plotwick schema` prints the
same format as a JSON Schema (draft 2020-12) for editors. This page is written by
`plotwick schema --markdown` from the tables the loader uses, so it lists exactly what the loader
accepts.

```json
{
  "Chart": "CChartPie",
  "DiameterPx": 240,
  "Title": {"Caption": "Sales", "Font": {"Name": "DejaVu Sans", "Size": 14}},
  "Slices": {"Items": [{"Caption": "North", "Percent": 40}, {"Caption": "South", "Percent": 60}]}
}
```

## How a document is applied

- The first member is `"Chart"`: `"CChartPie"`, `"CChartLine"` or `"CChartSingleBar"`. The chart is
  created and every other member is applied to it **in the order written**, through the member of the
  same name, as the same calls in C++ would be. Order matters where the object model makes it matter:
  `{"MarginPx": 5, "MarginLeftPx": 0}` gives margins 0, 5, 5, 5, and a group setter of `Bars` writes
  into the bars added before it.
- An object-valued member (`"Title": {...}`) applies its members to the live object. A font
  (`"Font": {"Size": 12}`) changes the font object the property holds; the members not given keep
  their values.
- `"Items"` of a collection: each element is made with the collection's `Add` and then given its
  members in order; or, for slices, data points and bars, an object naming a CSV file that gives one
  item per row.
- Keyed members are written by the enumeration member's name: `"Axes": {"axis_X": {...}}`,
  `"DataBorders": {"border_Top": {...}}`. A method takes its arguments as an array:
  `"SetThreshold": [5, "arcunits_Percent"]`.
- Every member name must be one of those listed below, and each may be given once per object.
- A member that changes nothing in the document's chart kind (marked below), and a value that is
  allowed but likely not meant (a format whose quote is not closed, a negative `LinePx`, CSV rows
  with more fields than the header), give a warning that names the member; warnings never make a
  document fail.

## Values

| Value | Written as |
|---|---|
| integer | a JSON number without fraction, -2147483648 to 2147483647 |
| number | a JSON number |
| number or date | a JSON number, or an ISO 8601 date or date-time string read as an OLE Automation date (days since 1899-12-30: `"2024-01-01"` is 45292, `"2024-01-01T12:00"` is 45292.5) |
| colour | an OLE colour as an integer (red in the low byte, a negative value names a system colour), or `"#RRGGBB"` |
| colour or CTransparentColor | a colour sets the base colour; an object sets `BaseColor`, `TransparencyPercent` in order |
| enumeration | the member's name (`"arcunits_Percent"`) or its value (`2`) |

## CSV files

A CSV source reads one item per row of a CSV file (RFC 4180: a header row, comma-separated fields,
fields in double quotes where they hold commas, quotes or line breaks). The path is relative to the
document's folder (to the current folder for a document read from standard input); an absolute path
is allowed. The path must name a regular file, not a folder, a FIFO or a device; a file named by
several paths is read once. Columns are named by header or by 0-based index. Numeric cells may be
ISO 8601 dates, read as OLE Automation dates as in number members. Errors name the file, line and
column.

## Step captions

`"StepCaptions": {"axis_X": ["Jan", "Feb", ...]}` on a line or bar chart installs a
`BeforeAxisStepCaption` handler that replaces step i's caption of that axis by item i of the list
where there is one. The bar chart has one value axis, `axis_Y`, captioned from the top.

## Fit to the data and the picture

`"Fit": true` (or `"Fit": {"Width": 640, "Height": 400}`) chooses, once the rest of the document
is applied, wherever `"Fit"` is written, what the document leaves open: each axis's `MinValue`,
`MaxValue`, `Steps` and `DisplayFormat` from the data (round steps, calendar steps for dates read
from ISO 8601 text, a bar chart's value axis from 0 unless a value is negative), and the pixel
sizes (the axes' `MagnitudePx`, `DiameterPx`, the bars' `MaxBarWidthPx` and `MarginLeftRightPx`,
the X axis's `TickMagnitudePx` where the corner captions would meet) so that the whole chart fills
a picture of that size, 640 x 400 unless given, measured with the renderer's fonts. A member the
document sets stands: `"Axes": {"axis_Y": {"MinValue": 0}}` keeps the Y axis from 0 and leaves
the rest of it to Fit. `plotwick render` draws the picture at that size unless `--width` or
`--height` say otherwise, and `plotwick render --fit` fits a document without the member, to
`--width` and `--height`.
)";

json SchemaJson() {
    json defs = json::object();
    for (const ChartKind& chart : ChartKinds()) defs[std::string(chart.root->name)] = ClassSchema(*chart.root, &chart);
    for (const ClassInfo* info : Classes()) {
        const std::string name(info->name);
        if (!defs.contains(name)) defs[name] = ClassSchema(*info, nullptr);
    }
    for (const ClassInfo* info : Classes())
        for (const MemberInfo& member : *info)
            if (member.csv && !defs.contains(std::string(member.csv->name)))
                defs[std::string(member.csv->name)] = CsvSourceSchema(*member.csv);
    for (const EnumInfo* enumeration : Enumerations()) {
        json names = json::array();
        for (const EnumMember& member : enumeration->members) names.push_back(member.name);
        for (const EnumMember& member : enumeration->members) names.push_back(member.value);
        defs[std::string(enumeration->name)] = json{{"description", "A member's name, or its value."}, {"enum", names}};
    }
    defs["Color"] = json{{"description", "An OLE colour (red in the low byte) or \"#RRGGBB\"."},
                         {"anyOf", json::array({json{{"type", "integer"}, {"minimum", -2147483648LL}, {"maximum", 4294967295LL}},
                                                json{{"type", "string"}, {"pattern", "^#[0-9A-Fa-f]{6}$"}}})}};
    defs["NumberOrDate"] = json{{"description", "A number, or an ISO 8601 date or date-time read as an OLE Automation date."},
                                {"anyOf", json::array({json{{"type", "number"}}, json{{"type", "string"}, {"pattern", kDatePattern}}})}};
    defs["CsvColumn"] = json{{"description", "A column by header name or 0-based index."},
                             {"anyOf", json::array({json{{"type", "string"}}, json{{"type", "integer"}, {"minimum", 0}}})}};

    // "Chart" picks the member set: if/then rather than oneOf, so that a validator reports a wrong
    // member where it is, under the chart's own class, not "valid under none" at the top.
    json names = json::array();
    json choices = json::array();
    for (const ChartKind& chart : ChartKinds()) {
        names.push_back(chart.name);
        choices.push_back(json{{"if", json{{"properties", json{{std::string(kChartMember), json{{"const", chart.name}}}}}}},
                               {"then", Ref(chart.root->name)}});
    }
    return json{{"$schema", "https://json-schema.org/draft/2020-12/schema"},
                {"title", "Plotwick chart document"},
                {"description", "A chart as the members of the object model, applied in the order written."},
                {"type", "object"},
                {"required", json::array({kChartMember})},
                {"properties", json{{std::string(kChartMember), json{{"enum", names}, {"description", "The chart; the first member."}}}}},
                {"allOf", choices},
                {"$defs", defs}};
}

}  // namespace

std::string DocumentSchema() { return SchemaJson().dump(2) + "\n"; }

std::string DocumentReference(const Limits& limits) {
    std::string text = kIntroduction;
    text += "\n## Charts\n\n| `\"Chart\"` | Members |\n|---|---|\n";
    for (const ChartKind& chart : ChartKinds()) text += "| `\"" + std::string(chart.name) + "\"` | " + Link(chart.root->name) + " |\n";

    const std::map<const ClassInfo*, uint8_t> reach = ChartsReaching();
    for (const ClassInfo* info : Classes()) {
        text += "\n### " + std::string(info->name) + "\n\n" + std::string(info->doc) + "\n\n| Member | Value | Meaning |\n|---|---|---|\n";
        const uint8_t charts = reach.at(info);
        for (const MemberInfo& member : *info) {
            text += "| `" + std::string(member.name) + "` | " +
                    ValueText(member.kind, member.object, member.enumeration, member.params, member.csv) + " | " +
                    std::string(member.doc) + EffectNote(member.charts, charts, member.unused, "");
            for (const InnerEffect& effect : member.inner)
                text += EffectNote(effect.charts, charts, effect.unused, effect.member);
            text += " |\n";
        }
    }

    text += "\n## CSV sources\n";
    std::vector<const CsvSourceInfo*> sources;
    for (const ClassInfo* info : Classes())
        for (const MemberInfo& member : *info)
            if (member.csv && std::find(sources.begin(), sources.end(), member.csv) == sources.end()) sources.push_back(member.csv);
    for (const CsvSourceInfo* source : sources) {
        text += "\n### " + std::string(source->name) + "\n\n| Member | Given | Meaning |\n|---|---|---|\n";
        for (const CsvColumn& column : source->required) text += "| `" + std::string(column.name) + "` | required | " + std::string(column.doc) + " |\n";
        for (const CsvColumn& column : source->optional) text += "| `" + std::string(column.name) + "` | optional | " + std::string(column.doc) + " |\n";
        for (const CsvColumn& column : source->one_of) text += "| `" + std::string(column.name) + "` | exactly one of these | " + std::string(column.doc) + " |\n";
    }

    text += "\n## Enumerations\n";
    for (const EnumInfo* enumeration : Enumerations()) {
        text += "\n### " + std::string(enumeration->name) + "\n\n| Name | Value |\n|---|---|\n";
        for (const EnumMember& member : enumeration->members)
            text += "| `" + std::string(member.name) + "` | " + std::to_string(member.value) + " |\n";
    }

    const std::string mib[] = {std::to_string(limits.document_bytes >> 20) + " MiB", std::to_string(limits.csv_bytes >> 20) + " MiB",
                               std::to_string(limits.csv_document_bytes >> 20) + " MiB"};
    const auto count = [](std::size_t n) { return std::to_string(n); };
    // What, the bound, and the message that names it (after the file and the place).
    const std::string rows[][3] = {
        {"document size", mib[0], "the document is larger than " + mib[0]},
        {"CSV file size", mib[1], "the file is larger than " + mib[1]},
        {"CSV files of one document, together (a file named by several paths counts once)", mib[2],
         "the CSV files of the document are larger than " + mib[2] + " together"},
        {"columns of a CSV header", count(limits.csv_columns), "the header has more than " + count(limits.csv_columns) + " columns"},
        {"nesting depth of the document", count(limits.nesting_depth), "nested deeper than " + count(limits.nesting_depth) + " levels"},
        {"data points, all series together (CSV rows are counted as they are read)", count(limits.points),
         "more than " + count(limits.points) + " data points"},
        {"series", count(limits.series), "more than " + count(limits.series) + " series"},
        {"slices", count(limits.slices), "more than " + count(limits.slices) + " slices"},
        {"bars", count(limits.bars), "more than " + count(limits.bars) + " bars"},
        {"step captions per axis", count(limits.step_captions), "more than " + count(limits.step_captions) + " step captions"},
        {"`Steps` of an axis", count(limits.steps), "more than " + count(limits.steps) + " steps"},
        {"a `DisplayFormat`", count(limits.format_bytes) + " bytes", "longer than " + count(limits.format_bytes) + " bytes"},
        {"XAML input size (the markup kit's bound)", std::to_string(markup::kMaxXamlBytes >> 20) + " MiB",
         "the XAML is larger than " + std::to_string(markup::kMaxXamlBytes >> 20) + " MiB"},
        {"XAML output (what a XAML input may be)", std::to_string(markup::kMaxXamlBytes >> 20) + " MiB",
         "the XAML text would be N bytes, more than the " + std::to_string(markup::kMaxXamlBytes) +
             " bytes that a XAML input may have"},
        {"nesting depth of a XAML input", count(limits.xaml_depth), "elements nested deeper than " + count(limits.xaml_depth)},
    };
    text += "\n## Limits\n\nA document beyond these limits is refused with a message naming the limit.\n\n"
            "| What | Limit | Message |\n|---|---|---|\n";
    for (const auto& [what, bound, message] : rows) text += "| " + what + " | " + bound + " | `" + message + "` |\n";
    return text;
}

}  // namespace plotwick::document
