#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;  // <cairo.h>, kept out of this header

namespace plotwick::render::details {

// Pictures of more pixels than this are compressed in bands of rows on several threads.
inline constexpr std::size_t kBandedPngPixels = std::size_t{4} << 20;
// Pictures of at least this many pixels (and no more than the banded ones) have their rows made
// on several threads and deflated in one go, into the bytes libpng writes for them.
inline constexpr std::size_t kOneStreamPngPixels = std::size_t{1} << 16;

// The image surface (ARGB32) as PNG bytes: 8-bit RGBA, not premultiplied. Tuned for speed over
// size: charts are large flat areas, which compress well at the fastest settings. A picture of
// more than banded_pixels pixels is compressed in bands, each on its own thread and each flushed
// to a byte boundary, and the pieces joined into the one stream that PNG holds.
// A picture of at least one_stream_pixels (and at most banded_pixels) has the same bytes made faster.
std::vector<std::uint8_t> EncodePng(cairo_surface_t* surface, std::size_t banded_pixels = kBandedPngPixels,
                                    std::size_t one_stream_pixels = kOneStreamPngPixels);

}  // namespace plotwick::render::details
