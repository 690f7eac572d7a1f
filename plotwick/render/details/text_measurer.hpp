#pragma once

#include <cstddef>
#include <memory>

#include <plotwick/markup/geometry.hpp>
#include <plotwick/render/text.hpp>

// The renderer's text measurer: shaped texts cached per thread, faces opened from the font
// answers file where it can, pango where it must.
namespace plotwick::render::details {

struct Path;  // <plotwick/render/details/scene.hpp>

// The calling thread's measurer: its own faces, pango objects and cache of shaped texts, so that
// threads never share them.
TextMeasurer& ThreadTextMeasurer();

// Bounds of each thread's caches: shaped texts by count and by a rough count of their bytes
// (keys, lines and glyphs), font faces by count. A full text cache is emptied and starts again;
// faces beyond the limit go one at a time, the least recently used first.
inline constexpr std::size_t kShapedTextLimit = 50'000;
inline constexpr std::size_t kShapedTextBudget = std::size_t{32} << 20;
inline constexpr std::size_t kFaceLimit = 256;
// A family list (comma-separated) is tried up to this many families.
inline constexpr std::size_t kMaxFamilies = 16;

struct TextCacheUse {
    std::size_t shaped_texts = 0;
    std::size_t shaped_bytes = 0;  // as counted against kShapedTextBudget
    std::size_t faces = 0;
};
// What the calling thread's measurer holds now.
TextCacheUse ThreadTextCacheUse();

// For tests and benchmarks: the request shaped by this thread's measurer through pango layouts
// only, as texts outside the HarfBuzz fast path are, and not cached.
std::shared_ptr<const ShapedText> ShapeWithLayouts(const TextRequest& request);

// For benchmarks: empties this thread's cache of shaped texts (the fonts stay loaded).
void ForgetThreadTexts();

// Appends the glyph outlines of a line, its baseline starting at origin and scaled by scale.
void AppendTextOutline(const ShapedText& text, std::size_t line, markup::Point origin, double scale, Path& path);

}  // namespace plotwick::render::details
