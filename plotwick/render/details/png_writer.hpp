#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;  // <cairo.h>, kept out of this header

namespace plotwick::render::details {

// Pictures of more pixels than this are compressed in bands of rows on several threads.
inline constexpr std::size_t kBandedPngPixels = std::size_t{4} << 20;

// The image surface (ARGB32) as PNG bytes: 8-bit RGBA, not premultiplied. Tuned for speed over
// size: charts are large flat areas, which compress well at the fastest settings. A picture of
// more than banded_pixels pixels is compressed in bands, each on its own thread and each flushed
// to a byte boundary, and the pieces joined into the one stream that PNG holds.
std::vector<std::uint8_t> EncodePng(cairo_surface_t* surface, std::size_t banded_pixels = kBandedPngPixels);

}  // namespace plotwick::render::details
