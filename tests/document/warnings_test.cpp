// Warnings: what a document sets that is allowed but likely not meant, one line each with the
// member's place, and never a failure.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <unistd.h>  // getpid

#include <plotwick/document/load.hpp>

namespace plotwick::document {
namespace {

// Loads small JSON documents and compares the warnings they give with the expected ones, word for
// word. The table tests pass through this helper: it names the document doc.json, hands over a
// data source, loads the chart and returns the text of its warnings in the order the chart holds
// them. Comparing whole vectors makes a missing, extra or reordered warning fail a case, and an
// empty vector says that the document must give none. The CSV test supplies a source for its own
// folder, while the last test loads a document directly to check the separate fields of a warning.
std::vector<std::string> WarningLines(const std::string& document,
                                      std::shared_ptr<const DataSource> data = DataSource::None()) {
    LoadOptions options;
    options.name = "doc.json";
    options.data = std::move(data);
    const LoadedChart chart = Load(document, options);
    std::vector<std::string> lines;
    for (const Warning& warning : chart.Warnings()) lines.push_back(warning.text);
    return lines;
}

// Pairs members that draw nothing on one chart kind with charts where the same member does its
// work, so that a warning given for the member alone, without regard to the chart, fails here. For
// example, Title/FontColor warns on a line chart and stays silent on a pie chart.
TEST(WarningsTest, MembersWithNoEffectOnTheChartKind) {
    struct Case {
        const char* name;
        const char* document;
        // The full expected list in order; empty means that the document must load without a
        // warning.
        std::vector<std::string> lines;
    };
    // Several members in one document each give their own line. In the bar chart case border_Top
    // sets three members but gets two lines: its WidthPx does count there, and so does the Color
    // of border_Left.
    const Case cases[] = {
        {"the title's font colour on a line chart",
         R"({"Chart": "CChartLine", "Title": {"Caption": "Sales", "FontColor": "#FF0000"}})",
         {"doc.json: /Title/FontColor: warning: has no effect on a line chart (only the pie chart colours its title text)"}},
        {"and on a pie chart, where it is drawn", R"({"Chart": "CChartPie", "Title": {"FontColor": "#FF0000"}})", {}},
        {"stored-only members on every chart",
         R"({"Chart": "CChartPie", "Title": {"BorderRoundnessPx": 4}, "Legend": {"Visible": false}})",
         {"doc.json: /Title/BorderRoundnessPx: warning: has no effect on a pie chart (the title box has square corners)",
          "doc.json: /Legend/Visible: warning: has no effect on a pie chart (the legend is always shown)"}},
        {"the page's margins on a pie chart",
         R"({"Chart": "CChartPie", "Page": {"ChartMarginPx": 4, "ChartPaddingPx": 4}})",
         {"doc.json: /Page/ChartMarginPx: warning: has no effect on a pie chart (the pie chart's frame takes no margin)"}},
        {"the page's margins on a bar chart", R"({"Chart": "CChartSingleBar", "Page": {"ChartMarginLeftPx": 4}})", {}},
        // The bar chart draws every side in border_Left's colour and hides none by Visible.
        {"border colours and visibility on a bar chart",
         R"({"Chart": "CChartSingleBar", "DataBorders": {"Visible": true, "Color": 255,
             "border_Top": {"Visible": false, "Color": 255, "WidthPx": 2}, "border_Left": {"Color": 255}}})",
         {"doc.json: /DataBorders/Visible: warning: has no effect on a bar chart (the bar chart hides a side only when its "
          "WidthPx is 0)",
          "doc.json: /DataBorders/border_Top/Visible: warning: has no effect on a bar chart (the bar chart hides a side only "
          "when its WidthPx is 0)",
          "doc.json: /DataBorders/border_Top/Color: warning: has no effect on a bar chart (the bar chart draws every side in "
          "the colour of border_Left)"}},
        {"and on a line chart, where each side has its own",
         R"({"Chart": "CChartLine", "DataBorders": {"Visible": true, "border_Top": {"Visible": false, "Color": 255}}})", {}},
    };
    for (const Case& c : cases) {
        // The trace adds the case's name to a failure, since the comparison below is one line
        // shared by the whole table.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WarningLines(c.document), c.lines);
    }
}

// These warnings depend on a member's value rather than on the chart kind, so most cases have a
// near twin that must stay silent: a closed quote, an escaped quote, or a thickness of 0 beside
// one of -2.
TEST(WarningsTest, ValuesLikelyNotMeant) {
    struct Case {
        const char* name;
        const char* document;
        std::vector<std::string> lines;
    };
    // Byte positions count from 1 in the decoded string, not in the JSON source. The value 0"
    // units has its quote at byte 2, although the JSON puts a backslash before it. In "a"0"b the
    // quotes stand at bytes 1, 3 and 5: the first two pair up, so the one at 5 is reported.
    const Case cases[] = {
        {"a format whose quote is not closed",
         R"({"Chart": "CChartSingleBar", "ValueAxis": {"DisplayFormat": "0\" units"}})",
         {"doc.json: /ValueAxis/DisplayFormat: warning: the quote at byte 2 is not closed, so all that follows it shows as text"}},
        {"its closed twin", R"({"Chart": "CChartSingleBar", "ValueAxis": {"DisplayFormat": "0\" units\""}})", {}},
        {"an escaped quote opens nothing", R"({"Chart": "CChartSingleBar", "ValueAxis": {"DisplayFormat": "0\\\"in"}})", {}},
        {"a quote after a closed literal",
         R"({"Chart": "CChartLine", "Axes": {"axis_X": {"DisplayFormat": "\"a\"0\"b"}}})",
         {"doc.json: /Axes/axis_X/DisplayFormat: warning: the quote at byte 5 is not closed, so all that follows it shows as "
          "text"}},
        {"a negative line thickness",
         R"({"Chart": "CChartLine", "Series": {"Items": [{"LinePx": 1}, {"LinePx": -2}, {"LinePx": 0}]}})",
         {"doc.json: /Series/Items/1/LinePx: warning: a negative thickness draws neither the line nor its legend swatch"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WarningLines(c.document), c.lines);
    }
}

