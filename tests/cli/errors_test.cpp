// Bad documents and bad usage: one line naming the place, exit code 1 or 2, and no output file
// touched.

#include <cstring>  // std::strlen
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command.hpp"

namespace plotwick::cli::testing {
namespace {

// Both fields point at string literals, which live as long as the program, so the table can hold
// bare pointers. The error is compared by equality, final newline included, so a second line or a
// stray warning also fails the row.
struct Case {
    const char* document;
    const char* error;  // the whole of standard error
};

const Case kBadDocuments[] = {
    {R"([1, 2])", "doc.json: expected a chart document: an object whose first member is \"Chart\"\n"},
    {R"({})", "doc.json: missing \"Chart\": the first member names the chart, CChartPie, CChartLine or CChartSingleBar\n"},
    {R"({"DiameterPx": 3, "Chart": "CChartPie"})", "doc.json: /Chart: \"Chart\" must be the first member\n"},
    {R"({"Chart": "CChartPi"})", "doc.json: /Chart: expected CChartPie, CChartLine or CChartSingleBar (did you mean \"CChartPie\"?)\n"},
    {R"({"Chart": "CChartPie", "Chart": "CChartPie"})", "doc.json: /Chart: \"Chart\" is given twice\n"},
    {R"({"Chart": "CChartPie", "Diameter": 3})", "doc.json: /Diameter: unknown member of CChartPie (did you mean \"DiameterPx\"?)\n"},
    {R"({"Chart": "CChartPie", "Zzzzzz": 3})", "doc.json: /Zzzzzz: unknown member of CChartPie\n"},
    {R"({"Chart": "CChartPie", "DiameterPx": 2.5})", "doc.json: /DiameterPx: expected an integer, found 2.5\n"},
    {R"({"Chart": "CChartPie", "DiameterPx": 2147483648})",
     "doc.json: /DiameterPx: expected an integer from -2147483648 to 2147483647, found 2147483648\n"},
    {R"({"Chart": "CChartPie", "DiameterPx": "3"})", "doc.json: /DiameterPx: expected an integer, found a string\n"},
    {R"({"Chart": "CChartPie", "Doughnut": 1})", "doc.json: /Doughnut: expected true or false, found a number\n"},
    {R"({"Chart": "CChartPie", "Title": {"Caption": "a", "Caption": "b"}})", "doc.json: /Title/Caption: the member is given twice\n"},
    {R"({"Chart": "CChartPie", "Title": {"FontColor": "#12345"}})",
     "doc.json: /Title/FontColor: expected a colour: an integer or \"#RRGGBB\"\n"},
    {R"({"Chart": "CChartPie", "Title": {"Font": {"Size": "big"}}})",
     "doc.json: /Title/Font/Size: expected a number or an ISO 8601 date, found \"big\"\n"},
    {R"({"Chart": "CChartPie", "Slices": {"OtherSlice": {"SetThreshold": [5, "arcunits_Percnt"]}}})",
     "doc.json: /Slices/OtherSlice/SetThreshold/1: expected a member of ArcUnits: arcunits_Degrees, arcunits_Radians or "
     "arcunits_Percent (did you mean \"arcunits_Percent\"?)\n"},
    {R"({"Chart": "CChartPie", "Slices": {"OtherSlice": {"SetThreshold": [5]}}})",
     "doc.json: /Slices/OtherSlice/SetThreshold: expected the arguments [p_Threshold, p_Units]\n"},
    {R"({"Chart": "CChartPie", "Legend": {"Backcolor": {"SetRGBA": [1, 2, 300, 4]}}})",
     "doc.json: /Legend/Backcolor/SetRGBA/2: expected an integer from 0 to 255, found 300\n"},
    {R"({"Chart": "CChartPie", "Slices": {"Items": [{"Percent": 1e39}]}})",
     "doc.json: /Slices/Items/0/Percent: the number is beyond the single-precision range\n"},
    {R"({"Chart": "CChartLine", "Axes": {"axis_Z": {}}})",
     "doc.json: /Axes/axis_Z: unknown member of CChartLine.Axes (did you mean \"axis_X\"?)\n"},
    {R"({"Chart": "CChartLine", "Series": {"Items": [{}, {}, {"DataPoints": [[0, 1], [1, 2], [2, 3], [3, 4], [4, 5], [5, "x"]]}]}})",
     "doc.json: /Series/Items/2/DataPoints/5: expected [x, y]: numbers or ISO 8601 dates\n"},
    {R"({"Chart": "CChartLine", "Series": {"Items": [{"DataPoints": [[0, 1, 2]]}]}})",
     "doc.json: /Series/Items/0/DataPoints/0: expected [x, y]: numbers or ISO 8601 dates\n"},
    {R"({"Chart": "CChartLine", "Series": {"Items": [{"DataPoints": {"Csv": "prices.csv", "X": "day", "Y": "close"}}]}})",
     "prices.csv: line 3, column 3: expected a number or an ISO 8601 date in column \"close\", found \"abc\"\n"},
    {R"({"Chart": "CChartLine", "Series": {"Items": [{"DataPoints": {"Csv": "prices.csv", "X": "day", "Y": "clse"}}]}})",
     "doc.json: /Series/Items/0/DataPoints/Y: no column \"clse\" in prices.csv (did you mean \"close\"?)\n"},
    {R"({"Chart": "CChartLine", "Series": {"Items": [{"DataPoints": {"Csv": "prices.csv", "X": "day", "Y": 2}}]}})",
     "doc.json: /Series/Items/0/DataPoints/Y: prices.csv has 2 columns, numbered from 0\n"},
    {R"({"Chart": "CChartLine", "Series": {"Items": [{"DataPoints": {"Csv": "prices.csv", "X": "day"}}]}})",
     "doc.json: /Series/Items/0/DataPoints: missing \"Y\" in PointRows\n"},
    {R"({"Chart": "CChartLine", "Series": {"Items": [{"DataPoints": {"Csv": "prices.csv", "X": 0, "Y": 1, "Z": 1}}]}})",
     "doc.json: /Series/Items/0/DataPoints/Z: unknown member of PointRows (did you mean \"X\"?)\n"},
    {R"({"Chart": "CChartLine", "Series": {"Items": [{"DataPoints": {"Csv": "missing.csv", "X": 0, "Y": 1}}]}})",
     "doc.json: /Series/Items/0/DataPoints/Csv: missing.csv: cannot open the file: No such file or directory\n"},
    {R"({"Chart": "CChartPie", "Slices": {"Items": {"Csv": "prices.csv", "Percent": 1, "Share": 1}}})",
     "doc.json: /Slices/Items: give exactly one of Percent, Degrees, Radians or Share\n"},
    {R"({"Chart": "CChartPie", "Slices": {"Items": {"Csv": "signed.csv", "Share": "v"}}})",
     "signed.csv: line 3, column 1: a share cannot be negative\n"},
    {R"({"Chart": "CChartPie", "Slices": {"Items": {"Csv": "zeros.csv", "Share": "v"}}})",
     "doc.json: /Slices/Items/Share: the shares in zeros.csv add up to 0\n"},
    {R"({"Chart": "CChartSingleBar", "StepCaptions": {"axis_Y": ["a", 1]}})",
     "doc.json: /StepCaptions/axis_Y/1: expected a string, found a number\n"},
    {R"({"Chart": "CChartSingleBar", "BarAxis": {"Bars": {"Items": [{"Value": "2024-02-30"}]}}})",
     "doc.json: /BarAxis/Bars/Items/0/Value: expected a number or an ISO 8601 date, found \"2024-02-30\"\n"},
    {R"({"Chart": "CChartPie", "Slices": {"Items": [{}]}, "Title": {"Backcolor": {"TransparencyPercent": 150}}})",
     "doc.json: /Title/Backcolor/TransparencyPercent: run-time error 5: Invalid procedure call or argument (while building "
     "the chart: a transparency is from 0 to 100)\n"},
    {R"({"Chart": "CChartPie"})",
     "doc.json: /Slices/Items: run-time error 91: Object variable or With block variable not set (while building the "
     "chart: a pie chart needs a slice)\n"},
    {R"({"Chart": "CChartLine", "Series": {"Items": [{"DataPoints": [[1e300, 1]]}]}})",
     "doc.json: run-time error 6: Overflow (while building the chart)\n"},
    {"{\"Chart\": \"CChartPie\",\n  \"DiameterPx\": tru}",
     "doc.json: line 2, column 20: syntax error while parsing value - invalid literal; last read: '\"DiameterPx\": tru}'\n"},
    {R"({"Chart": "CChartPie" )",
     "doc.json: line 1, column 23: syntax error while parsing object - unexpected end of input; expected '}'\n"},
    {R"({"Chart": "CChartPie", "DiameterPx": 1e400})", "doc.json: line 1, column 42: number overflow parsing '1e400'\n"},
    {R"({"Chart": "CChartPie", "Title": {"Caption": "a\u0000b"}})",
     "doc.json: /Title/Caption: the text holds a control character, which XAML cannot hold\n"},
    {R"({"Chart": "CChartPie", "Title": {"Caption": "a\uFFFEb"}})",
     "doc.json: /Title/Caption: the text holds U+FFFE or U+FFFF, which XAML cannot hold\n"},
    {R"({"Chart": "CChartSingleBar", "BarAxis": {"Bars": {"Items": {"Csv": "latin1.csv", "Value": 1, "Caption": 0}}}})",
     "latin1.csv: line 3, column 1: the text is not valid UTF-8\n"},
    {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
     "doc.json: line 1, column 65: nested deeper than 64 levels\n"},
};

// The CSV files are written once and shared by the rows that name them, while doc.json is
// overwritten for each row. missing.csv is deliberately not created, because one row expects the
// failure to open it.
TEST(ErrorsTest, BadDocumentsFailWithOneLineNamingThePlace) {
    TempDir dir;
    dir.Write("prices.csv", "day,close\n0,1\n1,abc\n");
    dir.Write("signed.csv", "v\n1\n-1\n");
    // Each 0 is acceptable as a share on its own; only the total is refused. That is why the
    // expected message points at the document's Share member and not at a line of this file.
    dir.Write("zeros.csv", "v\n0\n0\n");
    // The byte F6 is o with diaeresis in Latin-1 and cannot occur in UTF-8. The escape ends by
    // itself because the l after it is not a hexadecimal digit; a letter from a to f there would
    // be read as part of it.
    dir.Write("latin1.csv", "name,v\nok,1\nK\xF6ln,2\n");
    for (const Case& c : kBadDocuments) {
        SCOPED_TRACE(c.document);
        dir.Write("doc.json", c.document);
        // The document is passed by its bare name, so the expected messages can say doc.json
        // without the temporary folder's path, which would differ between runs.
        const Outcome outcome = RunPlotwick({"check", "doc.json"}, dir.Path());
        EXPECT_EQ(outcome.exit_code, 1);
        EXPECT_EQ(outcome.err, c.error);
        EXPECT_EQ(outcome.out, "");
    }
}

TEST(ErrorsTest, BadUsageExitsWithTwo) {
    // The arguments are a vector because rows differ in length, down to the empty list that runs
    // the command with no subcommand at all.
    struct UsageCase {
        std::vector<std::string> args;
        const char* error;  // the first line of standard error
    };
    // The numeric rows lie on both sides of the range: -5 and 0 below it, 16385 just above the
    // last value allowed. nan needs its own row because every ordered comparison with it is false,
    // so a test that only asks whether the value is too small or too large would let it through.
    // The bad width given to check shows that the option is validated there too, although check
    // writes no picture.
    const UsageCase cases[] = {
        {{}, "A subcommand is required"},
        {{"render", "good.json"}, "--output is required"},
        {{"render", "good.json", "-o", "x.gif"},
         "plotwick: cannot tell the format of \"x.gif\" from its extension: give --format xaml, svg, png or pdf"},
        {{"render", "good.json", "-o", "-"}, "plotwick: give --format xaml, svg, png or pdf to write to standard output"},
        {{"render", "good.json", "-o", "x.png", "--width", "-5"}, "plotwick: --width: expected a number of pixels above 0 and at most 16384, found \"-5\""},
        {{"render", "good.json", "-o", "x.png", "--scale", "0"}, "plotwick: --scale: expected a number above 0 and at most 16384, found \"0\""},
        {{"render", "good.json", "-o", "x.png", "--background", "red"},
         "plotwick: --background: expected #RRGGBB, #AARRGGBB or transparent, found \"red\""},
        {{"render", "good.json", "-o", "x.png", "--format", "gif"}, "plotwick: --format: expected xaml, svg, png or pdf, found \"gif\""},
        // A bound is named, not the 309 digits of the value.
        {{"render", "good.json", "-o", "x.png", "--width", "1e308"},
         "plotwick: --width: expected a number of pixels above 0 and at most 16384, found \"1e308\""},
        {{"render", "good.json", "-o", "x.png", "--height", "nan"},
         "plotwick: --height: expected a number of pixels above 0 and at most 16384, found \"nan\""},
        {{"render", "good.json", "-o", "x.png", "--scale", "1e300"}, "plotwick: --scale: expected a number above 0 and at most 16384, found \"1e300\""},
        {{"check", "good.json", "--width", "16385"}, "plotwick: --width: expected a number of pixels above 0 and at most 16384, found \"16385\""},
        {{"rendr", "good.json", "-o", "x.png"}, "plotwick: unknown subcommand \"rendr\": expected render, xaml, check, plot, schema or serve"},
    };
    TempDir dir;
    // The document is a valid one-slice pie, so a failing row can only be failing on its
    // arguments. That keeps exit code 2, for usage, apart from the 1 that a bad document gives.
    dir.Write("good.json", R"({"Chart": "CChartPie", "Slices": {"Items": [{"Percent": 100}]}})");
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(c.error);
        const Outcome outcome = RunPlotwick(c.args, dir.Path());
        EXPECT_EQ(outcome.exit_code, 2);
        // Only the text before the first newline is compared, so more lines may follow the
        // message. If there is no newline, find returns npos and substr yields the whole text, so
        // the comparison still works.
        EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n')), c.error);
        // Arguments have to be refused before the output is opened, or a mistyped option would
        // leave an empty or partial x.png behind.
        EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
    }
}

// check does all that render does but writing: a document that render refuses, check refuses
// with the same line, layout and drawing included.
TEST(ErrorsTest, CheckRefusesWhatRenderRefuses) {
    // This hides the Case at namespace scope within the test. It adds options that go to both
    // commands, so that check judges the picture under the same format and scale as render.
    struct Case {
        const char* document;
        std::vector<std::string> options;
        const char* error;  // the line, or its start where the numbers depend on the fonts
    };
    // These documents are well formed and pass the loader; they fail only when the chart is laid
    // out or drawn. In the last row a pie of 200 px at scale 100 is 20000 px across before the
    // rest of the chart is added. The order matters, because the end of the test picks that row by
    // its index.
    const Case cases[] = {
        {R"({"Chart": "CChartPie", "DiameterPx": -5, "Slices": {"Items": [{"Percent": 100}]}})", {},
         "doc.json: cannot draw the chart: Border/Border[0]/StackPanel[0]/Grid[1]/Canvas[1]: Width is negative (-5)\n"},
        {R"({"Chart": "CChartPie", "Title": {"Caption": "t", "Font": {"Size": 0}}, "Slices": {"Items": [{"Percent": 100}]}})", {},
         "doc.json: cannot draw the chart: Border/Border[0]/StackPanel[0]/Border[0]/TextBlock[0]: FontSize must be more than 0 "
         "and at most 35791 px, not 0.000000\n"},
        {R"({"Chart": "CChartPie", "DiameterPx": 20000, "Slices": {"Items": [{"Percent": 100}]}})", {},
         "doc.json: cannot draw the chart: the picture would be 2"},
        // At the scale asked for: the same chart fits at 1, not at 100.
        {R"({"Chart": "CChartPie", "DiameterPx": 200, "Slices": {"Items": [{"Percent": 100}]}})", {"--format", "png", "--scale", "100"},
         "doc.json: cannot draw the chart: the picture would be 3"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        dir.Write("doc.json", c.document);
        // Only render is given an output. Where a row has no options, render takes its format from
        // the .png extension.
        std::vector<std::string> check = {"check", "doc.json"}, render = {"render", "doc.json", "-o", "out.png"};
        check.insert(check.end(), c.options.begin(), c.options.end());
        render.insert(render.end(), c.options.begin(), c.options.end());
        const Outcome checked = RunPlotwick(check, dir.Path());
        const Outcome rendered = RunPlotwick(render, dir.Path());
        EXPECT_EQ(checked.exit_code, 1);
        // The comparison covers as many characters as the expected text has, so one check serves
        // both whole lines and openings. If the actual message is shorter, substr returns what
        // there is and the comparison fails.
        EXPECT_EQ(checked.err.substr(0, std::strlen(c.error)), c.error);
        EXPECT_EQ(checked.out, "");
        EXPECT_EQ(rendered.exit_code, 1);
        // Here the messages are compared in full, so the font-dependent numbers that the table
        // leaves out must still agree between the two commands.
        EXPECT_EQ(rendered.err, checked.err);
        EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
    }
    // The passing twin of the last: at scale 10 the picture fits.
    dir.Write("doc.json", cases[3].document);
    // doc.json now holds the fourth row's document, and only the scale differs from the refused
    // run: the pie is 2000 px across instead of 20000. This shows that the scale caused the
    // refusal, not the document.
    const Outcome fits = RunPlotwick({"check", "doc.json", "--format", "png", "--scale", "10"}, dir.Path());
    EXPECT_EQ(fits.exit_code, 0) << fits.err;
    EXPECT_EQ(fits.out, "doc.json: ok\n");
}

// The loader's warnings: one line each on standard error, in every command that loads, never
// failing the run; --quiet leaves them out.
TEST(ErrorsTest, WarningsAreLinesOnStandardErrorThatNeverFailARun) {
    TempDir dir;
    // An axis whose captions have room: the loader's warning is the only one.
    dir.Write("doc.json", R"({"Chart": "CChartSingleBar", "DataBorders": {"border_Right": {"Color": 255}},
        "ValueAxis": {"MagnitudePx": 200, "Steps": 5}, "BarAxis": {"Bars": {"Items": [{"Value": 3}]}}})");
    // The text is compared as the whole of standard error, so it must come out exactly once per
    // run, even in commands that go on to build and draw the chart.
    const std::string warning =
        "doc.json: /DataBorders/border_Right/Color: warning: has no effect on a bar chart (the bar chart draws every side in "
        "the colour of border_Left)\n";
    // The two render runs take different routes to their output: the first names a file and gets
    // its format from the extension, the second names a folder by its trailing slash and so has to
    // state the format.
    const std::vector<std::vector<std::string>> commands = {
        {"check", "doc.json"}, {"xaml", "doc.json", "-o", "out.xaml"}, {"render", "doc.json", "-o", "out.svg"},
        {"render", "doc.json", "-o", "folder/", "--format", "png"}};
    for (const auto& args : commands) {
        // The first and last arguments together tell all four runs apart; the subcommand alone
        // would not, since render occurs twice.
        SCOPED_TRACE(args.front() + " " + args.back());
        const Outcome loud = RunPlotwick(args, dir.Path());
        EXPECT_EQ(loud.exit_code, 0);
        EXPECT_EQ(loud.err, warning);
        std::vector<std::string> quiet_args = args;
        quiet_args.push_back("--quiet");
        // The quiet run writes to the same target as the loud one, so it also shows that an output
        // left by an earlier run is no obstacle.
        const Outcome quiet = RunPlotwick(quiet_args, dir.Path());
        EXPECT_EQ(quiet.exit_code, 0);
        EXPECT_EQ(quiet.err, "");
        // Leaving out the warnings must not change standard output, where check reports its
        // result.
        EXPECT_EQ(quiet.out, loud.out);
    }
}

// Every other listing of the folder must show only what the test wrote: no temporary file left.
std::vector<std::string> Listing(const std::filesystem::path& folder) {
    // Only names directly inside the folder are collected, without sizes or contents. A caller
    // that cares about a file's contents has to read it separately.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // directory_iterator gives entries in no specified order, so two listings of an unchanged
    // folder could compare unequal without the sort.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ErrorsTest, AFailedRunLeavesTheExistingOutputUntouched) {
    TempDir dir;
    // This document parses and has the slice that a pie needs; it is the transparency of 150 that
    // fails, while the chart is being built. The run therefore gets past reading its input before
    // it stops.
    dir.Write("bad.json", R"({"Chart": "CChartPie", "Slices": {"Items": [{}]}, "Title": {"Backcolor": {"TransparencyPercent": 150}}})");
    dir.Write("good.json", R"({"Chart": "CChartPie", "Slices": {"Items": [{"Percent": 100}]}})");
    const std::vector<std::string> outputs = {"chart.xaml", "chart.svg", "chart.png", "chart.pdf"};
    for (const std::string& output : outputs) {
        SCOPED_TRACE(output);
        // The placeholder is not a valid picture in any of the formats, so even a partial write or
        // a truncation would show when the file is read back.
        dir.Write(output, "the previous picture");
        // The listing is taken after the placeholder is written, so it already includes the
        // output. A later difference can then only be a file that the run added or removed.
        const auto before = Listing(dir.Path());
        const Outcome outcome = RunPlotwick({"render", "bad.json", "-o", output}, dir.Path());
        EXPECT_EQ(outcome.exit_code, 1);
        EXPECT_EQ(ReadFile(dir / output), "the previous picture");
        EXPECT_EQ(Listing(dir.Path()), before);
    }
    // Its passing twin replaces the file, and leaves nothing else behind either.
    const auto before = Listing(dir.Path());
    const Outcome outcome = RunPlotwick({"render", "good.json", "-o", "chart.xaml"}, dir.Path());
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
    // rfind with position 0 can match only at the start of the text, so this tests for a prefix
    // without searching the whole file.
    EXPECT_EQ(ReadFile(dir / "chart.xaml").rfind("<Border", 0), 0u);
    // chart.xaml was already there from the loop, so a successful replacement leaves the set of
    // names the same.
    EXPECT_EQ(Listing(dir.Path()), before);
}

// The parent folders do not exist, and the command reports that instead of creating them. The
// arguments themselves are in order, so the exit code is 1 and not the 2 of bad usage.
TEST(ErrorsTest, AnUnwritableTargetFailsWithoutLeavingAFile) {
    TempDir dir;
    dir.Write("good.json", R"({"Chart": "CChartPie", "Slices": {"Items": [{"Percent": 100}]}})");
    const Outcome outcome = RunPlotwick({"render", "good.json", "-o", "no/such/folder/chart.xaml"}, dir.Path());
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(outcome.err, "no/such/folder/chart.xaml: cannot write the file: No such file or directory\n");
}

// Whatever the input, the command ends with a message and exit code 1, never a crash: every
// prefix of a good document, and the document with each structural character dropped.
TEST(ErrorsTest, NeverCrashesOnDamagedDocuments) {
    // The document mixes nested objects, arrays, numbers, a date, strings and a boolean, so that
    // cutting or dropping characters breaks the input in many different states of the parser.
    const std::string good =
        R"({"Chart": "CChartLine", "Axes": {"axis_X": {"MaxValue": 4, "Steps": 2}}, "StepCaptions": {"axis_X": ["a"]},)"
        R"( "Series": {"Items": [{"Caption": "s", "DataPoints": [[0, 1], ["2024-01-01", 2]]}]}, "DataBorders": {"border_Top": {"Visible": true}}})";
    std::vector<std::string> damaged;
    // The lengths run 0, 7, 14 and so on, so the empty input is tried first. They stay below the
    // full size, so the undamaged document is not among them.
    for (std::size_t length = 0; length < good.size(); length += 7) damaged.push_back(good.substr(0, length));
    // Each entry lacks exactly one character. For the last brace, i + 1 equals the size, which
    // substr accepts and answers with an empty string.
    for (std::size_t i = 0; i < good.size(); ++i)
        if (std::string_view("{}[],:\"").find(good[i]) != std::string_view::npos) damaged.push_back(good.substr(0, i) + good.substr(i + 1));
    TempDir dir;
    for (const std::string& document : damaged) {
        SCOPED_TRACE(document);
        // The document goes in through standard input, which the dash selects, so no file is
        // written per case and the messages name <stdin> as the source.
        const Outcome outcome = RunPlotwick({"check", "-"}, dir.Path(), &document);
        // Exit code 0 is allowed because damaged text may still be a valid document. What this
        // rules out is any other code, such as the 2 of bad usage.
        EXPECT_TRUE(outcome.exit_code == 0 || outcome.exit_code == 1) << outcome.exit_code;
        if (outcome.exit_code == 1) {
            EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
            EXPECT_EQ(outcome.err.rfind("<stdin>: ", 0), 0u) << outcome.err;
        }
    }
}

TEST(ErrorsTest, RejectsXamlNestedTooDeep) {
    TempDir dir;
    std::string xaml;
    for (int i = 0; i < 300; ++i) xaml += "<Border>";
    for (int i = 0; i < 300; ++i) xaml += "</Border>";
    dir.Write("deep.xaml", xaml);
    const Outcome outcome = RunPlotwick({"check", "deep.xaml"}, dir.Path());
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(outcome.err, "deep.xaml: line 1, column 2050: elements nested deeper than 256\n");
}

}  // namespace
}  // namespace plotwick::cli::testing

