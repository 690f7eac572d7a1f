// Load, the document library's entry: errors with their fields, the check before any file is
// opened, and the loaded chart.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include <plotwick/document/load.hpp>
#include <plotwick/plotwick.hpp>

namespace plotwick::document {
namespace {

// A folder of this test's own, with the data files the documents name.
class DataFolder {
public:
    DataFolder() {
        path_ = std::filesystem::temp_directory_path() / ("plotwick-load-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path_);
        std::ofstream(path_ / "prices.csv") << "day,close\n0,1\n1,abc\n";
        std::ofstream(path_ / "badquote.csv") << "x,y\n\"1\"x,2\n";
    }
    // Removes the folder with both files. Its path depends only on the process id, so two
    // instances alive at once in one process would share it, and the first one destroyed would
    // take the files from the other.
    ~DataFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Allows the document to read the files of this folder, and sets the name that messages begin
// with.
LoadOptions Options(const DataFolder& folder) {
    LoadOptions options;
    options.name = "doc.json";
    options.data = DataSource::UserFiles(folder.Path());
    return options;
}

TEST(LoadTest, ErrorsCarryWhereAndWhy) {
    struct Case {
        const char* document;
        ErrorKind kind;
        const char* pointer;
        std::size_t line, column;
        const char* reason;
        const char* what;
    };
    // Lines and columns count from 1 and give the place in the document. A syntax error has no
    // pointer, so its message carries line and column instead. Errors of the kinds Value and File
    // show the pointer. An error inside a CSV file shows that file's own line and column in the
    // message, while the fields still tell where the document names the source. For a member given
    // twice the place is that of the second value, here column 61.
    const Case cases[] = {
        {"{\"Chart\": \"CChartPie\",\n  \"DiameterPx\": tru}", ErrorKind::Syntax, "", 2, 20,
         "syntax error while parsing value - invalid literal; last read: '\"DiameterPx\": tru}'",
         "doc.json: line 2, column 20: syntax error while parsing value - invalid literal; last read: '\"DiameterPx\": tru}'"},
        {"[1]", ErrorKind::Value, "", 1, 1, "expected a chart document: an object whose first member is \"Chart\"",
         "doc.json: expected a chart document: an object whose first member is \"Chart\""},
        {"{\"Chart\": \"CChartPi\"}", ErrorKind::Value, "/Chart", 1, 11,
         "expected CChartPie, CChartLine or CChartSingleBar (did you mean \"CChartPie\"?)",
         "doc.json: /Chart: expected CChartPie, CChartLine or CChartSingleBar (did you mean \"CChartPie\"?)"},
        {"{\"Chart\": \"CChartLine\",\n \"Series\": {\"Items\": [{},\n   {\"DataPoints\": [[0, 1], [1, \"x\"]]}]}}",
         ErrorKind::Value, "/Series/Items/1/DataPoints/1", 3, 28, "expected [x, y]: numbers or ISO 8601 dates",
         "doc.json: /Series/Items/1/DataPoints/1: expected [x, y]: numbers or ISO 8601 dates"},
        {"{\"Chart\": \"CChartPie\", \"Title\": {\"Caption\": \"a\", \"Caption\": \"b\"}}", ErrorKind::Value,
         "/Title/Caption", 1, 61, "the member is given twice", "doc.json: /Title/Caption: the member is given twice"},
        {"{\"Chart\": \"CChartLine\", \"Series\": {\"Items\": [{\"DataPoints\": {\"Csv\": \"missing.csv\", \"X\": 0, \"Y\": 1}}]}}",
         ErrorKind::File, "/Series/Items/0/DataPoints/Csv", 1, 69, "missing.csv: cannot open the file: No such file or directory",
         "doc.json: /Series/Items/0/DataPoints/Csv: missing.csv: cannot open the file: No such file or directory"},
        {"{\"Chart\": \"CChartLine\", \"Series\": {\"Items\": [{\"DataPoints\": {\"Csv\": \"prices.csv\", \"X\": \"day\", \"Y\": \"close\"}}]}}",
         ErrorKind::Data, "/Series/Items/0/DataPoints", 1, 61,
         "prices.csv: line 3, column 3: expected a number or an ISO 8601 date in column \"close\", found \"abc\"",
         "prices.csv: line 3, column 3: expected a number or an ISO 8601 date in column \"close\", found \"abc\""},
        // A first row the reader cannot read once escaped the loader as the reader's own error.
        {"{\"Chart\": \"CChartLine\", \"Series\": {\"Items\": [{\"DataPoints\": {\"Csv\": \"badquote.csv\", \"X\": 0, \"Y\": 1}}]}}",
         ErrorKind::Data, "/Series/Items/0/DataPoints", 1, 61,
         "badquote.csv: line 2, column 4: expected a comma or the end of the line after the closing quote",
         "badquote.csv: line 2, column 4: expected a comma or the end of the line after the closing quote"},
    };
    const DataFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        try {
            Load(c.document, Options(folder));
            // Reached only when the document loads, which none of these may do.
            ADD_FAILURE() << "loaded";
        } catch (const DocumentError& error) {
            EXPECT_EQ(error.Kind(), c.kind);
            EXPECT_EQ(error.Document(), "doc.json");
            EXPECT_EQ(error.Pointer(), c.pointer);
            EXPECT_EQ(error.Line(), c.line);
            EXPECT_EQ(error.Column(), c.column);
            // The CSV file is named as the data source resolved it, inside the folder.
            std::string reason = error.Reason(), what = error.what();
            // The folder's path holds the process id and differs from run to run, so it is cut out
            // of both texts before they are compared. Messages that do not contain it are left as
            // they are.
            for (std::string* text : {&reason, &what})
                if (const auto at = text->find(folder.Path().string() + "/"); at != std::string::npos)
                    text->erase(at, folder.Path().string().size() + 1);
            EXPECT_EQ(reason, c.reason);
            EXPECT_EQ(what, c.what);
        }
    }
}

// A document is checked whole before any file it names is opened: each of these names a file
// that does not exist, and fails for its own fault, not for the file.
TEST(LoadTest, NoFileIsOpenedForADocumentThatFails) {
    // A well-formed source whose file is not in the folder. Each document below contains it, so an
    // attempt to open the file would show as an error about missing.csv.
    const char* source = R"({"Csv": "missing.csv", "X": 0, "Y": 1})";
    struct Case {
        std::string document;
        const char* what;  // empty: fails for the file
    };
    // In three of the failing documents the fault comes after the source in the text: at the root,
    // in a later series and in an axis. A loader that opened files as it read along would report
    // the missing file there instead. The last document has no other fault and proves that the
    // source does lead to the file.
    const Case cases[] = {
        {std::string(R"({"Chart": "CChartLine", "Series": {"Items": [{"DataPoints": )") + source + R"(}]}, "Zzz": 1})",
         "doc.json: /Zzz: unknown member of CChartLine"},
        {std::string(R"({"Chart": "CChartLine", "Series": {"Items": [{"DataPoints": )") + source +
             R"(}, {"LinePx": "thick"}]}})",
         "doc.json: /Series/Items/1/LinePx: expected an integer, found a string"},
        // A CSV source under an unknown member is never a source.
        {std::string(R"({"Chart": "CChartLine", "Nonsense": {"DataPoints": )") + source + "}}",
         "doc.json: /Nonsense: unknown member of CChartLine"},
        {std::string(R"({"Chart": "CChartLine", "Series": {"Items": [{"DataPoints": )") + source +
             R"(}]}, "Axes": {"axis_X": {"Steps": 1.5}}})",
         "doc.json: /Axes/axis_X/Steps: expected an integer, found 1.5"},
        // The passing twin: the same source alone is opened, and the file is missing.
        {std::string(R"({"Chart": "CChartLine", "Series": {"Items": [{"DataPoints": )") + source + "}]}}",
         "doc.json: /Series/Items/0/DataPoints/Csv: missing.csv: cannot open the file: No such file or directory"},
    };
    const DataFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        try {
            Load(c.document, Options(folder));
            ADD_FAILURE() << "loaded";
        } catch (const DocumentError& error) {
            std::string what = error.what();
            // Only the message about the missing file holds the folder's path; the others pass
            // through unchanged.
            if (const auto at = what.find(folder.Path().string() + "/"); at != std::string::npos)
                what.erase(at, folder.Path().string().size() + 1);
            EXPECT_EQ(what, c.what);
        }
    }
}

TEST(LoadTest, ADocumentMayReadNoFileUnlessItsCallerAllows) {
    // Sets no data source. The default one refuses every file, so a caller has to name a folder
    // before a document can read from it.
    LoadOptions options;
    options.name = "served";
    try {
        Load(R"({"Chart": "CChartSingleBar", "BarAxis": {"Bars": {"Items": {"Csv": "/etc/passwd", "Value": 0}}}})", options);
        ADD_FAILURE() << "loaded";
    } catch (const DocumentError& error) {
        // The refusal is of the same kind as a file that cannot be opened, and it points at the
        // member that names the file.
        EXPECT_EQ(error.Kind(), ErrorKind::File);
        EXPECT_STREQ(error.what(), "served: /BarAxis/Bars/Items/Csv: /etc/passwd: data files cannot be read here");
    }
}

// What a message echoes of a document is quoted and bounded: a huge member name holding a
// terminal sequence makes a short line without it, and the pointer keeps the whole name.
TEST(LoadTest, MessagesEchoNamesEscapedAndBounded) {
    // A megabyte of one letter, to be appended to the name after its control characters.
    const std::string tail(1 << 20, 'k');
    const std::string document = R"({"Chart": "CChartPie", "\u001b]0;owned\u0007)" + tail + R"(": 1})";
    try {
        // Without options the document goes by the name "document", as the expected message shows.
        Load(document);
        ADD_FAILURE() << "loaded";
    } catch (const DocumentError& error) {
        const std::string what = error.what();
        // The cut name makes a message of 117 characters. The limit would be passed at once if the
        // megabyte were echoed whole.
        EXPECT_LT(what.size(), 200u) << what;
        EXPECT_EQ(what.find('\x1b'), std::string::npos);
        // The first 64 bytes of the name: the sequence's 10 and 54 of the rest.
        EXPECT_EQ(what, "document: /\\u001B]0;owned\\u0007" + std::string(54, 'k') + "...: unknown member of CChartPie");
        EXPECT_TRUE(error.Pointer() == "/\x1b]0;owned\x07" + tail);  // not printed: a megabyte
    }
}

TEST(LoadTest, TheLoadedChartIsTheChartOfTheSameCalls) {
    const LoadedChart loaded = Load(R"({"Chart": "CChartSingleBar", "Title": {"Caption": "Sales"},
        "BarAxis": {"Bars": {"Items": [{"Value": 3, "Caption": "Q1"}, {"Value": 7.5}]}},
        "StepCaptions": {"axis_Y": ["top"]}})");
    EXPECT_EQ(loaded.Kind(), "CChartSingleBar");
    EXPECT_EQ(loaded.Title(), "Sales");
    EXPECT_EQ(loaded.Summary(), "Bar chart of 2 bars, values from 3 to 7.5.");
    EXPECT_TRUE(loaded.Warnings().empty());
    // Stops the test when there is no bar chart. Just one of the three accessors is non-null, the
    // one that matches the document's "Chart".
    ASSERT_NE(loaded.Bar(), nullptr);
    EXPECT_EQ(loaded.Pie(), nullptr);
    EXPECT_EQ(loaded.Line(), nullptr);

