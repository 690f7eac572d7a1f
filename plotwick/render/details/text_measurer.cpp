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

        auto shaped = Build(request.Text, style, max_width, request.Wrapping, request.Trimming, true);
        // The charts repeat a few styles and short texts; a tree of unique or long texts must not
        // grow the cache without end. A text too big to share the budget is not kept at all.
        const std::size_t bytes = EntryBytes(key, *shaped);
        if (bytes > kShapedTextBudget / 8) return shaped;
        if (cache_.size() >= kShapedTextLimit || cache_bytes_ + bytes > kShapedTextBudget) ForgetTexts();
        cache_.emplace(key, CachedText{shaped, bytes});
        cache_bytes_ += bytes;
        return shaped;
    }

    // Shaped through pango layouts alone, bypassing the cache.
    std::shared_ptr<const ShapedText> ShapeWithLayouts(const TextRequest& request) {
        const TextStyle style = request.Style ? *request.Style : TextStyle{};
        const bool bounded =
            request.Wrapping != markup::TextWrapping_NoWrap || request.Trimming != markup::TextTrimming_None;
        const double max_width = bounded && std::isfinite(request.MaxWidth) ? request.MaxWidth : INFINITY;
        return Build(request.Text, style, max_width, request.Wrapping, request.Trimming, false);
    }

    TextCacheUse Use() const { return {cache_.size(), cache_bytes_, faces_.Size()}; }

    void ForgetTexts() {
        cache_.clear();
        cache_bytes_ = 0;
    }

private:
    // Roughly what an entry holds: its key, the lines' texts, and each line's glyphs or layout,
    // about one glyph to a character.
    static std::size_t EntryBytes(const std::string& key, const ShapedText& shaped) {
        std::size_t bytes = sizeof(CachedText) + sizeof(ShapedText) + 64 + 2 * key.size() + 256;
        for (const auto& line : shaped.Lines) {
            std::size_t characters = 0;
            for (const char c : line.Text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
            bytes += sizeof line + 2 * line.Text.size();
            bytes += 768 + 192;  // a layout, its line, its attributes and a run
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
    // neither break nor trim it; null otherwise.
    static std::shared_ptr<HbShapedText> FastLine(const FontFace& face, std::string_view text, double max_width,
                                                  int32_t wrapping, int32_t trimming) {
        auto shaped = face.fast->Shape(text);
        if (!shaped) return nullptr;
        const bool breaks = wrapping != markup::TextWrapping_NoWrap && std::isfinite(max_width) && max_width >= 0;
        if (trimming != markup::TextTrimming_None && shaped->Width > max_width) {
            // Trimmed to nothing where not even the ellipsis fits, as pango's trimming does; a
            // text that keeps some of its characters is cut by pango.
            if (breaks || face.metrics.ellipsis_width <= max_width) return nullptr;
            return face.fast->Shape({});
        }
        if (breaks) {
            // Pango breaks nothing that fits in the layout's width; trailing blanks would be
            // dropped from the line, and a text as wide as the width is left to pango's own rule.
            const int units = static_cast<int>(std::min(max_width, 1e6) * kTextUnits);
            if (!(shaped->width_units < units)) return nullptr;
            if (!text.empty() && text.back() == ' ') return nullptr;
        }
        return shaped;
    }

    std::shared_ptr<const ShapedText> Build(std::string_view raw, const TextStyle& asked, double max_width,
                                            int32_t wrapping, int32_t trimming, bool fast) {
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
            if (auto line = FastLine(*held, raw, max_width, wrapping, trimming)) {
                SetFaceMetrics(*line, asked, *held);
                line->Height = line->LineHeight;
                CheckLineWidths(*line);
                return line;
            }
        }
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
    };
    std::unordered_map<std::string, CachedText, KeyHash, std::equal_to<>> cache_;
    std::size_t cache_bytes_ = 0;
    std::string key_;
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
