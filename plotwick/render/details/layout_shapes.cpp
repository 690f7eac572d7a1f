// Line, Polyline, Path, Rectangle and Ellipse.
//
// Line, Polyline and Path are drawn at their own coordinates from the element's origin: they ask
// for the room from (0, 0) to the far corner of their outline (pen included), and whatever lies
// left of or above the origin takes no room. Rectangle and Ellipse fill their box, pen inside,
// and ask only for the pen's width.
#include <algorithm>
#include <cmath>

#include <plotwick/render/details/layout_box.hpp>
#include <plotwick/render/details/shape_bounds.hpp>

namespace plotwick::render::details {
namespace {

class ShapeBox final : public Box {
public:
    ShapeBox(const markup::Element& element, const Box* parent, int32_t index) : Box(element, parent, index) {
        const std::string_view type = element.TypeName();
        fills_box_ = type == "Rectangle" || type == "Ellipse";
        is_line_ = type == "Line";
    }

private:
    bool ReadOwn(Prop id, const markup::Element::Property& property) override {
        const std::string_view name = property.info->name;
        const markup::Value& value = property.value;
        auto number = [&] { return std::get<double>(value); };
        if (id == Prop::Stroke) has_stroke_ = std::get<markup::ElementPtr>(value) != nullptr;
        else if (id == Prop::StrokeThickness) {
            // A negative thickness draws as its size, as the framework does.
            thickness_ = std::fabs(ReadLength(name, number(), true));
        } else if (id == Prop::X1) line_[0].X = ReadLength(name, number(), true);
        else if (id == Prop::Y1) line_[0].Y = ReadLength(name, number(), true);
        else if (id == Prop::X2) line_[1].X = ReadLength(name, number(), true);
        else if (id == Prop::Y2) line_[1].Y = ReadLength(name, number(), true);
        else if (id == Prop::Data) data_ = std::get<std::shared_ptr<const markup::PathGeometry>>(value).get();
        else if (id == Prop::Points) points_ = std::get<std::shared_ptr<const markup::PointList>>(value).get();
        else return false;
        return true;
    }

    double Pen() const { return has_stroke_ ? thickness_ : 0; }

    void CheckPoint(const markup::Point& p, std::string_view what) const {
        if (!(std::fabs(p.X) <= kMaxLength) || !(std::fabs(p.Y) <= kMaxLength))
            Fail(std::string(what) + " has a point beyond the 1e7 px a layout can hold, or not a number");
    }

    Size Natural() const {
        std::optional<Rect> bounds;
        if (is_line_) {
            bounds = StrokedBounds(line_, false, Pen());
        } else if (points_) {
            // Without a branch a point: a million-point series is read at the memory's pace.
            bool within = true;
            for (const markup::Point& p : points_->points)
                within &= (std::fabs(p.X) <= kMaxLength) & (std::fabs(p.Y) <= kMaxLength);
            if (!within) Fail("Points has a point beyond the 1e7 px a layout can hold, or not a number");
            bounds = StrokedBounds(points_->points, false, Pen());
        } else if (data_) {
            for (const markup::PathFigure& figure : data_->figures) {
                CheckPoint(figure.start, "Data");
                for (const markup::PathSegment& segment : figure.segments) {
                    for (const markup::Point& p : segment.points) CheckPoint(p, "Data");
                    if (segment.kind == markup::PathSegment::Kind::Arc) {
                        CheckPoint(segment.radius, "Data (an arc's radii)");
                        if (!std::isfinite(segment.rotation)) Fail("Data has an arc whose rotation is not a number");
                    }
                }
            }
            bounds = StrokedBounds(Flatten(*data_), Pen());
        }
        if (!bounds) return {};
        return {std::max(0.0, bounds->X + bounds->Width), std::max(0.0, bounds->Y + bounds->Height)};
    }

    Size MeasureOverride(Size) override {
        if (fills_box_) return {Pen(), Pen()};
        if (!natural_) natural_ = Natural();
        return *natural_;
    }

    Size ArrangeOverride(Size final_size) override { return final_size; }

    bool fills_box_ = false, is_line_ = false;
    bool has_stroke_ = false;
    double thickness_ = 1;
    markup::Point line_[2];
    const markup::PathGeometry* data_ = nullptr;
    const markup::PointList* points_ = nullptr;
    std::optional<Size> natural_;
};

}  // namespace

Box* MakeShape(BoxStore& boxes, const markup::Element& element, const Box* parent, int32_t index) {
    return boxes.Make<ShapeBox>(element, parent, index);
}

}  // namespace plotwick::render::details
