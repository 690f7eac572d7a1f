#pragma once

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>  // std::max_align_t, std::byte
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <plotwick/markup/details/types.hpp>  // PropertyId: the properties an element has
#include <plotwick/markup/element.hpp>
#include <plotwick/markup/enum_values.hpp>
#include <plotwick/render/details/layout_memory.hpp>
#include <plotwick/render/details/layout_rounding.hpp>
#include <plotwick/render/details/layout_tree.hpp>
#include <plotwick/render/details/visual.hpp>
#include <plotwick/render/geometry.hpp>
#include <plotwick/render/text.hpp>

// The layout objects behind LayoutTree: one Box per element, measured and arranged in two passes.
//
// Box::Measure and Box::Arrange are the one place where Margin, Width/Height, Min/Max and the
// alignments are applied, for every type; each type writes only MeasureOverride (its content's
// desired size in the space left inside its margins) and ArrangeOverride (placing its children in
// its final size). The rules are the XAML framework's:
//  - a set Width/Height wins over stretching and is clamped by Min/Max; Min wins over Max;
//  - an element under Stretch that is smaller than its slot (a set size, or a Max) is centred;
//  - an element larger than its slot keeps its size and is clipped to the slot (the layout clip),
//    except a Canvas, which never clips unless ClipToBounds;
//  - ClipToBounds clips an element and its descendants to its own box.
//
// Layout rounding (on unless the options turn it off) puts every box on whole layout pixels, so
// that 1-px lines and borders and the edges of clips are crisp. The rules are the framework's
// UseLayoutRounding ones, with a desired size rounded up rather than to the nearest pixel (so that
// no text is trimmed or cut by the rounding alone):
//  - Margin sums, Width/Height/Min/Max and each side of a BorderThickness are rounded (Padding is
//    not); a desired size is rounded up, or to the nearest pixel where the space available cuts it;
//  - the size an element is arranged at and its offset in the parent are rounded to the nearest
//    pixel, halves to even, so a child of a box on whole pixels is on whole pixels;
//  - Grid tracks (RoundTracks in grid_sizing.hpp) and UniformGrid cells are whole and add up to
//    the whole length, the spare pixels going to the later ones among equals.
// Pixels here are layout pixels; a picture drawn at a Scale other than 1 has its own device grid.
// Without rounding, lengths are exact doubles: 902 px in three columns is 300.67 each.
namespace plotwick::render::details {

inline constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Lengths and coordinates beyond this (in layout pixels) are refused: no picture can show them.
inline constexpr double kMaxLength = 1e7;
// Deeper trees are refused, so that the recursive passes cannot exhaust the stack.
inline constexpr int32_t kMaxDepth = 256;

// A property's value as the alternative its kind is stored as: the kit converts every value to
// its property's kind when it is set, so the reads take it without looking at the index again.
template <class T>
const T& Held(const markup::Value& value) noexcept {
    const T* held = std::get_if<T>(&value);
    if (!held) __builtin_unreachable();
    return *held;
}

class BoxStore;

class Box {
public:
    Box(const markup::Element& element, const Box* parent, int32_t index)
        : element_(element), parent_(parent), index_(index) {}
    virtual ~Box() = default;
    Box(const Box&) = delete;
    Box& operator=(const Box&) = delete;

    // Reads every property of the element once, by id (set `rounding` first); RenderError for
    // impossible values, and for a property no box reads. Each type reads through ReadEach with
    // its own reader, so that a property costs one switch.
    virtual void ReadProperties() = 0;

    // Measures in `available` (margins included, infinity for unbounded) and returns the desired size.
    Size Measure(Size available);
    // Places the element in `slot` (margins included), in the parent's coordinates, and fills its
    // node if the tree is being made: the laid-out tree is made as the boxes are arranged, each
    // box arranged once.
    void Arrange(const Rect& slot);
    // The node the arrange of the root box fills, with the element's bounds and record in the
    // root's coordinates (a child's is its place among its parent's).
    void FillsNode(LayoutNode& node) noexcept { node_ = &node; }

