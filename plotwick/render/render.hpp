#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <plotwick/markup/element.hpp>
#include <plotwick/render/export.hpp>
#include <plotwick/render/geometry.hpp>
#include <plotwick/render/render_error.hpp>

// Lays out and paints a markup tree as SVG, PNG or PDF.
namespace plotwick::render {

// The largest picture, in device pixels on either side.
inline constexpr int32_t kMaxPictureSide = 16384;

// How a tree is laid out and painted; the defaults draw it at its own size, rounded to whole
// pixels, on a transparent page.
struct RenderOptions {
    // The slot the root is laid out in, in layout pixels (finite, at least 0), as the client area
    // of a window; unset: the root's desired size on that side.
    std::optional<double> Width;
    std::optional<double> Height;
    // Device pixels per layout pixel, finite and above 0 (PNG; SVG and PDF are drawn at layout size).
    double Scale = 1;
    // Every element's box on whole layout pixels, for crisp lines and edges; off: exact lengths.
    bool LayoutRounding = true;
    // Painted under the tree, as a kit colour (alpha in the top byte); unset: transparent.
    std::optional<int32_t> Background;
    // SVG: text as glyph outlines, for readers that lack the fonts.
    bool TextAsPaths = false;
    // Polylines with far more points than pixels, and long lines that run mostly outside what
    // shows, are drawn from fewer points that give the same picture; the tree is never changed.
    bool Simplify = true;
    // SVG: each element's drawing in a <g> whose data-element is the element's type and whose
    // data-name is its Name (when it has one), for a page's scripts to find; off: no groups.
    bool ElementNames = false;
    // The picture's accessible title and description (SVG <title> and <desc>, PDF metadata);
    // empty: none.
    std::string Title;
    std::string Description;
};

// The tree as an SVG document, or written to out; RenderError for a tree or options it cannot draw.
PLOTWICK_RENDER_API std::string RenderSvg(const markup::Element& root, const RenderOptions& options = {});
PLOTWICK_RENDER_API void RenderSvg(const markup::Element& root, std::ostream& out, const RenderOptions& options = {});
// The tree as an 8-bit RGBA PNG, Scale device pixels to a layout pixel, or written to out;
// RenderError for a tree or options it cannot draw, or a side beyond kMaxPictureSide.
PLOTWICK_RENDER_API std::vector<std::uint8_t> RenderPng(const markup::Element& root, const RenderOptions& options = {});
PLOTWICK_RENDER_API void RenderPng(const markup::Element& root, std::ostream& out, const RenderOptions& options = {});
// The tree as a one-page PDF, a point to a layout pixel (a page side beyond 14400 points is
// measured in a UserUnit of whole points), or written to out; RenderError for a tree or options
// it cannot draw, or an empty page.
PLOTWICK_RENDER_API std::vector<std::uint8_t> RenderPdf(const markup::Element& root, const RenderOptions& options = {});
PLOTWICK_RENDER_API void RenderPdf(const markup::Element& root, std::ostream& out, const RenderOptions& options = {});

// An element's final rectangle in the picture's layout pixels (its own box, margins outside).
struct ElementBounds {
    const markup::Element* Element = nullptr;
    Rect Bounds;
    // The part of Bounds that can show: inside the picture and inside every clip of the element
    // and its ancestors (ClipToBounds, or a slot too small for it); no width or height when none.
    Rect Visible;
};

// Every element of the tree with its final rectangle, parents before their children in tree order.
PLOTWICK_RENDER_API std::vector<ElementBounds> Layout(const markup::Element& root, const RenderOptions& options = {});

// A tree laid out once, to be measured and drawn in any format without laying it out again. It
// points into the tree, which must outlive it unchanged.
class PLOTWICK_RENDER_API LaidOutTree {
public:
    // The layout that RenderSvg, RenderPng and RenderPdf make with these options (of which
    // Width, Height and LayoutRounding concern the layout); RenderError as they give it.
    explicit LaidOutTree(const markup::Element& root, const RenderOptions& options = {});
    LaidOutTree(LaidOutTree&&) noexcept;
    LaidOutTree& operator=(LaidOutTree&&) noexcept;
    ~LaidOutTree();

    // Every element with its final rectangle, as Layout gives them.
    std::vector<ElementBounds> Bounds() const;
    // The pictures that RenderSvg, RenderPng and RenderPdf draw with these options, whose
    // layout members are not read again: the tree stays laid out as it was.
    std::string Svg(const RenderOptions& options = {}) const;
    std::vector<std::uint8_t> Png(const RenderOptions& options = {}) const;
    std::vector<std::uint8_t> Pdf(const RenderOptions& options = {}) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace plotwick::render