    // Builds the same chart by hand through the object model, setting only what the document sets,
    // so that every default has to agree as well.
    auto chart = CChartSingleBar::Create();
    chart->Title()->Caption("Sales");
    auto q1 = chart->BarAxis()->Bars()->Add();
    q1->Value(3);
    q1->Caption("Q1");
    chart->BarAxis()->Bars()->Add()->Value(7.5);
    // The document's list of step captions goes by step number: its first entry replaces the
    // caption of step 0, and steps without an entry keep the caption they have. The caption comes
    // by reference, so assigning to it is what changes it.
    auto subscription = chart->BeforeAxisStepCaption().Subscribe([](me_Axis, int32_t step, std::string& caption) {
        if (step == 0) caption = "top";
    });
    // Compares the whole markup as text, which also catches a difference in a member that no line
    // above looks at.
    EXPECT_EQ(markup::ToXaml(*loaded.Markup()), markup::ToXaml(*chart->Xaml()->ChartMarkup()));
}

// A run-time error of the build names the member it comes from, where it can: the member that
// the document sets, or the object around it, or only where it belongs.
TEST(LoadTest, TheObjectModelsRefusalNamesTheMember) {
    struct Case {
        const char* document;
        const char* pointer;
        std::size_t line, column;
        const char* what;
    };
    // A line and column of 0 mean that the document has no place to show. The first pie has no
    // "Slices" at all, so only the pointer tells where slices belong. The second has the object
    // but no "Items", so the place is that of the object's opening brace, column 34. Equal minimum
    // and maximum leave a range of 0 to divide by, and the error is put on MaxValue although
    // either member could be changed.
    const Case cases[] = {
        {R"({"Chart": "CChartPie"})", "/Slices/Items", 0, 0,
         "document: /Slices/Items: run-time error 91: Object variable or With block variable not set (while building the "
         "chart: a pie chart needs a slice)"},
        {R"({"Chart": "CChartPie", "Slices": {"Borders": {"WidthPx": 2}}})", "/Slices/Items", 1, 34,
         "document: /Slices/Items: run-time error 91: Object variable or With block variable not set (while building the "
         "chart: a pie chart needs a slice)"},
        {R"({"Chart": "CChartLine", "Axes": {"axis_Y": {"Steps": 0}}, "Series": {"Items": [{"DataPoints": [[1, 2]]}]}})",
         "/Axes/axis_Y/Steps", 1, 54,
         "document: /Axes/axis_Y/Steps: run-time error 11: Division by zero (while building the chart: an axis that places "
         "values needs Steps of 1 or more)"},
        {R"({"Chart": "CChartSingleBar", "ValueAxis": {"MinValue": 5, "MaxValue": 5}, "BarAxis": {"Bars": {"Items": [{"Value": 3}]}}})",
         "/ValueAxis/MaxValue", 1, 71,
         "document: /ValueAxis/MaxValue: run-time error 11: Division by zero (while building the chart: an axis that places "
         "values needs MaxValue other than MinValue)"},
        {R"({"Chart": "CChartSingleBar", "BarAxis": {"Bars": {"Items": [{"Value": 3, "FillColor": {"TransparencyPercent": 101}}]}}})",
         "/BarAxis/Bars/Items/0/FillColor/TransparencyPercent", 1, 111,
         "document: /BarAxis/Bars/Items/0/FillColor/TransparencyPercent: run-time error 5: Invalid procedure call or argument "
         "(while building the chart: a transparency is from 0 to 100)"},
        // A refusal that no member explains is named as before.
        {R"({"Chart": "CChartLine", "Series": {"Items": [{"DataPoints": [[1e300, 1]]}]}})", "", 0, 0,
         "document: run-time error 6: Overflow (while building the chart)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        // Stands outside the try block because loading has to succeed. These values have types
        // that a document may hold, and only building the chart refuses them.
        const LoadedChart loaded = Load(c.document);
        try {
            // Builds the chart, which is where the run-time error arises and is turned into a
            // DocumentError.
            loaded.Markup();
            ADD_FAILURE() << "built";
        } catch (const DocumentError& error) {
            EXPECT_EQ(error.Kind(), ErrorKind::Chart);
            EXPECT_EQ(error.Pointer(), c.pointer);
            EXPECT_EQ(error.Line(), c.line);
            EXPECT_EQ(error.Column(), c.column);
            EXPECT_STREQ(error.what(), c.what);
        }
    }
}

// What fitting needs to know: the members the document set, and which axes hold dates.
TEST(LoadTest, TellsWhatTheDocumentSetsAndWhichAxesHoldDates) {
    const LoadedChart loaded = Load(R"({"Chart": "CChartLine", "Title": {"Caption": "t", "Font": {"Size": 9}},
        "Axes": {"axis_X": {"MinValue": 1, "TickColor": "#FF0000"}, "axis_Y": {"GridLineColor": {"TransparencyPercent": 5}}},
        "Series": {"Items": [{"Caption": "a", "DataPoints": [["2024-01-01", 1], ["2024-02-01", 2]]}]}})");
    // Listed in the document's order, and only down to the members that hold a value:
    // /Title/Font/Size is there but /Title/Font is not. Neither "Chart" nor anything of the series
    // is listed.
    const std::vector<std::string> set = {"/Title/Caption", "/Title/Font/Size", "/Axes/axis_X/MinValue", "/Axes/axis_X/TickColor",
                                          "/Axes/axis_Y/GridLineColor/TransparencyPercent"};
    EXPECT_EQ(loaded.SetMembers(), set);
    // The first entry is for X and the second for Y. Here the dates are the first value of each
    // point.
    EXPECT_EQ(loaded.DateAxes(), (std::array<bool, 2>{true, false}));
    // The same question with the date as the second value of the point, so the answer moves to the
    // Y axis.
    EXPECT_EQ(Load(R"({"Chart": "CChartLine", "Series": {"Items": [{"DataPoints": [[1, "2024-01-01"]]}]}})").DateAxes(),
              (std::array<bool, 2>{false, true}));
}

}  // namespace
}  // namespace plotwick::document
