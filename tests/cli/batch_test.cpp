// Several inputs in one run: `render A B ... -o FOLDER` writes each into the folder under its
// stem, side by side on --jobs threads; a failed document is reported and the others written.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command.hpp"

namespace plotwick::cli::testing {
namespace {

// A line chart document with 50 points [i, (i * seed) % 17]; seed 3 gives 0, 3, 6 and so on, and
// 18 % 17 = 1 at i = 6. The seeds 1 to 12 used for the inputs give different points and titles, so
// a picture written under another input's name would not compare equal.
std::string Line(int seed) {
    std::string points;
    for (int i = 0; i < 50; ++i) points += (i ? ", [" : "[") + std::to_string(i) + ", " + std::to_string((i * seed) % 17) + "]";
    return R"({"Chart": "CChartLine", "Title": {"Caption": "chart )" + std::to_string(seed) +
           R"("}, "Series": {"Items": [{"Caption": "s", "DataPoints": [)" + points + "]}]}}";
}

// The names directly inside the folder, sorted because directory_iterator gives them in no fixed
// order. A missing folder throws, which fails the calling test.
std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Gives each test its own folder with twelve documents, in/chart_100.json to in/chart_111.json.
// The names in inputs_ are relative to that folder, so the runs have to be started in dir_.Path().
class BatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the writes: WriteFile opens a stream, which makes no folders and would
        // fail without a word.
        std::filesystem::create_directories(dir_ / "in");
        for (int i = 0; i < 12; ++i) {
            // Counting from 100 keeps all numbers at three digits, so the sorted text order of
            // Names is also the order of the inputs.
            const std::string name = "in/chart_" + std::to_string(100 + i) + ".json";
            dir_.Write(name, Line(i + 1));
            inputs_.push_back(name);
        }
    }
    // Quiet: the line charts' default axes show their captions cut, which is not the point here.
    std::vector<std::string> Render(std::vector<std::string> inputs, const std::vector<std::string>& options) {
        // The list is a copy, so inputs_ stays as it is for the next run. The command goes first,
        // then the inputs, then the options.
        inputs.insert(inputs.begin(), "render");
        inputs.insert(inputs.end(), options.begin(), options.end());
        inputs.push_back("--quiet");
        return inputs;
    }
    TempDir dir_;
    std::vector<std::string> inputs_;
};

