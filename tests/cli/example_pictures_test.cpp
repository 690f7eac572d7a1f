// Every example document drawn by the command, byte for byte as it was drawn when its pictures
// were reviewed: the PNG against the one the README shows (examples/NAME.png), the SVG and the
// PDF (less the time it was made) against tests/cli/golden/examples. A change to the command's
// speed must leave them as they are; PLOTWICK_UPDATE_GOLDEN=1 rewrites the SVG and PDF goldens
// and the example PNGs from the current output, for a change that means to alter the pictures
// (look at them, and review the difference, before committing it).

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "command.hpp"

namespace plotwick::cli::testing {
namespace {

const std::filesystem::path kExamples = std::filesystem::path(PLOTWICK_SOURCE_DIR) / "examples";
const std::filesystem::path kGolden = std::filesystem::path(PLOTWICK_TEST_DATA) / "cli" / "golden" / "examples";

bool Updating() {
    const char* update = std::getenv("PLOTWICK_UPDATE_GOLDEN");
    return update && std::string_view(update) == "1";
}

// The example documents, by stem.
std::vector<std::string> Examples() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kExamples))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The reviewed picture of an example in one format, where it is kept.
std::filesystem::path Reviewed(const std::string& name, const std::string& format) {
    return format == "png" ? kExamples / (name + ".png") : kGolden / (name + "." + format);
}

TEST(ExamplePictures, EveryExampleIsDrawnAsItWasReviewed) {
    if (!PLOTWICK_HAVE_RENDER) GTEST_SKIP() << "no renderer in this build";
    const std::vector<std::string> names = Examples();
    ASSERT_FALSE(names.empty()) << "no example documents in " << kExamples;
    TempDir dir;
    for (const std::string format : {"png", "svg", "pdf"}) {
        // One run for all, as a report generator makes them: each is the picture it makes alone.
        std::vector<std::string> args{"render"};
        for (const std::string& name : names) args.push_back((kExamples / (name + ".json")).string());
        args.insert(args.end(), {"-o", (dir.Path() / format).string() + "/", "--format", format, "--quiet"});
        const Outcome outcome = RunPlotwick(args, dir.Path());
        ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
        for (const std::string& name : names) {
            SCOPED_TRACE(name + "." + format);
            std::string drawn = ReadFile(dir.Path() / format / (name + "." + format));
            ASSERT_FALSE(drawn.empty());
            const std::filesystem::path reviewed = Reviewed(name, format);
            if (Updating()) {
                std::filesystem::create_directories(reviewed.parent_path());
                WriteFile(reviewed, drawn);
                continue;
            }
            ASSERT_TRUE(std::filesystem::exists(reviewed)) << "no reviewed picture " << reviewed << " (PLOTWICK_UPDATE_GOLDEN=1 writes it)";
            std::string expected = ReadFile(reviewed);
            if (format == "pdf") drawn = WithoutCreationDate(drawn), expected = WithoutCreationDate(expected);
            EXPECT_TRUE(drawn == expected) << "the picture differs from " << reviewed << " (" << drawn.size() << " bytes, "
                                           << expected.size() << " reviewed)";
        }
    }
}

}  // namespace
}  // namespace plotwick::cli::testing
