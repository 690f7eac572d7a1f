// Pictures through the command: the formats, the accessible title and description, standard
// output, and the slot options.

#include <cstdlib>  // std::system
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "command.hpp"

namespace plotwick::cli::testing {
namespace {

// Runs the plotwick command on small chart documents and checks the pictures it writes by their
// leading bytes, their SVG text or the pixel size in a PNG header. The fixture writes this bar
// chart into its own folder before a test, and that folder is passed to RunPlotwick, so plain
// names such as bars.json resolve there. Most tests require exit code 0 before they look at the
// output, so that a failed run shows its error text. The tests below rely on this chart's
// ampersand and on its values 3, -2.5 and 8.
constexpr const char* kBars = R"({"Chart": "CChartSingleBar", "Title": {"Caption": "Sales & costs"},
    "BarAxis": {"Bars": {"Items": [{"Value": 3, "Caption": "Q1"}, {"Value": -2.5, "Caption": "Q2"}, {"Value": 8}]}}})";

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip raised in SetUp returns from it at once and keeps the test body from running, so
        // no test here needs its own check for the renderer.
        if (!PLOTWICK_HAVE_RENDER) GTEST_SKIP() << "built without the renderer";
        dir_.Write("bars.json", kBars);
    }
    TempDir dir_;
};

TEST_F(RenderTest, WritesEachFormatFromTheExtensionOrTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* file;
        const char* starts_with;
    };
    // The upper-case name shows that the extension's case does not matter, and "picture" has no
    // extension, so only --format can decide. In "\x89PNG" the escape ends at P because P is no
    // hex digit; a letter from A to F there would be read as part of it.
    const Case cases[] = {
        {{"-o", "out.svg"}, "out.svg", "<svg"},
        {{"-o", "out.png"}, "out.png", "\x89PNG"},
        {{"-o", "out.pdf"}, "out.pdf", "%PDF"},
        {{"-o", "out.xaml"}, "out.xaml", "<Border"},
        {{"-o", "OUT.SVG"}, "OUT.SVG", "<svg"},
        {{"-o", "picture", "--format", "png"}, "picture", "\x89PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> args = {"render", "bars.json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome outcome = RunPlotwick(args, dir_.Path());
        ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
        // With start position 0, rfind can match only at the very beginning: the result is 0 for a
        // file that starts with the text and npos otherwise.
        EXPECT_EQ(ReadFile(dir_ / c.file).rfind(c.starts_with, 0), 0u);
    }
}

// Regression: a command started by a relative path looked for its cairo module under the
// install prefix instead of beside itself, and could draw no PNG.
TEST_F(RenderTest, DrawsAPngWhenStartedByARelativePath) {
    const std::filesystem::path command(PLOTWICK_COMMAND);
    // The shell moves into the command's own folder, so the chart, the picture and the error text
    // are named by their paths in the test's folder. The "./" makes the shell start this file
    // instead of searching PATH.
    const std::string line = "cd " + ShellQuote(command.parent_path().string()) + " && ./" +
                             ShellQuote(command.filename().string()) + " render " + ShellQuote((dir_ / "bars.json").string()) +
                             " -o " + ShellQuote((dir_ / "relative.png").string()) + " 2>" + ShellQuote((dir_ / "err").string());
    EXPECT_EQ(std::system(line.c_str()), 0) << ReadFile(dir_ / "err");
    EXPECT_EQ(ReadFile(dir_ / "relative.png").rfind("\x89PNG", 0), 0u);
}