    const markup::Element& Element() const noexcept { return element_; }
    // The element's type name, kept from when the box was made (the element is read then).
    std::string_view TypeName() const noexcept { return element_.Type().name; }
    Size Desired() const noexcept { return desired_; }
    Size RenderSize() const noexcept { return render_size_; }
    Point Offset() const noexcept { return offset_; }  // from the parent's origin
    std::optional<Rect> Clip() const noexcept {  // in the element's own coordinates
        return has_clip_ ? std::optional<Rect>(clip_) : std::nullopt;
    }
    const std::vector<Box*, KeptAllocator<Box*>>& Children() const noexcept { return children_; }
    void AddChild(Box* child) { children_.push_back(child); }
    void ReserveChildren(std::size_t count) { children_.reserve(count); }
    // The element's Opacity, from 0 to 1.
    double Opacity() const noexcept { return opacity_; }
    // The element's Name, empty for none.
    std::string_view Name() const noexcept { return name_ ? std::string_view(*name_) : std::string_view(); }
    // Fills the node's visual record, once the element and its children are arranged and
    // node.bounds is set: what the element paints, in the root's layout pixels.
    virtual void FillVisual(LayoutNode& node) = 0;

    // Whether lengths are rounded to whole layout pixels; set before the passes.
    bool rounding = false;
    // Attached settings the parent panel reads.
    int32_t row = 0, column = 0, row_span = 1, column_span = 1;
    double left = 0, top = 0;

    // Where the element is in the tree, for error messages: "Border/StackPanel/TextBlock[2]".
    std::string Where() const;
    [[noreturn]] void Fail(std::string_view what) const;
    [[noreturn]] void FailLength(std::string_view name, double value, bool negative_allowed) const;
    [[noreturn]] void FailThickness(std::string_view name, const markup::Thickness& value, bool negative_allowed) const;
    [[noreturn]] void FailIndex(std::string_view name, int32_t value, int32_t least) const;
    [[noreturn]] void FailUnread(std::string_view name) const;

    // Reads a length property that must be finite, within kMaxLength, and not negative unless allowed.
    // The name is a property's (looked at only for the message) or a text.
    template <class Name>
    double ReadLength(const Name& name, double value, bool negative_allowed = false) const {
        if (std::fabs(value) <= kMaxLength && (negative_allowed || value >= 0)) [[likely]]
            return value;
        FailLength(NameOf(name), value, negative_allowed);
    }
    template <class Name>
    markup::Thickness ReadThickness(const Name& name, const markup::Thickness& value,
                                    bool negative_allowed = false) const {
        const auto fine = [&](double v) { return std::fabs(v) <= kMaxLength && (negative_allowed || v >= 0); };
        if (fine(value.Left) && fine(value.Top) && fine(value.Right) && fine(value.Bottom)) [[likely]]
            return value;
        FailThickness(NameOf(name), value, negative_allowed);
    }
    // The paint of a brush property: none for no brush, or one with no alpha left.
    std::optional<Paint> ReadBrush(const markup::Element::Property& property) const {
        const markup::Element* brush = Held<markup::ElementPtr>(property.value).get();
        if (!brush) return std::nullopt;
        // Most brushes set their Color alone: read in line, as the full reader would read it.
        const std::vector<markup::Element::Property>& set = brush->Properties();
        if (set.size() == 1 && set[0].info->id == markup::details::PropertyId::Color) [[likely]] {
            const auto argb = static_cast<uint32_t>(Held<int32_t>(set[0].value));
            if (argb < (1u << 24)) return std::nullopt;
            return Paint{static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb >> 16),
                         kAlphaOf[argb >> 24]};
        }
        return ReadBrushOf(property, *brush);
    }

protected:
    // Reads the element's properties in one pass: every element's here, the others through
    // `read_own` (the type's own reader, inlined into the one switch; false for a property that
    // is none of its own, which is reported as a fault).
    template <class ReadOwn>
    void ReadEach(const ReadOwn& read_own);

