// The command's fitting: --fit, a document's "Fit", the layout's warnings with their exact lines
// (and --quiet), and plotwick plot, which writes a fitted document of a CSV file and draws it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/command.hpp"

namespace plotwick::cli::testing {
namespace {

// The PNG's width and height, from its header.
std::pair<int, int> PngSize(const std::string& png) {
    // The cast to unsigned char matters where char is signed: a width of 500 is stored as 0, 0, 1,
    // 244, and 244 read as a signed char would be -12, whose sign bits would swamp the bytes above
    // it. at() throws on a file shorter than the header, so an empty picture fails the test
    // instead of being read past its end.
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(png.at(i)); };
    // Both numbers are big-endian and follow the 8-byte signature and the first chunk's length and
    // type, hence offsets 16 and 20. Shifts bind tighter than |, so 500 comes out as 1 << 8 | 244.
    return {at(16) << 24 | at(17) << 16 | at(18) << 8 | at(19), at(20) << 24 | at(21) << 16 | at(22) << 8 | at(23)};
}

// Of the Y values 20, 80 and 90, two exceed the MaxValue of 50, which gives the "2 of 3 points" in
// the expected warning. Both lengths and the font are set because the chart size expected below,
// 473 x 324 px, includes the captions and the legend around the 300 x 200 px plot.
constexpr const char* kOutsideAxes = R"({"Chart": "CChartLine",
  "Axes": {"axis_X": {"MagnitudePx": 300, "Steps": 5, "CaptionFont": {"Name": "DejaVu Sans"}},
           "axis_Y": {"MagnitudePx": 200, "Steps": 5, "MaxValue": 50, "CaptionFont": {"Name": "DejaVu Sans"}}},
  "Legend": {"Font": {"Name": "DejaVu Sans"}},
  "Series": {"Items": [{"DataPoints": [[10, 20], [20, 80], [30, 90]]}]}}
)";

TEST(FitCommand, CheckAndRenderPrintTheLayoutsWarningsUnlessQuiet) {
    const TempDir dir;
    dir.Write("chart.json", kOutsideAxes);
    // The same points on axes the document leaves open: Fit may choose them.
    dir.Write("open.json", R"({"Chart": "CChartLine", "Axes": {"axis_X": {"CaptionFont": {"Name": "DejaVu Sans"}}},
      "Series": {"Items": [{"DataPoints": [[10, 20], [20, 80], [30, 190]]}]}})");
    const std::string warning =
        "chart.json: /Axes/axis_Y/MaxValue: warning: 2 of 3 points lie above MaxValue 50 and are cut; raise it, or use "
        "\"Fit\"\n";
    // The rows share one folder, so a picture that one row renders is still there after the loop.
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"check", "chart.json"}, warning},
        {{"render", "chart.json", "-o", "chart.svg"}, warning},
        {{"check", "chart.json", "--quiet"}, ""},
        {{"render", "chart.json", "-o", "chart.svg", "-q"}, ""},
        // Fitted, the axes cover the points and the chart fills the picture; what the document
        // sets stands, and still shows badly.
        {{"check", "open.json", "--fit"}, ""},
        {{"render", "open.json", "-o", "chart.png", "--fit", "--width", "500", "--height", "300"}, ""},
        {{"check", "chart.json", "--fit"}, warning},
        // In a smaller picture than the chart: what the picture cuts, and the points.
        {{"check", "chart.json", "--width", "300", "--height", "200"},
         warning + "chart.json: /Axes/axis_X/MagnitudePx: warning: the chart is 473 x 324 px, larger than the 300 x 200 px "
                   "picture: the legend, the plot area, the X axis's captions and the Y axis's captions are cut; make it "
                   "smaller, or use \"Fit\"\n"},
    };
    for (const Case& c : cases) {
        // The last argument tells apart rows that run the same subcommand on the same file, such
        // as "check chart.json --quiet". Each row needs at least two arguments for this label.
        SCOPED_TRACE(c.args.front() + " " + c.args[1] + " " + c.args.back());
        const Outcome outcome = RunPlotwick(c.args, dir.Path());
        // A warning is not a failure: the command exits with 0 whether or not it prints any.
        EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
        // The whole of standard error is compared, so an extra warning or a different order fails
        // as well.
        EXPECT_EQ(outcome.err, c.err);
    }
    // Only the --fit row writes chart.png, the other renders go to chart.svg, so this size is that
    // row's --width and --height.
    EXPECT_EQ(PngSize(ReadFile(dir / "chart.png")), std::make_pair(500, 300));
}

TEST(FitCommand, ADocumentsFitSizeIsThePictures) {
    const TempDir dir;
    // No row passes --fit here: the document's own "Fit" is enough to set the picture's size.
    dir.Write("pie.json", R"({"Chart": "CChartPie", "Fit": {"Width": 700, "Height": 300},
      "Slices": {"Items": [{"Caption": "A", "Percent": 60}, {"Caption": "B", "Percent": 40}]}})");
    struct Case {
        std::vector<std::string> args;
        std::pair<int, int> size;
    };
    // An option replaces just its own side: with --width 500 the height stays the document's 300.
    const Case cases[] = {
        {{"render", "pie.json", "-o", "pie.png"}, {700, 300}},
        {{"render", "pie.json", "-o", "pie.png", "--width", "500"}, {500, 300}},
    };
    for (const Case& c : cases) {
        const Outcome outcome = RunPlotwick(c.args, dir.Path());
        EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        // Both rows write pie.png, so it has to be read inside the loop, before the next run
        // replaces it.
        EXPECT_EQ(PngSize(ReadFile(dir / "pie.png")), c.size);
    }
}

