#include <plotwick/render/details/text_measurer.hpp>

#include <hb.h>

#include <cmath>
#include <cstring>  // std::memcpy
#include <functional>  // std::hash, std::equal_to
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <plotwick/markup/enum_values.hpp>
#include <plotwick/render/details/direct_faces.hpp>
#include <plotwick/render/details/font_answers.hpp>
#include <plotwick/render/details/font_faces.hpp>
#include <plotwick/render/details/generic_family.hpp>
#include <plotwick/render/details/modules.hpp>
#include <plotwick/render/details/pango_text.hpp>
#include <plotwick/render/details/scene.hpp>
#include <plotwick/render/render.hpp>

namespace plotwick::render::details {

void AppendTextOutline(const ShapedText& text, std::size_t line, Point origin, double scale, Path& path) {
    Cairo().outline(text, line, origin, scale, path);
}

namespace {

// The first kMaxFamilies names of a family list: a longer list would have fontconfig try every
// one of them, and no reader's font stack needs that many.
std::string BoundedFamilies(const std::string& family) {
    std::size_t at = 0;
    std::string out = family;
    for (std::size_t n = 0; n < kMaxFamilies; ++n) {
        at = family.find(',', at);
        if (at == std::string::npos) break;
        ++at;
    }
    if (at != std::string::npos) out.resize(at - 1);
    if (out.size() > kMaxFamilyBytes) {
        const std::size_t comma = out.rfind(',', kMaxFamilyBytes);
        out.resize(comma == std::string::npos ? 0 : comma);
    }
    return out;
}

// A style's key in the font answers file: what fontconfig is asked (the size does not change
// which file it picks or how it is drawn).
std::string AnswerKey(const TextStyle& style) {
    TextStyle sizeless = style;
    sizeless.Size = 0;
    sizeless.Family = FamiliesToAsk(style.Family);
    std::string key;
    AppendFaceKey(key, sizeless);
    return key;
}

// What a style resolves to: the face texts are shaped in and, once a text needed it, pango's.
struct Faces {
    std::shared_ptr<FontFace> face;
    std::shared_ptr<FontFace> pango;  // the same as face when pango loaded it
    std::shared_ptr<HbShapedText> empty;  // no text, shaped once: what a text trimmed to nothing shows
};

class Measurer final : public TextMeasurer {
public:
    Measurer() : faces_(kFaceLimit) {}

    std::shared_ptr<const ShapedText> Shape(const TextRequest& request) override {
        const TextStyle style = request.Style ? *request.Style : TextStyle{};
        const bool wraps = request.Wrapping != markup::TextWrapping_NoWrap;
        const bool trims = request.Trimming != markup::TextTrimming_None;
        const double max_width = (wraps || trims) && std::isfinite(request.MaxWidth) ? request.MaxWidth : INFINITY;

        // The key is built in a buffer kept between calls: most requests are found in the cache,
        // and finding them should not allocate.
        std::string& key = key_;
        AppendKey(key, style, request.Text, request.Wrapping, request.Trimming, max_width);
        if (auto found = cache_.find(std::string_view(key)); found != cache_.end()) return found->second.text;

        // A text asked for in a width is the same line as at any width when it fits, and is
        // measured at any width too where captions are checked: one shaping serves both.
        const bool bounded = std::isfinite(max_width);
        std::shared_ptr<HbShapedText> line;
        bool line_kept = false;
        if (bounded) {
            AppendKey(free_key_, style, request.Text, markup::TextWrapping_NoWrap, markup::TextTrimming_None, INFINITY);
            if (auto found = cache_.find(std::string_view(free_key_)); found != cache_.end()) {
                line = found->second.line;
                line_kept = true;
            }
        }
        bool fast = true;
        auto shaped = Build(request.Text, style, max_width, request.Wrapping, request.Trimming, fast, line);
        Keep(key, shaped, bounded ? nullptr : line, fast);
        if (bounded && line && !line_kept && LinesFit(*line)) Keep(free_key_, line, line, true, line == shaped);
        return shaped;
    }

    // Shaped through pango layouts alone, bypassing the cache.
    std::shared_ptr<const ShapedText> ShapeWithLayouts(const TextRequest& request) {
        const TextStyle style = request.Style ? *request.Style : TextStyle{};
        const bool bounded =
            request.Wrapping != markup::TextWrapping_NoWrap || request.Trimming != markup::TextTrimming_None;
        const double max_width = bounded && std::isfinite(request.MaxWidth) ? request.MaxWidth : INFINITY;
        std::shared_ptr<HbShapedText> line;
        bool fast = false;
        return Build(request.Text, style, max_width, request.Wrapping, request.Trimming, fast, line);
    }