    virtual Size MeasureOverride(Size available) = 0;
    // Places every child (each once) in the element's final size, which is the size it takes.
    virtual void ArrangeOverride(Size final_size) = 0;
    // Whether the element is clipped to its slot when it does not fit in it (a Canvas is not).
    bool clips_to_slot_ = true;

private:
    // Each alpha byte as a fraction, the division done once: a / 255, the same double.
    static constexpr auto kAlphaOf = [] {
        std::array<double, 256> alpha{};
        for (std::size_t a = 0; a < alpha.size(); ++a) alpha[a] = static_cast<double>(a) / 255;
        return alpha;
    }();
    // The paint of an ARGB colour at an opacity (not NaN): none when nothing of it shows.
    static std::optional<Paint> ColorPaint(uint32_t argb, double opacity) {
        if (!(opacity > 0) || argb < (1u << 24)) return std::nullopt;
        const double alpha = static_cast<double>(argb >> 24) / 255 * std::min(opacity, 1.0);
        if (!(alpha > 0)) return std::nullopt;
        return Paint{static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb >> 16),
                     alpha};
    }
    std::optional<Paint> ReadBrushOf(const markup::Element::Property& property, const markup::Element& brush) const;
    [[noreturn]] void FailBrush(const markup::Element::Property& property, std::string_view what) const;
    [[noreturn]] void FailBrush(const markup::Element::Property& property, const markup::Element::Property& unread) const;
    static std::string_view NameOf(std::string_view name) { return name; }
    static std::string_view NameOf(const markup::details::PropertyInfo& property) { return property.name; }
    // The element's own sizes as set (NaN: unset), and the range they leave it.
    struct SetSizes {
        double width = std::nan(""), height = std::nan("");
        double min_width = 0, min_height = 0, max_width = kInfinity, max_height = kInfinity;
    };
    struct Limits {
        double min_width, max_width, min_height, max_height;
    };
    Limits MinMax(const SetSizes& set) const;  // rounded when `rounding` is on
    // What the passes keep of the sizes and margin read.
    // `sized`: some size was set (else the limits are the defaults already).
    void KeepSizes(const SetSizes& set, bool sized, const markup::Thickness& margin) {
        if (sized) limits_ = MinMax(set);
        margin_width_ = MarginSum(margin.Left, margin.Right);
        margin_height_ = MarginSum(margin.Top, margin.Bottom);
        margin_left_ = margin.Left;
        margin_top_ = margin.Top;
    }
    // Two sides of a margin together, rounded when `rounding` is on.
    double MarginSum(double a, double b) const { return rounding ? RoundLayout(a + b) : a + b; }
    // Fills the node of an arranged box but its record, and makes its children's nodes.
    void StartNode();

    friend class BoxStore;

    // Small members side by side: a big tree has tens of thousands of boxes, walked five times.
    const markup::Element& element_;
    const Box* parent_;
    int32_t index_;
    int32_t h_align_ = markup::HorizontalAlignment_Stretch, v_align_ = markup::VerticalAlignment_Stretch;
    bool clip_to_bounds_ = false;
    bool has_clip_ = false;  // whether clip_ holds the clip
    uint32_t store_bytes_ = 0;  // what the box takes in its BoxStore's block, up to the next box

    // Worked out once the properties are read, for both passes.
    Limits limits_{0, kInfinity, 0, kInfinity};
    double margin_width_ = 0, margin_height_ = 0;
    double margin_left_ = 0, margin_top_ = 0;  // Arrange needs no more of the margin than these and the sums
    double opacity_ = 1;
    const std::string* name_ = nullptr;

    LayoutNode* node_ = nullptr;  // none: only the boxes are laid out, or not yet arranged
    Point origin_;                // in the root's coordinates, once arranged
    Size desired_;
    Size unclipped_;  // the desired size inside the margins, before Max and the available space cut it
    Size render_size_;
    Point offset_;
    Rect clip_;

