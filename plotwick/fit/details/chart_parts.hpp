#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include <plotwick/fit/fit.hpp>
#include <plotwick/markup/element.hpp>
#include <plotwick/render/render.hpp>

namespace plotwick::fit::details {

// The parts of a chart's tree that fit measures, found where the chart builds them.
struct ChartParts {
    markup::ElementPtr root;    // keeps the tree alive for the layout that points into it
    markup::ElementPtr frame;   // the chart frame, with the page's margins around it
    markup::ElementPtr title;   // the title's TextBlock
    markup::ElementPtr grid;    // the layout grid under the title
    markup::ElementPtr legend;  // the legend box; none for a bar chart
    std::vector<markup::ElementPtr> legend_texts;
    markup::ElementPtr plot;    // the plot area, or the pie
    markup::ElementPtr axes[2];  // the axis grids by me_Axis; a bar chart's value axis on axis_Y
    std::vector<markup::ElementPtr> captions[2];  // their step captions
    std::vector<markup::ElementPtr> bar_captions;
    markup::ElementPtr bar_caption_panel;
};

ChartParts LineParts(markup::ElementPtr root);
ChartParts BarParts(markup::ElementPtr root);
ChartParts PieParts(markup::ElementPtr root);

// The tree a caller built of the chart, and its layout in the picture.
struct Drawn {
    markup::ElementPtr tree;
    const std::vector<render::ElementBounds>& layout;
};

// Whether the layout is one of that tree: its first element the tree's root.
inline bool LayoutOf(const markup::ElementPtr& tree, const std::vector<render::ElementBounds>& layout) {
    return tree && !layout.empty() && layout.front().Element == tree.get();
}

// A tree laid out in a picture: each element's rectangles.
class LaidOut {
public:
    LaidOut(const markup::Element& root, const Picture& picture);
    // A layout already made in the picture (render::Layout's, or the drawing's).
    LaidOut(std::vector<render::ElementBounds> bounds, const Picture& picture);
    const render::ElementBounds& Of(const markup::ElementPtr& element) const;
    render::Size PictureSize() const noexcept { return picture_; }

private:
    void Index(const Picture& picture);

    std::vector<render::ElementBounds> bounds_;
    std::unordered_map<const markup::Element*, std::size_t> index_;
    render::Size picture_;
};

// The frame with its margins: what the chart takes of the picture.
render::Rect ChartExtent(const ChartParts& parts, const LaidOut& layout);

}  // namespace plotwick::fit::details
