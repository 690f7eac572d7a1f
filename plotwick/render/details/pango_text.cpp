#include <plotwick/render/details/pango_text.hpp>

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>  // std::memcpy
#include <functional>  // std::hash, std::equal_to
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <plotwick/markup/enum_values.hpp>
#include <plotwick/markup/utf8.hpp>
#include <plotwick/render/details/hb_text.hpp>

namespace plotwick::render::details {

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const markup::DecodedCharacter c = markup::DecodeNext(text, at);
        if (c.valid && c.code_point != 0)
            out.append(text.data() + at, c.length);
        else
            out += markup::kReplacementUtf8;
        at += c.length;
    }
    return out;
}

std::string_view GenericFamily(std::string_view family) {
    const auto has = [&](std::string_view word) { return family.find(word) != std::string_view::npos; };
    if (has("Mono") || has("Courier") || has("Consol")) return "monospace";
    if ((has("Serif") && !has("Sans")) || has("Times") || has("Roman") || has("Georgia") || has("Cambria"))
        return "serif";
    return "sans-serif";
}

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

// A text shaped by this thread's pango context: one single-line layout per line, drawn as shaped.
class PangoShapedText final : public ShapedText {
public:
    std::vector<GObjectPtr<PangoLayout>> layouts;
};

// What a font description resolves to: the family found and the font's metrics.
struct FontFace {
    FontDescriptionPtr description;
    std::string family;
    double ascent = 0, descent = 0;
    double underline_position = 0, underline_thickness = 1;
    double strikethrough_position = 0, strikethrough_thickness = 1;
    double ellipsis_width = 0;
    std::unique_ptr<HbFont> fast;  // short simple texts shaped without a layout
};

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

class PangoMeasurer final : public TextMeasurer {
public:
    PangoMeasurer() { NewFontMap(); }

    std::shared_ptr<const ShapedText> Shape(const TextRequest& request) override {
        const TextStyle style = request.Style ? *request.Style : TextStyle{};
        const bool wraps = request.Wrapping != markup::TextWrapping_NoWrap;
        const bool trims = request.Trimming != markup::TextTrimming_None;
        const double max_width = (wraps || trims) && std::isfinite(request.MaxWidth) ? request.MaxWidth : INFINITY;

        // The key is built in a buffer kept between calls: most requests are found in the cache,
        // and finding them should not allocate.
        std::string& key = key_;
        key.clear();
        AppendFaceKey(key, style);
        key += static_cast<char>('0' + (style.Decorations & 7));
        key += static_cast<char>('0' + (request.Wrapping & 7));
        key += static_cast<char>('0' + (request.Trimming & 7));
        char width_bits[sizeof(double)];
        std::memcpy(width_bits, &max_width, sizeof width_bits);
        key.append(width_bits, sizeof width_bits);
        key += request.Text;
        if (auto found = cache_.find(std::string_view(key)); found != cache_.end()) return found->second.text;

        auto shaped = Build(request.Text, style, max_width, request.Wrapping, request.Trimming);
        // The charts repeat a few styles and short texts; a tree of unique or long texts must not
        // grow the cache without end. A text too big to share the budget is not kept at all.
        const std::size_t bytes = EntryBytes(key, *shaped);
        if (bytes > kShapedTextBudget / 8) return shaped;
        if (cache_.size() >= kShapedTextLimit || cache_bytes_ + bytes > kShapedTextBudget) {
            cache_.clear();
            cache_bytes_ = 0;
        }
        cache_.emplace(key, CachedText{shaped, bytes});
        cache_bytes_ += bytes;
        return shaped;
    }

    TextCacheUse Use() const { return {cache_.size(), cache_bytes_, faces_.size()}; }

private:
    // Roughly what an entry holds: its key, the lines' texts, and each layout with its glyphs,
    // about one to a character (pango's own structures are not read: their memory moves between
    // threads in ways the thread checker cannot follow).
    static std::size_t EntryBytes(const std::string& key, const ShapedText& shaped) {
        std::size_t bytes = sizeof(CachedText) + sizeof(PangoShapedText) + 2 * key.size() + 256;
        for (const auto& line : shaped.Lines) {
            const auto characters = static_cast<std::size_t>(
                std::max<glong>(g_utf8_strlen(line.Text.data(), static_cast<gssize>(line.Text.size())), 0));
            bytes += sizeof line + 2 * line.Text.size();
            bytes += 768 + 192;  // the layout, its line, its attributes and a run
            bytes += characters * (sizeof(PangoGlyphInfo) + sizeof(int) + 4);
        }
        return bytes;
    }

