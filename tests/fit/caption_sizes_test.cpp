// Caption sizes measured many at a time are those each caption measures alone, in the order
// asked, a caption given twice measured once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <plotwick/core/font.hpp>
#include <plotwick/fit/details/caption_sizes.hpp>

namespace plotwick::fit::details {
namespace {

TEST(CaptionSizes, ManyAtOnceMeasureAsEachAlone) {
    // More captions than one layout of them takes, of many widths, some given twice.
    std::vector<std::string> texts;
    for (int i = 0; i < 1500; ++i) texts.push_back(std::string(static_cast<std::size_t>(i % 37), 'W') + std::to_string(i % 1200));
    for (const auto& font : {StdFont::Create("DejaVu Sans", 8), StdFont::Create("DejaVu Serif", 13.5, true)}) {
        SCOPED_TRACE(font->Name());
        CaptionSizes many;
        const std::vector<render::Size> sizes = many.Measure(texts, *font);
        ASSERT_EQ(sizes.size(), texts.size());
        for (std::size_t i = 0; i < texts.size(); i += 7) {
            SCOPED_TRACE(texts[i]);
            CaptionSizes alone;
            const render::Size size = alone.Measure({texts[i]}, *font).at(0);
            EXPECT_EQ(sizes[i].Width, size.Width);
            EXPECT_EQ(sizes[i].Height, size.Height);
        }
        // Asked again, from what it remembers.
        EXPECT_EQ(many.Measure({texts[1400], texts[3]}, *font)[0].Width, sizes[1400].Width);
        EXPECT_GT(sizes[36].Width, sizes[1].Width);  // 35 more W
    }
}

}  // namespace
}  // namespace plotwick::fit::details
