#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <plotwick/document/details/json_tree.hpp>
#include <plotwick/document/limits.hpp>

// The tables of the object model's members that a chart document can name: what each member
// takes, which chart kinds it has an effect on, and how it is applied through the public API.
// The loader, the JSON Schema, the document-format reference and the warnings are all made from
// these tables. A class's rows are typed by the class (Member<CTitle>), so that a row applied to
// the wrong class does not compile.
namespace plotwick::document::details {

class Applier;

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
    ObjectOrTrue,      // true or false, or an object of the members of another class
};

// The chart kinds, as bits of a set.
enum ChartKinds : uint8_t {
    kNoChart = 0,
    kPieChart = 1,
    kLineChart = 2,
    kBarChart = 4,
    kEveryChart = kPieChart | kLineChart | kBarChart,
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
    // Integer: the values allowed.
    int32_t min = INT32_MIN;
    int32_t max = INT32_MAX;
};

// The document-wide counts that items are added to, each bounded by its limit.
enum class Counted : uint8_t { None, Points, Series, Slices, Bars };

// A bound from Limits on a member's value: an integer of at most the limit (counted in `noun`, as
// in "more than 10000 steps"), or a string of at most the limit's bytes.
struct Bound {
    std::size_t Limits::*limit;
    std::string_view noun;
};

// Where a member of an object's class changes fewer chart kinds than its row says, because of
// which object it is (the bar chart draws every side of its plot area in border_Left's colour).
struct InnerEffect {
    std::string_view member;
    uint8_t charts;
    std::string_view unused;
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

// What a member is, apart from how it is applied.
struct MemberInfo {
    std::string_view name;
    ValueKind kind;
    std::string_view doc;
    const ClassInfo* object = nullptr;      // Object, Font, TransparentColor, Items: the class of the value or of each item
    const EnumInfo* enumeration = nullptr;  // Enumeration
    std::span<const Param> params = {};     // Method
    const CsvSourceInfo* csv = nullptr;     // Items, DataPoints: the CSV source they accept
    uint8_t charts = kEveryChart;           // the chart kinds whose picture it changes
    std::string_view unused = {};           // why it changes nothing in the other kinds
    std::span<const InnerEffect> inner = {};  // Object: members of the value that change fewer kinds here
    Counted counted = Counted::None;        // Items: what each item counts as
    const Bound* bound = nullptr;           // Integer, String: the limit on the value
    // Single: a percentage from 0 to 100, which the object model refuses (run-time error 5) only
    // when the chart is built.
    bool percent = false;
    // A warning about a checked value that is allowed but likely not meant, or empty.
    std::string (*advice)(JsonValue value) = nullptr;
};

// A member of class T: its description and the call that applies a document's value to it.
template <class T>
struct Member {
    MemberInfo info;
    void (*apply)(T& target, JsonValue value, Applier& applier);
};

// A class as the schema, the reference and the checks see it: its name and its members'
// descriptions, whatever the class.
struct ClassInfo {
    std::string_view name;
    std::string_view doc;
    std::size_t size;  // members
    const MemberInfo& (*at)(const ClassInfo& info, std::size_t index);

    const MemberInfo& operator[](std::size_t index) const { return at(*this, index); }

    // The members in table order: for (const MemberInfo& member : info).
    class Iterator {
    public:
        Iterator(const ClassInfo& info, std::size_t index) : info_(&info), index_(index) {}
        const MemberInfo& operator*() const { return (*info_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }

    private:
        const ClassInfo* info_;
        std::size_t index_;
    };
    Iterator begin() const { return Iterator(*this, 0); }
    Iterator end() const { return Iterator(*this, size); }
    // The index of the member of that name, or size.
    std::size_t Find(std::string_view member) const {
        for (std::size_t i = 0; i < size; ++i)
            if (at(*this, i).name == member) return i;
        return size;
    }
};

// A class with its rows typed by the C++ class they apply to.
template <class T>
struct Class : ClassInfo {
    std::span<const Member<T>> members;

    constexpr Class(std::string_view name, std::string_view doc, std::span<const Member<T>> rows)
        : ClassInfo{name, doc, rows.size(), &At}, members(rows) {}

private:
    static const MemberInfo& At(const ClassInfo& info, std::size_t index) {
        return static_cast<const Class&>(info).members[index].info;
    }
};

// Every class and keyed group that a document can reach, in reference order.
std::span<const ClassInfo* const> Classes() noexcept;
std::span<const EnumInfo* const> Enumerations() noexcept;
// The name of the document's first member, which names the chart.
inline constexpr std::string_view kChartMember = "Chart";

}  // namespace plotwick::document::details
