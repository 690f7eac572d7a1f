#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The tables of the object model's members that a chart document can name: what each member
// takes and how it is applied through the public API. The loader, the JSON Schema and the
// document-format reference are all made from these tables.
namespace plotwick::document {

struct JsonNode;
class Loader;

enum class ValueKind {
    Integer,           // a 32-bit signed integer
    Single,            // a single-precision number
    Double,            // a number or an ISO 8601 date
    Boolean,
    String,
    Color,             // an OLE colour: an integer or "#RRGGBB"
    TransparentColor,  // a colour, or an object of CTransparentColor members
    Font,              // an object of StdFont members
    Enumeration,       // a member name of the enumeration or its value
    Object,            // an object of the members of another class
    Method,            // the method's arguments as an array
    Items,             // the items of a collection: an array of objects, or a CSV source
    DataPoints,        // [x, y] pairs, or a CSV source
    Captions,          // an array of strings
};

struct EnumMember {
    std::string_view name;
    int32_t value;
};

struct EnumInfo {
    std::string_view name;
    std::span<const EnumMember> members;
};

struct Param {
    std::string_view name;
    ValueKind kind;
    const EnumInfo* enumeration = nullptr;
};

struct ClassInfo;

// The columns that a CSV source of a collection names: each by header name or 0-based index.
struct CsvColumn {
    std::string_view name;
    std::string_view doc;
};

struct CsvSourceInfo {
    std::string_view name;
    std::span<const CsvColumn> required;  // every one must be given
    std::span<const CsvColumn> optional;
    std::span<const CsvColumn> one_of;    // exactly one must be given (when not empty)
};

// Applies a member's value to the object `target` (of the member's class).
using ApplyFn = void (*)(void* target, const JsonNode& value, Loader& loader);

struct Member {
    std::string_view name;
    ValueKind kind;
    std::string_view doc;
    ApplyFn apply;
    const ClassInfo* object = nullptr;      // Object, Items: the class of the value or of each item
    const EnumInfo* enumeration = nullptr;  // Enumeration
    std::span<const Param> params = {};     // Method
    const CsvSourceInfo* csv = nullptr;     // Items, DataPoints: the CSV source they accept
};

struct ClassInfo {
    std::string_view name;
    std::string_view doc;
    std::span<const Member> members;
};

// A chart document's root: the value of "Chart" and the members of the chart class.
struct ChartInfo {
    std::string_view chart;
    const ClassInfo* root;
};

std::span<const ChartInfo> Charts() noexcept;
// Every class and keyed group that a document can reach, in reference order.
std::span<const ClassInfo* const> Classes() noexcept;
std::span<const EnumInfo* const> Enumerations() noexcept;
// The value of "Chart" and the loader's own members (StepCaptions), described for the reference.
inline constexpr std::string_view kChartMember = "Chart";

}  // namespace plotwick::document
