#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <variant>

#include <plotwick/render/details/path.hpp>
#include <plotwick/render/geometry.hpp>
#include <plotwick/render/text.hpp>

// What an element paints, as its layout box resolved it: paints with their opacity folded in,
// lengths as laid out, geometry as paths in the root's layout pixels. The scene reads these and
// nothing of the markup tree.
namespace plotwick::render::details {

// A colour with its opacity folded in: red, green and blue bytes and an alpha from 0 to 1.
struct Paint {
    uint8_t red = 0, green = 0, blue = 0;
    double alpha = 1;
    friend bool operator==(const Paint&, const Paint&) = default;
};

// A shape's outline: its paint and width (flat caps, miter joins).
struct Pen {
    Paint paint;
    double width = 1;
    friend bool operator==(const Pen&, const Pen&) = default;
};

// A panel (StackPanel, Grid, Canvas, UniformGrid): its background over its box.
struct PanelVisual {
    std::optional<Paint> background;
};

// The radii of a rounded border's outer and inner edge.
struct BorderCorners {
    Corners outer, inner;
};

// A border: the background fills the inner box, the brush the ring between the node's bounds and
// the inner box. The inner box is the bounds less each side of the border as laid out (rounded
// with the layout). Few borders are rounded: their corners are kept apart, so that the records of
// a big tree stay small.
struct BorderVisual {
    std::optional<Paint> background;
    std::optional<Paint> brush;  // only where some side of the border is thicker than 0
    Rect inner;
    std::shared_ptr<const BorderCorners> corners;  // none: square corners
};

// Where each line of a text stands across its content box (a justified text stands left).
enum class LineAlignment : uint8_t { Left, Center, Right };

// The line drawn along each line of a text: under it, through it, over it, or on its baseline.
enum class DecorationLine : uint8_t { None, Under, Through, Over, Baseline };

// A text block: its background over its box, its text shaped for its final width and placed in
// the content box (the bounds less the padding) by its alignment.
struct TextVisual {
    TextVisual() noexcept {}  // made member by member, in its node, not zeroed first
    std::shared_ptr<const ShapedText> text;
    std::optional<Paint> background;
    std::optional<Paint> foreground;  // none: the text is not drawn
    Rect content;
    LineAlignment alignment = LineAlignment::Left;
    DecorationLine decoration = DecorationLine::None;
    int32_t decorations = 0;  // the TextDecorations value drawn (none where `decoration` is), for the painters
};

// A shape (Line, Rectangle, Ellipse, Path, Polyline): its figures, filled and stroked.
struct ShapeVisual {
    ShapeVisual() noexcept {}  // made member by member, in its node, not zeroed first
    // A Line's or a Path's figures; a Polyline's points, read in place from the tree (there may
    // be millions), from the node's top-left corner; or a Rectangle's or an Ellipse's box.
    std::variant<Path, std::span<const Point>, BoxFigure> geometry;
    std::optional<Paint> fill;
    std::optional<Pen> pen;
    bool even_odd = false;
};

using Visual = std::variant<std::monostate, PanelVisual, BorderVisual, TextVisual, ShapeVisual>;

}  // namespace plotwick::render::details