TEST_F(RenderTest, GivesTheSvgTheChartsTitleAndASummary) {
    // The target "-" has no extension to take a format from, so --format is needed here.
    const Outcome outcome = RunPlotwick({"render", "bars.json", "-o", "-", "--format", "svg"}, dir_.Path());
    ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("<title>Sales &amp; costs</title>"), std::string::npos);
    EXPECT_NE(outcome.out.find("<desc>Bar chart of 3 bars, values from -2.5 to 8.</desc>"), std::string::npos);

    struct Case {
        const char* document;
        const char* description;
    };
    // Degrees count as a share of 360: 270 is 75 %, and 120 is 33.33 %. East and West, 5 % and 4
    // %, lie under the threshold of 10 and merge into Rest with 9 %. Ranges span all series
    // together, so Y runs from -1 in the first to 7 in the second. A date at midnight is written
    // without a time.
    const Case cases[] = {
        {R"({"Chart": "CChartPie", "Slices": {"Items": [{"Percent": 25}, {"Degrees": 270}]}})",
         "Pie chart of 2 slices: Slice 1 25 %, Slice 2 75 %."},
        // What the picture shows: the slices after combining, values rounded.
        {R"({"Chart": "CChartPie", "Slices": {"OtherSlice": {"Enabled": true, "SetThreshold": [10, "arcunits_Percent"],
             "MinimumNonCombinedSlices": 1, "Caption": "Rest"},
             "Items": [{"Caption": "North", "Degrees": 120}, {"Caption": "East", "Percent": 5}, {"Caption": "West", "Percent": 4}]}})",
         "Pie chart of 2 slices: North 33.33 %, Rest 9 %."},
        {R"({"Chart": "CChartLine", "Series": {"Items": [{"DataPoints": [[0, 5], [10, -1]]}, {"DataPoints": [[3, 7]]}]}})",
         "Line chart of 2 series with 3 points, X from 0 to 10, Y from -1 to 7."},
        // Dates as dates.
        {R"({"Chart": "CChartLine", "Series": {"Items": [{"DataPoints": [["2024-01-31", 0.123456], ["2024-03-01T12:00", 2]]}]}})",
         "Line chart of 1 series with 2 points, X from 2024-01-31 to 2024-03-01 12:00, Y from 0.1235 to 2."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        dir_.Write("chart.json", c.document);
        const Outcome svg = RunPlotwick({"render", "chart.json", "-o", "-", "--format", "svg"}, dir_.Path());
        ASSERT_EQ(svg.exit_code, 0) << svg.err;
        EXPECT_NE(svg.out.find(std::string("<desc>") + c.description + "</desc>"), std::string::npos) << svg.out.substr(0, 400);
    }
}

// The slot options reach the renderer: the same chart in a 640 x 480 slot and at its own size.
TEST_F(RenderTest, LaysTheChartOutInTheSlotGiven) {
    const Outcome own = RunPlotwick({"render", "bars.json", "-o", "own.svg"}, dir_.Path());
    const Outcome slot = RunPlotwick({"render", "bars.json", "-o", "slot.svg", "--width", "640", "--height", "480",
                                      "--background", "#FFFFFF"}, dir_.Path());
    ASSERT_EQ(own.exit_code, 0) << own.err;
    ASSERT_EQ(slot.exit_code, 0) << slot.err;
    const std::string svg = ReadFile(dir_ / "slot.svg");
    EXPECT_NE(svg.find("width=\"640\" height=\"480\""), std::string::npos) << svg.substr(0, 200);
    // Only the first 200 characters are compared, where the svg element states its size, so the
    // two pictures must differ there and not just further down.
    EXPECT_NE(ReadFile(dir_ / "own.svg").substr(0, 200), svg.substr(0, 200));
}

// --scale multiplies the device pixels of a PNG, and the PNG only.
TEST_F(RenderTest, ScalesThePng) {
    const auto width = [](const std::string& png) {
        // A PNG holds its width big-endian in bytes 16 to 19. Only the low two are read, enough up
        // to 65535: 300 is 1 * 256 + 44. The casts keep bytes above 127 from turning negative, and
        // a text too short to hold the width gives 0.
        return png.size() > 20 ? (static_cast<unsigned char>(png[18]) << 8) | static_cast<unsigned char>(png[19]) : 0;
    };
    ASSERT_EQ(RunPlotwick({"render", "bars.json", "-o", "one.png", "--width", "300", "--height", "200"}, dir_.Path()).exit_code, 0);
    ASSERT_EQ(RunPlotwick({"render", "bars.json", "-o", "two.png", "--width", "300", "--height", "200", "--scale", "2"},
                          dir_.Path()).exit_code, 0);
    EXPECT_EQ(width(ReadFile(dir_ / "one.png")), 300);
    EXPECT_EQ(width(ReadFile(dir_ / "two.png")), 600);
}

TEST_F(RenderTest, RendersAXamlFileAsTheSameChart) {
    ASSERT_EQ(RunPlotwick({"xaml", "bars.json", "-o", "bars.xaml"}, dir_.Path()).exit_code, 0);
    const Outcome from_json = RunPlotwick({"render", "bars.json", "-o", "a.png"}, dir_.Path());
    const Outcome from_xaml = RunPlotwick({"render", "bars.xaml", "-o", "b.png"}, dir_.Path());
    ASSERT_EQ(from_json.exit_code, 0) << from_json.err;
    ASSERT_EQ(from_xaml.exit_code, 0) << from_xaml.err;
    // The PNGs must match byte for byte, so anything the XAML text lost that changes a pixel fails
    // here.
    EXPECT_EQ(ReadFile(dir_ / "a.png"), ReadFile(dir_ / "b.png"));
}

}  // namespace
}  // namespace plotwick::cli::testing