    TextCacheUse Use() const { return {cache_.size(), cache_bytes_, faces_.Size()}; }

    void ForgetTexts() {
        cache_.clear();
        cache_bytes_ = 0;
    }

private:
    // The cache's key of a request: face, decorations, wrapping, trimming, width and text.
    static void AppendKey(std::string& key, const TextStyle& style, std::string_view text, int32_t wrapping,
                          int32_t trimming, double max_width) {
        key.clear();
        AppendFaceKey(key, style);
        key += static_cast<char>('0' + (style.Decorations & 7));
        key += static_cast<char>('0' + (wrapping & 7));
        key += static_cast<char>('0' + (trimming & 7));
        char width_bits[sizeof(double)];
        std::memcpy(width_bits, &max_width, sizeof width_bits);
        key.append(width_bits, sizeof width_bits);
        key += text;
    }

    // Whether CheckLineWidths would let the text pass.
    static bool LinesFit(const ShapedText& text) {
        for (const TextLine& line : text.Lines)
            if (!(line.Width <= kMaxLineWidth)) return false;
        return true;
    }

    // Remembers a shaped text under its key (line: the same text as one line shaped without a
    // layout, when it is that; fast: shaped without a layout; shared: counted already, under
    // another key).
    void Keep(const std::string& key, std::shared_ptr<const ShapedText> shaped, std::shared_ptr<HbShapedText> line,
              bool fast, bool shared = false) {
        // The charts repeat a few styles and short texts; a tree of unique or long texts must not
        // grow the cache without end. A text too big to share the budget is not kept at all.
        const std::size_t bytes = shared ? KeyBytes(key) : EntryBytes(key, *shaped, fast);
        if (bytes > kShapedTextBudget / 8) return;
        if (cache_.size() >= kShapedTextLimit || cache_bytes_ + bytes > kShapedTextBudget) ForgetTexts();
        cache_.emplace(key, CachedText{std::move(shaped), bytes, std::move(line)});
        cache_bytes_ += bytes;
    }

