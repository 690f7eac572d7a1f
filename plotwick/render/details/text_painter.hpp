#pragma once

typedef struct _cairo cairo_t;  // <cairo.h>, kept out of this header

// The painter's side of drawing a shaped text: the text says what it holds (glyphs it shaped
// itself, or a pango layout that draws itself), the painter where and how.
namespace plotwick::render::details {

class HbShapedText;

class TextPainter {
public:
    virtual ~TextPainter() = default;
    // Draws the text's glyphs (or adds their outlines) at the current point.
    virtual void Glyphs(const HbShapedText& text) = 0;
    // The cairo context for texts that draw themselves, its current point at the baseline's
    // start; Outlines() says whether they add their outlines to its path instead of drawing.
    virtual cairo_t* Cairo() = 0;
    virtual bool Outlines() const = 0;
};

}  // namespace plotwick::render::details