TEST(FitCommand, PlotWritesAFittedDocumentOfTheCsvFile) {
    const TempDir dir;
    // The first column is text and two numeric ones follow, so the rows without --value show that
    // revenue, the first numeric column, is the default.
    dir.Write("sales.csv", "quarter,revenue,units\nQ1,1245000,12\nQ2,1870500,19\nQ3,1530250,15\n");
    // The note column is text and must not become a series. Its quoted "a, b" holds a comma that
    // must not split the cell.
    dir.Write("prices.csv", "date,open,close,note\n2024-01-02,100.5,101,\"a, b\"\n2024-01-03,101,100.2,c\n");
    const Outcome document = RunPlotwick({"plot", "line", "prices.csv", "--document"}, dir.Path());
    EXPECT_EQ(document.exit_code, 0) << document.err;
    // The text is compared whole, so member order and indentation count too. The title is the
    // file's name without its extension, the first column becomes X, each numeric column gives one
    // series, and 640 x 400 is the size when no option sets one.
    EXPECT_EQ(document.out, R"({
  "Chart": "CChartLine",
  "Title": {
    "Caption": "prices"
  },
  "Axes": {
    "axis_Y": {
      "GridLinePx": 1,
      "GridLineColor": "#D9D9D9"
    }
  },
  "Series": {
    "Items": [
      {
        "Caption": "open",
        "DataPoints": {
          "Csv": "prices.csv",
          "X": "date",
          "Y": "open"
        }
      },
      {
        "Caption": "close",
        "DataPoints": {
          "Csv": "prices.csv",
          "X": "date",
          "Y": "close"
        }
      }
    ]
  },
  "Fit": {
    "Width": 640,
    "Height": 400
  }
}
)");
    // The document it prints is one render takes, and draws the same picture.
    dir.Write("prices.json", document.out);
    EXPECT_EQ(RunPlotwick({"plot", "line", "prices.csv", "-o", "plot.svg"}, dir.Path()).exit_code, 0);
    EXPECT_EQ(RunPlotwick({"render", "prices.json", "-o", "render.svg"}, dir.Path()).exit_code, 0);
    // Equal bytes show that plot adds nothing to the drawing that its printed document lacks.
    EXPECT_EQ(ReadFile(dir / "plot.svg"), ReadFile(dir / "render.svg"));

    struct Case {
        std::vector<std::string> args;
        std::string in_document;  // what the document holds
    };
    // Each expected piece is matched as raw text, so those that span lines depend on the printed
    // indentation.
    const Case cases[] = {
        {{"plot", "bar", "sales.csv", "--title", "Revenue"},
         R"("BarAxis": {
    "Bars": {
      "Items": {
        "Csv": "sales.csv",
        "Caption": "quarter",
        "Value": "revenue")"},
        {{"plot", "pie", "sales.csv", "--value", "units", "--width", "800", "--height", "500"}, R"("Share": "units")"},
        {{"plot", "pie", "sales.csv", "--width", "800", "--height", "500"}, R"("Width": 800,
    "Height": 500)"},
        {{"plot", "line", "prices.csv", "--x", "date", "--y", "close"}, R"("Y": "close")"},
        {{"plot", "bar", "sales.csv", "--title", "Revenue"}, R"("Caption": "Revenue")"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // Every row gets both options, which shows that the document is still printed when an
        // output file is named too.
        args.insert(args.end(), {"--document", "-o", "out.png"});
        SCOPED_TRACE(args[1] + " " + args[3]);
        const Outcome outcome = RunPlotwick(args, dir.Path());
        EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
        EXPECT_NE(outcome.out.find(c.in_document), std::string::npos) << outcome.out;
        EXPECT_EQ(outcome.err, "");
    }
}

TEST(FitCommand, PlotNamesWhatIsWrongWithItsArguments) {
    const TempDir dir;
    dir.Write("sales.csv", "quarter,revenue\nQ1,1245000\n");
    // Neither column holds numbers, so pie finds nothing to use as its values.
    dir.Write("names.csv", "first,last\nAda,Lovelace\n");
    struct Case {
        std::vector<std::string> args;
        int exit_code;
        std::string err;
    };
    // Arguments that cannot be used, or do not suit the file's columns, exit with 2 and a
    // "plotwick: plot:" prefix. A file that cannot be opened exits with 1 and a message that
    // starts with its name. The width of 0 lies just below the accepted range.
    const Case cases[] = {
        {{"plot", "line", "sales.csv", "-o", "x.png"}, 2,
         "plotwick: plot: --x: column \"quarter\" of sales.csv holds \"Q1\", not numbers or ISO dates; name the X column "
         "with --x\n"},
        {{"plot", "bar", "sales.csv", "-o", "x.png", "--value", "profit"}, 2,
         "plotwick: plot: --value: sales.csv has no column \"profit\" (it has \"quarter\", \"revenue\")\n"},
        {{"plot", "pie", "names.csv", "-o", "x.png"}, 2,
         "plotwick: plot: names.csv has no column of numbers besides \"first\" to plot (it has \"first\", \"last\")\n"},
        {{"plot", "bar", "sales.csv"}, 2, "plotwick: plot: give -o OUTPUT, or --document to print the document\n"},
        {{"plot", "bar", "sales.csv", "-o", "x.png", "--width", "0"}, 2,
         "plotwick: plot: --width: expected a number of pixels from 1 to 16384\n"},
        {{"plot", "bar", "missing.csv", "-o", "x.png"}, 1, "missing.csv: cannot open the file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const Outcome outcome = RunPlotwick(c.args, dir.Path());
        EXPECT_EQ(outcome.exit_code, c.exit_code);
        EXPECT_EQ(outcome.err, c.err);
    }
}

}  // namespace
}  // namespace plotwick::cli::testing
