#pragma once

#include <plotwick/render/details/scene.hpp>

typedef struct _cairo cairo_t;  // <cairo.h>, kept out of this header

namespace plotwick::render::details {

// Pixels that the group surfaces of an image, for translucent elements, may hold at once: as many
// as the largest picture has.
inline constexpr double kMaxGroupPixels = 268435456;  // 16384 x 16384

// Paints the scene on a cairo context whose user space is the scene's device pixels; RenderError
// where an image's groups open at once would hold more than max_group_pixels. A long line may be
// painted on up to `threads` threads (at most 8, and the processors), with the same pixels.
void PaintScene(cairo_t* cr, const Scene& scene, double max_group_pixels = kMaxGroupPixels, unsigned threads = 8);

}  // namespace plotwick::render::details
