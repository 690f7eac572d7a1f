// Short simple texts shaped with HarfBuzz directly: the same measures, the same pixels and the same
// outlines as pango layouts give for them, and everything else still left to pango.
#include <gtest/gtest.h>

#include <cairo-pdf.h>
#include <pango/pangocairo.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstring>  // std::memcmp
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <plotwick/markup/enum_values.hpp>
#include <plotwick/render/details/direct_faces.hpp>
#include <plotwick/render/details/hb_text.hpp>
#include <plotwick/render/details/modules.hpp>
#include <plotwick/render/details/cairo_text.hpp>
#include <plotwick/render/details/pango_text.hpp>
#include <plotwick/render/details/scene.hpp>
#include <plotwick/render/details/text_measurer.hpp>
#include <plotwick/render/details/valid_utf8.hpp>

namespace plotwick::render::details {
namespace {

constexpr double kUnbounded = std::numeric_limits<double>::infinity();

TextRequest Request(const std::string& text, const TextStyle& style, double width = kUnbounded,
                    int32_t wrapping = markup::TextWrapping_NoWrap, int32_t trimming = markup::TextTrimming_None) {
    TextRequest request;
    request.Text = text;
    request.Style = &style;
    request.MaxWidth = width;
    request.Wrapping = wrapping;
    request.Trimming = trimming;
    return request;
}

bool Fast(const ShapedText& text) {
    return dynamic_cast<const HbShapedText*>(&text) != nullptr;
}

// Every measure a layout reads, equal to 1e-9.
void ExpectSameMeasures(const ShapedText& fast, const ShapedText& pango) {
    ASSERT_EQ(fast.Lines.size(), pango.Lines.size());
    for (std::size_t i = 0; i < fast.Lines.size(); ++i) {
        EXPECT_EQ(fast.Lines[i].Text, pango.Lines[i].Text);
        EXPECT_NEAR(fast.Lines[i].Width, pango.Lines[i].Width, 1e-9);
    }
    EXPECT_NEAR(fast.Width, pango.Width, 1e-9);
    EXPECT_NEAR(fast.Height, pango.Height, 1e-9);
    EXPECT_NEAR(fast.LineHeight, pango.LineHeight, 1e-9);
    EXPECT_NEAR(fast.Baseline, pango.Baseline, 1e-9);
    EXPECT_NEAR(fast.UnderlinePosition, pango.UnderlinePosition, 1e-9);
    EXPECT_NEAR(fast.UnderlineThickness, pango.UnderlineThickness, 1e-9);
    EXPECT_NEAR(fast.StrikethroughPosition, pango.StrikethroughPosition, 1e-9);
    EXPECT_NEAR(fast.StrikethroughThickness, pango.StrikethroughThickness, 1e-9);
    EXPECT_EQ(fast.MeasuredFamily, pango.MeasuredFamily);
}

TextStyle Font(const char* family, double size, int32_t weight = 400, int32_t style = markup::FontStyle_Normal) {
    TextStyle font;
    font.Family = family;
    font.Size = size;
    font.Weight = weight;
    font.Style = style;
    return font;
}

// The fonts the charts ask for (Arial stands as Liberation Sans, Trebuchet MS falls back to
// DejaVu Sans), in both weights and slants, at sizes from 8 to 40 pixels.
std::vector<TextStyle> Fonts() {
    std::vector<TextStyle> out;
    const char* families[] = {"Arial", "Trebuchet MS", "DejaVu Serif", "Liberation Mono"};
    const double sizes[] = {8, 10.666666666666666, 13, 17.5, 24, 40};
    int k = 0;
    for (const char* family : families)
        for (double size : sizes) {
            ++k;
            out.push_back(Font(family, size, k % 3 == 1 ? 700 : 400,
                               k % 4 == 2 ? markup::FontStyle_Italic : markup::FontStyle_Normal));
        }
    return out;
}

// Captions as charts write them: numbers in several formats, words in mixed case, punctuation,
// Latin-1 letters and the kerning and ligature pairs (AV, To, fi, ffl) that shaping changes.
std::vector<std::string> Captions(std::size_t count) {
    static const char* const kWords[] = {
        "Sales", "per",      "quarter", "AVATAR", "Toyota",   "office", "waffle", "fjord", "Wave",   "LT",
        "yy",    "Ärger",    "façade",  "Œuvre",  "naïve",    "ß",      "Ÿ",      "Q4",    "total:", "(est.)",
        "—",     "“quoted”", "€12",     "–5",     "1,234.56", "50%",    "#7",     "a/b",   "x_y",    "Ω?",
        "µs",    "±3",       "…",       "−0.5",   "·",        "™",      "‰"};
    std::mt19937 random(20261223);
    std::vector<std::string> out = {"", " ", "  two  spaces", "A", "0", "fi", "ffi", "Te", "AV", "WAVE", "T."};
    while (out.size() < count) {
        std::string text;
        const int words = 1 + static_cast<int>(random() % 4);
        for (int w = 0; w < words; ++w) {
            if (w) text += ' ';
            switch (random() % 4) {
                case 0:
                    text += std::to_string(static_cast<int>(random() % 200001) - 100000);
                    break;
                case 1:
                    text += std::to_string(random() % 1000) + "." + std::to_string(random() % 100);
                    break;
                default:
                    text += kWords[random() % std::size(kWords)];
                    break;
            }
        }
        out.push_back(std::move(text));
    }
    return out;
}

TEST(HbText, SimpleCaptionsMeasureExactlyAsPangoLayoutsDo) {
    const auto captions = Captions(500);
    std::size_t fast = 0, total = 0;
    for (const TextStyle& font : Fonts()) {
        SCOPED_TRACE(font.Family + " " + std::to_string(font.Size) + " " + std::to_string(font.Weight));
        for (const std::string& caption : captions) {
            SCOPED_TRACE(caption);
            const auto quick = ThreadTextMeasurer().Shape(Request(caption, font));
            const auto slow = ShapeWithLayouts(Request(caption, font));
            ASSERT_FALSE(Fast(*slow));
            ExpectSameMeasures(*quick, *slow);
            ++total;
            fast += Fast(*quick);
        }
    }
    // The mono font lacks a few of the signs; every other font has them all.
    EXPECT_GT(fast, total * 9 / 10);
}

// A trimmed or wrapped request whose text fits takes the fast path too; one that does not fit is
// broken or trimmed by pango.
TEST(HbText, TextsThatFitTheirWidthAreFastTheOthersGoToPango) {
    const TextStyle font = Font("Arial", 13);
    const std::string text = "Quarterly office sales";
    const double width = ThreadTextMeasurer().Shape(Request(text, font))->Width;
    struct Case {
        const char* name;
        std::string text;
        double width;
        int32_t wrapping, trimming;
        bool fast;
    };
    const Case cases[] = {
        {"trimming, room to spare", text, width + 5, markup::TextWrapping_NoWrap,
         markup::TextTrimming_CharacterEllipsis, true},
        {"trimming, exactly as wide", text, width, markup::TextWrapping_NoWrap, markup::TextTrimming_CharacterEllipsis,
         true},
        {"trimmed", text, width - 5, markup::TextWrapping_NoWrap, markup::TextTrimming_CharacterEllipsis, false},
        {"trimmed at words", text, width - 5, markup::TextWrapping_NoWrap, markup::TextTrimming_WordEllipsis, false},
        // Narrower than an ellipsis: nothing is shown, and that needs no layout.
        {"no room for an ellipsis", text, 2, markup::TextWrapping_NoWrap, markup::TextTrimming_CharacterEllipsis, true},
        {"no room at all", text, 0, markup::TextWrapping_NoWrap, markup::TextTrimming_WordEllipsis, true},
        {"negative room", text, -4, markup::TextWrapping_NoWrap, markup::TextTrimming_CharacterEllipsis, true},
        {"no room, wrapping", text, 2, markup::TextWrapping_Wrap, markup::TextTrimming_CharacterEllipsis, false},
        {"no room, not simple", "\u58f2\u4e0a", 2, markup::TextWrapping_NoWrap, markup::TextTrimming_CharacterEllipsis,
         false},
        {"wrapping, room to spare", text, width + 5, markup::TextWrapping_Wrap, markup::TextTrimming_None, true},
        {"wrapped", text, width - 5, markup::TextWrapping_Wrap, markup::TextTrimming_None, false},
        {"wrapped with overflow", text, 20, markup::TextWrapping_WrapWithOverflow, markup::TextTrimming_None, false},
        {"wrapped and trimmed", text, 30, markup::TextWrapping_Wrap, markup::TextTrimming_CharacterEllipsis, false},
        {"wrapping, trailing blank", text + " ", width + 20, markup::TextWrapping_Wrap, markup::TextTrimming_None,
         false},
        {"no wrapping, narrow", text, 3, markup::TextWrapping_NoWrap, markup::TextTrimming_None, true},
        {"newline", "two\nlines", kUnbounded, markup::TextWrapping_NoWrap, markup::TextTrimming_None, false},
        {"carriage return", "two\rlines", kUnbounded, markup::TextWrapping_NoWrap, markup::TextTrimming_None, false},
        {"line separator", "two\u2028lines", kUnbounded, markup::TextWrapping_NoWrap, markup::TextTrimming_None, false},
        {"tab", "a\tb", kUnbounded, markup::TextWrapping_NoWrap, markup::TextTrimming_None, false},
        {"Arabic", "\u0633\u0644\u0627\u0645 1", kUnbounded, markup::TextWrapping_NoWrap, markup::TextTrimming_None,
         false},
        {"Hebrew in Latin", "Total \u05e9\u05dc\u05d5\u05dd", kUnbounded, markup::TextWrapping_NoWrap,
         markup::TextTrimming_None, false},
        {"CJK", "\u58f2\u4e0a 2026", kUnbounded, markup::TextWrapping_NoWrap, markup::TextTrimming_None, false},
        {"combining mark", "e\u0301te\u0301", kUnbounded, markup::TextWrapping_NoWrap, markup::TextTrimming_None,
         false},
        {"soft hyphen", "co\u00adop", kUnbounded, markup::TextWrapping_NoWrap, markup::TextTrimming_None, false},
        {"bidi mark", "a\u200fb", kUnbounded, markup::TextWrapping_NoWrap, markup::TextTrimming_None, false},
        {"invalid UTF-8",
         "a\xff"
         "b",
         kUnbounded, markup::TextWrapping_NoWrap, markup::TextTrimming_None, false},
        {"overlong UTF-8",
         "a\xc0\xa0"
         "b",
         kUnbounded, markup::TextWrapping_NoWrap, markup::TextTrimming_None, false},
        {"NUL", std::string("a\0b", 3), kUnbounded, markup::TextWrapping_NoWrap, markup::TextTrimming_None, false},
        {"Latin-1 and signs", "Caf\u00e9 \u20ac1\u00a0000 \u2212 5\u2030", kUnbounded, markup::TextWrapping_NoWrap,
         markup::TextTrimming_None, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto quick = ThreadTextMeasurer().Shape(Request(c.text, font, c.width, c.wrapping, c.trimming));
        const auto slow = ShapeWithLayouts(Request(c.text, font, c.width, c.wrapping, c.trimming));
        EXPECT_EQ(Fast(*quick), c.fast);
        ExpectSameMeasures(*quick, *slow);
    }
}

// One text asked for in several widths, trimmings and decorations, in orders a layout and a
// caption check ask them: each answer measures as that request alone does through pango, and
// keeps the decorations it was asked with.
TEST(HbText, ATextAskedInSeveralWaysAnswersEachAsAskedAlone) {
    const TextStyle plain = Font("Arial", 13);
    TextStyle underlined = plain;
    underlined.Decorations = markup::TextDecorations_Underline;
    struct Ask {
        const TextStyle* style;
        double width;  // infinite: any width; else in px
        int32_t wrapping, trimming;
    };
    const Ask any{&plain, kUnbounded, markup::TextWrapping_NoWrap, markup::TextTrimming_None};
    const Ask any_underlined{&underlined, kUnbounded, markup::TextWrapping_NoWrap, markup::TextTrimming_None};
    const Ask no_room{&plain, 0.1, markup::TextWrapping_NoWrap, markup::TextTrimming_CharacterEllipsis};
    const Ask no_room_underlined{&underlined, 0.1, markup::TextWrapping_NoWrap, markup::TextTrimming_CharacterEllipsis};
    const Ask roomy{&plain, 500, markup::TextWrapping_NoWrap, markup::TextTrimming_CharacterEllipsis};
    const Ask wrapping{&plain, 500, markup::TextWrapping_Wrap, markup::TextTrimming_None};
    const Ask cut{&plain, 25, markup::TextWrapping_NoWrap, markup::TextTrimming_CharacterEllipsis};
    const std::vector<std::vector<Ask>> orders = {
        {no_room, any},
        {no_room_underlined, any, no_room, any_underlined},
        {roomy, any, no_room},
        {any, roomy, wrapping, no_room},
        {cut, any, roomy},
        {wrapping, cut, no_room, any_underlined, any},
    };
    for (std::size_t n = 0; n < orders.size(); ++n) {
        // A text of its own, so that no former test has shaped it.
        const std::string text = "Order " + std::to_string(n) + " of shared texts";
        for (std::size_t i = 0; i < orders[n].size(); ++i) {
            const Ask& ask = orders[n][i];
            SCOPED_TRACE("order " + std::to_string(n) + ", request " + std::to_string(i));
            const TextRequest request = Request(text, *ask.style, ask.width, ask.wrapping, ask.trimming);
            const auto quick = ThreadTextMeasurer().Shape(request);
            ExpectSameMeasures(*quick, *ShapeWithLayouts(request));
            EXPECT_EQ(quick->Style.Decorations, ask.style->Decorations);
            // Asked again, the same answer.
            EXPECT_EQ(ThreadTextMeasurer().Shape(request), quick);
        }
    }
}

struct Picture {
    int width = 0, height = 0, stride = 0;
    std::vector<unsigned char> pixels;
    friend bool operator==(const Picture&, const Picture&) = default;
};

// The line drawn at a fractional origin and under a scale, as the cairo painter draws text.
Picture Draw(const ShapedText& text, double scale) {
    Picture picture;
    picture.width = static_cast<int>(std::ceil((text.Width + 8) * scale));
    picture.height = static_cast<int>(std::ceil((text.LineHeight + 8) * scale));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, 0.1, 0.2, 0.7, 0.9);
    cairo_scale(cr, scale, scale);
    cairo_move_to(cr, 3.3, 4.45 + text.Baseline);
    DrawTextLine(cr, text, 0);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    picture.stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    picture.pixels.assign(data, data + static_cast<std::size_t>(picture.stride) * picture.height);
    cairo_surface_destroy(surface);
    return picture;
}

// A PDF page with the line on it: the glyphs and, for readers that extract text, the characters
// each glyph shows.
std::string Pdf(const ShapedText& text) {
    std::string out;
    const auto append = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(append, &out, 400, 100);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "2026-01-01T00:00:00");
    cairo_t* cr = cairo_create(surface);
    cairo_move_to(cr, 5.5, 40.25);
    DrawTextLine(cr, text, 0);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return out;
}

TEST(HbText, FastTextsPaintAndOutlineAsPangoLayoutsDo) {
    const auto captions = Captions(80);
    int drawn = 0;
    for (const TextStyle& font : Fonts()) {
        SCOPED_TRACE(font.Family + " " + std::to_string(font.Size));
        for (const std::string& caption : captions) {
            SCOPED_TRACE(caption);
            const auto quick = ThreadTextMeasurer().Shape(Request(caption, font));
            if (!Fast(*quick)) continue;
            const auto slow = ShapeWithLayouts(Request(caption, font));
            for (double scale : {1.0, 2.5}) {
                const Picture a = Draw(*quick, scale), b = Draw(*slow, scale);
                ASSERT_EQ(a.pixels.size(), b.pixels.size());
                EXPECT_TRUE(a == b) << "at scale " << scale;
            }
            Path fast_outline, pango_outline;
            AppendTextOutline(*quick, 0, {10.25, 30.5}, 1.5, fast_outline);
            AppendTextOutline(*slow, 0, {10.25, 30.5}, 1.5, pango_outline);
            EXPECT_TRUE(fast_outline == pango_outline);
            if (drawn % 10 == 0) {
                EXPECT_EQ(Pdf(*quick), Pdf(*slow));
            }
            ++drawn;
        }
    }
    EXPECT_GT(drawn, 1000);
    // Only the one line is drawn.
    const auto one = ThreadTextMeasurer().Shape(Request("Q1", Fonts().front()));
    ASSERT_TRUE(Fast(*one));
    Path nothing;
    AppendTextOutline(*one, 1, {0, 0}, 1, nothing);
    EXPECT_TRUE(nothing.Empty());
}

// Rounded glyph positions are no longer HarfBuzz's own: a context that rounds gets no fast path.
TEST(HbText, AContextThatRoundsGlyphPositionsGetsNoFastPath) {
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* context = pango_font_map_create_context(map);
    PangoFontDescription* description = pango_font_description_from_string("DejaVu Sans 12px");
    PangoFont* font = pango_font_map_load_font(map, context, description);
    ASSERT_NE(font, nullptr);
    for (const bool rounds : {false, true}) {
        SCOPED_TRACE(rounds);
        pango_context_set_round_glyph_positions(context, rounds);
        const auto fast = PangoFastShaper(font, context);
        EXPECT_EQ(fast == nullptr, rounds);
        if (fast) {
            EXPECT_NE(fast->Shape("Q1 total"), nullptr);
        }
    }
    g_object_unref(font);
    pango_font_description_free(description);
    g_object_unref(context);
    g_object_unref(map);
}

}  // namespace
}  // namespace plotwick::render::details

