#include <plotwick/render/details/layout_box.hpp>

#include <algorithm>
#include <charconv>  // std::to_chars
#include <new>  // std::launder
#include <utility>  // std::exchange
#include <variant>

#include <plotwick/markup/markup_context.hpp>
#include <plotwick/render/render.hpp>

namespace plotwick::render::details {
namespace {

std::string NumberText(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// How far the content is moved inside the client area by the alignments; an element that
// overflows under Stretch is aligned to the top left instead of being centred.
Point AlignmentOffset(Size client, Size ink, int32_t h_align, int32_t v_align) {
    using namespace markup;
    if (h_align == HorizontalAlignment_Stretch && ink.Width > client.Width) h_align = HorizontalAlignment_Left;
    if (v_align == VerticalAlignment_Stretch && ink.Height > client.Height) v_align = VerticalAlignment_Top;
    Point offset;
    if (h_align == HorizontalAlignment_Center || h_align == HorizontalAlignment_Stretch)
        offset.X = (client.Width - ink.Width) * 0.5;
    else if (h_align == HorizontalAlignment_Right)
        offset.X = client.Width - ink.Width;
    if (v_align == VerticalAlignment_Center || v_align == VerticalAlignment_Stretch)
        offset.Y = (client.Height - ink.Height) * 0.5;
    else if (v_align == VerticalAlignment_Bottom)
        offset.Y = client.Height - ink.Height;
    return offset;
}

// Whether a is less than b by more than rounding: a slot computed as 17.8 - 5 must hold an
// element of 12.8 without clipping it.
bool LessThan(double a, double b) {
    return a < b && b - a >= (std::fabs(a) + std::fabs(b) + 10) * std::numeric_limits<double>::epsilon();
}

// Cuts the clip (none unless `has`) to b: b where there was none.
void ClipTo(bool& has, Rect& a, const Rect& b) {
    if (!has) {
        has = true;
        a = b;
        return;
    }
    const double x0 = std::max(a.X, b.X), y0 = std::max(a.Y, b.Y);
    const double x1 = std::min(a.X + a.Width, b.X + b.Width), y1 = std::min(a.Y + a.Height, b.Y + b.Height);
    a = Rect{x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
}

}  // namespace

namespace {

// The thread's first block, kept for its next layout: a small layout (most are) takes nothing
// from the process's spare buffers, whose lock and timer are for big ones.
struct FirstBlock {
    void* bytes = nullptr;
    ~FirstBlock() { ::operator delete(bytes); }
};
thread_local FirstBlock first_block;

}  // namespace

void BoxStore::StartBlock() {
    const std::size_t bytes = std::min(kBlockBytes << std::min<std::size_t>(blocks_.size(), 16), kLargestBlock);
    blocks_.reserve(blocks_.size() + 1);  // first, so that keeping the block cannot fail
    void* taken = nullptr;
    if (blocks_.empty()) {
        taken = first_block.bytes ? std::exchange(first_block.bytes, nullptr) : ::operator new(bytes);
    } else {
        taken = TakeBoxBlock(bytes);
    }
    std::byte* block = static_cast<std::byte*>(taken);
    if (!blocks_.empty()) blocks_.back().used = used_;
    blocks_.push_back({block, bytes, 0});
    block_ = block;
    size_ = bytes;
    used_ = 0;
}

BoxStore::~BoxStore() {
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        const Block& block = blocks_[i];
        const std::size_t used = i + 1 == blocks_.size() ? used_ : block.used;
        for (std::size_t at = 0; at < used;) {
            // Each box is at the start of its place: its type's only base is Box.
            Box* box = std::launder(reinterpret_cast<Box*>(block.bytes + at));
            at += box->store_bytes_;
            box->~Box();
        }
        if (i == 0 && !first_block.bytes)
            first_block.bytes = block.bytes;
        else if (i == 0)
            ::operator delete(block.bytes);
        else
            GiveBoxBlock(block.bytes, block.size);
    }
}

std::string Box::Where() const {
    std::vector<const Box*> chain;
    for (const Box* box = this; box; box = box->parent_) chain.push_back(box);
    std::string where;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!where.empty()) where += '/';
        where += (*it)->TypeName();
        if ((*it)->parent_) where += '[' + std::to_string((*it)->index_) + ']';
    }
    if (name_) where += " (Name '" + *name_ + "')";
    return where;
}


