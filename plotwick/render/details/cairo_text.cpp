/*
 * Draws shaped text with cairo, either as glyphs or as outlines added to the context's path.
 * Glyphs takes the current point as the start of the baseline, turns the text's font into a cairo
 * scaled font, converts the glyph offsets to positions and then shows them or adds their outlines.
 * The scaled font is built by a callback handed to GlyphFont::Native, which also names the
 * function that releases it. Whatever was drawn, the current point ends up as it was found.
 */
#include <plotwick/render/details/cairo_text.hpp>

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <string>
#include <vector>

#include <plotwick/render/details/hb_text.hpp>

namespace plotwick::render::details {
namespace {

void ReleaseScaledFont(void* font) {
    cairo_scaled_font_destroy(static_cast<cairo_scaled_font_t*>(font));
}

// The glyph font as cairo draws it: the file and settings of its pattern at its size, with the
// text system's options (no hinting, unhinted metrics), as pango sets up its own fonts.
cairo_scaled_font_t* ScaledFont(const GlyphFont& font) {
    return static_cast<cairo_scaled_font_t*>(font.Native([](const GlyphFont& f, void (*&release)(void*)) -> void* {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(f.Pattern().c_str()));
        if (!pattern) return nullptr;
        cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(pattern);
        FcPatternDestroy(pattern);
        cairo_matrix_t size, ctm;
        cairo_matrix_init_scale(&size, f.Size(), f.Size());
        cairo_matrix_init_identity(&ctm);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &size, &ctm, options);
        cairo_font_options_destroy(options);
        cairo_font_face_destroy(face);
        // cairo reports a failed creation through the status of the object it returns, not through
        // a null pointer.
        if (cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) {
            cairo_scaled_font_destroy(scaled);
            return nullptr;
        }
        // release is set only once there is a usable font; the failure paths return null with
        // nothing left to free, and a null font makes Glyphs draw nothing.
        release = ReleaseScaledFont;
        return scaled;
    }));
}

// The glyphs in device space from the current point, as pango's cairo renderer places them.
std::vector<cairo_glyph_t> Placed(const HbShapedText& text, double x, double y) {
    std::vector<cairo_glyph_t> out(text.glyphs.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        const HbShapedText::Glyph& g = text.glyphs[i];
        out[i].index = g.index;
        // Offsets are in kTextUnits to the pixel: with 1024 of them, an offset of 1536 from x = 10
        // lands at 11.5.
        out[i].x = x + static_cast<double>(g.x) / kTextUnits;
        out[i].y = g.y == 0 ? y : y + static_cast<double>(g.y) / kTextUnits;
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

void Show(cairo_t* cr, const HbShapedText& text, const std::vector<cairo_glyph_t>& glyphs) {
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
        // A cluster's bytes run up to the next cluster's start, the last one's to the end of the
        // text: glyph clusters 0, 0, 2 in a 5-byte text give 2 bytes for 2 glyphs, then 3 bytes
        // for 1. The clusters must ascend, or a byte count would come out negative.
        const std::size_t next = end < text.glyphs.size() ? text.glyphs[end].cluster : chars.size();
        clusters.push_back({static_cast<int>(next - text.glyphs[i].cluster), static_cast<int>(end - i)});
        i = end;
    }
    cairo_show_text_glyphs(cr, chars.data(), static_cast<int>(chars.size()), glyphs.data(),
                           static_cast<int>(glyphs.size()), clusters.data(), static_cast<int>(clusters.size()),
                           cairo_text_cluster_flags_t{});
}

}  // namespace

void CairoTextPainter::Glyphs(const HbShapedText& text) {
    const bool had_point = cairo_has_current_point(cr_);
    double x = 0, y = 0;
    // Without a current point the text starts at the origin.
    if (had_point) cairo_get_current_point(cr_, &x, &y);
    cairo_scaled_font_t* font = text.font ? ScaledFont(*text.font) : nullptr;
    if (font && !text.glyphs.empty()) {
        const std::vector<cairo_glyph_t> glyphs = Placed(text, x, y);
        // The saved state covers the font but not the path, so outlines added inside outlast
        // cairo_restore.
        cairo_save(cr_);
        cairo_set_scaled_font(cr_, font);
        if (outlines_)
            cairo_glyph_path(cr_, glyphs.data(), static_cast<int>(glyphs.size()));
        else
            Show(cr_, text, glyphs);
        cairo_restore(cr_);
    }
    Restore(cr_, had_point, x, y);
}

void DrawTextLine(cairo_t* cr, const ShapedText& text, std::size_t line) {
    CairoTextPainter painter(cr);
    text.Paint(painter, line);
}

}  // namespace plotwick::render::details
