#include <plotwick/render/details/hb_text.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <plotwick/markup/utf8.hpp>
#include <plotwick/render/details/text_painter.hpp>

namespace plotwick::render::details {

// Pango's empty glyph, which it gives to characters it shows as nothing.
constexpr hb_codepoint_t kEmptyGlyph = 0x0FFFFFFF;

void HbShapedText::Paint(TextPainter& painter, std::size_t line) const {
    if (line == 0) painter.Glyphs(*this);
}

HbShaper::HbShaper(hb_font_t* font, std::vector<hb_feature_t> features, hb_language_t language,
                   std::shared_ptr<const GlyphFont> glyphs, std::function<bool(uint32_t)> covers)
    : font_(hb_font_reference(font)),
      features_(std::move(features)),
      language_(language),
      glyphs_(std::move(glyphs)),
      covers_(std::move(covers)),
      buffer_(hb_buffer_create()) {}

HbShaper::~HbShaper() {
    hb_buffer_destroy(buffer_);
    hb_font_destroy(font_);
}

HbShaper::Kind& HbShaper::KindOf(uint32_t c) {
    if (c < 0x250) {
        if (c >= kinds_.size()) kinds_.resize(c + 1, Kind::Unknown);
        return kinds_[c];
    }
    for (auto& [code, kind] : other_kinds_)
        if (code == c) return kind;
    return other_kinds_.emplace_back(c, Kind::Unknown).second;
}

bool HbShaper::Simple(std::string_view text, bool& latin) {
    latin = false;
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    for (std::size_t at = 0; at < text.size();) {
        const markup::DecodedCharacter decoded = markup::DecodeNext(text, at);
        const uint32_t c = decoded.code_point;
        if (!decoded.valid || !SimpleCodePoint(c)) return false;
        at += decoded.length;
        // Asking about coverage may cost a lookup in the text system: each character's answer is kept.
        Kind& kind = KindOf(c);
        if (kind == Kind::Unknown) {
            // The font the text system would choose must be this one, and it must have the glyph.
            hb_codepoint_t glyph = 0;
            kind = (covers_ && !covers_(c)) || !hb_font_get_nominal_glyph(font_, c, &glyph) ? Kind::Missing
                   : hb_unicode_script(unicode, c) == HB_SCRIPT_LATIN                        ? Kind::Latin
                                                                                              : Kind::Common;
        }
        if (kind == Kind::Missing) return false;
        latin = latin || kind == Kind::Latin;
    }
    return true;
}

std::shared_ptr<HbShapedText> HbShaper::Shape(std::string_view text) {
    bool latin = false;
    if (text.size() > 4096 || !Simple(text, latin)) return nullptr;

    // The buffer set up as pango sets it up for a run that is a whole paragraph. Signs, digits and
    // spaces alone take the common script, as pango's script iterator leaves them.
    hb_buffer_clear_contents(buffer_);
    hb_buffer_set_direction(buffer_, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer_, latin ? HB_SCRIPT_LATIN : HB_SCRIPT_COMMON);
    hb_buffer_set_language(buffer_, language_);
    hb_buffer_set_flags(buffer_, static_cast<hb_buffer_flags_t>(HB_BUFFER_FLAG_BOT | HB_BUFFER_FLAG_EOT));
    hb_buffer_set_invisible_glyph(buffer_, kEmptyGlyph);
    const int length = static_cast<int>(text.size());
    hb_buffer_add_utf8(buffer_, text.data(), length, 0, length);
    hb_shape(font_, buffer_, features_.data(), static_cast<unsigned>(features_.size()));

    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer_, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer_, &count);
    auto shaped = std::make_shared<HbShapedText>();
    shaped->glyphs.reserve(count);
    // Pango's units are HarfBuzz's here: pango scales its HarfBuzz fonts to the size in pango
    // units and, with glyph positions not rounded, takes the advances as they come.
    const auto fits = [](int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
    int64_t pen = 0;
    for (unsigned i = 0; i < count; ++i) {
        const int64_t x = pen + positions[i].x_offset, y = -static_cast<int64_t>(positions[i].y_offset);
        pen += positions[i].x_advance;
        if (!fits(x) || !fits(y) || !fits(pen)) return nullptr;  // as wide as pango cannot measure
        if (infos[i].codepoint == kEmptyGlyph) continue;
        shaped->glyphs.push_back(
            {infos[i].codepoint, static_cast<int32_t>(x), static_cast<int32_t>(y), infos[i].cluster});
    }
    if (pen < 0) return nullptr;
    shaped->width_units = static_cast<int32_t>(pen);
    shaped->font = glyphs_;
    const double width = static_cast<double>(shaped->width_units) / kTextUnits;
    shaped->Lines.push_back({std::string(text), width});
    shaped->Width = width;
    return shaped;
}

}  // namespace plotwick::render::details
