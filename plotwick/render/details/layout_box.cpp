#include <plotwick/render/details/layout_box.hpp>

#include <algorithm>
#include <array>
#include <utility>  // std::pair
#include <charconv>  // std::to_chars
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

double NumberOf(const markup::Value& value) {
    if (const auto* d = std::get_if<double>(&value)) return *d;
    if (const auto* i = std::get_if<int32_t>(&value)) return *i;
    return 0;
}

int32_t IntegerOf(const markup::Value& value) {
    const auto* i = std::get_if<int32_t>(&value);
    return i ? *i : 0;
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

std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b) {
    if (!a) return b;
    const double x0 = std::max(a->X, b.X), y0 = std::max(a->Y, b.Y);
    const double x1 = std::min(a->X + a->Width, b.X + b.Width), y1 = std::min(a->Y + a->Height, b.Y + b.Height);
    return Rect{x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
}

}  // namespace

namespace {

constexpr std::pair<std::string_view, Prop> kPropNames[] = {
    {"Width", Prop::Width},
    {"Height", Prop::Height},
    {"MinWidth", Prop::MinWidth},
    {"MinHeight", Prop::MinHeight},
    {"MaxWidth", Prop::MaxWidth},
    {"MaxHeight", Prop::MaxHeight},
    {"Margin", Prop::Margin},
    {"HorizontalAlignment", Prop::HorizontalAlignment},
    {"VerticalAlignment", Prop::VerticalAlignment},
    {"ClipToBounds", Prop::ClipToBounds},
    {"Grid.Row", Prop::GridRow},
    {"Grid.Column", Prop::GridColumn},
    {"Grid.RowSpan", Prop::GridRowSpan},
    {"Grid.ColumnSpan", Prop::GridColumnSpan},
    {"Canvas.Left", Prop::CanvasLeft},
    {"Canvas.Top", Prop::CanvasTop},
    {"BorderThickness", Prop::BorderThickness},
    {"Padding", Prop::Padding},
    {"Orientation", Prop::Orientation},
    {"Rows", Prop::Rows},
    {"Columns", Prop::Columns},
    {"FirstColumn", Prop::FirstColumn},
    {"Text", Prop::Text},
    {"FontFamily", Prop::FontFamily},
    {"FontSize", Prop::FontSize},
    {"FontWeight", Prop::FontWeight},
    {"FontStyle", Prop::FontStyle},
    {"TextDecorations", Prop::TextDecorations},
    {"TextWrapping", Prop::TextWrapping},
    {"TextTrimming", Prop::TextTrimming},
    {"Stroke", Prop::Stroke},
    {"StrokeThickness", Prop::StrokeThickness},
    {"X1", Prop::X1},
    {"Y1", Prop::Y1},
    {"X2", Prop::X2},
    {"Y2", Prop::Y2},
    {"Data", Prop::Data},
    {"Points", Prop::Points},
};

Prop PropertyNamed(std::string_view name) {
    for (const auto& [known, id] : kPropNames)
        if (known == name) return id;
    return Prop::Other;
}

// The property entries of the kit's visual types, by address (open addressing, linear probes).
class PropertyTable {
public:
    PropertyTable() {
        for (const std::string_view type_name : {"Border", "StackPanel", "Grid", "Canvas", "UniformGrid", "TextBlock",
                                                 "Line", "Ellipse", "Rectangle", "Path", "Polyline"})
            if (const markup::details::TypeInfo* type = markup::Element::FindType(type_name))
                for (const markup::details::PropertyInfo* info : type->properties) Insert(info);
    }

    Prop Find(const markup::details::PropertyInfo& info) const {
        for (std::size_t slot = Slot(&info);; slot = (slot + 1) % kSlots) {
            if (slots_[slot].info == &info) return slots_[slot].id;
            if (!slots_[slot].info) return PropertyNamed(info.name);
        }
    }

private:
    // Well over twice the kit's distinct property entries, so probes stay short and end.
    static constexpr std::size_t kSlots = 256;

    static std::size_t Slot(const markup::details::PropertyInfo* info) {
        const auto address = static_cast<uint64_t>(reinterpret_cast<std::uintptr_t>(info));
        return static_cast<std::size_t>(((address >> 3) * 0x9E3779B97F4A7C15ull) >> 56);  // the top 8 bits
    }

