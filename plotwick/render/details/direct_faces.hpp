#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include <plotwick/render/details/font_answers.hpp>
#include <plotwick/render/details/font_faces.hpp>
#include <plotwick/render/text.hpp>

// Faces opened from a remembered fontconfig answer without fontconfig or pango: HarfBuzz on the
// mapped font file for shaping and metrics, the file's pattern for the painters' fonts.
namespace plotwick::render::details {

// A style's size as the text system holds it: pango units (1024 to a pixel), for sizes outside
// (0, 10000] pixels the 12 pixels pango is given instead.
inline int32_t SizeUnits(const TextStyle& style) {
    const double size = std::isfinite(style.Size) && style.Size > 0 ? std::min(style.Size, 10'000.0) : 12;
    return static_cast<int32_t>(size * kTextUnits);
}

// The language texts are shaped in.
inline constexpr const char* kTextLanguage = "en";

// The face of the answer at the style's size, measured as pango measures it; null when the
// file cannot be opened or the answer cannot be taken without pango. Belongs to the calling thread.
std::shared_ptr<FontFace> DirectFace(const FontAnswer& answer, const TextStyle& style);

}  // namespace plotwick::render::details
