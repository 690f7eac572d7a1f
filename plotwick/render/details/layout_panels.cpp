// Border, StackPanel, Canvas and UniformGrid: the boxes that only place their children.
#include <algorithm>
#include <cmath>

#include <plotwick/render/details/layout_box.hpp>

namespace plotwick::render::details {
namespace {

using markup::Thickness;
using markup::details::PropertyId;

Size Deflate(Size size, const Thickness& t) {
    return {std::max(0.0, size.Width - t.Left - t.Right), std::max(0.0, size.Height - t.Top - t.Bottom)};
}

Rect Deflate(const Rect& r, const Thickness& t) {
    return {r.X + t.Left, r.Y + t.Top, std::max(0.0, r.Width - t.Left - t.Right),
            std::max(0.0, r.Height - t.Top - t.Bottom)};
}

// A border's radii sit on the middle of its edges: the outer edge is half a side's thickness
// further out, the inner edge half a thickness further in (never below zero).
Corners EdgeCorners(const Thickness& radius, const Thickness& border, bool outer) {
    const double l = border.Left / 2, t = border.Top / 2, r = border.Right / 2, b = border.Bottom / 2;
    // The kit's corner radius is TopLeft, TopRight, BottomRight, BottomLeft in Left, Top, Right, Bottom.
    const double tl = radius.Left, tr = radius.Top, br = radius.Right, bl = radius.Bottom;
    if (outer) {
        const auto grow = [](double corner, double by) { return corner == 0 ? 0.0 : corner + by; };
        return {grow(tl, l), grow(tl, t), grow(tr, r), grow(tr, t), grow(br, r), grow(br, b), grow(bl, l), grow(bl, b)};
    }
    const auto shrink = [](double corner, double by) { return std::max(0.0, corner - by); };
    return {shrink(tl, l), shrink(tl, t), shrink(tr, r), shrink(tr, t),
            shrink(br, r), shrink(br, b), shrink(bl, l), shrink(bl, b)};
}

// A border and padding around one child, and the background and brush of the border.
class BorderBox final : public Box {
public:
    using Box::Box;

private:
    void ReadProperties() override {
        ReadEach([this](const markup::Element::Property& property) { return ReadOwn(property); });
    }

    bool ReadOwn(const markup::Element::Property& property) {
        const markup::details::PropertyInfo& name = *property.info;
        switch (property.info->id) {
            case PropertyId::BorderThickness: border_ = ReadThickness(name, std::get<Thickness>(property.value)); break;
            case PropertyId::Padding: padding_ = ReadThickness(name, std::get<Thickness>(property.value)); break;
            case PropertyId::CornerRadius: {
                // A negative radius rounds nothing.
                const Thickness r = ReadThickness(name, std::get<Thickness>(property.value), true);
                radius_ = {std::max(0.0, r.Left), std::max(0.0, r.Top), std::max(0.0, r.Right), std::max(0.0, r.Bottom)};
                break;
            }
            case PropertyId::Background: background_ = ReadBrush(property); break;
            case PropertyId::BorderBrush: brush_ = ReadBrush(property); break;
            case PropertyId::Child: break;  // the layout tree's business
            default: return false;
        }
        return true;
    }

    // The border as laid out: each side rounded when rounding.
    Thickness Border() const {
        if (!rounding) return border_;
        return {RoundLayout(border_.Left), RoundLayout(border_.Top), RoundLayout(border_.Right),
                RoundLayout(border_.Bottom)};
    }

    // The border and the padding inside it.
    Thickness Around() const {
        const Thickness border = Border();
        return {border.Left + padding_.Left, border.Top + padding_.Top, border.Right + padding_.Right,
                border.Bottom + padding_.Bottom};
    }

    void FillVisual(LayoutNode& node) override {
        if (!background_ && !brush_) return;
        const Thickness border = Border();
        const bool has_border = border.Left > 0 || border.Top > 0 || border.Right > 0 || border.Bottom > 0;
        BorderVisual visual;
        visual.background = background_;
        if (has_border) visual.brush = brush_;
        visual.inner = Deflate(node.bounds, border);
        if (radius_.Left > 0 || radius_.Top > 0 || radius_.Right > 0 || radius_.Bottom > 0)
            visual.corners = std::make_shared<const BorderCorners>(
                BorderCorners{EdgeCorners(radius_, border, true), EdgeCorners(radius_, border, false)});
        node.visual = std::move(visual);
    }

