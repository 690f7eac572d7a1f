// The schema and the reference against the loader: the examples are valid under the schema,
// unknown members are not, and the committed reference is what the tables give today.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command.hpp"

namespace plotwick::cli::testing {
namespace {

// Checks the schema and the reference that the command prints against the loader, the examples and
// the committed documents. The two tests of the schema itself write it to a temporary folder, put
// a Python script and the documents beside it, run the script through the shell, and compare its
// output with lines gathered in the same order as the documents. They are skipped where Python is
// not available. The remaining tests need only the command and the source tree, from which the
// examples, the reference and the README are read.
const std::filesystem::path kExamples = std::filesystem::path(PLOTWICK_SOURCE_DIR) / "examples";

// Looks only at the folder itself, not below it. A directory iterator gives its entries in no set
// order, so sorting keeps the order of the runs the same everywhere.
std::vector<std::filesystem::path> ExampleDocuments() {
    std::vector<std::filesystem::path> documents;
    for (const auto& entry : std::filesystem::directory_iterator(kExamples))
        if (entry.path().extension() == ".json") documents.push_back(entry.path());
    std::sort(documents.begin(), documents.end());
    return documents;
}

// Validates each document with Debian's python3-jsonschema; prints one line per document,
// "ok" or the first error's message.
std::string Validate(const std::filesystem::path& schema, const std::vector<std::filesystem::path>& documents,
                     const TempDir& dir) {
    // Prints ok or invalid for each document, in the order of the arguments. A broken schema makes
    // check_schema raise, and Python then exits with an error instead of judging documents by it.
    const std::string script =
        "import json, sys\n"
        "from jsonschema import Draft202012Validator\n"
        "schema = json.load(open(sys.argv[1]))\n"
        "Draft202012Validator.check_schema(schema)\n"
        "validator = Draft202012Validator(schema)\n"
        "for path in sys.argv[2:]:\n"
        "    errors = list(validator.iter_errors(json.load(open(path))))\n"
        "    print('ok' if not errors else 'invalid')\n";
    const auto script_path = dir.Write("validate.py", script);
    std::string command = ShellQuote(PLOTWICK_PYTHON3);
    command.append(1, ' ').append(ShellQuote(script_path.string())).append(1, ' ').append(ShellQuote(schema.string()));
    for (const auto& document : documents) command.append(1, ' ').append(ShellQuote(document.string()));
    // Standard error joins the result file, so a Python traceback appears in the failure message
    // below.
    command.append(" >").append(ShellQuote((dir / "result").string())).append(" 2>&1");
    // An ASSERT macro returns without a value and so cannot be used in a function that returns a
    // string; EXPECT records the failure and goes on.
    EXPECT_EQ(std::system(command.c_str()), 0) << ReadFile(dir / "result");
    return ReadFile(dir / "result");
}

TEST(SchemaTest, AcceptsEveryExampleAndRejectsUnknownMembers) {
    // The macro can be empty or hold a text with NOTFOUND, which CMake stores when a search finds
    // nothing. Either way there is no Python to run.
    if (std::string(PLOTWICK_PYTHON3).empty() || std::string(PLOTWICK_PYTHON3).find("NOTFOUND") != std::string::npos)
        GTEST_SKIP() << "python3 with jsonschema is not installed (scripts/install-deps.sh --tests installs it)";
    TempDir dir;
    const Outcome schema = RunPlotwick({"schema", "-o", "schema.json"}, dir.Path());
    ASSERT_EQ(schema.exit_code, 0) << schema.err;

    std::vector<std::filesystem::path> documents = ExampleDocuments();
    // Guards against an empty or wrong folder, for which the check of the examples would pass
    // without testing anything.
    ASSERT_GE(documents.size(), 6u);
    std::string expected;
    for (std::size_t i = 0; i < documents.size(); ++i) expected += "ok\n";

    // Each bad twin is a good document with one fault the loader rejects too.
    const std::vector<std::string> bad = {
        R"({"Chart": "CChartPie", "Diameter": 3})",
        R"({"Chart": "CChartLine", "Axes": {"axis_X": {"Stpes": 3}}})",
        R"({"Chart": "CChartSingleBar", "BarAxis": {"Bars": {"Items": {"Csv": "s.csv", "Value": 1, "Colour": 2}}}})",
        R"({"Chart": "CChartPie", "Slices": {"Items": {"Csv": "s.csv", "Percent": 1, "Share": 2}}})",
        R"({"Chart": "CChartPie", "Title": {"FontColor": "red"}})",
        R"({"Chart": "CChartLine", "Series": {"Items": [{"DataPoints": [[1, 2, 3]]}]}})",
        R"({"Chart": "CChartBubble"})",
    };
    for (std::size_t i = 0; i < bad.size(); ++i) {
        documents.push_back(dir.Write("bad" + std::to_string(i) + ".json", bad[i]));
        expected += "invalid\n";
        SCOPED_TRACE(bad[i]);
        const Outcome loader = RunPlotwick({"check", documents.back().string()}, dir.Path());
        EXPECT_EQ(loader.exit_code, 1) << "the loader accepts what the schema rejects";
    }
    EXPECT_EQ(Validate(dir / "schema.json", documents, dir), expected);
}

// "Chart" picks the chart's member set, so that an editor marks a misspelled or mistyped member
// where it is: the best error a validator gives points into the document, not at its top.
TEST(SchemaTest, MarksAWrongMemberWhereItIs) {
    if (std::string(PLOTWICK_PYTHON3).empty() || std::string(PLOTWICK_PYTHON3).find("NOTFOUND") != std::string::npos)
        GTEST_SKIP() << "python3 with jsonschema is not installed (scripts/install-deps.sh --tests installs it)";
    TempDir dir;
    ASSERT_EQ(RunPlotwick({"schema", "-o", "schema.json"}, dir.Path()).exit_code, 0);
    struct Case {
        const char* document;
        const char* place;  // the best error's path in the document, and the member it names
    };
    // Numbers in a place are array indexes from 0, so Items/1 is the second bar. An unknown member
    // is reported at the object that holds it, with its name added after a space; at the top of
    // the document that gives "/ 'Diameter'". A wrong value is reported at the member itself,
    // without a name.
    const Case cases[] = {
        {R"({"Chart": "CChartPie", "DiameterPx": "large"})", "/DiameterPx"},
        {R"({"Chart": "CChartPie", "Diameter": 3})", "/ 'Diameter'"},
        {R"({"Chart": "CChartLine", "Axes": {"axis_X": {"Stpes": 3}}})", "/Axes/axis_X 'Stpes'"},
        {R"({"Chart": "CChartSingleBar", "BarAxis": {"Bars": {"Items": [{"Value": 1}, {"Value": true}]}}})",
         "/BarAxis/Bars/Items/1/Value"},
        {R"({"Chart": "CChartLine", "Axes": {"axis_Y": {"Steps": 20000}}})", "/Axes/axis_Y/Steps"},
        {R"({"Chart": "CChartBubble"})", "/Chart"},
    };
    // The pattern fits the message for exactly one unexpected member, so a case should not hold
    // two. For a document without errors best_match gives None, and reading its path raises, which
    // fails the check of the exit status.
    const std::string script =
        "import json, re, sys\n"
        "from jsonschema import Draft202012Validator\n"
        "from jsonschema.exceptions import best_match\n"
        "validator = Draft202012Validator(json.load(open(sys.argv[1])))\n"
        "for path in sys.argv[2:]:\n"
        "    error = best_match(validator.iter_errors(json.load(open(path))))\n"
        "    place = '/' + '/'.join(str(p) for p in error.absolute_path)\n"
        "    named = re.search(r\"\\('([^']+)' was unexpected\", error.message)\n"
        "    print(place + (\" '\" + named.group(1) + \"'\" if named else ''))\n";
    const auto script_path = dir.Write("places.py", script);
    std::string command = ShellQuote(PLOTWICK_PYTHON3);
    command.append(1, ' ').append(ShellQuote(script_path.string())).append(1, ' ').append(ShellQuote((dir / "schema.json").string()));
    std::string expected;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto document = dir.Write("doc" + std::to_string(i) + ".json", cases[i].document);
        command.append(1, ' ').append(ShellQuote(document.string()));
        expected.append(cases[i].place).append("\n");
    }
    command.append(" >").append(ShellQuote((dir / "places").string())).append(" 2>&1");
    EXPECT_EQ(std::system(command.c_str()), 0) << ReadFile(dir / "places");
    EXPECT_EQ(ReadFile(dir / "places"), expected);
}

TEST(SchemaTest, TheCommittedReferenceIsCurrent) {
    TempDir dir;
    const Outcome reference = RunPlotwick({"schema", "--markdown"}, dir.Path());
    ASSERT_EQ(reference.exit_code, 0) << reference.err;
    // The comparison is exact, down to spaces and line ends, so a change to what the command
    // prints needs the file written anew.
    EXPECT_EQ(reference.out, ReadFile(std::filesystem::path(PLOTWICK_SOURCE_DIR) / "docs" / "document-format.md"))
        << "run: plotwick schema --markdown -o docs/document-format.md";
}

// The README's table of limits is the one the loader's limits give.
TEST(SchemaTest, TheReadmeListsTheLoadersLimits) {
    TempDir dir;
    const Outcome reference = RunPlotwick({"schema", "--markdown"}, dir.Path());
    ASSERT_EQ(reference.exit_code, 0) << reference.err;
    const std::size_t table = reference.out.find("| What | Limit |");
    ASSERT_NE(table, std::string::npos);
    // Takes everything from the table's heading to the end of the reference, all of which must
    // stand in the README word for word. The table therefore has to stay last: a section added
    // after it would be demanded of the README too.
    const std::string limits = reference.out.substr(table);
    EXPECT_NE(ReadFile(std::filesystem::path(PLOTWICK_SOURCE_DIR) / "README.md").find(limits), std::string::npos) << limits;
}

// Every example builds, and draws at the size of the picture committed beside it.
TEST(ExamplesTest, RenderAtTheSizeOfTheirCommittedPictures) {
    const auto png_size = [](const std::string& png) {
        // The IHDR chunk: width and height as big-endian 32-bit numbers at bytes 16 and 20.
        const auto at = [&](std::size_t i) {
            // Going through unsigned char stops a byte above 127 from spreading its sign, and
            // widening before the shift keeps the top byte out of a sign bit. The bytes 0, 0, 2,
            // 128 give 640.
            return static_cast<uint32_t>(static_cast<unsigned char>(png[i])) << 24 |
                   static_cast<uint32_t>(static_cast<unsigned char>(png[i + 1])) << 16 |
                   static_cast<uint32_t>(static_cast<unsigned char>(png[i + 2])) << 8 |
                   static_cast<uint32_t>(static_cast<unsigned char>(png[i + 3]));
        };
        // The last byte read is number 23, which the length check covers. Anything too short or
        // without the PNG mark counts as 0 x 0, a size no valid PNG has.
        return png.size() > 24 && png.compare(1, 3, "PNG") == 0 ? std::make_pair(at(16), at(20)) : std::make_pair(0u, 0u);
    };
    TempDir dir;
    for (const auto& document : ExampleDocuments()) {
        SCOPED_TRACE(document.filename().string());
        const Outcome xaml = RunPlotwick({"xaml", document.string()}, dir.Path());
        EXPECT_EQ(xaml.exit_code, 0) << xaml.err;
        // Comes after the XAML run, so that a build without the renderer still builds each
        // example.
        if (!PLOTWICK_HAVE_RENDER) continue;
        const Outcome png = RunPlotwick({"render", document.string(), "-o", "out.png"}, dir.Path());
        // Every round writes the same out.png, so the test stops at a failed run rather than
        // measure the picture of the example before.
        ASSERT_EQ(png.exit_code, 0) << png.err;
        auto committed = document;
        committed.replace_extension(".png");
        // Only the sizes are compared; a change in the drawing that keeps the size passes.
        EXPECT_EQ(png_size(ReadFile(dir / "out.png")), png_size(ReadFile(committed)));
    }
}

}  // namespace
}  // namespace plotwick::cli::testing