protected:
    std::vector<Box*, KeptAllocator<Box*>> children_;  // owned by the layout's BoxStore
};

// A panel (StackPanel, Grid, Canvas, UniformGrid): its background over its box; each panel
// places its children its own way.
class PanelBox : public Box {
public:
    using Box::Box;

protected:
    // The Background; a panel with more of its own reads those first.
    bool ReadOwn(const markup::Element::Property& property);

private:
    void FillVisual(LayoutNode& node) override;

    std::optional<Paint> background_;
};

template <class ReadOwn>
void Box::ReadEach(const ReadOwn& read_own) {
    using markup::details::PropertyId;
    // Whether the type's reader takes the id (a constant) before the property.
    constexpr bool kById = std::is_invocable_v<const ReadOwn&, std::integral_constant<PropertyId, PropertyId::Text>,
                                               const markup::Element::Property&>;
    SetSizes set;
    bool sized = false;
    markup::Thickness margin;
    for (const markup::Element::Property& property : element_.Properties()) {
        const markup::details::PropertyInfo& info = *property.info;
        const markup::Value& value = property.value;
        const auto number = [&] { return Held<double>(value); };
        const auto integer = [&] { return Held<int32_t>(value); };
        // Maxima may be infinite ("no maximum"); anything at or beyond kMaxLength is as good as none.
        const auto read_max = [&](double v) {
            if (std::isnan(v) || v < 0) [[unlikely]]
                FailLength(info.name, v, false);
            return v >= kMaxLength ? kInfinity : v;
        };
        const auto read_index = [&](int32_t v, int32_t least) {
            if (v < least) [[unlikely]]
                FailIndex(info.name, v, least);
            return v;
        };
        // A type's own property, its id passed as a constant: a reader that takes the id has its
        // own switch folded into this one, so that the property costs one switch.
        const auto own = [&](auto id) {
            bool read;
            if constexpr (kById)
                read = read_own(id, property);
            else
                read = read_own(property);
            if (!read) [[unlikely]]
                FailUnread(info.name);
        };
        // Every id is named here, so that a new property of the kit does not build until it has a
        // reader: every element's here, a type's own in its box's ReadOwn.
        switch (info.id) {
            case PropertyId::Name: name_ = &Held<std::string>(value); break;
            case PropertyId::Width: set.width = ReadLength(info, number()), sized = true; break;
            case PropertyId::Height: set.height = ReadLength(info, number()), sized = true; break;
            case PropertyId::MinWidth: set.min_width = ReadLength(info, number()), sized = true; break;
            case PropertyId::MinHeight: set.min_height = ReadLength(info, number()), sized = true; break;
            case PropertyId::MaxWidth: set.max_width = read_max(number()), sized = true; break;
            case PropertyId::MaxHeight: set.max_height = read_max(number()), sized = true; break;
            case PropertyId::Margin: margin = ReadThickness(info, Held<markup::Thickness>(value), true); break;
            case PropertyId::HorizontalAlignment: h_align_ = integer(); break;
            case PropertyId::VerticalAlignment: v_align_ = integer(); break;
            case PropertyId::ClipToBounds: clip_to_bounds_ = Held<bool>(value); break;
            case PropertyId::Opacity: {
                const double opacity = number();
                if (std::isnan(opacity)) [[unlikely]]
                    Fail("Opacity is NaN");
                opacity_ = std::clamp(opacity, 0.0, 1.0);
                break;
            }
            case PropertyId::GridRow: row = read_index(integer(), 0); break;
            case PropertyId::GridColumn: column = read_index(integer(), 0); break;
            case PropertyId::GridRowSpan: row_span = read_index(integer(), 1); break;
            case PropertyId::GridColumnSpan: column_span = read_index(integer(), 1); break;
            case PropertyId::CanvasLeft: left = ReadLength(info, number(), true); break;
            case PropertyId::CanvasTop: top = ReadLength(info, number(), true); break;
            case PropertyId::Background: own(std::integral_constant<PropertyId, PropertyId::Background>{}); break;
            case PropertyId::BorderBrush: own(std::integral_constant<PropertyId, PropertyId::BorderBrush>{}); break;
            case PropertyId::BorderThickness: own(std::integral_constant<PropertyId, PropertyId::BorderThickness>{}); break;
            case PropertyId::CornerRadius: own(std::integral_constant<PropertyId, PropertyId::CornerRadius>{}); break;
            case PropertyId::Padding: own(std::integral_constant<PropertyId, PropertyId::Padding>{}); break;
            case PropertyId::Child: own(std::integral_constant<PropertyId, PropertyId::Child>{}); break;
            case PropertyId::Orientation: own(std::integral_constant<PropertyId, PropertyId::Orientation>{}); break;
            case PropertyId::Rows: own(std::integral_constant<PropertyId, PropertyId::Rows>{}); break;
            case PropertyId::Columns: own(std::integral_constant<PropertyId, PropertyId::Columns>{}); break;
            case PropertyId::FirstColumn: own(std::integral_constant<PropertyId, PropertyId::FirstColumn>{}); break;
            case PropertyId::Text: own(std::integral_constant<PropertyId, PropertyId::Text>{}); break;
            case PropertyId::Foreground: own(std::integral_constant<PropertyId, PropertyId::Foreground>{}); break;
            case PropertyId::FontFamily: own(std::integral_constant<PropertyId, PropertyId::FontFamily>{}); break;
            case PropertyId::FontSize: own(std::integral_constant<PropertyId, PropertyId::FontSize>{}); break;
            case PropertyId::FontWeight: own(std::integral_constant<PropertyId, PropertyId::FontWeight>{}); break;
            case PropertyId::FontStyle: own(std::integral_constant<PropertyId, PropertyId::FontStyle>{}); break;
            case PropertyId::TextDecorations: own(std::integral_constant<PropertyId, PropertyId::TextDecorations>{}); break;
            case PropertyId::TextAlignment: own(std::integral_constant<PropertyId, PropertyId::TextAlignment>{}); break;
            case PropertyId::TextWrapping: own(std::integral_constant<PropertyId, PropertyId::TextWrapping>{}); break;
            case PropertyId::TextTrimming: own(std::integral_constant<PropertyId, PropertyId::TextTrimming>{}); break;
            case PropertyId::Stroke: own(std::integral_constant<PropertyId, PropertyId::Stroke>{}); break;
            case PropertyId::StrokeThickness: own(std::integral_constant<PropertyId, PropertyId::StrokeThickness>{}); break;
            case PropertyId::Fill: own(std::integral_constant<PropertyId, PropertyId::Fill>{}); break;
            case PropertyId::X1: own(std::integral_constant<PropertyId, PropertyId::X1>{}); break;
            case PropertyId::Y1: own(std::integral_constant<PropertyId, PropertyId::Y1>{}); break;
            case PropertyId::X2: own(std::integral_constant<PropertyId, PropertyId::X2>{}); break;
            case PropertyId::Y2: own(std::integral_constant<PropertyId, PropertyId::Y2>{}); break;
            case PropertyId::RadiusX: own(std::integral_constant<PropertyId, PropertyId::RadiusX>{}); break;
            case PropertyId::RadiusY: own(std::integral_constant<PropertyId, PropertyId::RadiusY>{}); break;
            case PropertyId::Data: own(std::integral_constant<PropertyId, PropertyId::Data>{}); break;
            case PropertyId::Points: own(std::integral_constant<PropertyId, PropertyId::Points>{}); break;
            case PropertyId::DefinitionWidth: own(std::integral_constant<PropertyId, PropertyId::DefinitionWidth>{}); break;
            case PropertyId::DefinitionHeight: own(std::integral_constant<PropertyId, PropertyId::DefinitionHeight>{}); break;
            case PropertyId::Color: own(std::integral_constant<PropertyId, PropertyId::Color>{}); break;
        }
    }
    KeepSizes(set, sized, margin);
}

