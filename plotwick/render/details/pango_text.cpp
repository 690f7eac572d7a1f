#include <plotwick/render/details/pango_text.hpp>

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>  // std::getenv
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <plotwick/markup/enum_values.hpp>
#include <plotwick/markup/utf8.hpp>
#include <plotwick/render/details/direct_faces.hpp>
#include <plotwick/render/details/generic_family.hpp>
#include <plotwick/render/details/modules.hpp>
#include <plotwick/render/details/text_measurer.hpp>
#include <plotwick/render/details/text_painter.hpp>
#include <plotwick/render/details/valid_utf8.hpp>

namespace plotwick::render::details {

namespace {

template <typename T>
struct GObjectUnref {
    void operator()(T* object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref<T>>;

struct FontDescriptionFree {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionFree>;

constexpr double FromPango(int units) {
    return static_cast<double>(units) / PANGO_SCALE;
}

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// A text shaped by this thread's pango context: one single-line layout per line, drawn as shaped.
class PangoShapedText final : public ShapedText {
public:
    std::vector<GObjectPtr<PangoLayout>> layouts;

    std::size_t MissingGlyphs() const override {
        std::size_t missing = 0;
        for (const auto& layout : layouts)
            for (GSList* l = pango_layout_get_lines_readonly(layout.get()); l; l = l->next)
                for (GSList* r = static_cast<PangoLayoutLine*>(l->data)->runs; r; r = r->next) {
                    const PangoGlyphString* glyphs = static_cast<PangoGlyphItem*>(r->data)->glyphs;
                    for (int i = 0; i < glyphs->num_glyphs; ++i) {
                        const PangoGlyph glyph = glyphs->glyphs[i].glyph;
                        missing += glyph == 0 || (glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0;
                    }
                }
        return missing;
    }

    void Paint(TextPainter& painter, std::size_t line) const override {
        if (line >= layouts.size()) return;
        PangoLayoutLine* l = pango_layout_get_line_readonly(layouts[line].get(), 0);
        if (!l) return;
        if (painter.Outlines())
            pango_cairo_layout_line_path(painter.Cairo(), l);
        else
            pango_cairo_show_layout_line(painter.Cairo(), l);
    }
};

// A face as pango loaded it, with the description its layouts are made with.
struct PangoFace final : FontFace {
    FontDescriptionPtr description;
};

void ReleaseScaledFont(void* font) {
    cairo_scaled_font_destroy(static_cast<cairo_scaled_font_t*>(font));
}

// Whether pango takes each simple character from this font exactly when the font has a glyph
// for it: then the font's own table answers for pango.
bool CoverageAgrees(PangoFont* font, hb_font_t* hb) {
    const auto agrees = [&](uint32_t c) {
        hb_codepoint_t glyph = 0;
        return static_cast<bool>(pango_font_has_char(font, c)) == static_cast<bool>(hb_font_get_nominal_glyph(hb, c, &glyph));
    };
    for (uint32_t c = 0x20; c <= 0x2212; ++c)
        if (SimpleCodePoint(c) && !agrees(c)) return false;
    return true;
}

// What fontconfig answered for the font: the file, its face and what cairo needs to draw it.
FontAnswer Answer(PangoFont* font, const std::string& family) {
    FontAnswer answer;
    answer.family = family;
    if (!PANGO_IS_FC_FONT(font)) return answer;
    FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch ||
        FcPatternGetInteger(pattern, FC_INDEX, 0, &index) != FcResultMatch || index < 0)
        return answer;
    answer.file = reinterpret_cast<const char*>(file);
    answer.index = static_cast<uint32_t>(index);
    FcObjectSet* settings = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_ANTIALIAS, FC_HINTING, FC_HINT_STYLE,
                                             FC_RGBA, FC_LCD_FILTER, FC_AUTOHINT, FC_VERTICAL_LAYOUT, FC_EMBOLDEN,
                                             FC_EMBEDDED_BITMAP, FC_FONT_VARIATIONS, static_cast<char*>(nullptr));
    FcPattern* kept = FcPatternFilter(pattern, settings);
    FcObjectSetDestroy(settings);
    if (FcChar8* text = FcNameUnparse(kept)) {
        answer.pattern = reinterpret_cast<const char*>(text);
        FcStrFree(text);
    }
    FcPatternDestroy(kept);

    hb_feature_t features[32];
    guint count = 0;
    pango_font_get_features(font, features, G_N_ELEMENTS(features), &count);
    for (guint i = 0; i < count; ++i) {
        char text[128];
        hb_feature_to_string(&features[i], text, sizeof text);
        if (i) answer.features += ',';
        answer.features += text;
    }

    FcBool embolden = FcFalse;
    FcMatrix* matrix = nullptr;
    FcChar8* variations = nullptr;
    unsigned coordinates = 0;
    hb_font_t* hb = pango_font_get_hb_font(font);
    hb_font_get_var_coords_normalized(hb, &coordinates);
    answer.direct = !answer.pattern.empty() && count < G_N_ELEMENTS(features) &&
                    !(FcPatternGetBool(pattern, FC_EMBOLDEN, 0, &embolden) == FcResultMatch && embolden) &&
                    FcPatternGetMatrix(pattern, FC_MATRIX, 0, &matrix) != FcResultMatch &&
                    FcPatternGetString(pattern, FC_FONT_VARIATIONS, 0, &variations) != FcResultMatch &&
                    coordinates == 0 && CoverageAgrees(font, hb);
    return answer;
}

// The text with at most kMaxMarks combining marks and joiners after each character.
std::string BoundedMarks(std::string text) {
    std::size_t marks = 0, kept = 0;
    bool dropped = false;
    for (std::size_t at = 0; at < text.size();) {
        const markup::DecodedCharacter c = markup::DecodeNext(text, at);
        const bool extends = g_unichar_ismark(c.code_point) || c.code_point == 0x200C || c.code_point == 0x200D;
        marks = extends ? marks + 1 : 0;
        if (marks <= kMaxMarks) {
            if (dropped) text.replace(kept, c.length, text, at, c.length);
            kept += c.length;
        } else {
            dropped = true;
        }
        at += c.length;
    }
    text.resize(kept);
    return text;
}

class PangoTextSystem final : public PangoText {
public:
    PangoTextSystem() {
        map_.reset(pango_cairo_font_map_new());
        context_.reset(pango_font_map_create_context(map_.get()));
        // Unhinted metrics at fractional positions: the widths do not depend on the device, so
        // every format draws what was measured.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(context_.get(), options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(context_.get(), FALSE);
        pango_context_set_language(context_.get(), pango_language_from_string(kTextLanguage));
    }

    std::shared_ptr<FontFace> Face(const TextStyle& style, FontAnswer* answer) override {
        auto made = std::make_shared<PangoFace>();
        PangoFace& face = *made;
        face.description.reset(pango_font_description_new());
        PangoFontDescription* d = face.description.get();
        pango_font_description_set_family(d, FamiliesToAsk(style.Family).c_str());
        pango_font_description_set_absolute_size(d, SizeUnits(style));
        pango_font_description_set_weight(d, static_cast<PangoWeight>(std::clamp(style.Weight, 100, 1000)));
        pango_font_description_set_style(d, style.Style == markup::FontStyle_Italic    ? PANGO_STYLE_ITALIC
                                             : style.Style == markup::FontStyle_Oblique ? PANGO_STYLE_OBLIQUE
                                                                                        : PANGO_STYLE_NORMAL);
        if (PangoFont* font = pango_font_map_load_font(map_.get(), context_.get(), d)) {
            PangoFontDescription* found = pango_font_describe(font);
            if (const char* family = pango_font_description_get_family(found)) face.family = family;
            pango_font_description_free(found);
            PangoFontMetrics* m = pango_font_get_metrics(font, nullptr);
            FontMetrics& metrics = face.metrics;
            metrics.ascent = FromPango(pango_font_metrics_get_ascent(m));
            metrics.descent = FromPango(pango_font_metrics_get_descent(m));
            metrics.underline_position = -FromPango(pango_font_metrics_get_underline_position(m));
            metrics.underline_thickness = FromPango(pango_font_metrics_get_underline_thickness(m));
            metrics.strikethrough_position = FromPango(pango_font_metrics_get_strikethrough_position(m));
            metrics.strikethrough_thickness = FromPango(pango_font_metrics_get_strikethrough_thickness(m));
            pango_font_metrics_unref(m);
            face.fast = PangoFastShaper(font, context_.get());
            if (answer) *answer = Answer(font, face.family);
            g_object_unref(font);
        }
        auto layout = NewLayout(face, kEllipsis);
        face.metrics.ellipsis_width = Width(layout.get());
        return made;
    }

    std::shared_ptr<const ShapedText> Layouts(const TextStyle& style, const FontFace& any_face, std::string_view raw,
                                              double max_width, int32_t wrapping, int32_t trimming) override {
        // Only faces this object made come here.
        const auto& face = static_cast<const PangoFace&>(any_face);
        const bool wraps = wrapping != markup::TextWrapping_NoWrap;
        auto shaped = std::make_shared<PangoShapedText>();
        SetFaceMetrics(*shaped, style, face);
        const std::string text = BoundedMarks(ValidUtf8(raw));
        for (std::string_view paragraph : Paragraphs(text)) {
            if (wraps && std::isfinite(max_width) && max_width >= 0)
                for (std::string_view line : WrappedLines(face, paragraph, max_width, wrapping, SizeUnits(style) / 1024.0))
                    AddLine(*shaped, face, line, max_width, trimming, false);
            else
                AddLine(*shaped, face, paragraph, max_width, trimming, wraps);
        }
        shaped->Height = static_cast<double>(shaped->Lines.size()) * shaped->LineHeight;
        return shaped;
    }

private:
    GObjectPtr<PangoLayout> NewLayout(const PangoFace& face, std::string_view text) {
        GObjectPtr<PangoLayout> layout(pango_layout_new(context_.get()));
        pango_layout_set_font_description(layout.get(), face.description.get());
        pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
        return layout;
    }

    static int64_t WideUnits(PangoLayout* layout) {
        int64_t units = 0;
        for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next)
            for (GSList* r = static_cast<PangoLayoutLine*>(l->data)->runs; r; r = r->next) {
                const PangoGlyphString* glyphs = static_cast<PangoGlyphItem*>(r->data)->glyphs;
                for (int i = 0; i < glyphs->num_glyphs; ++i) units += glyphs->glyphs[i].geometry.width;
            }
        return units;
    }

    static double Width(PangoLayout* layout) {
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        return FromPango(logical.width);
    }

    static std::vector<std::string_view> Paragraphs(std::string_view text) {
        std::vector<std::string_view> out;
        std::size_t start = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\n' && text[i] != '\r') continue;
            out.push_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
        out.push_back(text.substr(start));
        return out;
    }

    // The lines pango breaks a paragraph into at that width, without their trailing blanks. A
    // paragraph too wide for pango's units is wrapped a piece at a time: pango breaks lines from
    // the first on, so every line of a piece but its last (which the piece's end may have cut)
    // is the line the whole paragraph would have, and the next piece starts where that last
    // line started.
    std::vector<std::string_view> WrappedLines(const PangoFace& face, std::string_view paragraph, double max_width,
                                               int32_t wrapping, double size) {
        // Pango looks for each line's break in what is left of its text, which costs time with
        // the square of a long paragraph: a piece holds some sixteen lines of characters a
        // quarter of the size wide, within what its units can measure.
        const double most = kMaxLineWidth / (4 * size), lines = 16 * 4 * std::min(max_width, 1e6) / size;
        const std::size_t piece_bytes = static_cast<std::size_t>(std::clamp(lines, 256.0, std::max(256.0, most)));
        std::vector<std::string_view> out;
        std::size_t start = 0, bytes = piece_bytes;
        for (;;) {
            const std::string_view rest = paragraph.substr(start);
            const bool last = rest.size() <= bytes;
            std::size_t end = last ? rest.size() : bytes;
            while (end < rest.size() && (static_cast<unsigned char>(rest[end]) & 0xC0) == 0x80) ++end;
            const std::string_view piece = rest.substr(0, end);
            auto layout = NewLayout(face, piece);
            pango_layout_set_width(layout.get(), static_cast<int>(std::min(max_width, 1e6) * PANGO_SCALE));
            // Wrap breaks inside a word that does not fit; WrapWithOverflow lets it stand out.
            pango_layout_set_wrap(layout.get(),
                                  wrapping == markup::TextWrapping_Wrap ? PANGO_WRAP_WORD_CHAR : PANGO_WRAP_WORD);
            std::vector<std::pair<std::size_t, std::size_t>> lines;  // start and length in the piece
            for (GSList* l = pango_layout_get_lines_readonly(layout.get()); l; l = l->next) {
                const auto* line = static_cast<PangoLayoutLine*>(l->data);
                lines.emplace_back(static_cast<std::size_t>(line->start_index), static_cast<std::size_t>(line->length));
            }
            if (!last && lines.size() < 2) {  // one line so far: a longer piece
                bytes *= 2;
                continue;
            }
            const std::size_t keep = last ? lines.size() : lines.size() - 1;
            for (std::size_t i = 0; i < keep; ++i) {
                std::string_view line = paragraph.substr(start + lines[i].first, lines[i].second);
                while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
                out.push_back(line);
            }
            if (last) break;
            start += lines.back().first;
            bytes = piece_bytes;
        }
        if (out.empty()) out.emplace_back();
        return out;
    }

    void AddLine(PangoShapedText& shaped, const PangoFace& face, std::string_view text, double max_width,
                 int32_t trimming, bool measuring) {
        auto layout = NewLayout(face, text);
        // Pango's own width of a line too wide for its units has overflowed: the glyphs' advances
        // summed in 64 bits say how wide it is. Such a line cannot be drawn, but a text that
        // wraps may be measured so, for the width it would like.
        const double wide = static_cast<double>(WideUnits(layout.get())) / PANGO_SCALE;
        if (wide > kMaxLineWidth) {
            if (!measuring) {
                shaped.Lines.push_back({std::string(text), wide});
                CheckLineWidths(shaped);
            }
            shaped.Lines.push_back({std::string(text), wide});
            shaped.Width = std::max(shaped.Width, wide);
            shaped.layouts.push_back(std::move(layout));
            return;
        }
        double width = Width(layout.get());
        std::string shown(text);
        if (trimming != markup::TextTrimming_None && width > max_width) {
            shown = Trimmed(face, text, layout, max_width, trimming == markup::TextTrimming_WordEllipsis);
            width = Width(layout.get());
        }
        shaped.Lines.push_back({std::move(shown), width});
        shaped.Width = std::max(shaped.Width, width);
        shaped.layouts.push_back(std::move(layout));
    }

    // The longest start of the text that fits with an ellipsis after it; the ellipsis alone when
    // nothing fits beside it, and nothing when not even that fits. layout comes in shaping the
    // whole text and goes out shaping what is shown. WordEllipsis cuts only after a whole word.
    std::string Trimmed(const PangoFace& face, std::string_view text, GObjectPtr<PangoLayout>& layout, double max_width,
                        bool whole_words) {
        if (!(face.metrics.ellipsis_width <= max_width)) {  // nothing with an ellipsis fits
            layout = NewLayout(face, {});
            return {};
        }
        int index = 0, trailing = 0;
        const double room = std::max(0.0, max_width - face.metrics.ellipsis_width);
        pango_layout_xy_to_index(layout.get(), static_cast<int>(std::min(room, 1e6) * PANGO_SCALE), 0, &index,
                                 &trailing);
        std::size_t cut = std::min(static_cast<std::size_t>(std::max(index, 0)), text.size());
        const auto word_start = [&](std::size_t at) {
            const std::size_t space = text.substr(0, at).find_last_of(' ');
            return space == std::string_view::npos ? 0 : space;
        };
        if (whole_words && cut < text.size() && text[cut] != ' ') cut = word_start(cut);
        for (;;) {
            std::string_view prefix = text.substr(0, cut);
            while (!prefix.empty() && prefix.back() == ' ') prefix.remove_suffix(1);
            std::string candidate(prefix);
            candidate += kEllipsis;
            layout = NewLayout(face, candidate);
            if (Width(layout.get()) <= max_width + 1e-9 || cut == 0) return candidate;
            cut = whole_words ? word_start(prefix.size())
                              : static_cast<std::size_t>(g_utf8_find_prev_char(text.data(), text.data() + cut) - text.data());
        }
    }

    GObjectPtr<PangoFontMap> map_;
    GObjectPtr<PangoContext> context_;
};

std::vector<std::string> FontconfigInputs() {
    FcConfig* config = FcConfigReference(nullptr);
    if (!config) return {};
    std::string main_file;
    if (FcChar8* name = FcConfigGetFilename(config, nullptr)) {
        main_file = reinterpret_cast<const char*>(name);
        FcStrFree(name);
    }
    std::vector<std::string> out;
    const auto take = [&](FcStrList* list, bool configuration) {
        if (!list) return;
        while (FcChar8* item = FcStrListNext(list)) {
            std::string path(reinterpret_cast<const char*>(item));
            // A file added to or taken from a folder of included files changes the folder.
            if (configuration && path != main_file)
                if (const std::size_t slash = path.rfind('/'); slash != std::string::npos && slash > 0)
                    out.push_back(path.substr(0, slash));
            out.push_back(std::move(path));
        }
        FcStrListDone(list);
    };
    take(FcConfigGetConfigFiles(config), true);
    take(FcConfigGetConfigDirs(config), false);
    take(FcConfigGetFontDirs(config), false);
    take(FcConfigGetCacheDirs(config), false);
    FcConfigDestroy(config);
    if (!main_file.empty()) out.push_back(main_file);
    // The user's own configuration and fonts, which the standard configuration reads once they
    // exist: their coming is a change too.
    const char* home = std::getenv("HOME");
    const char* config_home = std::getenv("XDG_CONFIG_HOME");
    const char* data_home = std::getenv("XDG_DATA_HOME");
    const std::string user_config = config_home && config_home[0] == '/' ? config_home
                                    : home                                ? std::string(home) + "/.config"
                                                                          : std::string();
    const std::string user_data = data_home && data_home[0] == '/' ? data_home
                                  : home                            ? std::string(home) + "/.local/share"
                                                                    : std::string();
    if (!user_config.empty())
        for (const char* tail : {"/fontconfig", "/fontconfig/fonts.conf", "/fontconfig/conf.d"})
            out.push_back(user_config + tail);
    if (!user_data.empty()) out.push_back(user_data + "/fonts");
    if (home)
        for (const char* tail : {"/.fonts", "/.fonts.conf", "/.fonts.conf.d"}) out.push_back(std::string(home) + tail);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::unique_ptr<PangoText> NewPangoText() {
    return std::make_unique<PangoTextSystem>();
}

}  // namespace

std::unique_ptr<HbShaper> PangoFastShaper(PangoFont* font, PangoContext* context) {
    // Pango's positions are HarfBuzz's only when it does not round them.
    if (pango_context_get_round_glyph_positions(context) || !PANGO_IS_CAIRO_FONT(font)) return nullptr;
    cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
    if (!scaled || cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) return nullptr;
    // The features the font's fontconfig pattern asks for; pango adds them to HarfBuzz's own.
    hb_feature_t features[32];
    guint count = 0;
    pango_font_get_features(font, features, G_N_ELEMENTS(features), &count);
    const hb_language_t language =
        hb_language_from_string(pango_language_to_string(pango_context_get_language(context)), -1);
    auto glyphs = std::make_shared<GlyphFont>(cairo_scaled_font_reference(scaled), ReleaseScaledFont);
    GObjectPtr<PangoFont> held(PANGO_FONT(g_object_ref(font)));
    // Asking pango about coverage costs a hash lookup by file name; the shaper keeps each answer.
    auto covers = [held = std::shared_ptr<PangoFont>(held.release(), g_object_unref)](uint32_t c) {
        return static_cast<bool>(pango_font_has_char(held.get(), c));
    };
    return std::make_unique<HbShaper>(pango_font_get_hb_font(font), std::vector<hb_feature_t>(features, features + count),
                                      language, std::move(glyphs), std::move(covers));
}

}  // namespace plotwick::render::details

extern "C" PLOTWICK_MODULE_ENTRY const plotwick::render::details::PangoModule* plotwick_pango_module() {
    static const plotwick::render::details::PangoModule module{plotwick::render::details::kModuleInterface,
                                                               plotwick::render::details::NewPangoText,
                                                               plotwick::render::details::FontconfigInputs};
    return &module;
}
