// Text in the scripts of the world's big languages and an emoji, drawn from the set-up's fonts in
// every format: no character is left to a missing-glyph box.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <plotwick/markup/markup_context.hpp>
#include <plotwick/render/details/text_measurer.hpp>
#include <plotwick/render/render.hpp>

#include "browser_support.hpp"

namespace plotwick::render::test {
namespace {

struct Sample {
    const char* script;
    const char* text;
    bool colour;  // drawn in colour whatever the text's colour (an emoji)
};

const Sample kSamples[] = {
    {"Thai", "ภาษาไทย ยอดขาย", false},
    {"Devanagari", "हिन्दी बिक्री", false},
    {"Arabic", "العربية المبيعات", false},
    {"Chinese", "销售额 中文", false},
    {"Japanese", "売上高 日本語", false},
    {"Korean", "매출 한국어", false},
    {"Latin", "Sales Q3", false},
    {"Emoji", "\xF0\x9F\x98\x80\xF0\x9F\x93\x88", true},  // grinning face, chart increasing
};

TEST(Scripts, EveryScriptShapesWithInstalledGlyphs) {
    for (const Sample& sample : kSamples) {
        SCOPED_TRACE(sample.script);
        TextStyle style;
        style.Family = "Trebuchet MS";
        style.Size = 16;
        TextRequest request;
        request.Text = sample.text;
        request.Style = &style;
        EXPECT_EQ(details::ThreadTextMeasurer().Shape(request)->MissingGlyphs(), 0u);
    }
    // The twin that fails: unassigned code points have no glyph anywhere.
    TextStyle style;
    TextRequest request;
    request.Text = "a\xCD\xB8\xCD\xB9";  // U+0378, U+0379
    request.Style = &style;
    EXPECT_EQ(details::ThreadTextMeasurer().Shape(request)->MissingGlyphs(), 2u);
}

class ScriptPictures : public BrowserTest {};

// Each sample has ink in its box in our PNG, in the browser's view of our SVG and in the PDF's
// page, the emoji in colour although the text is black. (A browser draws an SVG's text in fonts of
// its own choosing: Chromium takes the emoji from DejaVu Sans, in black, and its CJK glyphs from
// another face of Noto CJK, a few pixels narrower or wider.)
TEST_F(ScriptPictures, EveryScriptIsDrawnInEveryFormat) {
    std::string rows;
    for (const Sample& sample : kSamples)
        rows += std::string(R"(<TextBlock FontFamily="Trebuchet MS" FontSize="20" Margin="4" Foreground="#FF000000" Text=")") +
                sample.text + "\"/>";
    const auto root = markup::GetMarkupContext().Parse(
        R"(<StackPanel xmlns="http://schemas.microsoft.com/winfx/2006/xaml/presentation" Width="260">)" + rows +
        "</StackPanel>");
    const Renderings pictures = RenderEverywhere(*root, {});
    if (HasFatalFailure() || pictures.ours.pixels.empty()) return;
    const auto texts = OfType(pictures.layout, "TextBlock");
    ASSERT_EQ(texts.size(), std::size(kSamples));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const Sample& sample = kSamples[i];
        const Rect box = texts[i].Bounds;
        const std::pair<const char*, const Image*> formats[] = {
            {"png", &pictures.ours}, {"svg", &pictures.browser}, {"pdf", &pictures.pdf}};
        for (const auto& [format, image] : formats) {
            SCOPED_TRACE(std::string(sample.script) + " in " + format);
            int ink = 0, coloured = 0;
            for (int y = static_cast<int>(box.Y); y < static_cast<int>(box.Y + box.Height); ++y)
                for (int x = static_cast<int>(box.X); x < static_cast<int>(box.X + box.Width); ++x) {
                    if (!image->Contains(x, y)) continue;
                    const uint32_t p = image->At(x, y);
                    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                    ink += std::min({r, g, b}) < 128;
                    coloured += std::max({r, g, b}) - std::min({r, g, b}) > 96;
                }
            EXPECT_GT(ink, 40);
            if (sample.colour && image != &pictures.browser)
                EXPECT_GT(coloured, 40);
            else if (sample.colour)
                continue;
            else
                EXPECT_LT(coloured, 8);
        }
    }
    ExpectTextInPlace(pictures, 5);
}

}  // namespace
}  // namespace plotwick::render::test
