#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <plotwick/plotwick.hpp>

#include <plotwick/document/csv.hpp>
#include <plotwick/document/data_source.hpp>
#include <plotwick/document/json_tree.hpp>
#include <plotwick/document/members.hpp>

namespace plotwick::document {

// A document that cannot be applied; the message is the whole line: "file: /pointer: reason".
class DocumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a document may ask for, so that a bad or hostile one fails with a message instead of
// exhausting the machine.
struct Limits {
    std::size_t document_bytes = std::size_t{64} << 20;
    std::size_t csv_bytes = std::size_t{1} << 30;
    std::size_t csv_document_bytes = std::size_t{1} << 30;  // all the CSV files of one document
    std::size_t csv_columns = 16'384;
    std::size_t nesting_depth = 64;
    std::size_t points = 10'000'000;  // all series together
    std::size_t series = 1'000;
    std::size_t slices = 100'000;
    std::size_t bars = 100'000;
    std::size_t step_captions = 100'000;  // per axis
    std::size_t xaml_depth = 256;  // elements in a XAML input, which the kit and the renderer walk recursively
};

// A chart made from a document, with what keeps its caption handler installed.
class LoadedChart {
public:
    std::string_view Kind() const noexcept { return kind_; }
    // The chart's tree; RuntimeError of the object model passes through.
    markup::ElementPtr Markup() const;
    const std::string& Title() const;
    // Kind, number of items and value ranges, in one sentence.
    std::string Summary() const;

    std::shared_ptr<CChartPie> pie;
    std::shared_ptr<CChartLine> line;
    std::shared_ptr<CChartSingleBar> bar;

    // The smallest and largest of the values added.
    struct Range {
        double min = 0, max = 0;
        bool empty = true;
        void Add(double value) noexcept;
    };

private:
    friend class Loader;
    std::string_view kind_;
    Subscription step_captions_;
    std::size_t points_ = 0;
    Range x_, y_;
};

// Applies a document to a new chart, member by member in the order written, as the same calls
// in C++ would. Every error names the file and the JSON pointer of the value being applied.
class Loader {
public:
    // `name` is how errors name the document; CSV paths are relative to `base_dir`.
    Loader(std::string name, std::filesystem::path base_dir, Limits limits = {});
    // The document's CSV files read through `data` only.
    Loader(std::string name, std::shared_ptr<const DataSource> data, Limits limits = {});

    // The chart of a parsed document.
    LoadedChart Load(const JsonNode& document);

    // Reading values, for the member tables; each fails at the current pointer.
    int32_t Integer(const JsonNode& value);
    float Single(const JsonNode& value);
    double Double(const JsonNode& value);
    bool Boolean(const JsonNode& value);
    std::string String(const JsonNode& value);
    OleColor Color(const JsonNode& value);
    int32_t Enumeration(const JsonNode& value, const EnumInfo& enumeration);
    // The arguments of a method, checked against its parameters.
    const std::vector<JsonNode>& Arguments(const JsonNode& value, std::span<const Param> params);

    // Applying nested values.
    void Object(void* target, const ClassInfo& info, const JsonNode& value);
    void TransparentColor(CTransparentColor& color, const JsonNode& value, const ClassInfo& info);
    void Font(const std::shared_ptr<StdFont>& font, const JsonNode& value, const ClassInfo& info);
    void SliceItems(CSlices& slices, const JsonNode& value, const ClassInfo& item, const CsvSourceInfo& rows);
    void SeriesItems(CSeriesCollection& series, const JsonNode& value, const ClassInfo& item);
    void BarItems(CBars& bars, const JsonNode& value, const ClassInfo& item, const CsvSourceInfo& rows);
    void DataPoints(CDataPoints& points, const JsonNode& value, const CsvSourceInfo& rows);
    void StepCaptions(me_Axis axis, const JsonNode& value);

    // An error at the current pointer, or at the pointer one segment further.
    [[noreturn]] void Fail(std::string_view reason) const;
    [[noreturn]] void FailAt(std::string_view segment, std::string_view reason);

private:
    class Step;  // one pointer segment for the length of a scope

    struct CsvColumns;
    void Members(void* target, const ClassInfo& info, std::span<const std::pair<std::string, JsonNode>> members);
    CsvFile& OpenCsv(const JsonNode& source, const CsvSourceInfo& info, CsvColumns& columns);
    // The CSV file at a path as written in the document, read once; nullptr with the reason.
    CsvFile* CsvFileAt(const std::string& written, std::string& error);
    // Tells every CSV file which of its columns the document's point sources read, so that
    // they are read in one pass; a source that is wrong is left for its own member to report.
    void PlanPointColumns(const JsonNode& node, std::size_t depth);
    std::size_t ResolveColumn(const CsvFile& csv, const JsonNode& given, std::string_view role);
    void CountItems(std::size_t& count, std::size_t add, std::size_t limit, std::string_view what);
    template <class AddFn>
    void EachItem(const JsonNode& value, const ClassInfo& info, std::size_t& count, std::size_t limit,
                  std::string_view what, AddFn add);

    std::string name_;
    Limits limits_;
    std::vector<std::string> pointer_;
    CsvFiles csv_files_;
    std::size_t points_ = 0, series_ = 0, slices_ = 0, bars_ = 0;
    LoadedChart::Range x_, y_;
    std::shared_ptr<std::array<std::vector<std::string>, 2>> step_captions_;
};

// Edit distance between two names, ignoring case: how "did you mean" picks its suggestion.
std::size_t NameDistance(std::string_view a, std::string_view b);
// The closest of the names when it is close enough to be a likely typo, or empty.
std::string_view Suggest(std::string_view name, std::span<const std::string_view> names);

}  // namespace plotwick::document
