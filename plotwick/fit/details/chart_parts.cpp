/*
 * Takes a chart's element tree apart into named pieces and looks up where a layout put them.
 * LineParts, BarParts and PieParts each go through FrameOf for the outer levels they share, then
 * pick the chart's own pieces by position from the second item of the frame's stack. Those
 * positions follow the order in which the tree is built, so the two must change together. LaidOut
 * maps elements to their bounds, and ChartExtent reads the frame's bounds from it.
 */
#include <plotwick/fit/details/chart_parts.hpp>

#include <algorithm>

namespace plotwick::fit::details {
namespace {

using markup::ElementPtr;

// Page border, frame, the frame's stack: title box first.
struct Frame {
    ElementPtr frame, stack, title;
};

Frame FrameOf(const ElementPtr& root) {
    Frame f;
    f.frame = root->GetElement("Child");
    f.stack = f.frame->GetElement("Child");
    f.title = f.stack->Children().Item(0)->GetElement("Child");
    return f;
}

std::vector<ElementPtr> TextBlocks(markup::Element& panel) {
    std::vector<ElementPtr> texts;
    // Only direct children count; a TextBlock nested deeper is left out, unlike in CollectTexts.
    for (const ElementPtr& child : panel.Children())
        if (child->TypeName() == "TextBlock") texts.push_back(child);
    return texts;
}

// Every TextBlock under an element, in tree order.
void CollectTexts(const ElementPtr& element, std::vector<ElementPtr>& texts) {
    if (element->TypeName() == "TextBlock") texts.push_back(element);
    // Content may hang from a single Child or from a Children collection, so both are followed; a
    // Child that is present but null is skipped.
    if (element->Has("Child"))
        if (const ElementPtr child = element->GetElement("Child")) CollectTexts(child, texts);
    for (const auto& collection : element->Collections())
        if (collection->Name() == "Children")
            for (const ElementPtr& child : *collection) CollectTexts(child, texts);
}

}  // namespace

ChartParts LineParts(ElementPtr root) {
    ChartParts parts;
    const Frame f = FrameOf(root);
    parts.frame = f.frame;
    parts.title = f.title;
    // The layout grid: legend, plot area, X axis, Y axis, plot-area borders.
    parts.grid = f.stack->Children().Item(1);
    markup::ElementCollection& grid = parts.grid->Children();
    parts.legend = grid.Item(0);
    CollectTexts(parts.legend, parts.legend_texts);
    parts.plot = grid.Item(1);
    for (const me_Axis axis : {axis_X, axis_Y}) {
        parts.axes[axis] = grid.Item(axis == axis_X ? 2 : 3);
        parts.captions[axis] = TextBlocks(*parts.axes[axis]);
    }
    // Moved only at the end, since FrameOf had to read root first.
    parts.root = std::move(root);
    return parts;
}

ChartParts BarParts(ElementPtr root) {
    ChartParts parts;
    const Frame f = FrameOf(root);
    parts.frame = f.frame;
    parts.title = f.title;
    // The chart grid: plot area, bar captions, value axis.
    parts.grid = f.stack->Children().Item(1);
    markup::ElementCollection& grid = parts.grid->Children();
    parts.plot = grid.Item(0);
    parts.bar_caption_panel = grid.Item(1);
    parts.bar_captions = TextBlocks(*grid.Item(1));
    // The value axis takes the axis_Y slot whichever way the bars run, and the axis_X slot is not
    // filled; the bar captions have fields of their own.
    parts.axes[axis_Y] = grid.Item(2);
    parts.captions[axis_Y] = TextBlocks(*grid.Item(2));
    parts.root = std::move(root);
    return parts;
}

ChartParts PieParts(ElementPtr root) {
    ChartParts parts;
    const Frame f = FrameOf(root);
    parts.frame = f.frame;
    parts.title = f.title;
    // The grid: legend, then the pie.
    parts.grid = f.stack->Children().Item(1);
    markup::ElementCollection& grid = parts.grid->Children();
    parts.legend = grid.Item(0);
    CollectTexts(parts.legend, parts.legend_texts);
    parts.plot = grid.Item(1);
    parts.root = std::move(root);
    return parts;
}

LaidOut::LaidOut(const markup::Element& root, const Picture& picture) {
    render::RenderOptions options;
    options.Width = picture.Width;
    options.Height = picture.Height;
    bounds_ = render::Layout(root, options);
    Index(picture);
}

// For a layout already computed. It must hold at least one entry, the root's first, because Index
// takes the picture size from the front.
LaidOut::LaidOut(std::vector<render::ElementBounds> bounds, const Picture& picture) : bounds_(std::move(bounds)) {
    Index(picture);
}

void LaidOut::Index(const Picture& picture) {
    index_.reserve(bounds_.size());
    // Keys are element addresses, so look up the same element objects that were laid out, not
    // copies of them. If an element came twice, its first entry would win.
    for (std::size_t i = 0; i < bounds_.size(); ++i) index_.emplace(bounds_[i].Element, i);
    // The root fills the picture: its slot, or its own size.
    const render::Rect& whole = bounds_.front().Bounds;
    // Each dimension is settled separately: with Width 400 and no Height, the picture is 400 wide
    // and reaches down to the root's bottom edge.
    picture_ = {picture.Width ? *picture.Width : whole.X + whole.Width, picture.Height ? *picture.Height : whole.Y + whole.Height};
}

const render::ElementBounds& LaidOut::Of(const ElementPtr& element) const {
    // An element that was not part of the layout makes at() throw instead of yielding empty
    // bounds.
    return bounds_.at(index_.at(element.get()));
}

render::Rect ChartExtent(const ChartParts& parts, const LaidOut& layout) {
    render::Rect extent = layout.Of(parts.frame).Bounds;
    if (parts.frame->Has("Margin")) {
        const markup::Thickness margin = parts.frame->GetThickness("Margin");
        // The frame's bounds leave out its margin, so it is added back: X 10 and width 380 with
        // margins of 10 become X 0 and width 400.
        extent = {extent.X - margin.Left, extent.Y - margin.Top, extent.Width + margin.Left + margin.Right,
                  extent.Height + margin.Top + margin.Bottom};
    }
    return extent;
}

}  // namespace plotwick::fit::details
