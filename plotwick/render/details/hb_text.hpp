#pragma once

#include <hb.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>  // std::once_flag
#include <string>
#include <string_view>
#include <vector>

#include <plotwick/render/text.hpp>

// A fast path for the short one-line captions charts are full of: shaped with HarfBuzz on the
// very font pango picks, positioned as pango positions them, and drawn as pango draws them, so
// that it measures and paints exactly what a pango layout of the same text would, in a fraction
// of the time. Texts it cannot promise that for are left to pango.
namespace plotwick::render::details {

// Pango's units: 1024 to a pixel.
inline constexpr int kTextUnits = 1024;

// The font a glyph run is drawn in. A painter makes its own font object from it once and keeps
// it here (cairo: a scaled font), or finds one that the text system made already.
class GlyphFont {
public:
    // pattern: fontconfig's name syntax for the file, its face index and the rendering settings
    // fontconfig chose; size in pixels.
    GlyphFont(std::string pattern, double size) : pattern_(std::move(pattern)), size_(size) {}
    // A font that already has its painter's object; release lets it go.
    GlyphFont(void* native, void (*release)(void*)) : native_(native), release_(release) {}
    ~GlyphFont() {
        if (native_ && release_) release_(native_);
    }
    GlyphFont(const GlyphFont&) = delete;
    GlyphFont& operator=(const GlyphFont&) = delete;

    const std::string& Pattern() const { return pattern_; }
    double Size() const { return size_; }

    // The painter's object, made by make (with its release) the first time one is asked for.
    template <typename Make>
    void* Native(Make make) const {
        std::call_once(made_, [&] {
            if (!native_) native_ = make(*this, release_);
        });
        return native_;
    }

private:
    std::string pattern_;
    double size_ = 0;
    mutable std::once_flag made_;
    mutable void* native_ = nullptr;
    mutable void (*release_)(void*) = nullptr;
};

// A text of one line shaped by HbShaper: its glyphs in pango units from the line's origin.
class HbShapedText final : public ShapedText {
public:
    struct Glyph {
        uint32_t index = 0;
        int32_t x = 0;         // pen position plus offset
        int32_t y = 0;         // below the baseline
        uint32_t cluster = 0;  // byte offset of the glyph's characters in Lines[0].Text
    };
    std::vector<Glyph> glyphs;
    int32_t width_units = 0;  // the advance of the whole line
    std::shared_ptr<const GlyphFont> font;

    void Paint(TextPainter& painter, std::size_t line) const override;
    // None: the fast path takes only characters its font has.
};

// One HarfBuzz font set up to shape simple texts as a pango layout would, without one. Like the
// font objects it wraps, it belongs to one thread.
class HbShaper {
public:
    // font: a HarfBuzz font scaled in pango units (HbShaper takes its own reference); features:
    // those the font's fontconfig pattern asks for; covers: whether the text system would take a
    // character from this font (null: whenever the font has a glyph for it).
    HbShaper(hb_font_t* font, std::vector<hb_feature_t> features, hb_language_t language,
             std::shared_ptr<const GlyphFont> glyphs, std::function<bool(uint32_t)> covers = {});
    ~HbShaper();
    HbShaper(const HbShaper&) = delete;
    HbShaper& operator=(const HbShaper&) = delete;

    // The text shaped on one line, as pango would; null when the text is not valid UTF-8 or has
    // a character that needs more than this path knows (line breaks, tabs, marks, scripts other
    // than Latin, right-to-left text, characters the font lacks). Only the glyphs, Lines and
    // Width are filled in.
    std::shared_ptr<HbShapedText> Shape(std::string_view text);

    hb_font_t* Font() const { return font_; }

private:
    bool Simple(std::string_view text, bool& latin);

    // What the font does with a simple character: the font's choice and the script it is in.
    enum class Kind : uint8_t { Unknown, Missing, Common, Latin };
    Kind& KindOf(uint32_t c);
    std::vector<Kind> kinds_;  // by code point, for the Latin letters and the signs before them
    std::vector<std::pair<uint32_t, Kind>> other_kinds_;  // the punctuation and signs above them

    hb_font_t* font_ = nullptr;
    std::vector<hb_feature_t> features_;
    hb_language_t language_ = HB_LANGUAGE_INVALID;
    std::shared_ptr<const GlyphFont> glyphs_;
    std::function<bool(uint32_t)> covers_;
    hb_buffer_t* buffer_ = nullptr;  // kept between texts
};

// Characters that a pango layout puts on one line in one run of the font that covers them, and
// shapes with no more than HarfBuzz does: Latin letters, digits, the common signs and spaces. Not
// controls, tabs, line or paragraph separators, soft hyphens, marks, invisible or bidi controls.
constexpr bool SimpleCodePoint(uint32_t c) {
    if (c >= 0x20 && c <= 0x7E) return true;
    if (c >= 0xA0 && c <= 0x24F) return c != 0xAD;
    if (c >= 0x2010 && c <= 0x2027) return true;  // dashes, quotes, bullets, ellipsis
    if (c >= 0x2030 && c <= 0x205E) return true;  // per mille, primes, other punctuation
    if (c >= 0x20A0 && c <= 0x20C0) return true;  // currency signs
    return c == 0x2122 || c == 0x2212;            // trade mark, minus sign
}

}  // namespace plotwick::render::details
