// The example documents as a user meets them: each checks without a warning and renders at the
// size of its committed picture, and the README's headline document is one of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "cli/command.hpp"

namespace plotwick::cli::testing {
namespace {

const std::filesystem::path kSource = PLOTWICK_SOURCE_DIR;

// Reads the width and height from the header without decoding the picture. A PNG opens with an
// 8-byte signature and the 8-byte length and type of its first chunk, so the two big-endian
// numbers lie at bytes 16 to 23. Anything shorter gives 0 by 0.
std::pair<int, int> PngSize(const std::string& png) {
    if (png.size() < 24) return {0, 0};
    // Where char is signed, a byte of 0x80 or more would turn negative and spoil the result. A
    // width of 640 is stored as 00 00 02 80, which gives 512 + 128 only with the cast.
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(png[i]); };
    return {at(16) << 24 | at(17) << 16 | at(18) << 8 | at(19), at(20) << 24 | at(21) << 16 | at(22) << 8 | at(23)};
}

TEST(Examples, EachChecksCleanlyAndRendersAtItsPicturesSize) {
    if (!PLOTWICK_HAVE_RENDER) GTEST_SKIP() << "no renderer in this build";
    std::vector<std::filesystem::path> documents;
    for (const auto& entry : std::filesystem::directory_iterator(kSource / "examples"))
        if (entry.path().extension() == ".json") documents.push_back(entry.path());
    std::sort(documents.begin(), documents.end());
    // Without a minimum, an empty folder would let the loop pass with nothing tested.
    ASSERT_GE(documents.size(), 7u);
    const TempDir dir;
    for (const std::filesystem::path& document : documents) {
        SCOPED_TRACE(document.filename().string());
        const Outcome check = RunPlotwick({"check", document.string()}, dir.Path());
        EXPECT_EQ(check.exit_code, 0);
        EXPECT_EQ(check.err, "");  // no warning: nothing cut, overlapping or outside the axes
        const Outcome render = RunPlotwick({"render", document.string(), "-o", "picture.png"}, dir.Path());
        // Every example renders to the same picture.png, so a failure must stop the test here, or
        // the previous picture would be measured.
        ASSERT_EQ(render.exit_code, 0) << render.err;
        std::filesystem::path committed = document;
        committed.replace_extension(".png");
        EXPECT_EQ(PngSize(ReadFile(dir / "picture.png")), PngSize(ReadFile(committed)));
        // The fixed size also keeps two unreadable pictures, both 0 by 0, from passing as equal.
        EXPECT_EQ(PngSize(ReadFile(committed)), std::make_pair(640, 400));
    }
}

TEST(Examples, TheReadmesHeadlineDocumentIsAnExample) {
    const std::string readme = ReadFile(kSource / "README.md");
    const std::size_t start = readme.find("```json\n");
    ASSERT_NE(start, std::string::npos);
    // The 8 is the length of the opening fence with its newline.
    const std::size_t end = readme.find("```\n", start + 8);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(readme.substr(start + 8, end - start - 8), ReadFile(kSource / "examples" / "year_of_weather.json"));
    EXPECT_NE(readme.find("![the document above, drawn at 640 x 400](examples/year_of_weather.png)"), std::string::npos);
}

}  // namespace
}  // namespace plotwick::cli::testing