// Owns the boxes of one layout, destroyed together. Boxes are placed one after the other in
// blocks, each twice the one before up to kLargestBlock: the first (kBlockBytes) kept by the
// thread for its next layout, the others among the process's spare buffers, so that a layout of
// 20,000 elements costs neither 20,000 allocations nor the page faults of fresh memory, no thread
// holds more than one block past the moment, and a small layout takes no lock.
class BoxStore {
public:
    BoxStore() = default;
    ~BoxStore();
    BoxStore(const BoxStore&) = delete;
    BoxStore& operator=(const BoxStore&) = delete;

    template <class T, class... Args>
    T* Make(Args&&... args) {
        static_assert(alignof(T) <= alignof(std::max_align_t) && sizeof(T) <= kBlockBytes);
        constexpr std::size_t kAlign = alignof(std::max_align_t);
        constexpr std::size_t bytes = (sizeof(T) + kAlign - 1) / kAlign * kAlign;
        void* at = Allocate(bytes);
        T* box;
        try {
            box = new (at) T(std::forward<Args>(args)...);
        } catch (...) {
            used_ -= bytes;  // the block holds only boxes made, one after the other
            throw;
        }
        Box* base = box;
        assert(static_cast<void*>(base) == at);  // the store walks its boxes at their places
        base->store_bytes_ = static_cast<uint32_t>(bytes);
        ++count_;
        return box;
    }

