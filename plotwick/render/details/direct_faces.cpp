#include <plotwick/render/details/direct_faces.hpp>

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace plotwick::render::details {
namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// The font files this thread opened, mapped once each.
class FaceFiles {
public:
    ~FaceFiles() {
        for (auto& [key, face] : faces_) hb_face_destroy(face);
    }
    // A reference the caller owns; null when the file cannot be read as a font.
    hb_face_t* Open(const std::string& file, uint32_t index) {
        const auto key = std::make_pair(file, index);
        if (const auto found = faces_.find(key); found != faces_.end()) return hb_face_reference(found->second);
        hb_blob_t* blob = hb_blob_create_from_file_or_fail(file.c_str());
        if (!blob) return nullptr;
        hb_face_t* face = hb_face_create(blob, index);
        hb_blob_destroy(blob);
        if (hb_face_get_glyph_count(face) == 0) {
            hb_face_destroy(face);
            return nullptr;
        }
        if (faces_.size() >= 64) {
            for (auto& [k, f] : faces_) hb_face_destroy(f);
            faces_.clear();
        }
        faces_.emplace(key, face);
        return hb_face_reference(face);
    }

private:
    std::map<std::pair<std::string, uint32_t>, hb_face_t*> faces_;
};

std::vector<hb_feature_t> Features(const std::string& list) {
    std::vector<hb_feature_t> out;
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        hb_feature_t feature;
        if (hb_feature_from_string(list.data() + start, static_cast<int>(comma - start), &feature))
            out.push_back(feature);
        start = comma + 1;
    }
    return out;
}

double FromUnits(hb_position_t units) {
    return static_cast<double>(units) / kTextUnits;
}

// The metrics pango reports for a font without a transform: ascent and descent from the
// horizontal extents, the decoration lines from the font's tables where it has them.
FontMetrics Metrics(hb_font_t* font) {
    hb_font_extents_t extents{};
    hb_font_get_extents_for_direction(font, HB_DIRECTION_LTR, &extents);
    const hb_position_t ascent = extents.ascender;
    hb_position_t underline_thickness = kTextUnits, underline_position = -kTextUnits;
    hb_position_t strikethrough_thickness = kTextUnits, strikethrough_position = ascent / 2;
    hb_position_t value = 0;
    if (hb_ot_metrics_get_position(font, HB_OT_METRICS_TAG_UNDERLINE_SIZE, &value) && value != 0)
        underline_thickness = value;
    if (hb_ot_metrics_get_position(font, HB_OT_METRICS_TAG_UNDERLINE_OFFSET, &value) && value != 0)
        underline_position = value;
    if (hb_ot_metrics_get_position(font, HB_OT_METRICS_TAG_STRIKEOUT_SIZE, &value) && value != 0)
        strikethrough_thickness = value;
    if (hb_ot_metrics_get_position(font, HB_OT_METRICS_TAG_STRIKEOUT_OFFSET, &value) && value != 0)
        strikethrough_position = value;
    FontMetrics m;
    m.ascent = FromUnits(ascent);
    m.descent = FromUnits(-extents.descender);
    m.underline_position = -FromUnits(underline_position);
    m.underline_thickness = FromUnits(underline_thickness);
    m.strikethrough_position = FromUnits(strikethrough_position);
    m.strikethrough_thickness = FromUnits(strikethrough_thickness);
    return m;
}

}  // namespace

std::shared_ptr<FontFace> DirectFace(const FontAnswer& answer, const TextStyle& style) {
    if (!answer.direct) return nullptr;
    thread_local FaceFiles files;
    hb_face_t* file = files.Open(answer.file, answer.index);
    if (!file) return nullptr;
    hb_font_t* font = hb_font_create(file);
    hb_face_destroy(file);
    // Scaled as pango scales its fonts: the size in its units on both axes, and the size in
    // points at 96 pixels to the inch.
    const int32_t units = SizeUnits(style);
    hb_font_set_scale(font, units, units);
    hb_font_set_ptem(font, static_cast<float>(static_cast<double>(units) / kTextUnits * 72 / 96));

    auto face = std::make_shared<FontFace>();
    face->family = answer.family;
    face->metrics = Metrics(font);
    auto glyphs = std::make_shared<GlyphFont>(answer.pattern, static_cast<double>(units) / kTextUnits);
    face->fast = std::make_unique<HbShaper>(font, Features(answer.features),
                                            hb_language_from_string(kTextLanguage, -1), std::move(glyphs));
    hb_font_destroy(font);
    const auto ellipsis = face->fast->Shape(kEllipsis);
    if (!ellipsis) return nullptr;  // an ellipsis from another font: pango's to measure
    face->metrics.ellipsis_width = ellipsis->Width;
    return face;
}

}  // namespace plotwick::render::details
