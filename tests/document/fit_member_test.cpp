// A document's "Fit": applied after the rest of the document, leaving what the document sets,
// with dates from the data; the picture it asks for; the layout's warnings of a loaded chart.

#include <unistd.h>  // getpid

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <plotwick/document/load.hpp>
#include <plotwick/format/number_format.hpp>
#include <plotwick/plotwick.hpp>
#include <plotwick/render/render.hpp>

namespace plotwick::document {
namespace {

// A folder under the system's temporary directory, filled when constructed and removed with all it
// holds when destroyed. The process id in its name keeps test processes that run at the same time
// apart. Within one process every instance has the same path, so only one may be alive at a time;
// each test holds a single one for its whole length.
class DataFolder {
public:
    DataFolder() {
        path_ = std::filesystem::temp_directory_path() / ("plotwick-fit-member-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path_);
        std::ofstream prices(path_ / "prices.csv");
        prices << "day,close\n";
        // Writes 90 days in a row from 2024-01-01 to 2024-03-30, with a close that rises by 0.25 a
        // day. Days 0 to 30 fall in January, 31 to 59 in February, which has 29 days in 2024, and
        // the rest in March. The day of the month is written as tens and then units to keep its
        // leading zero: day 35 gives 35 - 30 = 5, so the row is 2024-02-05,108.75.
        for (int day = 0; day < 90; ++day) prices << "2024-" << (day < 31 ? "01" : day < 60 ? "02" : "03") << "-"
                                                  << (day < 31 ? day + 1 : day < 60 ? day - 30 : day - 59) / 10
                                                  << (day < 31 ? day + 1 : day < 60 ? day - 30 : day - 59) % 10 << ","
                                                  << 100 + day * 0.25 << "\n";
    }
    ~DataFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The name is what error messages and warnings begin with, and the folder is where a document's
// relative CSV names are looked up.
LoadOptions Options(const DataFolder& folder) {
    LoadOptions options;
    options.name = "doc.json";
    options.data = DataSource::UserFiles(folder.Path());
    return options;
}

// A line chart from the document's points, the Y axis's start its own, and what fits it.
std::string Weather(const std::string& fit) {
    // The text of fit is pasted between two members, so it must be empty or a whole member with
    // its trailing comma; anything else makes the document invalid JSON.
    return R"({"Chart": "CChartLine",)" + fit + R"(
  "Axes": {"axis_Y": {"MinValue": 0, "GridLinePx": 1}},
  "Series": {"Items": [{"DataPoints": [[1, 78], [4, 165], [7, 225], [12, 50]]}]}})";
}

TEST(FitMember, FitsAfterTheRestLeavingWhatTheDocumentSets) {
    const DataFolder folder;
    struct Case {
        const char* name;
        std::string document;
        double width, height;
    };
    // Written first, "Fit" waits for the rest of the document all the same.
    const Case cases[] = {
        {"true: 640 x 400", Weather(R"( "Fit": true,)"), 640, 400},
        {"with its size", Weather(R"( "Fit": {"Width": 800, "Height": 300},)"), 800, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadedChart chart = Load(c.document, Options(folder));
        const CAxis& x = *chart.Line()->Axes(axis_X);
        const CAxis& y = *chart.Line()->Axes(axis_Y);
        EXPECT_EQ(y.MinValue(), 0);            // the document's own
        EXPECT_EQ(y.GridLinePx(), 1);
        EXPECT_GE(y.MaxValue(), 225);          // Fit's, from the data
        EXPECT_LE(x.MinValue(), 1);
        EXPECT_GE(x.MaxValue(), 12);
        // The default length is 100, as the unfitted charts below still have, so a value above 200
        // can only come from the fit.
        EXPECT_GT(x.MagnitudePx(), 200);
        EXPECT_EQ(chart.PictureWidth(), c.width);
        EXPECT_EQ(chart.PictureHeight(), c.height);
        // All points lie inside the fitted axes and the captions have room, so the layout finds
        // nothing to report.
        EXPECT_TRUE(chart.LayoutWarnings().empty());
    }
    // false, or no member: nothing is fitted, and the picture is the chart's own.
    for (const char* fit : {R"( "Fit": false,)", ""}) {
        // Both values checked here are an axis's defaults. The maximum stays at 100 although the
        // data reach 225, and the picture's width is an empty optional, not 0.
        const LoadedChart unfitted = Load(Weather(fit), Options(folder));
        EXPECT_EQ(unfitted.Line()->Axes(axis_X)->MagnitudePx(), 100);
        EXPECT_EQ(unfitted.Line()->Axes(axis_Y)->MaxValue(), 100);
        EXPECT_FALSE(unfitted.PictureWidth());
    }
}

TEST(FitMember, TheCallerCanFitADocumentToItsPicture) {
    const DataFolder folder;
    LoadOptions options = Options(folder);
    // The document passed below has no "Fit" member, so the fitting comes from this option alone,
    // at the size given with it.
    options.fit = true;
    options.width = 500;
    options.height = 350;
    const LoadedChart chart = Load(Weather(""), options);
    EXPECT_EQ(chart.PictureWidth(), 500);
    EXPECT_EQ(chart.PictureHeight(), 350);
    // The Y axis must take up a good part of the 350 pixels of height, well beyond its default of
    // 100.
    EXPECT_GT(chart.Line()->Axes(axis_Y)->MagnitudePx(), 150);
    EXPECT_TRUE(chart.LayoutWarnings().empty());
    // The caller's size wins over the document's.
    const LoadedChart sized = Load(R"({"Chart": "CChartPie", "Slices": {"Items": [{"Percent": 50}]},
                                       "Fit": {"Width": 900, "Height": 900}})",
                                   options);
    EXPECT_EQ(sized.PictureWidth(), 500);
    // The pie itself is fitted to the caller's 500 by 350, not just the picture's size: its
    // diameter has to stay well below the height of 350, whatever the document's 900 by 900 would
    // allow.
    EXPECT_LT(sized.Pie()->DiameterPx(), 250);
}

TEST(FitMember, DatesReadFromTheDataGetCalendarSteps) {
    const DataFolder folder;
    const LoadedChart chart = Load(R"({"Chart": "CChartLine",
        "Series": {"Items": [{"DataPoints": {"Csv": "prices.csv", "X": "day", "Y": "close"}}]},
        "Fit": true})",
                                   Options(folder));
    // The format is chosen for each axis from its own data: X holds the days and becomes a date
    // axis, while Y holds the closing prices and stays a number axis.
    EXPECT_TRUE(IsDateFormat(chart.Line()->Axes(axis_X)->DisplayFormat()));
    EXPECT_FALSE(IsDateFormat(chart.Line()->Axes(axis_Y)->DisplayFormat()));
    // Dates written in the document itself must lead to the same choice as dates read from a CSV
    // column.
    const LoadedChart inline_dates = Load(R"({"Chart": "CChartLine",
        "Series": {"Items": [{"DataPoints": [["2024-01-01", 5], ["2024-06-30", 7]]}]}, "Fit": true})",
                                          Options(folder));
    EXPECT_TRUE(IsDateFormat(inline_dates.Line()->Axes(axis_X)->DisplayFormat()));
}