TEST_F(BatchTest, WritesEachInputIntoTheFolderUnderItsStem) {
    // Neither out nor out/pictures exists yet, so the run has to make both levels.
    const Outcome outcome = RunPlotwick(Render(inputs_, {"-o", "out/pictures", "--format", "svg", "--width", "320"}), dir_.Path());
    ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    std::vector<std::string> expected;
    for (int i = 0; i < 12; ++i) expected.push_back("chart_" + std::to_string(100 + i) + ".svg");
    EXPECT_EQ(Names(dir_ / "out/pictures"), expected);
    // Each is the picture its input alone gives.
    for (int i : {0, 7, 11}) {
        SCOPED_TRACE(i);
        // No --format here: the suffix of alone.svg decides. The width must be the same as in the
        // batch run, or the two pictures would differ for that reason alone.
        const Outcome alone = RunPlotwick({"render", inputs_[static_cast<std::size_t>(i)], "-o", "alone.svg", "--width", "320"}, dir_.Path());
        ASSERT_EQ(alone.exit_code, 0) << alone.err;
        EXPECT_EQ(ReadFile(dir_ / "out/pictures" / expected[static_cast<std::size_t>(i)]), ReadFile(dir_ / "alone.svg"));
    }
    // One input into a folder, named by a final slash; XAML inputs too.
    dir_.Write("tree.xaml", R"(<Border xmlns="http://schemas.microsoft.com/winfx/2006/xaml/presentation" Width="10" Height="10"/>)");
    const Outcome one = RunPlotwick({"render", "tree.xaml", "-o", "single/", "--format", "png"}, dir_.Path());
    ASSERT_EQ(one.exit_code, 0) << one.err;
    EXPECT_EQ(Names(dir_ / "single"), std::vector<std::string>{"tree.png"});
}

TEST_F(BatchTest, ReportsAFailedDocumentAndWritesTheOthers) {
    dir_.Write("in/broken.json", R"({"Chart": "CChartLine", "Axes": {"axis_Z": {}}})");
    dir_.Write("in/missing_data.json", R"({"Chart": "CChartLine", "Series": {"Items": [{"DataPoints": {"Csv": "none.csv", "X": 0, "Y": 1}}]}})");
    // The three bad inputs stand between good ones, so the run has to carry on after each fault to
    // reach chart_102.
    std::vector<std::string> inputs = {inputs_[0], "in/broken.json", inputs_[1], "in/missing_data.json", "in/no_such.json", inputs_[2]};
    // With four jobs the documents may finish in any order, yet the expected messages are the same
    // text as with one.
    for (const char* jobs : {"1", "4"}) {
        SCOPED_TRACE(jobs);
        // Without this the second pass could find the pictures of the first and succeed without
        // writing any. On the first pass there is nothing to remove, which is no error.
        std::filesystem::remove_all(dir_ / "out");
        const Outcome outcome = RunPlotwick(Render(inputs, {"-o", "out", "--format", "png", "--jobs", jobs}), dir_.Path());
        EXPECT_EQ(outcome.exit_code, 1);
        // The faults in the order of the inputs, one line each.
        EXPECT_EQ(outcome.err,
                  "in/broken.json: /Axes/axis_Z: unknown member of CChartLine.Axes (did you mean \"axis_X\"?)\n"
                  "in/missing_data.json: /Series/Items/0/DataPoints/Csv: in/none.csv: cannot open the file: No such file or directory\n"
                  "in/no_such.json: cannot open the file: No such file or directory\n");
        // Exit code 1 does not mean that nothing was written: the three good documents are there,
        // and the bad ones leave no file behind.
        EXPECT_EQ(Names(dir_ / "out"), (std::vector<std::string>{"chart_100.png", "chart_101.png", "chart_102.png"}));
    }
}

TEST_F(BatchTest, GivesTheSameFilesOnOneJobAndOnEight) {
    for (const char* format : {"svg", "png", "pdf", "xaml"}) {
        SCOPED_TRACE(format);
        const Outcome one = RunPlotwick(Render(inputs_, {"-o", "one", "--format", format, "--jobs", "1"}), dir_.Path());
        const Outcome eight = RunPlotwick(Render(inputs_, {"-o", "eight", "--format", format, "--jobs", "8"}), dir_.Path());
        ASSERT_EQ(one.exit_code, 0) << one.err;
        ASSERT_EQ(eight.exit_code, 0) << eight.err;
        const std::vector<std::string> names = Names(dir_ / "one");
        // ReadFile gives an empty string for a file it cannot open, so the names are compared
        // first; otherwise a missing file could look like an empty one.
        ASSERT_EQ(names, Names(dir_ / "eight"));
        // Guards against both runs leaving out the same inputs, which the comparison of names
        // would not notice.
        ASSERT_EQ(names.size(), inputs_.size());
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            // Two PDF runs may fall in different seconds, so the time is cut out before comparing.
            // Text without that entry is compared whole.
            EXPECT_EQ(WithoutCreationDate(ReadFile(dir_ / "one" / name)), WithoutCreationDate(ReadFile(dir_ / "eight" / name)));
        }
        // Both folders are used again for the next format; files left in them would add to the
        // names and break the count.
        std::filesystem::remove_all(dir_ / "one");
        std::filesystem::remove_all(dir_ / "eight");
    }
}

TEST_F(BatchTest, RefusesUsesItCannotDoBeforeAnyWork) {
    std::filesystem::create_directories(dir_ / "other");
    // The same stem as inputs_[0] in another folder: both would become out/chart_100.svg, and one
    // would overwrite the other.
    dir_.Write("other/chart_100.json", Line(3));
    // A plain file, for the case that names it as the output folder.
    dir_.Write("file", "");
    struct Case {
        std::vector<std::string> args;
        int exit_code;
        std::string error;
    };
    // A wrong command line exits 2. The last case exits 1, as its arguments are well formed and
    // only the state of the disk stands in the way.
    const Case cases[] = {
        {Render({inputs_[0], inputs_[1]}, {"-o", "out"}), 2, "plotwick: give --format xaml, svg, png or pdf to write into a folder\n"},
        {Render({inputs_[0], "other/chart_100.json"}, {"-o", "out", "--format", "svg"}), 2,
         "plotwick: \"in/chart_100.json\" and \"other/chart_100.json\" would both be written to \"out/chart_100.svg\"\n"},
        {Render({inputs_[0], "-"}, {"-o", "out", "--format", "svg"}), 2, "plotwick: standard input can be the only input, not one of several\n"},
        {Render({inputs_[0], inputs_[1]}, {"-o", "out", "--format", "svg", "--jobs", "0"}), 2, "--jobs: Value 0 not in range 1 to 1024\n"},
        {Render({inputs_[0], inputs_[1]}, {"-o", "file", "--format", "svg"}), 1, "file: is not a folder, and several inputs are written into one\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const Outcome outcome = RunPlotwick(c.args, dir_.Path());
        EXPECT_EQ(outcome.exit_code, c.exit_code);
        // Only the first line is compared, so more text may follow it. If there is no line break,
        // npos + 1 wraps to 0 and the empty string fails the comparison.
        EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n') + 1), c.error);
        // Checked after every case, as the folder must not be made before the arguments have been
        // accepted.
        EXPECT_FALSE(std::filesystem::exists(dir_ / "out"));
    }
}

}  // namespace
}  // namespace plotwick::cli::testing
