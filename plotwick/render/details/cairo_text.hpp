#pragma once

#include <cstddef>

#include <plotwick/render/details/text_painter.hpp>
#include <plotwick/render/text.hpp>

// Shaped texts drawn with cairo.
namespace plotwick::render::details {

// Draws texts on a cairo context at its current point, or adds their outlines to its path.
class CairoTextPainter final : public TextPainter {
public:
    explicit CairoTextPainter(cairo_t* cr, bool outlines = false) : cr_(cr), outlines_(outlines) {}
    void Glyphs(const HbShapedText& text) override;
    cairo_t* Cairo() override { return cr_; }
    bool Outlines() const override { return outlines_; }

private:
    cairo_t* cr_;
    bool outlines_;
};

// Draws a line of a shaped text, its baseline starting at cr's current point.
void DrawTextLine(cairo_t* cr, const ShapedText& text, std::size_t line);

}  // namespace plotwick::render::details
