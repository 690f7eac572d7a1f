#include <plotwick/render/details/font_faces.hpp>

#include <cstring>  // std::memcpy

namespace plotwick::render::details {

void AppendFaceKey(std::string& key, const TextStyle& style) {
    key += style.Family;
    key += '\0';
    char bits[sizeof(double) + sizeof(int32_t) * 2];
    std::memcpy(bits, &style.Size, sizeof(double));
    std::memcpy(bits + sizeof(double), &style.Weight, sizeof(int32_t));
    std::memcpy(bits + sizeof(double) + sizeof(int32_t), &style.Style, sizeof(int32_t));
    key.append(bits, sizeof bits);
}

void SetFaceMetrics(ShapedText& shaped, const TextStyle& style, const FontFace& face) {
    shaped.Style = style;
    shaped.MeasuredFamily = face.family;
    shaped.Baseline = face.metrics.ascent;
    shaped.LineHeight = face.metrics.ascent + face.metrics.descent;
    shaped.UnderlinePosition = face.metrics.underline_position;
    shaped.UnderlineThickness = face.metrics.underline_thickness;
    shaped.StrikethroughPosition = face.metrics.strikethrough_position;
    shaped.StrikethroughThickness = face.metrics.strikethrough_thickness;
}

}  // namespace plotwick::render::details
