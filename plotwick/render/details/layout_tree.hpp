#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <plotwick/render/details/layout_memory.hpp>
#include <plotwick/render/details/visual.hpp>
#include <plotwick/render/geometry.hpp>
#include <plotwick/render/text.hpp>

namespace plotwick::markup {
class Element;
}  // namespace plotwick::markup

namespace plotwick::render {
struct ElementBounds;
}  // namespace plotwick::render

namespace plotwick::render::details {

// The laid-out tree: what the scene reads to paint. Coordinates are the root's layout pixels.
// Nodes point into the markup tree, which must outlive them. A clip applies to the element and
// all its descendants; clips of nested nodes are not intersected for the painter.
struct LayoutNode {
    // Made member by member: a node made in a big panel's array is not zeroed first.
    LayoutNode() noexcept {}

    const markup::Element* element = nullptr;
    std::string_view type;                    // the element's type name
    std::string_view name;                    // its Name, empty for none
    Rect bounds;                              // the element's own box (its render size at its offset)
    // ClipToBounds: the element's own box; else the layout clip: the slot (less the margin) when
    // the element is larger than its slot, or its box cut at its maximum size; never for a Canvas.
    std::optional<Rect> clip;
    // The element's Opacity, from 0 to 1, for it and its descendants as one group; at 0 nothing
    // of them is drawn.
    double opacity = 1;
    Visual visual;                            // what the element itself paints
    // In paint order: a Border's child, a panel's children. A big panel's array is kept by the
    // thread for its next layout when freed.
    std::vector<LayoutNode, KeptAllocator<LayoutNode>> children;
};

struct LayoutOptions {
    std::optional<double> width;   // the root's slot; unset: the root's desired size
    std::optional<double> height;
    bool rounding = true;          // every box on whole layout pixels (layout_box.hpp)
    bool whole_pixels = false;     // a desired size is rounded up to whole pixels, as a picture's is
};

// Measures and arranges the tree. RenderError for a tree it cannot lay out. slot, when given,
// receives the root's slot: the size asked for, or the desired size.
LayoutNode LayoutTree(const markup::Element& root, const LayoutOptions& options, TextMeasurer& measurer,
                      Size* slot = nullptr);

// The same layout's rectangles alone, as render::Layout gives them (every element with its bounds
// and the part that can show, parents first), without the laid-out tree.
std::vector<ElementBounds> LayoutBounds(const markup::Element& root, const LayoutOptions& options,
                                        TextMeasurer& measurer, Size* slot = nullptr);

}  // namespace plotwick::render::details
