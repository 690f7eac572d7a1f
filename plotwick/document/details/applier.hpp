#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <plotwick/plotwick.hpp>

#include <plotwick/document/details/csv.hpp>
#include <plotwick/document/details/json_tree.hpp>
#include <plotwick/document/details/members.hpp>
#include <plotwick/document/load.hpp>

namespace plotwick::document::details {

// The smallest and largest of some values.
struct Range {
    double min = 0, max = 0;
    bool empty = true;
    void Add(double value) noexcept {
        if (empty) {
            min = max = value;
            empty = false;
        } else {
            min = value < min ? value : min;
            max = value > max ? value : max;
        }
    }
};

// What a loaded document added, for the chart's description and for fitting.
struct Facts {
    // The values on each axis (by me_Axis; the bar chart's values on axis_Y) were given as dates.
    std::array<bool, 2> dates{};
};

// A place in the document: a member's JSON pointer, and where its value starts.
struct Place {
    std::string pointer;
    std::size_t line = 0, column = 0;
};

// A value that the object model refuses only when the chart is built, noted by the check so that
// the build's run-time error can name it.
struct Suspect {
    Place place;
    int32_t number;        // the run-time error it raises
    std::string_view why;  // what the value must be
};

// The document's "Fit": whether to fit the chart, and to what picture (unset: 640 x 400).
struct FitRequest {
    bool fit = false;
    std::optional<double> width, height;
};

// Applies a document to a chart through the member tables, in two passes: Check walks the
// whole document against the tables and notes the data files it names, OpenFiles opens them,
// and only then are the members applied, in the order written. Every error and warning names the
// JSON pointer of the value at hand, and its line and column.
class Applier {
public:
    Applier(const JsonTree& tree, const LoadOptions& options, uint8_t chart);

    // The chart kind being loaded, among ChartKinds, and how a message names it ("a pie chart").
    void ForChart(uint8_t chart, std::string_view noun) noexcept {
        chart_ = chart;
        chart_noun_ = noun;
    }
    // The first pass, over the chart's root class (the document's members after "Chart").
    void Check(const ClassInfo& root, JsonValue document);
    // Opens every data file that the checked document names, each once.
    void OpenFiles();

    // Reading values; each fails at the current value.
    int32_t Integer(JsonValue value, int32_t min = INT32_MIN, int32_t max = INT32_MAX);
    float Single(JsonValue value);
    double Double(JsonValue value);
    bool Boolean(JsonValue value);
    std::string String(JsonValue value);
    OleColor Color(JsonValue value);
    int32_t Enumeration(JsonValue value, const EnumInfo& enumeration);
    // The arguments of a method, each checked against its parameter.
    std::vector<JsonValue> Arguments(JsonValue value, std::span<const Param> params);

    // Applying nested values.
    template <class T>
    void Object(T& target, const Class<T>& info, JsonValue value);
    // The document's members after "Chart" to the chart.
    template <class T>
    void Root(T& chart, const Class<T>& info, JsonValue document);
    void TransparentColor(CTransparentColor& color, JsonValue value, const Class<CTransparentColor>& info);
    void Font(const std::shared_ptr<StdFont>& font, JsonValue value, const Class<StdFont>& info);
    void SliceItems(CSlices& slices, JsonValue value, const Class<CSlice>& item, const CsvSourceInfo& rows);
    void SeriesItems(CSeriesCollection& series, JsonValue value, const Class<CSeries>& item);
    void BarItems(CBars& bars, JsonValue value, const Class<CBar>& item, const CsvSourceInfo& rows);
    void DataPoints(CDataPoints& points, JsonValue value, const CsvSourceInfo& rows);
    void StepCaptions(me_Axis axis, JsonValue value);
    // The document's "Fit": true, false, or the picture's size as an object of its members.
    void Fit(JsonValue value, const Class<FitRequest>& info);

    // The step captions the document gives, by axis (X, Y); null when it gives none.
    std::shared_ptr<const std::array<std::vector<std::string>, 2>> StepCaptionLists() const { return step_captions_; }
    const Facts& AddedFacts() const noexcept { return facts_; }
    const FitRequest& FitRequested() const noexcept { return fit_; }
    // The warnings so far, with their lines and columns.
    std::vector<Warning> TakeWarnings();
    // The members the document sets outside item lists, in document order (objects too, marked
    // as not leaves), and the values that the build will refuse; with their lines and columns.
    struct SetMember {
        Place place;
        bool leaf;
    };
    std::vector<SetMember> TakeSetMembers();
    std::vector<Suspect> TakeSuspects();

    // An error at the current value, or at the value one segment further.
    [[noreturn]] void Fail(std::string_view reason) const;
    [[noreturn]] void FailAt(std::string_view segment, std::string_view reason);
    // The object model refused a value (a run-time error), at the current value.
    [[noreturn]] void FailChart(const RuntimeError& error) const;
    // A warning at the current value.
    void Warn(std::string message);

