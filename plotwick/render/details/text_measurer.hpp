#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include <plotwick/render/geometry.hpp>
#include <plotwick/render/render_error.hpp>
#include <plotwick/render/text.hpp>

// The renderer's text measurer: shaped texts cached per thread, faces opened from the font
// answers file where it can, pango where it must.
namespace plotwick::render::details {

struct Path;  // <plotwick/render/details/path.hpp>

// The calling thread's measurer: its own faces, pango objects and cache of shaped texts, so that
// threads never share them.
TextMeasurer& ThreadTextMeasurer();

// Bounds of each thread's caches: shaped texts by count and by a rough count of their bytes
// (keys, lines and glyphs), font faces by count. A full text cache is emptied and starts again;
// faces beyond the limit go one at a time, the least recently used first.
inline constexpr std::size_t kShapedTextLimit = 50'000;
inline constexpr std::size_t kShapedTextBudget = std::size_t{32} << 20;
inline constexpr std::size_t kFaceLimit = 1024;
// A family list (comma-separated) is tried up to this many families and bytes; a thread looks up
// at most kMaxFamilyLists lists, and shapes the texts of further ones in the default family (each
// new list costs fontconfig a sort of every installed font).
inline constexpr std::size_t kMaxFamilies = 16;
inline constexpr std::size_t kMaxFamilyBytes = 1024;
inline constexpr std::size_t kMaxFamilyLists = 1024;
// The widest line of text, in pixels: pango measures in 32-bit units of 1/1024 px, which a line
// past 2^21 px overflows, so a wider line is refused (RenderError) well before that.
inline constexpr double kMaxLineWidth = 1 << 20;
// A character takes at most this many combining marks (and joiners); more are left out, as they
// would only pile up on it, and shaping a cluster costs time with the square of its length.
inline constexpr std::size_t kMaxMarks = 30;

// RenderError when a line of the text is wider than kMaxLineWidth.
inline void CheckLineWidths(const ShapedText& text) {
    for (const TextLine& line : text.Lines)
        if (!(line.Width <= kMaxLineWidth))
            throw RenderError("a line of its text would be " + std::to_string(static_cast<long long>(line.Width)) +
                              " px wide, more than the " + std::to_string(static_cast<long long>(kMaxLineWidth)) +
                              " px a line may measure");
}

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
void AppendTextOutline(const ShapedText& text, std::size_t line, Point origin, double scale, Path& path);

}  // namespace plotwick::render::details