TEST(FitMember, BadFitValuesFailWhereTheyAre) {
    const DataFolder folder;
    struct Case {
        const char* document;
        const char* what;
    };
    // A value of the wrong type is reported at /Fit itself, while a number out of range or an
    // unknown name is reported at the member inside it. The range includes both its ends, so 0 is
    // the first width refused.
    const Case cases[] = {
        {R"({"Chart": "CChartPie", "Fit": "yes"})", "doc.json: /Fit: expected true, false or an object of Fit members, found a string"},
        {R"({"Chart": "CChartPie", "Fit": {"Width": 0}})", "doc.json: /Fit/Width: expected an integer from 1 to 16384, found 0"},
        {R"({"Chart": "CChartPie", "Fit": {"Wide": 300}})", "doc.json: /Fit/Wide: unknown member of Fit (did you mean \"Width\"?)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        try {
            // The error has to come from Load; no markup is asked for here.
            Load(c.document, Options(folder));
            ADD_FAILURE() << "no error";
        } catch (const DocumentError& error) {
            EXPECT_STREQ(error.what(), c.what);
        }
    }
}

TEST(FitMember, LayoutWarningsNameTheMemberWhereTheDocumentSetsIt) {
    const DataFolder folder;
    LoadOptions options = Options(folder);
    // A size without fit only sets the picture's size. The axes keep what the document gives them,
    // so points can end up outside.
    options.width = 640;
    options.height = 400;
    const LoadedChart chart = Load(R"({"Chart": "CChartLine",
  "Axes": {"axis_X": {"MagnitudePx": 300, "Steps": 5, "CaptionFont": {"Name": "DejaVu Sans"}},
           "axis_Y": {"MagnitudePx": 200, "Steps": 5, "MaxValue": 50, "CaptionFont": {"Name": "DejaVu Sans"}}},
  "Series": {"Items": [{"DataPoints": [[10, 20], [20, 80], [30, 90]]}]}})",
                                   options);
    // Of the Y values 20, 80 and 90, two exceed the MaxValue of 50, which gives the "2 of 3" in
    // the text. The X values 10 to 30 lie within that axis's default range of 0 to 100, so they
    // add no second warning.
    const std::vector<Warning> warnings = chart.LayoutWarnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].pointer, "/Axes/axis_Y/MaxValue");
    EXPECT_EQ(warnings[0].line, 3);
    // Lines and columns count from 1, and the column is that of the value 50, not of its name,
    // which starts at column 55.
    EXPECT_EQ(warnings[0].column, 67);
    EXPECT_EQ(warnings[0].text,
              "doc.json: /Axes/axis_Y/MaxValue: warning: 2 of 3 points lie above MaxValue 50 and are cut; raise it, or use "
              "\"Fit\"");
}

