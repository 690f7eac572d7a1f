#include <plotwick/render/details/layout_tree.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>  // std::pair
#include <variant>
#include <vector>

#include <plotwick/markup/details/types.hpp>
#include <plotwick/markup/limits.hpp>
#include <plotwick/render/details/layout_box.hpp>
#include <plotwick/render/render.hpp>

namespace plotwick::render::details {
namespace {

[[noreturn, gnu::cold, gnu::noinline]] void FailNotVisual(const markup::Element& element, const Box* parent) {
    const std::string type(element.TypeName());
    std::string where = parent ? parent->Where() + "/" : std::string();
    throw RenderError(where + type + ": a " + type + " is not a visual element");
}

}  // namespace

Box* MakeBox(BoxStore& boxes, const markup::Element& element, const Box* parent, int32_t index,
             TextMeasurer& measurer, bool rounding) {
    using markup::details::TypeId;
    Box* box = nullptr;
    switch (element.Type().id) {
        case TypeId::Border: box = MakeBorder(boxes, element, parent, index); break;
        case TypeId::StackPanel: box = MakeStackPanel(boxes, element, parent, index); break;
        case TypeId::Grid: box = MakeGrid(boxes, element, parent, index); break;
        case TypeId::Canvas: box = MakeCanvas(boxes, element, parent, index); break;
        case TypeId::UniformGrid: box = MakeUniformGrid(boxes, element, parent, index); break;
        case TypeId::TextBlock: box = MakeTextBlock(boxes, element, parent, index, measurer); break;
        case TypeId::Line:
        case TypeId::Ellipse:
        case TypeId::Rectangle:
        case TypeId::Path:
        case TypeId::Polyline: box = MakeShape(boxes, element, parent, index); break;
        case TypeId::ColumnDefinition:
        case TypeId::RowDefinition:
        case TypeId::SolidColorBrush: break;
    }
    if (!box) [[unlikely]]
        FailNotVisual(element, parent);
    box->rounding = rounding;
    box->ReadProperties();
    return box;
}

namespace {

// The kit's bound on the elements of one walk, an element held in several places counted in
// each. 41 elements each held twice by the one before would be 2^40 boxes, and a million of them
// some 800 MB: an element held in several places (whose count of owners says so) has the places
// of its subtree counted before any box of it is made. An element held once has its box counted
// as it is made: it is in memory already, and so are its descendants held once. Deeper than
// kMaxDepth the count does not look: Build refuses that, naming the place.
class PlaceCount {
public:
    PlaceCount(const markup::Element& root) : root_(root) {}

    // One more place, the box about to be made.
    void Add() {
        if (++places_ > markup::kMaxWalkedElements) [[unlikely]]
            TooMany();
    }

    // Whether the places of the element's subtree, at that depth, are within the bound with the
    // places counted so far (the subtree's own are counted again as its boxes are made).
    void CheckSubtree(const markup::Element& element, int32_t depth) {
        const std::size_t before = places_;
        CountSubtree(element, depth);
        places_ = before;
    }

private:
    void CountSubtree(const markup::Element& element, int32_t depth) {
        Add();
        if (depth >= kMaxDepth) return;
        const markup::details::PropertyInfo* content = element.Type().content;
        if (content && content->kind == markup::details::ValueKind::Content)
            if (const markup::Value* value = element.Find(content->id))
                if (const auto* child = std::get_if<markup::ElementPtr>(value); child && *child)
                    CountSubtree(**child, depth + 1);
        for (const auto& collection : element.Collections())
            if (collection->Kind() == markup::details::CollectionKind::Children)
                for (const markup::ElementPtr& child : *collection) CountSubtree(*child, depth + 1);
    }

    [[noreturn, gnu::cold, gnu::noinline]] void TooMany() const {
        throw RenderError(std::string(root_.TypeName()) + ": the tree has more than " +
                          std::to_string(markup::kMaxWalkedElements) +
                          " elements (an element held in several places counts in each)");
    }

    const markup::Element& root_;
    std::size_t places_ = 0;
};

class Builder {
public:
    Builder(BoxStore& boxes, TextMeasurer& measurer, bool rounding, const markup::Element& root)
        : boxes_(boxes), measurer_(measurer), rounding_(rounding), places_(root) {}

    // The boxes of the element and its descendants; the recursion is bounded by kMaxDepth, and
    // the boxes by the count of places.
    Box* Build(const markup::Element& element, const Box* parent, int32_t index, int32_t depth) {
        places_.Add();
        Box* box = MakeBox(boxes_, element, parent, index, measurer_, rounding_);
        int32_t child_index = 0;
        if (const markup::details::PropertyInfo* content = ContentOf(element))
            if (const markup::Value* value = element.Find(content->id))
                if (const auto* child = std::get_if<markup::ElementPtr>(value); child && *child)
                    Add(*box, *child, child_index++, depth);
        for (const auto& collection : element.Collections())
            if (collection->Kind() == markup::details::CollectionKind::Children) {
                box->ReserveChildren(static_cast<std::size_t>(collection->Count()));
                for (const markup::ElementPtr& child : *collection) Add(*box, child, child_index++, depth);
            }
        return box;
    }

private:
    // Makes the boxes of a child of the box (at `depth`), its index-th.
    void Add(Box& box, const markup::ElementPtr& child, int32_t index, int32_t depth) {
        if (depth >= kMaxDepth) [[unlikely]]
            TooDeep(box);
        if (child.use_count() > 1) places_.CheckSubtree(*child, depth + 1);
        // A child that can hold none (most of a big tree's) has its box made here.
        if (CanHoldChildren(*child)) {
            box.AddChild(Build(*child, &box, index, depth + 1));
        } else {
            places_.Add();
            box.AddChild(MakeBox(boxes_, *child, &box, index, measurer_, rounding_));
        }
    }

