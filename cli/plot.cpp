// plotwick plot: the document of a quick chart of a CSV file.

#include <cli/plot.hpp>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string_view>

#include <nlohmann/json.hpp>

#include <cli/command_error.hpp>

namespace plotwick::cli {
namespace {

using Json = nlohmann::ordered_json;  // in the order written: "Chart" first

// A fault in what the user asked of plot: bad usage, named as the subcommand's.
CommandError PlotUsage(const std::string& what) { return CommandError::Usage("plot: " + what); }

// The first records of a CSV file (RFC 4180): its header and first row, which tell what the
// columns hold. The document loader reads the whole file later, with its own checks.
std::vector<std::vector<std::string>> FirstRecords(const std::string& path, std::size_t count) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot open the file");
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record(1);
    bool quoted = false, any = false;
    char c;
    while (records.size() < count && in.get(c)) {
        any = true;
        if (quoted) {
            if (c != '"') record.back() += c;
            else if (in.peek() == '"') record.back() += static_cast<char>(in.get());
            else quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            record.emplace_back();
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && in.peek() == '\n') in.get();
            if (record.size() > 1 || !record.front().empty()) records.push_back(std::move(record));
            record.assign(1, "");
            any = false;
        } else {
            record.back() += c;
        }
    }
    if (any && records.size() < count) records.push_back(std::move(record));
    return records;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A number, or an ISO 8601 date (yyyy-mm-dd, with or without a time): what the loader reads.
bool IsNumeric(std::string_view cell) {
    cell = Trimmed(cell);
    if (!cell.empty() && cell.front() == '+') cell.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    if (error == std::errc() && end == cell.data() + cell.size() && std::isfinite(value)) return true;
    const auto digits = [&](std::size_t from, std::size_t n) {
        for (std::size_t i = from; i < from + n; ++i)
            if (i >= cell.size() || cell[i] < '0' || cell[i] > '9') return false;
        return true;
    };
    return cell.size() >= 10 && digits(0, 4) && cell[4] == '-' && digits(5, 2) && cell[7] == '-' && digits(8, 2);
}

struct Table {
    std::vector<std::string> header;
    std::vector<std::string> first;  // the first row, as wide as the header
    std::string Columns() const {
        std::string names;
        for (std::size_t i = 0; i < header.size(); ++i) names += (i ? ", " : "") + Json(header[i]).dump();
        return names;
    }
    // The column's index; a usage error naming the option when there is none of that name.
    std::size_t Find(const std::string& name, const std::string& option, const std::string& data) const {
        for (std::size_t i = 0; i < header.size(); ++i)
            if (header[i] == name) return i;
        throw PlotUsage(option + ": " + data + " has no column " + Json(name).dump() + " (it has " + Columns() + ")");
    }
    bool Numeric(std::size_t column) const { return IsNumeric(first[column]); }
};

// Every other column of numbers, or the first one, besides `besides`.
std::vector<std::string> NumericColumns(const Table& table, std::size_t besides, bool all) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < table.header.size(); ++i) {
        if (i == besides || !table.Numeric(i)) continue;
        names.push_back(table.header[i]);
        if (!all) break;
    }
    return names;
}

}  // namespace

CLI::App* AddPlotCommand(CLI::App& app, PlotArguments& args) {
    CLI::App* plot = app.add_subcommand("plot", "Plot a CSV file as a line, pie or bar chart, fitted to the picture");
    plot->add_option("kind", args.kind, "line, pie or bar")->required()->check(CLI::IsMember({"line", "pie", "bar"}));
    plot->add_option("data", args.data, "The CSV file: a header row, then one row a point, slice or bar")->required();
    plot->add_option("-o,--output", args.output, "Output file, or - for standard output");
    plot->add_option("-f,--format", args.format, "xaml, svg, png or pdf (default: from the output's extension)")
        ->check(CLI::IsMember({"xaml", "svg", "png", "pdf"}));
    plot->add_option("--x", args.x, "line: the column of the X values, numbers or ISO dates (default: the first)");
    plot->add_option("--y", args.y, "line: a column of Y values, one series each (default: every other numeric one)");
    plot->add_option("--caption", args.caption, "pie, bar: the column of the captions (default: the first)");
    plot->add_option("--value", args.value, "pie, bar: the column of the values (default: the first numeric other one)");
    plot->add_option("--title", args.title, "The chart's title (default: the file's name)");
    plot->add_option("--width", args.width, "Width of the picture, in pixels (default 640)");
    plot->add_option("--height", args.height, "Height of the picture, in pixels (default 400)");
    plot->add_flag("--document", args.document, "Print the chart document used, to go on from, on standard output");
    plot->add_flag("-q,--quiet", args.quiet, "Print no warnings");
    return plot;
}