void Box::Fail(std::string_view what) const {
    throw RenderError(Where() + ": " + std::string(what));
}

void Box::FailLength(std::string_view name, double value, bool negative_allowed) const {
    if (std::isnan(value)) Fail(std::string(name) + " is NaN");
    if (!negative_allowed && value < 0) Fail(std::string(name) + " is negative (" + NumberText(value) + ")");
    Fail(std::string(name) + " is " + NumberText(value) + ", beyond the " + NumberText(kMaxLength) +
         " px a layout can hold");
}

void Box::FailIndex(std::string_view name, int32_t value, int32_t least) const {
    Fail(std::string(name) + " is " + std::to_string(value) + ", less than " + std::to_string(least));
}

void Box::FailUnread(std::string_view name) const {
    Fail("the renderer does not read " + std::string(name));
}

void Box::FailThickness(std::string_view name, const markup::Thickness& value, bool negative_allowed) const {
    // The side at fault, named in the message.
    const double sides[] = {value.Left, value.Top, value.Right, value.Bottom};
    const char* names[] = {" (left)", " (top)", " (right)", " (bottom)"};
    for (int i = 0; i < 4; ++i) ReadLength(std::string(name) + names[i], sides[i], negative_allowed);
    Fail(std::string(name) + " is not a thickness a layout can hold");  // not reached: a side is at fault
}

std::optional<Paint> Box::ReadBrushOf(const markup::Element::Property& property, const markup::Element& brush) const {
    uint32_t argb = 0;
    double opacity = 1;
    for (const markup::Element::Property& p : brush.Properties()) {
        using markup::details::PropertyId;
        switch (p.info->id) {
            case PropertyId::Color: argb = static_cast<uint32_t>(std::get<int32_t>(p.value)); break;
            case PropertyId::Opacity:
                opacity = std::get<double>(p.value);
                if (std::isnan(opacity)) [[unlikely]]
                    FailBrush(property, "'s Opacity is NaN");
                break;
            default: FailBrush(property, p);
        }
    }
    return ColorPaint(argb, opacity);
}

void Box::FailBrush(const markup::Element::Property& property, std::string_view what) const {
    Fail(std::string(property.info->name) + ": the brush" + std::string(what));
}

void Box::FailBrush(const markup::Element::Property& property, const markup::Element::Property& unread) const {
    Fail(std::string(property.info->name) + ": the renderer does not read a brush's " + std::string(unread.info->name));
}


Box::Limits Box::MinMax(const SetSizes& set) const {
    // A set size narrows the range to itself, within the limits; Min wins over Max.
    Limits limits{};
    double size = std::isnan(set.width) ? kInfinity : set.width;
    limits.max_width = std::max(std::min(size, set.max_width), set.min_width);
    size = std::isnan(set.width) ? 0 : set.width;
    limits.min_width = std::max(std::min(limits.max_width, size), set.min_width);
    size = std::isnan(set.height) ? kInfinity : set.height;
    limits.max_height = std::max(std::min(size, set.max_height), set.min_height);
    size = std::isnan(set.height) ? 0 : set.height;
    limits.min_height = std::max(std::min(limits.max_height, size), set.min_height);
    if (rounding) {
        limits.min_width = RoundLayout(limits.min_width);
        limits.max_width = RoundLayout(limits.max_width);
        limits.min_height = RoundLayout(limits.min_height);
        limits.max_height = RoundLayout(limits.max_height);
    }
    return limits;
}

Size Box::Measure(Size available) {
    const Limits& mm = limits_;
    Size inner{std::max(available.Width - margin_width_, 0.0), std::max(available.Height - margin_height_, 0.0)};
    inner.Width = std::max(mm.min_width, std::min(inner.Width, mm.max_width));
    inner.Height = std::max(mm.min_height, std::min(inner.Height, mm.max_height));

    Size content = MeasureOverride(inner);
    if (!std::isfinite(content.Width) || !std::isfinite(content.Height))
        Fail("its content has no finite size");
    content.Width = std::max(content.Width, mm.min_width);
    content.Height = std::max(content.Height, mm.min_height);
    if (rounding) content = {RoundLayoutUp(content.Width), RoundLayoutUp(content.Height)};
    unclipped_ = content;
    content.Width = std::min(content.Width, mm.max_width);
    content.Height = std::min(content.Height, mm.max_height);

    // With the margins, and never more than was available: the parent sees what fits. (Rounded,
    // the content and margins are whole already; only a cut to the available space needs rounding.)
    const auto fit = [&](double wanted, double room) {
        if (wanted > room) wanted = rounding ? RoundLayout(room) : room;
        return std::max(0.0, wanted);
    };
    desired_ = {fit(content.Width + margin_width_, available.Width), fit(content.Height + margin_height_, available.Height)};
    return desired_;
}