// The warnings of a tree laid out once, for its picture and its warnings alike, are those of a
// chart built and laid out for the warnings alone: every kind of finding, on each chart kind.
TEST(FitMember, LayoutWarningsOfTheDrawnTreeAreThoseOfAFreshLayout) {
    const DataFolder folder;
    std::string slices, bars;
    // Makes enough slices and bars to overfill a picture of 640 by 480. The slices add up to 300
    // times 0.3, or 90 percent. The bar values run from 0 to 119 and start over, so that some
    // exceed an axis's default maximum of 100.
    for (int i = 1; i <= 300; ++i) {
        slices += std::string(i > 1 ? ", " : "") + R"({"Caption": "a rather long slice caption )" + std::to_string(i) +
                  R"(", "Percent": 0.3})";
        bars += std::string(i > 1 ? ", " : "") + R"({"Caption": "bar )" + std::to_string(i) + R"(", "Value": )" +
                std::to_string(i % 120) + "}";
    }
    const struct Case {
        const char* name;
        std::string document;
        std::optional<double> width, height;
    } cases[] = {
        {"line: points outside, captions cut", Weather(""), 640, 400},
        {"line: larger than the picture", R"({"Chart": "CChartLine", "Axes": {"axis_X": {"MagnitudePx": 900}},
  "Series": {"Items": [{"DataPoints": [[1, 2], [3, 4]]}]}})", 640, 400},
        {"line: at its own size", Weather(R"("Fit": true,)"), std::nullopt, std::nullopt},
        {"pie: the legend cuts the chart", R"({"Chart": "CChartPie", "Slices": {"Items": [)" + slices + "]}}", 640, 480},
        {"pie: fits", R"({"Chart": "CChartPie", "Fit": true, "Slices": {"Items": [{"Caption": "a", "Percent": 40}]}})", 640, 480},
        {"bar: captions and values cut", R"({"Chart": "CChartSingleBar", "BarAxis": {"Bars": {"Items": [)" + bars + "]}}}",
         640, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadOptions options = Options(folder);
        // Empty for the line chart at its own size; the size then comes from the document's "Fit":
        // true.
        options.width = c.width;
        options.height = c.height;
        const LoadedChart chart = Load(c.document, options);
        const markup::ElementPtr tree = chart.Markup();
        render::RenderOptions picture;
        // The same size must go into this layout as into the chart's own warnings. With another
        // one, different parts would be cut and the two lists could not agree.
        picture.Width = chart.PictureWidth();
        picture.Height = chart.PictureHeight();
        const render::LaidOutTree laid_out(*tree, picture);
        // The first call lays the chart out for itself, while the second takes the tree and the
        // bounds already worked out for drawing.
        const std::vector<Warning> fresh = chart.LayoutWarnings(), drawn = chart.LayoutWarnings(tree, laid_out.Bounds());
        std::vector<std::string> fresh_texts, drawn_texts;
        // Only the texts are compared, in order. Each begins with the document's name and the
        // member's pointer, so a warning put on another member shows up too.
        for (const Warning& w : fresh) fresh_texts.push_back(w.text);
        for (const Warning& w : drawn) drawn_texts.push_back(w.text);
        EXPECT_EQ(drawn_texts, fresh_texts);
        // A layout of another tree is not taken for this one's.
        const markup::ElementPtr other = chart.Markup();
        std::vector<std::string> other_texts;
        // The second tree has the same content but its elements are other objects, so the bounds
        // passed with it do not describe it. The warnings must still come out complete, as from a
        // fresh layout.
        for (const Warning& w : chart.LayoutWarnings(other, laid_out.Bounds())) other_texts.push_back(w.text);
        EXPECT_EQ(other_texts, fresh_texts);
    }
}

}  // namespace
}  // namespace plotwick::document