// The CSV reader counts the rows wider than the header, and the loader says so once a file.
TEST(WarningsTest, CsvRowsWiderThanTheHeader) {
    // The process id keeps test processes that run at the same time from writing to, or removing,
    // each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("plotwick-warnings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "wide.csv") << "x,y\n1,2\n2,3,4\n3,4\n4,5,6,7\n";
    std::ofstream(folder / "fits.csv") << "x,y\n1,2\n\"2\",\"3\"\n";
    std::ofstream(folder / "quoted.csv") << "x,y\n\"1\",2,\"x\"\n";
    // Builds the JSON object that stands in place of an items array, such as {"Csv": "wide.csv",
    // "X": 0, "Y": 1}. The caller passes the column members as ready JSON, so a column can be
    // given by header name or by index.
    const auto source = [](const char* file, const char* columns) {
        return std::string(R"({"Csv": ")") + file + "\", " + columns + "}";
    };
    struct Case {
        // Owns its text, unlike the tables above: these documents are joined at run time, and a
        // pointer into such a temporary would dangle.
        std::string document;
        std::vector<std::string> lines;
    };
    // The first document reads wide.csv in two series, by name and by index, yet expects one
    // warning, at the place of the first use. The quoted.csv case checks the singular wording, and
    // fits.csv that quotes around fields do not make a row wider.
    const Case cases[] = {
        {R"({"Chart": "CChartLine", "Series": {"Items": [{"DataPoints": )" + source("wide.csv", R"("X": "x", "Y": "y")") +
             R"(}, {"DataPoints": )" + source("wide.csv", R"("X": 0, "Y": 1)") + "}]}}",
         {"doc.json: /Series/Items/0/DataPoints: warning: wide.csv: 2 rows have more fields than the header, the first on "
          "line 3: the fields past the header's are not read"}},
        {R"({"Chart": "CChartSingleBar", "BarAxis": {"Bars": {"Items": )" + source("wide.csv", R"("Value": "y")") + "}}}",
         {"doc.json: /BarAxis/Bars/Items: warning: wide.csv: 2 rows have more fields than the header, the first on line 3: "
          "the fields past the header's are not read"}},
        {R"({"Chart": "CChartPie", "Slices": {"Items": )" + source("quoted.csv", R"("Percent": "y")") + "}}",
         {"doc.json: /Slices/Items: warning: quoted.csv: 1 row has more fields than the header, the first on line 2: the "
          "fields past the header's are not read"}},
        {R"({"Chart": "CChartLine", "Series": {"Items": [{"DataPoints": )" + source("fits.csv", R"("X": 0, "Y": 1)") + "}]}}",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        // The files are named as the data source resolved them, inside the folder.
        std::vector<std::string> lines = WarningLines(c.document, DataSource::UserFiles(folder));
        // Cuts the folder and its slash out of each line, as the temporary path differs between
        // machines and runs. A line without the path is left as it is.
        for (std::string& line : lines)
            if (const auto at = line.find(folder.string() + "/"); at != std::string::npos) line.erase(at, folder.string().size() + 1);
        EXPECT_EQ(lines, c.lines);
    }
    // The checks above are EXPECTs, which carry on after a mismatch, so a failed comparison still
    // reaches this removal.
    std::filesystem::remove_all(folder);
}

// Checks the parts of a warning one by one, where the other tests see them joined in its text.
TEST(WarningsTest, AWarningKnowsItsPlace) {
    LoadOptions options;
    options.name = "doc.json";
    const LoadedChart chart = Load("{\"Chart\": \"CChartLine\",\n  \"Title\": {\"FontColor\": 1}}", options);
    // Has to be an ASSERT: the next line indexes the list, which must not be empty.
    ASSERT_EQ(chart.Warnings().size(), 1u);
    const Warning& warning = chart.Warnings()[0];
    EXPECT_EQ(warning.pointer, "/Title/FontColor");
    EXPECT_EQ(warning.line, 2u);
    // Line and column count from 1 and point at the member's value, not its name. On the second
    // line, after two spaces, "FontColor" opens at column 13 and the value 1 stands at column 26.
    EXPECT_EQ(warning.column, 26u);
    // The message alone carries neither the document's name nor the pointer nor the word
    // "warning".
    EXPECT_EQ(warning.message, "has no effect on a line chart (only the pie chart colours its title text)");
}

}  // namespace
}  // namespace plotwick::document