    // The boxes made.
    std::size_t Count() const noexcept { return count_; }

    static constexpr std::size_t kBlockBytes = std::size_t{64} << 10;  // the first block, and the largest box
    static constexpr std::size_t kLargestBlock = std::size_t{4} << 20;

private:
    void* Allocate(std::size_t bytes) {
        if (used_ + bytes > size_) [[unlikely]]
            StartBlock();
        void* at = block_ + used_;
        used_ += bytes;
        return at;
    }
    // Moves on to a new block (a kept one if there is one).
    void StartBlock();

    // A block holds its boxes one after the other, each store_bytes_ on from the one before, and
    // is destroyed by walking them: no list of the boxes is kept.
    struct Block {
        std::byte* bytes;
        std::size_t size;
        std::size_t used;  // of a block before the last
    };
    std::vector<Block> blocks_;
    std::byte* block_ = nullptr;  // the last one's bytes
    std::size_t size_ = 0;        // its size
    std::size_t used_ = 0;        // and how much of it is used
    std::size_t count_ = 0;
};

// Makes the box of an element (not its children) and reads its properties; RenderError for a
// type that is not laid out.
Box* MakeBox(BoxStore& boxes, const markup::Element& element, const Box* parent, int32_t index,
             TextMeasurer& measurer, bool rounding);

// The per-type boxes, for MakeBox.
Box* MakeBorder(BoxStore& boxes, const markup::Element& element, const Box* parent, int32_t index);
Box* MakeStackPanel(BoxStore& boxes, const markup::Element& element, const Box* parent, int32_t index);
Box* MakeCanvas(BoxStore& boxes, const markup::Element& element, const Box* parent, int32_t index);
Box* MakeUniformGrid(BoxStore& boxes, const markup::Element& element, const Box* parent, int32_t index);
Box* MakeGrid(BoxStore& boxes, const markup::Element& element, const Box* parent, int32_t index);
Box* MakeTextBlock(BoxStore& boxes, const markup::Element& element, const Box* parent, int32_t index,
                   TextMeasurer& measurer);
Box* MakeShape(BoxStore& boxes, const markup::Element& element, const Box* parent, int32_t index);

}  // namespace plotwick::render::details