    Size MeasureOverride(Size available) override {
        const Thickness around = Around();
        const Size frame{around.Left + around.Right, around.Top + around.Bottom};
        if (children_.empty()) return frame;
        const Size child = children_.front()->Measure(Deflate(available, around));
        return {child.Width + frame.Width, child.Height + frame.Height};
    }

    void ArrangeOverride(Size final_size) override {
        if (!children_.empty()) {
            const Thickness around = Around();
            const Size inner = Deflate(final_size, around);
            children_.front()->Arrange({around.Left, around.Top, inner.Width, inner.Height});
        }
    }

    Thickness border_, padding_, radius_;
    std::optional<Paint> background_, brush_;
};

// Children one after the other, each measured unbounded along the panel's direction.
class StackPanelBox final : public PanelBox {
public:
    using PanelBox::PanelBox;

private:
    void ReadProperties() override {
        ReadEach([this](const markup::Element::Property& property) { return ReadOwn(property); });
    }

    bool ReadOwn(const markup::Element::Property& property) {
        if (property.info->id != PropertyId::Orientation) return PanelBox::ReadOwn(property);
        horizontal_ = std::get<int32_t>(property.value) == markup::Orientation_Horizontal;
        return true;
    }

    Size MeasureOverride(Size available) override {
        Size space = available;
        (horizontal_ ? space.Width : space.Height) = kInfinity;
        Size total;
        for (const auto& child : children_) {
            const Size desired = child->Measure(space);
            if (horizontal_) {
                total.Width += desired.Width;
                total.Height = std::max(total.Height, desired.Height);
            } else {
                total.Width = std::max(total.Width, desired.Width);
                total.Height += desired.Height;
            }
        }
        return total;
    }

    void ArrangeOverride(Size final_size) override {
        double along = 0;
        for (const auto& child : children_) {
            const Size desired = child->Desired();
            if (horizontal_) {
                child->Arrange({along, 0, desired.Width, std::max(final_size.Height, desired.Height)});
                along += desired.Width;
            } else {
                child->Arrange({0, along, std::max(final_size.Width, desired.Width), desired.Height});
                along += desired.Height;
            }
        }
    }

    bool horizontal_ = false;
};

// Children at their Canvas.Left and Canvas.Top, at their own size; the canvas asks for no room.
class CanvasBox final : public PanelBox {
public:
    CanvasBox(const markup::Element& element, const Box* parent, int32_t index) : PanelBox(element, parent, index) {
        clips_to_slot_ = false;
    }

private:
    void ReadProperties() override {
        ReadEach([this](const markup::Element::Property& property) { return ReadOwn(property); });
    }

    Size MeasureOverride(Size) override {
        for (const auto& child : children_) child->Measure({kInfinity, kInfinity});
        return {};
    }

    void ArrangeOverride(Size) override {
        for (const auto& child : children_) {
            const Size desired = child->Desired();
            child->Arrange({child->left, child->top, desired.Width, desired.Height});
        }
    }
};

// Equal cells, row by row; Rows or Columns of 0 are worked out from the number of children.
class UniformGridBox final : public PanelBox {
public:
    using PanelBox::PanelBox;

private:
    void ReadProperties() override {
        ReadEach([this](const markup::Element::Property& property) { return ReadOwn(property); });
    }

    bool ReadOwn(const markup::Element::Property& property) {
        const std::string_view name = property.info->name;
        const PropertyId id = property.info->id;
        int32_t* target = id == PropertyId::Rows          ? &rows_
                          : id == PropertyId::Columns     ? &columns_
                          : id == PropertyId::FirstColumn ? &first_
                                                          : nullptr;
        if (!target) return PanelBox::ReadOwn(property);
        *target = std::get<int32_t>(property.value);
        if (*target < 0) Fail(std::string(name) + " is negative (" + std::to_string(*target) + ")");
        return true;
    }