namespace plotwick::render::details {
namespace {

// A face opened from what fontconfig answered, without pango, against pango's own face of the
// style: the same family and metrics, and every caption shaped and painted alike.
TEST(HbText, FacesOpenedFromRememberedAnswersMeasureAndPaintAsPangosOwn) {
    const auto pango = Pango().new_text();
    const auto captions = Captions(120);
    for (const TextStyle& font : Fonts()) {
        SCOPED_TRACE(font.Family + " " + std::to_string(font.Size));
        FontAnswer answer;
        const auto face = pango->Face(font, &answer);
        ASSERT_TRUE(answer.direct);
        const auto direct = DirectFace(answer, font);
        ASSERT_NE(direct, nullptr);
        EXPECT_EQ(direct->family, face->family);
        EXPECT_EQ(direct->metrics, face->metrics);
        for (const std::string& caption : captions) {
            SCOPED_TRACE(caption);
            const auto mine = direct->fast->Shape(caption);
            const auto theirs = face->fast->Shape(caption);
            ASSERT_EQ(mine == nullptr, theirs == nullptr);
            if (!mine) continue;
            ASSERT_EQ(mine->glyphs.size(), theirs->glyphs.size());
            for (std::size_t i = 0; i < mine->glyphs.size(); ++i) {
                EXPECT_EQ(mine->glyphs[i].index, theirs->glyphs[i].index);
                EXPECT_EQ(mine->glyphs[i].x, theirs->glyphs[i].x);
                EXPECT_EQ(mine->glyphs[i].y, theirs->glyphs[i].y);
            }
            SetFaceMetrics(*mine, font, *direct);
            SetFaceMetrics(*theirs, font, *face);
            EXPECT_TRUE(Draw(*mine, 1.5) == Draw(*theirs, 1.5));
        }
    }
}

}  // namespace
}  // namespace plotwick::render::details
