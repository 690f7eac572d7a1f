#include <plotwick/render/details/hb_text.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <plotwick/markup/utf8.hpp>

namespace plotwick::render::details {

namespace {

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

}  // namespace

HbShapedText::~HbShapedText() {
    if (font) cairo_scaled_font_destroy(font);
}

HbFont::HbFont(PangoFont* font, PangoContext* context) : font_(PANGO_FONT(g_object_ref(font))) {
    // Pango's positions are HarfBuzz's only when it does not round them.
    if (!pango_context_get_round_glyph_positions(context)) hb_ = pango_font_get_hb_font(font_);
    language_ = hb_language_from_string(pango_language_to_string(pango_context_get_language(context)), -1);
    if (PANGO_IS_CAIRO_FONT(font_)) scaled_ = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font_));
    if (scaled_ && cairo_scaled_font_status(scaled_) != CAIRO_STATUS_SUCCESS) scaled_ = nullptr;
    // The features the font's fontconfig pattern asks for; pango adds them to HarfBuzz's own.
    hb_feature_t features[32];
    guint count = 0;
    pango_font_get_features(font_, features, G_N_ELEMENTS(features), &count);
    features_.assign(features, features + count);
    buffer_ = hb_buffer_create();
}

HbFont::~HbFont() {
    hb_buffer_destroy(buffer_);
    g_object_unref(font_);
}

bool HbFont::Simple(std::string_view text, bool& latin) {
    latin = false;
    for (std::size_t at = 0; at < text.size();) {
        const markup::DecodedCharacter decoded = markup::DecodeNext(text, at);
        const uint32_t c = decoded.code_point;
        if (!decoded.valid || !SimpleCodePoint(c)) return false;
        at += decoded.length;
        // Asking pango about coverage costs a hash lookup by file name: each character's answer
        // is kept.
        if (c >= kinds_.size()) kinds_.resize(c + 1, Kind::Unknown);
        Kind& kind = kinds_[c];
        if (kind == Kind::Unknown) {
            // The font pango's itemizer would choose must be this one, and it must have the glyph.
            hb_codepoint_t glyph = 0;
            kind = !pango_font_has_char(font_, c) || !hb_font_get_nominal_glyph(hb_, c, &glyph) ? Kind::Missing
                   : g_unichar_get_script(c) == G_UNICODE_SCRIPT_LATIN                          ? Kind::Latin
                                                                                                : Kind::Common;
        }
        if (kind == Kind::Missing) return false;
        latin = latin || kind == Kind::Latin;
    }
    return true;
}

std::shared_ptr<HbShapedText> HbFont::Shape(std::string_view text) {
    bool latin = false;
    if (!hb_ || !scaled_ || text.size() > 4096 || !Simple(text, latin)) return nullptr;

    // The buffer set up as pango sets it up for a run that is a whole paragraph. Signs, digits and
    // spaces alone take the common script, as pango's script iterator leaves them.
    hb_buffer_clear_contents(buffer_);
    hb_buffer_set_direction(buffer_, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer_, latin ? HB_SCRIPT_LATIN : HB_SCRIPT_COMMON);
    hb_buffer_set_language(buffer_, language_);
    hb_buffer_set_flags(buffer_, static_cast<hb_buffer_flags_t>(HB_BUFFER_FLAG_BOT | HB_BUFFER_FLAG_EOT));
    hb_buffer_set_invisible_glyph(buffer_, PANGO_GLYPH_EMPTY);
    const int length = static_cast<int>(text.size());
    hb_buffer_add_utf8(buffer_, text.data(), length, 0, length);
    hb_shape(hb_, buffer_, features_.data(), static_cast<unsigned>(features_.size()));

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
        if (infos[i].codepoint == PANGO_GLYPH_EMPTY) continue;
        shaped->glyphs.push_back(
            {infos[i].codepoint, static_cast<int32_t>(x), static_cast<int32_t>(y), infos[i].cluster});
    }
    if (pen < 0) return nullptr;
    shaped->width_units = static_cast<int32_t>(pen);
    shaped->font = cairo_scaled_font_reference(scaled_);
    const double width = static_cast<double>(shaped->width_units) / PANGO_SCALE;
    shaped->Lines.push_back({std::string(text), width});
    shaped->Width = width;
    return shaped;
}

namespace {

// The glyphs in device space from the current point, as pango's cairo renderer places them.
std::vector<cairo_glyph_t> Placed(const HbShapedText& text, double x, double y) {
    std::vector<cairo_glyph_t> out(text.glyphs.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        const HbShapedText::Glyph& g = text.glyphs[i];
        out[i].index = g.index;
        out[i].x = x + static_cast<double>(g.x) / PANGO_SCALE;
        out[i].y = g.y == 0 ? y : y + static_cast<double>(g.y) / PANGO_SCALE;
    }
    return out;
}

// Pango leaves the current point where it was, or none when there was none.
void Restore(cairo_t* cr, bool had_point, double x, double y) {
    if (had_point)
        cairo_move_to(cr, x, y);
    else
        cairo_new_sub_path(cr);
}

// Calls draw with the text's glyphs placed at cr's current point and its font set, then leaves
// the current point as pango does.
template <typename Draw>
void WithPlacedGlyphs(cairo_t* cr, const HbShapedText& text, Draw draw) {
    const bool had_point = cairo_has_current_point(cr);
    double x = 0, y = 0;
    if (had_point) cairo_get_current_point(cr, &x, &y);
    if (text.font && !text.glyphs.empty()) {
        const std::vector<cairo_glyph_t> glyphs = Placed(text, x, y);
        cairo_save(cr);
        cairo_set_scaled_font(cr, text.font);
        draw(glyphs);
        cairo_restore(cr);
    }
    Restore(cr, had_point, x, y);
}

}  // namespace

void DrawHbText(cairo_t* cr, const HbShapedText& text) {
    WithPlacedGlyphs(cr, text, [&](const std::vector<cairo_glyph_t>& glyphs) {
        if (!cairo_surface_has_show_text_glyphs(cairo_get_target(cr))) {
            cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
            return;
        }
        // Formats that keep the text (PDF) get which characters each glyph shows.
        const std::string& chars = text.Lines.front().Text;
        std::vector<cairo_text_cluster_t> clusters;
        for (std::size_t i = 0; i < text.glyphs.size();) {
            std::size_t end = i + 1;
            while (end < text.glyphs.size() && text.glyphs[end].cluster == text.glyphs[i].cluster) ++end;
            const std::size_t next = end < text.glyphs.size() ? text.glyphs[end].cluster : chars.size();
            clusters.push_back({static_cast<int>(next - text.glyphs[i].cluster), static_cast<int>(end - i)});
            i = end;
        }
        cairo_show_text_glyphs(cr, chars.data(), static_cast<int>(chars.size()), glyphs.data(),
                               static_cast<int>(glyphs.size()), clusters.data(), static_cast<int>(clusters.size()),
                               cairo_text_cluster_flags_t{});
    });
}

void HbTextPath(cairo_t* cr, const HbShapedText& text) {
    WithPlacedGlyphs(cr, text, [&](const std::vector<cairo_glyph_t>& glyphs) {
        cairo_glyph_path(cr, glyphs.data(), static_cast<int>(glyphs.size()));
    });
}

}  // namespace plotwick::render::details