namespace plotwick::cli::testing {
namespace {

// A document past a limit fails with the limit's message; the last count under it passes.
TEST(LimitsTest, RefusesDocumentsBeyondTheLimits) {
    TempDir dir;
    // The header line is not a data row, so at_limit.csv holds exactly 100000 slices and
    // over_limit.csv one more.
    std::string rows = "name,v\n";
    for (int i = 0; i < 100'000; ++i) rows += "r,1\n";
    dir.Write("at_limit.csv", rows);
    dir.Write("over_limit.csv", rows + "r,1\n");
    // The document is a std::string here because the series rows are put together at run time; a
    // pointer into such a temporary would dangle.
    struct Case {
        std::string document;
        const char* error;  // empty: the document passes
    };
    // The text starts with one empty series and the loop adds 999, which makes 1000. It is left
    // unclosed so that a row can either close it or add one more first; that extra series has
    // index 1000, counted from 0, as the message says.
    std::string series = R"({"Chart": "CChartLine", "Series": {"Items": [{})";
    for (int i = 1; i < 1'000; ++i) series += ", {}";
    const Case cases[] = {
        {R"({"Chart": "CChartPie", "Slices": {"Items": {"Csv": "at_limit.csv", "Share": "v"}}})", ""},
        {R"({"Chart": "CChartPie", "Slices": {"Items": {"Csv": "over_limit.csv", "Share": "v"}}})",
         "doc.json: /Slices/Items: more than 100000 slices\n"},
        {R"({"Chart": "CChartSingleBar", "BarAxis": {"Bars": {"Items": {"Csv": "over_limit.csv", "Value": "v"}}}})",
         "doc.json: /BarAxis/Bars/Items: more than 100000 bars\n"},
        {series + "]}}", ""},
        {series + ", {}]}}", "doc.json: /Series/Items/1000: more than 1000 series\n"},
    };
    for (const Case& c : cases) {
        // The trace shows the expected error and not the document, since the series documents run
        // to thousands of characters.
        SCOPED_TRACE(c.error);
        dir.Write("doc.json", c.document);
        // The loader's limits, with the tree built but not drawn: a legend of 100000 slices is
        // taller than any picture may be, which check (drawing) would report.
        const Outcome outcome = RunPlotwick({"xaml", "doc.json", "-o", "/dev/null"}, dir.Path());
        // An empty error string starts with its terminator, which is 0, so the row expects
        // success; any other text expects exit code 1.
        EXPECT_EQ(outcome.exit_code, *c.error ? 1 : 0);
        EXPECT_EQ(outcome.err, c.error);
    }

    // The document itself: 64 MiB and a byte more.
    std::string big = R"({"Chart": "CChartPie", "Title": {"Caption": ")";
    // The fill brings the text to 67108863 bytes, one short of 64 MiB, and the three closing
    // characters take it over the limit. The result is still well-formed JSON, so the refusal is
    // about size and not syntax.
    big += std::string((std::size_t{64} << 20) - big.size() - 1, 'x') + "\"}}";
    dir.Write("big.json", big);
    const Outcome outcome = RunPlotwick({"check", "big.json"}, dir.Path());
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(outcome.err, "big.json: the document is larger than 64 MiB\n");
}

}  // namespace
}  // namespace plotwick::cli::testing