std::string PlotDocument(const PlotArguments& args) {
    for (const auto& [side, option] : {std::pair{args.width, "--width"}, std::pair{args.height, "--height"}})
        if (!(side >= 1 && side <= 16384)) throw PlotUsage(std::string(option) + ": expected a number of pixels from 1 to 16384");
    const std::vector<std::vector<std::string>> records = FirstRecords(args.data, 2);
    if (records.size() < 2) throw std::runtime_error(args.data + ": expected a header row and at least one row of data");
    Table table{records[0], records[1]};
    table.first.resize(table.header.size());

    const std::string title = args.title ? *args.title : std::filesystem::path(args.data).stem().string();
    Json document;
    const Json grid{{"GridLinePx", 1}, {"GridLineColor", "#D9D9D9"}};
    if (args.kind == "line") {
        const std::size_t x = args.x.empty() ? 0 : table.Find(args.x, "--x", args.data);
        if (!table.Numeric(x))
            throw PlotUsage("--x: column " + Json(table.header[x]).dump() + " of " + args.data + " holds " +
                                 Json(table.first[x]).dump() + ", not numbers or ISO dates; name the X column with --x");
        std::vector<std::string> ys = args.y;
        for (const std::string& y : ys)
            if (!table.Numeric(table.Find(y, "--y", args.data)))
                throw PlotUsage("--y: column " + Json(y).dump() + " of " + args.data + " holds " +
                                     Json(table.first[table.Find(y, "--y", args.data)]).dump() + ", not numbers");
        if (ys.empty()) ys = NumericColumns(table, x, true);
        if (ys.empty())
            throw PlotUsage(args.data + " has no column of numbers besides " + Json(table.header[x]).dump() +
                                 " to plot (it has " + table.Columns() + ")");
        Json series = Json::array();
        for (const std::string& y : ys)
            series.push_back({{"Caption", y}, {"DataPoints", {{"Csv", args.data}, {"X", table.header[x]}, {"Y", y}}}});
        document = {{"Chart", "CChartLine"}, {"Title", {{"Caption", title}}}, {"Axes", {{"axis_Y", grid}}},
                    {"Series", {{"Items", series}}}};
    } else {
        const std::size_t caption = args.caption.empty() ? 0 : table.Find(args.caption, "--caption", args.data);
        std::string value = args.value;
        if (value.empty()) {
            const std::vector<std::string> numeric = NumericColumns(table, caption, false);
            if (numeric.empty())
                throw PlotUsage(args.data + " has no column of numbers besides " + Json(table.header[caption]).dump() +
                                     " to plot (it has " + table.Columns() + ")");
            value = numeric.front();
        } else if (!table.Numeric(table.Find(value, "--value", args.data))) {
            throw PlotUsage("--value: column " + Json(value).dump() + " of " + args.data + " holds " +
                                 Json(table.first[table.Find(value, "--value", args.data)]).dump() + ", not numbers");
        }
        const Json source{{"Csv", args.data}, {"Caption", table.header[caption]}, {args.kind == "pie" ? "Share" : "Value", value}};
        if (args.kind == "pie")
            document = {{"Chart", "CChartPie"}, {"Title", {{"Caption", title}}}, {"Slices", {{"Items", source}}}};
        else
            document = {{"Chart", "CChartSingleBar"}, {"Title", {{"Caption", title}}}, {"ValueAxis", grid},
                        {"BarAxis", {{"Bars", {{"Items", source}}}}}};
    }
    document["Fit"] = {{"Width", static_cast<int>(std::lround(args.width))}, {"Height", static_cast<int>(std::lround(args.height))}};
    return document.dump(2) + "\n";
}

}  // namespace plotwick::cli