    // Roughly what an entry holds: its key, the lines' texts, and each line's glyphs and, unless
    // shaped without one, its layout, about one glyph to a character.
    static std::size_t KeyBytes(const std::string& key) { return sizeof(CachedText) + 64 + 2 * key.size(); }
    static std::size_t EntryBytes(const std::string& key, const ShapedText& shaped, bool fast) {
        std::size_t bytes = KeyBytes(key) + sizeof(ShapedText) + 256;
        for (const auto& line : shaped.Lines) {
            std::size_t characters = 0;
            for (const char c : line.Text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
            bytes += sizeof line + 2 * line.Text.size();
            if (!fast) bytes += 768 + 192;  // a layout, its line, its attributes and a run
            bytes += characters * (sizeof(hb_glyph_info_t) + sizeof(int) + 4);
        }
        return bytes;
    }

    PangoText& Pangos() {
        if (!pango_) pango_ = Pango().new_text();
        return *pango_;
    }

    // The faces of a style: opened from the font answers file when it remembers the style,
    // loaded through pango otherwise, and what pango answered then remembered for later runs.
    Faces& FacesOf(const TextStyle& style) {
        std::string key;
        AppendFaceKey(key, style);
        if (auto found = faces_.Find(key)) return *found;
        auto faces = std::make_shared<Faces>();
        const std::string answer_key = AnswerKey(style);
        FontAnswers& answers = FontAnswers::Process();
        const std::optional<FontAnswer> remembered = answers.Find(answer_key);
        if (remembered) faces->face = DirectFace(*remembered, style);
        if (!faces->face) {
            FontAnswer answer;
            faces->face = faces->pango = Pangos().Face(style, &answer);
            // A face opened from the answer must measure as pango's does, or the answer is kept
            // for pango alone.
            if (answer.direct) {
                const std::shared_ptr<FontFace> direct = DirectFace(answer, style);
                answer.direct = direct && faces->face->fast && direct->family == faces->face->family &&
                                direct->metrics == faces->face->metrics && SameScale(*direct, *faces->face);
            }
            if (!answer.file.empty() && remembered != answer)
                answers.Remember(answer_key, answer, Pango().fontconfig_inputs());
        }
        faces_.Add(std::move(key), faces);
        return *faces;
    }

    static bool SameScale(const FontFace& a, const FontFace& b) {
        int ax = 0, ay = 0, bx = 0, by = 0;
        hb_font_get_scale(a.fast->Font(), &ax, &ay);
        hb_font_get_scale(b.fast->Font(), &bx, &by);
        return ax == bx && ay == by && hb_font_get_ptem(a.fast->Font()) == hb_font_get_ptem(b.fast->Font());
    }

    // A text of one short line of simple characters shaped without a layout, when pango would
    // neither break nor trim it; null otherwise. line: the text shaped as one line at any width,
    // shaped here unless given.
    static std::shared_ptr<HbShapedText> FastLine(Faces& faces, std::string_view text, double max_width,
                                                  int32_t wrapping, int32_t trimming,
                                                  std::shared_ptr<HbShapedText>& line) {
        const FontFace& face = *faces.face;
        if (!line) line = face.fast->Shape(text);
        if (!line) return nullptr;
        const bool breaks = wrapping != markup::TextWrapping_NoWrap && std::isfinite(max_width) && max_width >= 0;
        if (trimming != markup::TextTrimming_None && line->Width > max_width) {
            // Trimmed to nothing where not even the ellipsis fits, as pango's trimming does; a
            // text that keeps some of its characters is cut by pango.
            if (breaks || face.metrics.ellipsis_width <= max_width) return nullptr;
            if (!faces.empty) faces.empty = face.fast->Shape({});
            return faces.empty ? std::make_shared<HbShapedText>(*faces.empty) : nullptr;
        }
        if (breaks) {
            // Pango breaks nothing that fits in the layout's width; trailing blanks would be
            // dropped from the line, and a text as wide as the width is left to pango's own rule.
            const int units = static_cast<int>(std::min(max_width, 1e6) * kTextUnits);
            if (!(line->width_units < units)) return nullptr;
            if (!text.empty() && text.back() == ' ') return nullptr;
        }
        return line;
    }

    // fast: in, whether the text may be shaped without a layout; out, whether it was. line: in,
    // the text shaped as one line by a former request (or null); out, that line whenever the
    // fast path shaped it, with the style's metrics.
    std::shared_ptr<const ShapedText> Build(std::string_view raw, const TextStyle& asked, double max_width,
                                            int32_t wrapping, int32_t trimming, bool& fast,
                                            std::shared_ptr<HbShapedText>& line) {
        TextStyle style = asked;
        style.Family = BoundedFamilies(style.Family);
        if (!families_.count(style.Family)) {
            if (families_.size() < kMaxFamilyLists)
                families_.insert(style.Family);
            else
                style.Family.clear();
        }
        Faces& faces = FacesOf(style);
        const std::shared_ptr<FontFace> held = faces.face;  // kept while this text is shaped
        if (fast && held->fast) {
            const bool given = line != nullptr;
            auto shaped = FastLine(faces, raw, max_width, wrapping, trimming, line);
            if (line && !given) {
                SetFaceMetrics(*line, asked, *held);
                line->Height = line->LineHeight;
            }
            if (shaped) {
                if (shaped != line) {
                    SetFaceMetrics(*shaped, asked, *held);
                    shaped->Height = shaped->LineHeight;
                }
                CheckLineWidths(*shaped);
                return shaped;
            }
        } else {
            line = nullptr;
        }
        fast = false;
        if (!faces.pango) faces.pango = Pangos().Face(style, nullptr);
        const std::shared_ptr<FontFace> pango = faces.pango;
        auto shaped = Pangos().Layouts(asked, *pango, raw, max_width, wrapping, trimming);
        return shaped;
    }

    FaceTable<Faces> faces_;
    std::unordered_set<std::string> families_;  // the family lists looked up
    std::unique_ptr<PangoText> pango_;  // made when a text first needs pango
    // Looked up by string_view, without making a string of the key.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };
    struct CachedText {
        std::shared_ptr<const ShapedText> text;
        std::size_t bytes = 0;
        std::shared_ptr<HbShapedText> line;  // text itself, when shaped as one line at any width
    };
    std::unordered_map<std::string, CachedText, KeyHash, std::equal_to<>> cache_;
    std::size_t cache_bytes_ = 0;
    std::string key_;
    std::string free_key_;  // the key of a request's text at any width
};

Measurer& ThreadMeasurer() {
    thread_local Measurer measurer;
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

}  // namespace plotwick::render::details
