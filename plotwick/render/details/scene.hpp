#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <plotwick/render/details/layout_tree.hpp>
#include <plotwick/render/details/path.hpp>
#include <plotwick/render/details/visual.hpp>
#include <plotwick/render/geometry.hpp>
#include <plotwick/render/text.hpp>

// The laid-out tree as a flat list of paint operations in device pixels: the one thing painters read.
namespace plotwick::render::details {

// The element a drawing operation draws, where SceneOptions::sources asks: its type and its
// Name (empty for none), read from the markup tree, which must outlive the scene.
struct Source {
    std::string_view type;
    std::string_view name;
};

struct FillPath {
    Path path;
    Paint paint;
    bool even_odd = false;
    const Source* source = nullptr;  // the element drawn, where SceneOptions::sources asks
};

// Flat caps and miter joins, as the markup's shapes draw their strokes.
struct StrokePath {
    Path path;
    Paint paint;
    double width = 1;
    // A simplified polyline: a painter may stroke it piecewise, as long as it looks the same.
    bool in_runs = false;
    const Source* source = nullptr;  // the element drawn, where SceneOptions::sources asks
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
    const Source* source = nullptr;  // the element drawn, where SceneOptions::sources asks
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
    std::vector<std::shared_ptr<const Source>> sources;  // what the operations' sources point to
};

struct SceneOptions {
    double width = 0, height = 0;  // the picture, in layout pixels
    double scale = 1;              // device pixels per layout pixel
    bool simplify = true;          // draw big polylines, and long lines mostly out of sight, from fewer points
    bool text_as_paths = false;    // glyph outlines as FillPath operations instead of DrawText
    bool sources = false;          // each drawing operation names the element it draws
};

// The paint operations of a laid-out tree, in paint order: each node's visual record, nothing
// of the markup tree.
Scene BuildScene(const LayoutNode& root, const SceneOptions& options);
// The same of a tree no longer needed: its shapes' paths become the operations' own instead of
// being copied.
Scene BuildScene(LayoutNode&& root, const SceneOptions& options);

}  // namespace plotwick::render::details