inline void Box::StartNode() {
    origin_ = parent_ ? Point{parent_->origin_.X + offset_.X, parent_->origin_.Y + offset_.Y} : offset_;
    LayoutNode& node = *node_;
    node.element = &element_;
    node.type = TypeName();
    node.name = Name();
    node.bounds = {origin_.X, origin_.Y, render_size_.Width, render_size_.Height};
    if (has_clip_) node.clip = Rect{origin_.X + clip_.X, origin_.Y + clip_.Y, clip_.Width, clip_.Height};
    node.opacity = opacity_;
    // The children's nodes, each filled by its child when arranged (without reading the children
    // here: the boxes of a panel of 10,000 children are read once, as they are arranged). A node
    // is filled once, made empty: a box without children leaves it so.
    if (!children_.empty()) {
        node.children.clear();
        node.children.resize(children_.size());
    }
}

void Box::Arrange(const Rect& slot) {
    const Limits& mm = limits_;
    // The room inside the margins, whole when rounding.
    Size client{std::max(0.0, slot.Width - margin_width_), std::max(0.0, slot.Height - margin_height_)};
    if (rounding) client = {RoundLayout(client.Width), RoundLayout(client.Height)};
    // Never smaller than the content asked for: what does not fit is clipped, not squeezed. (The
    // size is worked out from the rounded room: the content and the maxima are whole already, so
    // that is the size the room would give rounded afterwards.)
    Size arrange{std::max(client.Width, unclipped_.Width), std::max(client.Height, unclipped_.Height)};
    if (h_align_ != markup::HorizontalAlignment_Stretch) arrange.Width = unclipped_.Width;
    if (v_align_ != markup::VerticalAlignment_Stretch) arrange.Height = unclipped_.Height;
    // Stretching stops at the maximum (a set size is one); the content may still exceed it.
    const double top_width = std::max(unclipped_.Width, mm.max_width);
    const double top_height = std::max(unclipped_.Height, mm.max_height);
    arrange.Width = std::min(arrange.Width, top_width);
    arrange.Height = std::min(arrange.Height, top_height);

    render_size_ = arrange;
    const Size ink{std::min(render_size_.Width, mm.max_width), std::min(render_size_.Height, mm.max_height)};
    const bool beyond_max = LessThan(ink.Width, render_size_.Width) || LessThan(ink.Height, render_size_.Height);

    // The slot's edge inside the margins, and the element's origin aligned in it.
    const Point edge{slot.X + margin_left_, slot.Y + margin_top_};
    const Point align = AlignmentOffset(client, ink, h_align_, v_align_);
    offset_ = {edge.X + align.X, edge.Y + align.Y};
    if (rounding) offset_ = {RoundLayout(offset_.X), RoundLayout(offset_.Y)};

    // The clip, made in place.
    has_clip_ = false;
    if (clip_to_bounds_) ClipTo(has_clip_, clip_, Rect{0, 0, ink.Width, ink.Height});
    if (clips_to_slot_) {
        // Past its maximum the element is cut there; past its slot, at the slot's edges.
        if (beyond_max) ClipTo(has_clip_, clip_, Rect{0, 0, ink.Width, ink.Height});
        if (LessThan(client.Width, ink.Width) || LessThan(client.Height, ink.Height)) {
            const Point at = rounding ? Point{RoundLayout(edge.X), RoundLayout(edge.Y)} : edge;
            ClipTo(has_clip_, clip_, Rect{at.X - offset_.X, at.Y - offset_.Y, client.Width, client.Height});
        }
    }

    // A child's node is the one at its place among its parent's.
    if (parent_) node_ = parent_->node_ ? &parent_->node_->children[static_cast<std::size_t>(index_)] : nullptr;
    if (!node_) {
        ArrangeOverride(arrange);
        return;
    }
    // The node first, so that the children, arranged by ArrangeOverride, fill theirs in it.
    StartNode();
    ArrangeOverride(arrange);
    FillVisual(*node_);
}

}  // namespace plotwick::render::details