    void Insert(const markup::details::PropertyInfo* info) {
        std::size_t slot = Slot(info);
        while (slots_[slot].info && slots_[slot].info != info) slot = (slot + 1) % kSlots;
        slots_[slot] = {info, PropertyNamed(info->name)};
    }

    struct Entry {
        const markup::details::PropertyInfo* info = nullptr;
        Prop id = Prop::Other;
    };
    std::array<Entry, kSlots> slots_{};
};

}  // namespace

Prop PropertyOf(const markup::details::PropertyInfo& info) {
    static const PropertyTable table;
    return table.Find(info);
}

Box::Box(const markup::Element& element, const Box* parent, int32_t index)
    : element_(element), parent_(parent), index_(index) {}

std::string Box::Where() const {
    std::vector<const Box*> chain;
    for (const Box* box = this; box; box = box->parent_) chain.push_back(box);
    std::string where;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!where.empty()) where += '/';
        where += (*it)->element_.TypeName();
        if ((*it)->parent_) where += '[' + std::to_string((*it)->index_) + ']';
    }
    if (const markup::Value* name = element_.Find("Name"))
        if (const auto* text = std::get_if<std::string>(name)) where += " (Name '" + *text + "')";
    return where;
}

void Box::Fail(std::string_view what) const {
    throw RenderError(Where() + ": " + std::string(what));
}

double Box::ReadLength(std::string_view name, double value, bool negative_allowed) const {
    if (std::isnan(value)) Fail(std::string(name) + " is NaN");
    if (!negative_allowed && value < 0) Fail(std::string(name) + " is negative (" + NumberText(value) + ")");
    if (!(std::fabs(value) <= kMaxLength))
        Fail(std::string(name) + " is " + NumberText(value) + ", beyond the " + NumberText(kMaxLength) +
             " px a layout can hold");
    return value;
}

markup::Thickness Box::ReadThickness(std::string_view name, const markup::Thickness& value,
                                     bool negative_allowed) const {
    const double sides[] = {value.Left, value.Top, value.Right, value.Bottom};
    const auto fine = [&](double v) { return std::fabs(v) <= kMaxLength && (negative_allowed || v >= 0); };
    if (fine(sides[0]) && fine(sides[1]) && fine(sides[2]) && fine(sides[3])) return value;
    // The side at fault, named in the message.
    const char* names[] = {" (left)", " (top)", " (right)", " (bottom)"};
    for (int i = 0; i < 4; ++i)
        if (!fine(sides[i])) ReadLength(std::string(name) + names[i], sides[i], negative_allowed);
    return value;
}

bool Box::ReadOwn(Prop, const markup::Element::Property&) {
    return false;
}

void Box::ReadCommon() {
    SetSizes set;
    for (const markup::Element::Property& property : element_.Properties()) {
        const std::string_view name = property.info->name;
        const markup::Value& value = property.value;
        // Maxima may be infinite ("no maximum"); anything at or beyond kMaxLength is as good as none.
        auto read_max = [&](double v) {
            if (std::isnan(v)) Fail(std::string(name) + " is NaN");
            if (v < 0) Fail(std::string(name) + " is negative (" + NumberText(v) + ")");
            return v >= kMaxLength ? kInfinity : v;
        };
        auto read_index = [&](int32_t v, int32_t least) {
            if (v < least) Fail(std::string(name) + " is " + std::to_string(v) + ", less than " + std::to_string(least));
            return v;
        };
        const Prop id = PropertyOf(*property.info);
        switch (id) {
            case Prop::Width: set.width = ReadLength(name, NumberOf(value)); break;
            case Prop::Height: set.height = ReadLength(name, NumberOf(value)); break;
            case Prop::MinWidth: set.min_width = ReadLength(name, NumberOf(value)); break;
            case Prop::MinHeight: set.min_height = ReadLength(name, NumberOf(value)); break;
            case Prop::MaxWidth: set.max_width = read_max(NumberOf(value)); break;
            case Prop::MaxHeight: set.max_height = read_max(NumberOf(value)); break;
            case Prop::Margin: margin_ = ReadThickness(name, std::get<markup::Thickness>(value), true); break;
            case Prop::HorizontalAlignment: h_align_ = IntegerOf(value); break;
            case Prop::VerticalAlignment: v_align_ = IntegerOf(value); break;
            case Prop::ClipToBounds: clip_to_bounds_ = std::get<bool>(value); break;
            case Prop::GridRow: row = read_index(IntegerOf(value), 0); break;
            case Prop::GridColumn: column = read_index(IntegerOf(value), 0); break;
            case Prop::GridRowSpan: row_span = read_index(IntegerOf(value), 1); break;
            case Prop::GridColumnSpan: column_span = read_index(IntegerOf(value), 1); break;
            case Prop::CanvasLeft: left = ReadLength(name, NumberOf(value), true); break;
            case Prop::CanvasTop: top = ReadLength(name, NumberOf(value), true); break;
            case Prop::Other: break;
            default: ReadOwn(id, property); break;
        }
    }
    limits_ = MinMax(set);
    margin_width_ = MarginSum(margin_.Left, margin_.Right);
    margin_height_ = MarginSum(margin_.Top, margin_.Bottom);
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
    const double margin_w = margin_width_, margin_h = margin_height_;
    Size inner{std::max(available.Width - margin_w, 0.0), std::max(available.Height - margin_h, 0.0)};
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
    desired_ = {fit(content.Width + margin_w, available.Width), fit(content.Height + margin_h, available.Height)};
    return desired_;
}

