// The production text measurer: fonts found through fontconfig, lines broken and trimmed at the
// width asked for, and the same shaping handed back for the same request.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <pango/pangocairo.h>

#include <vector>

#include <plotwick/markup/enum_values.hpp>
#include <plotwick/render/render.hpp>
#include <plotwick/render/details/cairo_text.hpp>
#include <plotwick/render/details/pango_text.hpp>
#include <plotwick/render/details/scene.hpp>
#include <plotwick/render/details/text_measurer.hpp>
#include <plotwick/render/details/valid_utf8.hpp>

namespace plotwick::render::details {
namespace {

constexpr double kUnbounded = std::numeric_limits<double>::infinity();

std::shared_ptr<const ShapedText> Shape(std::string_view text, const TextStyle& style, double width = kUnbounded,
                                        int32_t wrapping = markup::TextWrapping_NoWrap,
                                        int32_t trimming = markup::TextTrimming_None) {
    TextRequest request;
    request.Text = text;
    request.Style = &style;
    request.MaxWidth = width;
    request.Wrapping = wrapping;
    request.Trimming = trimming;
    return ThreadTextMeasurer().Shape(request);
}

TextStyle Font(const char* family, double size = 16, int32_t weight = 400) {
    TextStyle style;
    style.Family = family;
    style.Size = size;
    style.Weight = weight;
    return style;
}

TEST(PangoText, MissingFamiliesFallBackThroughFontconfigAndSayToWhich) {
    struct Case {
        const char* asked;
        const char* measured;
    };
    // The set-up installs DejaVu and Liberation; Liberation stands in for Arial, Times New Roman
    // and Courier New with their metrics, and DejaVu Sans for anything unknown.
    const Case cases[] = {
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"DejaVu Serif", "DejaVu Serif"},
        {"No Such Family At All", "DejaVu Sans"},
        {"", "DejaVu Sans"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(Shape("Hello", Font(c.asked))->MeasuredFamily, c.measured);
    }
    // A metric-compatible stand-in measures exactly as the font it stands for.
    EXPECT_EQ(Shape("Sales per quarter", Font("Arial"))->Width, Shape("Sales per quarter", Font("Liberation Sans"))->Width);
}

TEST(PangoText, MetricsScaleWithTheSizeInPixels) {
    const auto small = Shape("Quarterly", Font("Liberation Sans", 10));
    const auto large = Shape("Quarterly", Font("Liberation Sans", 20));
    EXPECT_NEAR(large->Width, 2 * small->Width, 0.01);
    EXPECT_NEAR(large->LineHeight, 2 * small->LineHeight, 0.01);
    EXPECT_NEAR(large->Baseline, 2 * small->Baseline, 0.01);
    // Liberation Sans: ascent 1854 and descent 434 of 2048 units per em.
    EXPECT_NEAR(small->LineHeight, 10 * (1854.0 + 434) / 2048, 0.05);
    EXPECT_NEAR(small->Baseline, 10 * 1854.0 / 2048, 0.05);
    EXPECT_GT(small->UnderlineThickness, 0);
    EXPECT_GT(small->UnderlinePosition, 0);
    EXPECT_GT(small->StrikethroughPosition, 0);
    EXPECT_GT(Shape("Quarterly", Font("Liberation Sans", 10, 700))->Width, small->Width);
}

TEST(PangoText, ParagraphsAreLinesAndWrappingBreaksAtTheWidth) {
    const TextStyle font = Font("DejaVu Sans", 12);
    const auto paragraphs = Shape("one\ntwo three\r\nfour", font);
    ASSERT_EQ(paragraphs->Lines.size(), 3u);
    EXPECT_EQ(paragraphs->Lines[1].Text, "two three");
    EXPECT_DOUBLE_EQ(paragraphs->Height, 3 * paragraphs->LineHeight);

    const double one_word = Shape("alpha", font)->Width;
    const auto wrapped = Shape("alpha beta gamma delta", font, one_word * 2.2, markup::TextWrapping_Wrap);
    ASSERT_GE(wrapped->Lines.size(), 2u);
    for (const TextLine& line : wrapped->Lines) {
        SCOPED_TRACE(line.Text);
        EXPECT_LE(line.Width, one_word * 2.2);
        EXPECT_NE(line.Text.back(), ' ');
    }
    // A word wider than the line: Wrap breaks it, WrapWithOverflow lets it stand out.
    const auto broken = Shape("extraordinarily", font, one_word, markup::TextWrapping_Wrap);
    EXPECT_GT(broken->Lines.size(), 1u);
    const auto overflowing = Shape("extraordinarily", font, one_word, markup::TextWrapping_WrapWithOverflow);
    EXPECT_EQ(overflowing->Lines.size(), 1u);
    EXPECT_GT(overflowing->Width, one_word);
}

TEST(PangoText, TrimmingEndsWithAnEllipsisThatFits) {
    const TextStyle font = Font("DejaVu Sans", 12);
    const std::string caption = "Quarter four of the year";
    const double full = Shape(caption, font)->Width;
    struct Case {
        double width;
        const char* shown;  // nullptr: a start of the caption and an ellipsis
    };
    const Case cases[] = {{full, "Quarter four of the year"}, {full * 0.6, nullptr}, {full / 10, "\xE2\x80\xA6"}, {1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const auto shaped = Shape(caption, font, c.width, markup::TextWrapping_NoWrap, markup::TextTrimming_CharacterEllipsis);
        ASSERT_EQ(shaped->Lines.size(), 1u);
        const std::string& shown = shaped->Lines[0].Text;
        if (c.shown) {
            EXPECT_EQ(shown, c.shown);
        } else {
            EXPECT_TRUE(shown.ends_with("\xE2\x80\xA6")) << shown;
            EXPECT_TRUE(caption.starts_with(shown.substr(0, shown.size() - 3))) << shown;
            // The longest that fits: one more character would not.
            const std::string longer = caption.substr(0, shown.size() - 3 + 1) + "\xE2\x80\xA6";
            EXPECT_GT(Shape(longer, font)->Width, c.width);
        }
        EXPECT_LE(shaped->Width, c.width);
    }
}

TEST(PangoText, WordTrimmingCutsAfterAWholeWord) {
    const TextStyle font = Font("DejaVu Sans", 12);
    const std::string caption = "Quarter four of the year";
    const double width = Shape("Quarter fou\xE2\x80\xA6", font)->Width + 0.5;
    const auto words = Shape(caption, font, width, markup::TextWrapping_NoWrap, markup::TextTrimming_WordEllipsis);
    EXPECT_EQ(words->Lines.at(0).Text, "Quarter\xE2\x80\xA6");
    const auto characters = Shape(caption, font, width, markup::TextWrapping_NoWrap, markup::TextTrimming_CharacterEllipsis);
    EXPECT_EQ(characters->Lines.at(0).Text, "Quarter fou\xE2\x80\xA6");
}

TEST(PangoText, InvalidUtf8IsShownAsReplacementCharacters) {
    const TextStyle font = Font("DejaVu Sans", 12);
    const std::string bad = std::string("ab\xFF") + "c\xC3" + std::string("\0d", 2);
    const auto shaped = Shape(bad, font);
    ASSERT_EQ(shaped->Lines.size(), 1u);
    EXPECT_EQ(shaped->Lines[0].Text, "ab\xEF\xBF\xBD" "c\xEF\xBF\xBD\xEF\xBF\xBD" "d");
    EXPECT_GT(shaped->Width, Shape("abcd", font)->Width);
    EXPECT_EQ(ValidUtf8("\xE2\x82"), "\xEF\xBF\xBD");
}

TEST(PangoText, TheSameRequestGetsTheSameShapingBack) {
    const TextStyle font = Font("Liberation Sans", 11);
    const auto first = Shape("Q1", font);
    EXPECT_EQ(Shape("Q1", font), first);
    EXPECT_NE(Shape("Q2", font), first);
    EXPECT_NE(Shape("Q1", Font("Liberation Sans", 11, 700)), first);
    // Without wrapping or trimming the width asked for does not matter.
    EXPECT_EQ(Shape("Q1", font, 3), first);
    const auto trimmed = Shape("Q1", font, 3, markup::TextWrapping_NoWrap, markup::TextTrimming_CharacterEllipsis);
    EXPECT_NE(trimmed, first);
}

TEST(PangoText, GlyphOutlinesLieOnTheLine) {
    const auto shaped = Shape("Hg", Font("DejaVu Sans", 20));
    Path outline;
    AppendTextOutline(*shaped, 0, {100, 50}, 2, outline);
    ASSERT_FALSE(outline.Empty());
    double top = INFINITY, bottom = -INFINITY, left = INFINITY, right = -INFINITY;
    for (const Point& p : outline.points) {
        top = std::min(top, p.Y), bottom = std::max(bottom, p.Y), left = std::min(left, p.X), right = std::max(right, p.X);
    }
    // An H stands on the baseline, a g hangs below it; both fit in twice the advance.
    EXPECT_LT(top, 50 - 20);
    EXPECT_GT(bottom, 50 + 2);
    EXPECT_GE(left, 100);
    EXPECT_LE(right, 100 + 2 * shaped->Width + 0.5);
}

// Trees of unique long texts (a fuzzer's, or a chart of long captions) must not make a thread's
// cache grow past its budget; what is thrown out is shaped again alike.
TEST(PangoTextCaches, ManyLongTextsStayWithinTheByteBudget) {
    const TextStyle font = Font("DejaVu Sans", 12);
    const auto first = Shape("The first caption", font);
    std::size_t most = 0;
    for (int i = 0; i < 700; ++i) {
        std::string text = std::to_string(i) + ' ';
        while (text.size() < 2000) text += "long caption ";
        Shape(text, font);
        const TextCacheUse use = ThreadTextCacheUse();
        ASSERT_LE(use.shaped_bytes, kShapedTextBudget) << "after " << i + 1 << " texts";
        ASSERT_LE(use.shaped_texts, kShapedTextLimit);
        most = std::max(most, use.shaped_bytes);
    }
    // The texts filled the budget at least once, so it was what held the cache back.
    EXPECT_GT(most, kShapedTextBudget * 3 / 4);
    EXPECT_LT(ThreadTextCacheUse().shaped_bytes, most);
    const auto again = Shape("The first caption", font);
    EXPECT_EQ(again->Width, first->Width);
    EXPECT_EQ(again->Lines.size(), first->Lines.size());
}

TEST(PangoTextCaches, FacesAreBoundedAndOutliveTheCache) {
    const auto early = Shape("Hg", Font("DejaVu Sans", 20));
    for (int i = 0; i < static_cast<int>(kFaceLimit) + 16; ++i) {
        Shape("Hg", Font(i % 2 ? "DejaVu Serif" : "Liberation Sans", 8 + i / 16.0));
        ASSERT_LE(ThreadTextCacheUse().faces, kFaceLimit);
    }
    // Full, the table lets one face go for each new one, not all of them.
    EXPECT_EQ(ThreadTextCacheUse().faces, kFaceLimit);
    // A text shaped before its face was thrown out still draws, and shapes again alike.
    Path outline;
    AppendTextOutline(*early, 0, {0, 30}, 1, outline);
    EXPECT_FALSE(outline.Empty());
    const auto again = Shape("Hg", Font("DejaVu Sans", 20, 700));  // a new face for a new weight
    EXPECT_GT(again->Width, 0);
    EXPECT_EQ(Shape("Hg", Font("DejaVu Sans", 20))->Baseline, early->Baseline);
}

}  // namespace
}  // namespace plotwick::render::details

namespace plotwick::render::details {
namespace {

std::string Repeat(std::string_view text, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
}

// A paragraph too wide for pango's units is wrapped a piece at a time: the lines come out as one
// pango layout of the whole paragraph breaks them, where one can still measure it.
TEST(PangoTextLimits, LongParagraphsWrapAsOneLayoutBreaksThem) {
    const TextStyle font = Font("DejaVu Sans", 12);
    std::string paragraph;
    for (int i = 0; paragraph.size() < 100'000; ++i)
        paragraph += (i % 7 == 3 ? "Überlänge_ohne_Pause_" : "word ") + std::to_string(i * 7919 % 1000) + ' ';
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* context = pango_font_map_create_context(map);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    pango_context_set_language(context, pango_language_from_string("en"));
    PangoFontDescription* description = pango_font_description_from_string("DejaVu Sans");
    pango_font_description_set_absolute_size(description, 12 * PANGO_SCALE);
    for (const int32_t wrapping : {markup::TextWrapping_Wrap, markup::TextWrapping_WrapWithOverflow}) {
        for (const double width : {90.0, 333.0}) {
            SCOPED_TRACE(std::to_string(wrapping) + " at " + std::to_string(width));
            PangoLayout* layout = pango_layout_new(context);
            pango_layout_set_font_description(layout, description);
            pango_layout_set_text(layout, paragraph.data(), static_cast<int>(paragraph.size()));
            pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
            pango_layout_set_wrap(layout, wrapping == markup::TextWrapping_Wrap ? PANGO_WRAP_WORD_CHAR : PANGO_WRAP_WORD);
            std::vector<std::string> expected;
            for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next) {
                const auto* line = static_cast<PangoLayoutLine*>(l->data);
                std::string text = paragraph.substr(static_cast<std::size_t>(line->start_index),
                                                    static_cast<std::size_t>(line->length));
                while (!text.empty() && text.back() == ' ') text.pop_back();
                expected.push_back(text);
            }
            g_object_unref(layout);
            const auto shaped = Shape(paragraph, font, width, wrapping);
            ASSERT_EQ(shaped->Lines.size(), expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(shaped->Lines[i].Text, expected[i]) << "line " << i;
        }
    }
    pango_font_description_free(description);
    g_object_unref(context);
    g_object_unref(map);
}

// Past 2^21 px a line overflows pango's units and would come back narrower than it is, its glyphs
// drawn over each other: such a line is refused, and measured right where it is only measured.
TEST(PangoTextLimits, ALineTooWideForPangosUnitsIsRefusedNotWrappedAround) {
    const TextStyle font = Font("DejaVu Sans", 18.7);
    const std::string ten = Repeat("W", 10'000);
    const double ten_width = Shape(ten, font)->Width;
    // The last width that fits, beside the first that does not.
    const std::string fits = Repeat(ten, 5), too_wide = Repeat(ten, 25);
    EXPECT_NEAR(Shape(fits, font)->Width, 5 * ten_width, 1);
    try {
        Shape(too_wide, font);
        FAIL() << "a line of " << 25 * ten_width << " px was measured";
    } catch (const RenderError& e) {
        EXPECT_NE(std::string(e.what()).find("px wide, more than the 1048576 px a line may measure"), std::string::npos)
            << e.what();
    }
    // Wrapped at a width, its lines fit; measured for the width it would like, it is as wide as it is.
    const auto wrapped = Shape(too_wide, font, 640, markup::TextWrapping_Wrap);
    ASSERT_GT(wrapped->Lines.size(), 1000u);
    for (const TextLine& line : wrapped->Lines) ASSERT_LE(line.Width, 640);
    EXPECT_NEAR(Shape(too_wide, font, kUnbounded, markup::TextWrapping_Wrap)->Width, 25 * ten_width, 2);
}

TEST(PangoTextLimits, MarksPastTheBoundOnOneCharacterAreLeftOut) {
    const TextStyle font = Font("DejaVu Sans", 12);
    const std::string acute = "\xCC\x81", joiner = "\xE2\x80\x8D";
    struct Case {
        std::string text, shown;
    };
    const Case cases[] = {
        {"e" + acute + " caf" + "e" + acute, "e" + acute + " caf" + "e" + acute},
        {"a" + Repeat(acute, kMaxMarks), "a" + Repeat(acute, kMaxMarks)},
        {"a" + Repeat(acute, kMaxMarks + 1) + "b", "a" + Repeat(acute, kMaxMarks) + "b"},
        {"a" + Repeat(acute, 40'000) + "b" + acute, "a" + Repeat(acute, kMaxMarks) + "b" + acute},
        {"x" + Repeat(acute + joiner, 100), "x" + Repeat(acute + joiner, kMaxMarks / 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        const auto shaped = Shape(c.text, font);
        ASSERT_EQ(shaped->Lines.size(), 1u);
        EXPECT_EQ(shaped->Lines[0].Text, c.shown);
    }
}

// A family list is tried only up to its bound: a family after it is never looked for.
TEST(PangoTextLimits, AFamilyListIsTriedUpToItsBound) {
    std::string missing;
    for (std::size_t i = 0; i + 1 < kMaxFamilies; ++i) missing += "No Such Family " + std::to_string(i) + ",";
    EXPECT_EQ(Shape("Q1", Font((missing + "DejaVu Serif").c_str()))->MeasuredFamily, "DejaVu Serif");
    EXPECT_NE(Shape("Q1", Font((missing + "Another Missing,DejaVu Serif").c_str()))->MeasuredFamily, "DejaVu Serif");
}

}  // namespace
}  // namespace plotwick::render::details