    // The grid's shape as the framework computes it: FirstColumn counts only with a set Columns
    // (it is dropped when not less than Columns); a square grid of ceil(sqrt(n)) when neither
    // is set. Worked in 64 bits: counts can be near the 32-bit limit.
    void Shape() {
        int64_t rows = rows_, columns = columns_;
        first_used_ = first_ < columns_ ? first_ : 0;
        if (rows == 0 || columns == 0) {
            const int64_t count = std::max<int64_t>(1, static_cast<int64_t>(children_.size()));
            if (rows == 0) {
                if (columns > 0) {
                    rows = (count + first_used_ + columns - 1) / columns;
                } else {
                    rows = static_cast<int64_t>(std::sqrt(static_cast<double>(count)));
                    while (rows * rows < count) ++rows;
                    while (rows > 1 && (rows - 1) * (rows - 1) >= count) --rows;
                    columns = rows;
                }
            } else {
                columns = (count + rows - 1) / rows;
            }
        }
        rows_used_ = static_cast<double>(rows);
        columns_used_ = static_cast<double>(columns);
    }

    Size MeasureOverride(Size available) override {
        Shape();
        const Size cell{available.Width / columns_used_, available.Height / rows_used_};
        Size largest;
        for (const auto& child : children_) {
            const Size desired = child->Measure(cell);
            largest.Width = std::max(largest.Width, desired.Width);
            largest.Height = std::max(largest.Height, desired.Height);
        }
        return {largest.Width * columns_used_, largest.Height * rows_used_};
    }

    void ArrangeOverride(Size final_size) override {
        Shape();
        // Cells are equal shares of the final size. Rounded, cell k spans the whole pixels from
        // floor(k * share) to floor((k + 1) * share): whole cells that tile the grid exactly, the
        // spare pixels going to the later cells (902 px in three: 300, 301, 301).
        const bool whole = rounding;  // read once: arranging a child does not change it
        const auto edge = [whole](int64_t k, double length, double count) {
            const double at = static_cast<double>(k) * length / count;
            return whole ? FloorLayout(at) : at;
        };
        // A row ends after Columns cells, counted. (Ending it when the next cell would start
        // within a pixel of the right edge, a tolerance for rounding, would push the last cells of
        // a row narrower than a pixel each, as 10,000 bars in 1,000 px are, onto an extra row.)
        const auto columns = static_cast<int64_t>(columns_used_);
        const double column_count = columns_used_, row_count = rows_used_;
        int64_t in_row = first_used_, row = 0;
        double x = edge(in_row, final_size.Width, column_count);
        double y = 0, bottom = edge(1, final_size.Height, row_count);
        for (const auto& child : children_) {
            const double right = edge(in_row + 1, final_size.Width, column_count);
            child->Arrange({x, y, right - x, bottom - y});
            x = right;
            if (++in_row >= columns) {
                in_row = 0;
                x = 0;
                y = bottom;
                bottom = edge(++row + 1, final_size.Height, row_count);
            }
        }
    }

    int32_t rows_ = 0, columns_ = 0, first_ = 0;
    int64_t first_used_ = 0;
    double rows_used_ = 1, columns_used_ = 1;
};

}  // namespace

bool PanelBox::ReadOwn(const markup::Element::Property& property) {
    if (property.info->id != PropertyId::Background) return false;
    background_ = ReadBrush(property);
    return true;
}

void PanelBox::FillVisual(LayoutNode& node) {
    if (background_) node.visual = PanelVisual{background_};
}

Box* MakeBorder(BoxStore& boxes, const markup::Element& element, const Box* parent, int32_t index) {
    return boxes.Make<BorderBox>(element, parent, index);
}
Box* MakeStackPanel(BoxStore& boxes, const markup::Element& element, const Box* parent, int32_t index) {
    return boxes.Make<StackPanelBox>(element, parent, index);
}
Box* MakeCanvas(BoxStore& boxes, const markup::Element& element, const Box* parent, int32_t index) {
    return boxes.Make<CanvasBox>(element, parent, index);
}
Box* MakeUniformGrid(BoxStore& boxes, const markup::Element& element, const Box* parent, int32_t index) {
    return boxes.Make<UniformGridBox>(element, parent, index);
}

}  // namespace plotwick::render::details