void Box::Arrange(const Rect& slot) {
    const Limits& mm = limits_;
    const double margin_w = margin_width_, margin_h = margin_height_;
    Size arrange{std::max(0.0, slot.Width - margin_w), std::max(0.0, slot.Height - margin_h)};
    // Never smaller than the content asked for: what does not fit is clipped, not squeezed.
    arrange.Width = std::max(arrange.Width, unclipped_.Width);
    arrange.Height = std::max(arrange.Height, unclipped_.Height);
    if (h_align_ != markup::HorizontalAlignment_Stretch) arrange.Width = unclipped_.Width;
    if (v_align_ != markup::VerticalAlignment_Stretch) arrange.Height = unclipped_.Height;
    // Stretching stops at the maximum (a set size is one); the content may still exceed it.
    const double top_width = std::max(unclipped_.Width, mm.max_width);
    const double top_height = std::max(unclipped_.Height, mm.max_height);
    arrange.Width = std::min(arrange.Width, top_width);
    arrange.Height = std::min(arrange.Height, top_height);
    // Rounded before the element places its children, so that they share the size it gets.
    if (rounding) arrange = {RoundLayout(arrange.Width), RoundLayout(arrange.Height)};

    render_size_ = ArrangeOverride(arrange);
    if (rounding && !(render_size_ == arrange))
        render_size_ = {RoundLayout(render_size_.Width), RoundLayout(render_size_.Height)};
    const Size ink{std::min(render_size_.Width, mm.max_width), std::min(render_size_.Height, mm.max_height)};
    const bool beyond_max = LessThan(ink.Width, render_size_.Width) || LessThan(ink.Height, render_size_.Height);
    Size client{std::max(0.0, slot.Width - margin_w), std::max(0.0, slot.Height - margin_h)};
    if (rounding) client = {RoundLayout(client.Width), RoundLayout(client.Height)};

    // The slot's edge inside the margins, and the element's origin aligned in it.
    const Point edge{slot.X + margin_.Left, slot.Y + margin_.Top};
    const Point align = AlignmentOffset(client, ink, h_align_, v_align_);
    offset_ = {edge.X + align.X, edge.Y + align.Y};
    if (rounding) offset_ = {RoundLayout(offset_.X), RoundLayout(offset_.Y)};

    clip_.reset();
    if (clip_to_bounds_) clip_ = Rect{0, 0, ink.Width, ink.Height};
    if (ClipsToSlot()) {
        // Past its maximum the element is cut there; past its slot, at the slot's edges.
        if (beyond_max) clip_ = Intersect(clip_, Rect{0, 0, ink.Width, ink.Height});
        if (LessThan(client.Width, ink.Width) || LessThan(client.Height, ink.Height)) {
            const Point at = rounding ? Point{RoundLayout(edge.X), RoundLayout(edge.Y)} : edge;
            clip_ = Intersect(clip_, Rect{at.X - offset_.X, at.Y - offset_.Y, client.Width, client.Height});
        }
    }
}

double Box::MarginSum(double a, double b) const {
    return rounding ? RoundLayout(a + b) : a + b;
}

}  // namespace plotwick::render::details
