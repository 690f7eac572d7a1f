#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <plotwick/markup/geometry.hpp>
#include <plotwick/render/details/layout_tree.hpp>
#include <plotwick/render/geometry.hpp>
#include <plotwick/render/text.hpp>

// The laid-out tree as a flat list of paint operations in device pixels: the one thing painters read.
namespace plotwick::render::details {


// A colour with its opacity folded in: red, green and blue bytes and an alpha from 0 to 1.
struct Paint {
    uint8_t red = 0, green = 0, blue = 0;
    double alpha = 1;
    friend bool operator==(const Paint&, const Paint&) = default;
};

// Figures of straight lines and cubic curves; arcs and shapes are turned into these once, here.
struct Path {
    enum class Verb : uint8_t { Move, Line, Cubic, Close };
    std::vector<Verb> verbs;
    std::vector<Point> points;  // Move and Line take one point, Cubic three, Close none

    void MoveTo(Point p);
    void LineTo(Point p);
    void CubicTo(Point c1, Point c2, Point end);
    void Close();
    bool Empty() const noexcept { return verbs.empty(); }
    friend bool operator==(const Path&, const Path&) = default;
};

struct FillPath {
    Path path;
    Paint paint;
    bool even_odd = false;
    const markup::Element* source = nullptr;  // the element drawn, when SceneOptions::sources asks
};

// Flat caps and miter joins, as the markup's shapes draw their strokes.
struct StrokePath {
    Path path;
    Paint paint;
    double width = 1;
    // A simplified polyline: a painter may stroke it piecewise, as long as it looks the same.
    bool in_runs = false;
    const markup::Element* source = nullptr;  // the element drawn, when SceneOptions::sources asks
};

// One line of a shaped text, its baseline starting at origin; the glyphs are drawn at the layout's
// size times scale. decoration is the line's underline (or other decoration) box, empty for none.
struct DrawText {
    std::shared_ptr<const ShapedText> text;
    std::size_t line = 0;
    Point origin;
    double scale = 1;
    Paint paint;
    int32_t decorations = 0;  // markup::TextDecorations
    Rect decoration;
    const markup::Element* source = nullptr;  // the element drawn, when SceneOptions::sources asks
};

struct PushClip {
    Rect rect;
};
struct PopClip {};
// Everything up to the matching PopOpacity is drawn as one group, then blended with this opacity.
struct PushOpacity {
    double opacity = 1;
    std::shared_ptr<const std::string> element;  // whose Opacity it is, for errors: its type and any Name
};
struct PopOpacity {};

using PaintOp = std::variant<FillPath, StrokePath, DrawText, PushClip, PopClip, PushOpacity, PopOpacity>;

struct Scene {
    double width = 0, height = 0;  // the picture, in device pixels
    std::vector<PaintOp> ops;
};

struct SceneOptions {
    double width = 0, height = 0;  // the picture, in layout pixels
    double scale = 1;              // device pixels per layout pixel
    bool simplify = true;          // draw big polylines, and long lines mostly out of sight, from fewer points
    bool text_as_paths = false;    // glyph outlines as FillPath operations instead of DrawText
    bool sources = false;          // each drawing operation names the element it draws
};

// The paint operations of a laid-out tree, in paint order.
Scene BuildScene(const LayoutNode& root, const SceneOptions& options);

// Appends the figures of an elliptical arc from `from` to `to` (the path language's arc) as cubic
// curves; a zero radius gives a straight line and radii too small for the ends are scaled up.
void AppendArc(Path& path, Point from, Point to, Point radius, double rotation_degrees, bool large_arc,
               bool sweep);

}  // namespace plotwick::render::details