    // The font map keeps what it loaded for every font asked of it; a new one lets that go. Texts
    // shaped with the old one keep it alive as long as they are used.
    void NewFontMap() {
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
        pango_context_set_language(context_.get(), pango_language_from_string("en"));
    }

    static void AppendFaceKey(std::string& key, const TextStyle& style) {
        key += style.Family;
        key += '\0';
        char bits[sizeof(double) + sizeof(int32_t) * 2];
        std::memcpy(bits, &style.Size, sizeof(double));
        std::memcpy(bits + sizeof(double), &style.Weight, sizeof(int32_t));
        std::memcpy(bits + sizeof(double) + sizeof(int32_t), &style.Style, sizeof(int32_t));
        key.append(bits, sizeof bits);
    }

    // Shared, so that a face in use outlives the cache being emptied for new ones.
    std::shared_ptr<const FontFace> Face(const TextStyle& style) {
        std::string key;
        AppendFaceKey(key, style);
        if (auto found = faces_.find(key); found != faces_.end()) return found->second;
        auto made = std::make_shared<FontFace>();
        FontFace& face = *made;
        face.description.reset(pango_font_description_new());
        PangoFontDescription* d = face.description.get();
        pango_font_description_set_family(d, style.Family.empty() ? "sans-serif" : style.Family.c_str());
        const double size = std::isfinite(style.Size) && style.Size > 0 ? std::min(style.Size, 10'000.0) : 12;
        pango_font_description_set_absolute_size(d, size * PANGO_SCALE);
        pango_font_description_set_weight(d, static_cast<PangoWeight>(std::clamp(style.Weight, 100, 1000)));
        pango_font_description_set_style(d, style.Style == markup::FontStyle_Italic    ? PANGO_STYLE_ITALIC
                                             : style.Style == markup::FontStyle_Oblique ? PANGO_STYLE_OBLIQUE
                                                                                        : PANGO_STYLE_NORMAL);
        if (PangoFont* font = pango_font_map_load_font(map_.get(), context_.get(), d)) {
            PangoFontDescription* found = pango_font_describe(font);
            if (const char* family = pango_font_description_get_family(found)) face.family = family;
            pango_font_description_free(found);
            PangoFontMetrics* m = pango_font_get_metrics(font, nullptr);
            face.ascent = FromPango(pango_font_metrics_get_ascent(m));
            face.descent = FromPango(pango_font_metrics_get_descent(m));
            face.underline_position = -FromPango(pango_font_metrics_get_underline_position(m));
            face.underline_thickness = FromPango(pango_font_metrics_get_underline_thickness(m));
            face.strikethrough_position = FromPango(pango_font_metrics_get_strikethrough_position(m));
            face.strikethrough_thickness = FromPango(pango_font_metrics_get_strikethrough_thickness(m));
            pango_font_metrics_unref(m);
            face.fast = std::make_unique<HbFont>(font, context_.get());
            g_object_unref(font);
        }
        auto layout = NewLayout(face, kEllipsis);
        face.ellipsis_width = Width(layout.get());
        // Texts in ever new sizes or families (a tree of random styles) must not grow it without
        // end, nor the fonts loaded for them: the shaped texts hold theirs, the font map all.
        if (faces_.size() >= kFaceLimit) {
            faces_.clear();
            cache_.clear();
            cache_bytes_ = 0;
            NewFontMap();
        }
        faces_.emplace(std::move(key), made);
        return made;
    }

    GObjectPtr<PangoLayout> NewLayout(const FontFace& face, std::string_view text) {
        GObjectPtr<PangoLayout> layout(pango_layout_new(context_.get()));
        pango_layout_set_font_description(layout.get(), face.description.get());
        pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
        return layout;
    }

    static double Width(PangoLayout* layout) {
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        return FromPango(logical.width);
    }

    static void SetFaceMetrics(ShapedText& shaped, const TextStyle& style, const FontFace& face) {
        shaped.Style = style;
        shaped.MeasuredFamily = face.family;
        shaped.Baseline = face.ascent;
        shaped.LineHeight = face.ascent + face.descent;
        shaped.UnderlinePosition = face.underline_position;
        shaped.UnderlineThickness = face.underline_thickness;
        shaped.StrikethroughPosition = face.strikethrough_position;
        shaped.StrikethroughThickness = face.strikethrough_thickness;
    }

    // A text of one short line of simple characters shaped without a layout, when pango would
    // neither break nor trim it; null otherwise.
    static std::shared_ptr<HbShapedText> FastLine(const FontFace& face, std::string_view text, double max_width,
                                                  int32_t wrapping, int32_t trimming) {
        auto shaped = face.fast->Shape(text);
        if (!shaped) return nullptr;
        const bool breaks = wrapping != markup::TextWrapping_NoWrap && std::isfinite(max_width) && max_width >= 0;
        if (trimming != markup::TextTrimming_None && shaped->Width > max_width) {
            // Trimmed to nothing where not even the ellipsis fits, as Trimmed does; a text that
            // keeps some of its characters is cut by pango.
            if (breaks || face.ellipsis_width <= max_width) return nullptr;
            return face.fast->Shape({});
        }
        if (breaks) {
            // Pango breaks nothing that fits in the layout's width; trailing blanks would be
            // dropped from the line, and a text as wide as the width is left to pango's own rule.
            const int units = static_cast<int>(std::min(max_width, 1e6) * PANGO_SCALE);
            if (!(shaped->width_units < units)) return nullptr;
            if (!text.empty() && text.back() == ' ') return nullptr;
        }
        return shaped;
    }

    std::shared_ptr<const ShapedText> Build(std::string_view raw, const TextStyle& style, double max_width,
                                            int32_t wrapping, int32_t trimming, bool fast = true) {
        const bool wraps = wrapping != markup::TextWrapping_NoWrap;
        const std::shared_ptr<const FontFace> held = Face(style);
        const FontFace& face = *held;
        if (fast && face.fast) {
            if (auto line = FastLine(face, raw, max_width, wrapping, trimming)) {
                SetFaceMetrics(*line, style, face);
                line->Height = line->LineHeight;
                return line;
            }
        }
        auto shaped = std::make_shared<PangoShapedText>();
        SetFaceMetrics(*shaped, style, face);

        const std::string text = ValidUtf8(raw);
        for (std::string_view paragraph : Paragraphs(text)) {
            if (wraps && std::isfinite(max_width) && max_width >= 0)
                for (std::string_view line : WrappedLines(face, paragraph, max_width, wrapping))
                    AddLine(*shaped, face, line, max_width, trimming);
            else
                AddLine(*shaped, face, paragraph, max_width, trimming);
        }
        shaped->Height = static_cast<double>(shaped->Lines.size()) * shaped->LineHeight;
        return shaped;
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

    // The lines pango breaks a paragraph into at that width, without their trailing blanks.
    std::vector<std::string_view> WrappedLines(const FontFace& face, std::string_view paragraph, double max_width,
                                               int32_t wrapping) {
        auto layout = NewLayout(face, paragraph);
        pango_layout_set_width(layout.get(), static_cast<int>(std::min(max_width, 1e6) * PANGO_SCALE));
        // Wrap breaks inside a word that does not fit; WrapWithOverflow lets it stand out.
        pango_layout_set_wrap(layout.get(),
                              wrapping == markup::TextWrapping_Wrap ? PANGO_WRAP_WORD_CHAR : PANGO_WRAP_WORD);
        std::vector<std::string_view> out;
        for (GSList* l = pango_layout_get_lines_readonly(layout.get()); l; l = l->next) {
            const auto* line = static_cast<PangoLayoutLine*>(l->data);
            std::string_view piece = paragraph.substr(static_cast<std::size_t>(line->start_index),
                                                      static_cast<std::size_t>(line->length));
            while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t')) piece.remove_suffix(1);
            out.push_back(piece);
        }
        if (out.empty()) out.emplace_back();
        return out;
    }

    void AddLine(PangoShapedText& shaped, const FontFace& face, std::string_view text, double max_width,
                 int32_t trimming) {
        auto layout = NewLayout(face, text);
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
    std::string Trimmed(const FontFace& face, std::string_view text, GObjectPtr<PangoLayout>& layout, double max_width,
                        bool whole_words) {
        if (!(face.ellipsis_width <= max_width)) {  // nothing with an ellipsis fits
            layout = NewLayout(face, {});
            return {};
        }
        int index = 0, trailing = 0;
        const double room = std::max(0.0, max_width - face.ellipsis_width);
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

public:
    // For tests and benchmarks: the request shaped by pango layouts alone, bypassing the cache.
    std::shared_ptr<const ShapedText> ShapeWithLayouts(const TextRequest& request) {
        const TextStyle style = request.Style ? *request.Style : TextStyle{};
        const bool bounded = request.Wrapping != markup::TextWrapping_NoWrap || request.Trimming != markup::TextTrimming_None;
        const double max_width = bounded && std::isfinite(request.MaxWidth) ? request.MaxWidth : INFINITY;
        return Build(request.Text, style, max_width, request.Wrapping, request.Trimming, false);
    }
    void ForgetTexts() {
        cache_.clear();
        cache_bytes_ = 0;
    }

private:
    GObjectPtr<PangoFontMap> map_;
    GObjectPtr<PangoContext> context_;
    // Looked up by string_view, without making a string of the key.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };
    struct CachedText {
        std::shared_ptr<const ShapedText> text;
        std::size_t bytes = 0;
    };
    std::unordered_map<std::string, std::shared_ptr<const FontFace>> faces_;
    std::unordered_map<std::string, CachedText, KeyHash, std::equal_to<>> cache_;
    std::size_t cache_bytes_ = 0;
    std::string key_;
};

PangoLayoutLine* LineOf(const ShapedText& text, std::size_t line) {
    const auto* shaped = dynamic_cast<const PangoShapedText*>(&text);
    if (!shaped || line >= shaped->layouts.size()) return nullptr;
    return pango_layout_get_line_readonly(shaped->layouts[line].get(), 0);
}

}  // namespace

namespace {
PangoMeasurer& ThreadMeasurer() {
    thread_local PangoMeasurer measurer;
    return measurer;
}
}  // namespace

TextMeasurer& ThreadTextMeasurer() {
    return ThreadMeasurer();
}

TextCacheUse ThreadTextCacheUse() {
    return ThreadMeasurer().Use();
}

std::shared_ptr<const ShapedText> ShapeWithLayouts(const TextRequest& request) {
    return ThreadMeasurer().ShapeWithLayouts(request);
}

void ForgetThreadTexts() {
    ThreadMeasurer().ForgetTexts();
}

void DrawTextLine(cairo_t* cr, const ShapedText& text, std::size_t line) {
    if (const auto* fast = dynamic_cast<const HbShapedText*>(&text)) {
        if (line == 0) DrawHbText(cr, *fast);
    } else if (PangoLayoutLine* l = LineOf(text, line)) {
        pango_cairo_show_layout_line(cr, l);
    }
}

void AppendTextOutline(const ShapedText& text, std::size_t line, Point origin, double scale, Path& path) {
    const auto* fast = dynamic_cast<const HbShapedText*>(&text);
    PangoLayoutLine* l = fast ? nullptr : LineOf(text, line);
    if (fast ? line != 0 : !l) return;
    // An unbounded target: cairo leaves out glyphs that lie well outside a bounded one.
    cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
    cairo_t* cr = cairo_create(surface);
    cairo_surface_destroy(surface);  // cr holds it
    cairo_translate(cr, origin.X, origin.Y);
    cairo_scale(cr, scale, scale);
    cairo_move_to(cr, 0, 0);
    if (fast)
        HbTextPath(cr, *fast);
    else
        pango_cairo_layout_line_path(cr, l);
    cairo_identity_matrix(cr);  // copy the outlines in device pixels
    cairo_path_t* outline = cairo_copy_path(cr);
    for (int i = 0; i < outline->num_data; i += outline->data[i].header.length) {
        const cairo_path_data_t* d = &outline->data[i];
        switch (d->header.type) {
            case CAIRO_PATH_MOVE_TO:
                path.MoveTo({d[1].point.x, d[1].point.y});
                break;
            case CAIRO_PATH_LINE_TO:
                path.LineTo({d[1].point.x, d[1].point.y});
                break;
            case CAIRO_PATH_CURVE_TO:
                path.CubicTo({d[1].point.x, d[1].point.y}, {d[2].point.x, d[2].point.y}, {d[3].point.x, d[3].point.y});
                break;
            case CAIRO_PATH_CLOSE_PATH:
                path.Close();
                break;
        }
    }
    cairo_path_destroy(outline);
    cairo_destroy(cr);
}

}  // namespace plotwick::render::details