    // Names the JSON pointer segment being applied, and its value, for as long as it lives.
    class Step {
    public:
        Step(Applier& applier, std::string_view name, JsonValue value) : applier_(applier) {
            applier_.pointer_.push_back({name, 0, false, value.Offset()});
        }
        Step(Applier& applier, std::size_t index, JsonValue value) : applier_(applier) {
            applier_.pointer_.push_back({{}, index, true, value.Offset()});
        }
        ~Step() { applier_.pointer_.pop_back(); }
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        Applier& applier_;
    };

private:
    struct Segment {
        std::string_view name;
        std::size_t index;
        bool is_index;
        std::size_t offset;  // of the value
    };
    // A CSV source found by the check, with where it is.
    struct Source {
        JsonValue value;
        const CsvSourceInfo* info;
        std::string pointer;
    };
    struct Columns;

    std::string Pointer() const;
    std::size_t Offset() const;
    [[noreturn]] void FailWith(ErrorKind kind, std::string pointer, std::size_t offset, std::string reason) const;
    [[noreturn]] void FailUnknown(const ClassInfo& info, std::string_view name) const;
    [[noreturn]] void FailData(const CsvError& error) const;

    void CheckObject(const ClassInfo& info, JsonValue value, bool root, std::span<const InnerEffect> inner = {});
    void CheckValue(const MemberInfo& member, JsonValue value);
    void CheckItems(const MemberInfo& member, JsonValue value);
    void CheckPoints(const MemberInfo& member, JsonValue value);
    void CheckSource(JsonValue value, const CsvSourceInfo& info);
    void CheckCaptions(JsonValue value);

    // The opened file of a checked CSV source, and the columns its members name.
    CsvFile& SourceFile(JsonValue source);
    std::size_t ResolveColumn(const CsvFile& csv, JsonValue given, std::string_view role);
    Columns SourceColumns(const CsvFile& csv, JsonValue source);
    void Count(Counted counter, std::size_t add);
    void AddPoints(CDataPoints& points, std::span<const double> xs, std::span<const double> ys);
    // The line and column of each offset, in one pass over the text.
    std::vector<std::pair<std::size_t, std::size_t>> LinesAndColumns(const std::vector<std::size_t>& offsets) const;
    // Once a file: a warning at the current source when rows of the file have more fields than its header.
    void WarnWideRows(const CsvFile& csv);
    template <class T, class AddFn>
    void EachItem(JsonValue value, const Class<T>& info, Counted counter, AddFn add);

    const JsonTree& tree_;
    const LoadOptions& options_;
    uint8_t chart_;
    std::string_view chart_noun_;
    std::vector<Segment> pointer_;
    std::array<std::size_t, 5> counts_{};  // by Counted
    std::vector<Source> sources_;
    CsvFiles files_;
    std::vector<const CsvFile*> wide_rows_warned_;
    std::vector<std::pair<std::size_t, Warning>> warnings_;  // offset, warning
    std::vector<std::pair<std::size_t, SetMember>> set_members_;  // offset, member
    std::vector<std::pair<std::size_t, Suspect>> suspects_;       // offset, value
    std::size_t in_items_ = 0;  // how deep the check is in item lists
    Facts facts_;
    std::shared_ptr<std::array<std::vector<std::string>, 2>> step_captions_;
    FitRequest fit_;
};

template <class T>
void Applier::Object(T& target, const Class<T>& info, JsonValue value) {
    if (!value.IsObject()) Fail("expected an object of " + std::string(info.name) + " members");
    for (const JsonValue::Member member : value.Members()) {
        Step step(*this, member.Name(), member.value);
        const std::size_t index = info.Find(member.Name());
        if (index == info.size) FailUnknown(info, member.Name());  // the check has seen to it
        try {
            info.members[index].apply(target, member.value, *this);
        } catch (const RuntimeError& error) {
            FailChart(error);
        }
    }
}

template <class T>
void Applier::Root(T& chart, const Class<T>& info, JsonValue document) {
    bool chart_member = true;
    for (const JsonValue::Member member : document.Members()) {
        if (chart_member) {
            chart_member = false;
            continue;
        }
        Step step(*this, member.Name(), member.value);
        const std::size_t index = info.Find(member.Name());
        if (index == info.size) FailUnknown(info, member.Name());
        try {
            info.members[index].apply(chart, member.value, *this);
        } catch (const RuntimeError& error) {
            FailChart(error);
        }
    }
}

template <class T, class AddFn>
void Applier::EachItem(JsonValue value, const Class<T>& info, Counted counter, AddFn add) {
    std::size_t i = 0;
    for (const JsonValue item : value.Items()) {
        Step step(*this, i++, item);
        Count(counter, 1);
        auto added = add();
        Object(*added, info, item);
    }
}

}  // namespace plotwick::document::details