    [[noreturn, gnu::cold, gnu::noinline]] static void TooDeep(const Box& box) {
        box.Fail("the tree is deeper than " + std::to_string(kMaxDepth) + " elements (or holds itself)");
    }

    // The property that holds the element's child, if its type has one: only a type whose content
    // is an element (a Border's Child) has a child among its properties.
    static const markup::details::PropertyInfo* ContentOf(const markup::Element& element) {
        const markup::details::PropertyInfo* content = element.Type().content;
        return content && content->kind == markup::details::ValueKind::Content ? content : nullptr;
    }

    // Whether the element has a content property or any collection: else it has no children, and
    // Build would make its box alone.
    static bool CanHoldChildren(const markup::Element& element) {
        return ContentOf(element) || !element.Collections().empty();
    }

    BoxStore& boxes_;
    TextMeasurer& measurer_;
    bool rounding_;
    PlaceCount places_;
};

double SlotSide(const std::optional<double>& side, const char* name) {
    if (!side) return kInfinity;
    const double v = *side;
    if (!(v >= 0 && v <= kMaxLength))
        throw RenderError(std::string("the layout ") + name + " must be a length from 0 to 1e7 px, not " +
                          std::to_string(v));
    return v;
}

}  // namespace

namespace {

// Lays the tree out in its boxes (and in `node`, when given, the laid-out tree) and hands the
// arranged root box, the picture's size and the number of boxes to `finish`, whose result it
// returns; the boxes go when it returns.
template <class Finish>
auto LayOutBoxes(const markup::Element& root, const LayoutOptions& options, TextMeasurer& measurer, Size* slot,
                 LayoutNode* node, const Finish& finish) {
    const Size available{SlotSide(options.width, "width"), SlotSide(options.height, "height")};
    BoxStore boxes;
    Box* box = Builder(boxes, measurer, options.rounding, root).Build(root, nullptr, 0, 1);
    const Size desired = box->Measure(available);
    // As a window's content: the client area, or the content's own size on an open side (in
    // whole pixels for a picture, whose edge pixels would otherwise be partly empty).
    const auto open_side = [&](double side) { return options.whole_pixels ? std::ceil(side - 1e-9) : side; };
    const Size arranged{options.width ? available.Width : open_side(desired.Width),
                        options.height ? available.Height : open_side(desired.Height)};
    if (node) box->FillsNode(*node);
    box->Arrange({0, 0, arranged.Width, arranged.Height});
    if (slot) *slot = arranged;
    return finish(*box, arranged, boxes.Count());
}

// The common part of two rectangles; where they do not meet, an empty one at the nearest place.
Rect Intersect(const Rect& a, const Rect& b) {
    const double left = std::max(a.X, b.X), top = std::max(a.Y, b.Y);
    const double right = std::min(a.X + a.Width, b.X + b.Width), bottom = std::min(a.Y + a.Height, b.Y + b.Height);
    return {left, top, std::max(0.0, right - left), std::max(0.0, bottom - top)};
}

// The rectangles of the box and its descendants, parents first; a clip applies to the element
// and all its descendants.
void AddBounds(const Box& box, Point parent_origin, Rect visible, std::vector<ElementBounds>& out) {
    const Point origin{parent_origin.X + box.Offset().X, parent_origin.Y + box.Offset().Y};
    const Rect bounds{origin.X, origin.Y, box.RenderSize().Width, box.RenderSize().Height};
    if (const auto& clip = box.Clip())
        visible = Intersect(visible, Rect{origin.X + clip->X, origin.Y + clip->Y, clip->Width, clip->Height});
    out.push_back({&box.Element(), bounds, Intersect(visible, bounds)});
    for (const Box* child : box.Children()) AddBounds(*child, origin, visible, out);
}

}  // namespace

LayoutNode LayoutTree(const markup::Element& root, const LayoutOptions& options, TextMeasurer& measurer,
                      Size* slot) {
    LayoutNode node;
    LayOutBoxes(root, options, measurer, slot, &node, [](const Box&, Size, std::size_t) { return 0; });
    return node;
}

std::vector<ElementBounds> LayoutBounds(const markup::Element& root, const LayoutOptions& options,
                                        TextMeasurer& measurer, Size* slot) {
    return LayOutBoxes(root, options, measurer, slot, nullptr, [](const Box& box, Size picture, std::size_t count) {
        std::vector<ElementBounds> out;
        out.reserve(count);
        AddBounds(box, {}, Rect{0, 0, picture.Width, picture.Height}, out);
        return out;
    });
}

}  // namespace plotwick::render::details
