// Line, Polyline, Path, Rectangle and Ellipse.
//
// Line, Polyline and Path are drawn at their own coordinates from the element's origin: they ask
// for the room from (0, 0) to the far corner of their outline (pen included), and whatever lies
// left of or above the origin takes no room. Rectangle and Ellipse fill their box, pen inside,
// and ask only for the pen's width.
#include <algorithm>
#include <cmath>

#include <plotwick/markup/geometry.hpp>
#include <plotwick/render/details/layout_box.hpp>
#include <plotwick/render/details/path.hpp>
#include <plotwick/render/details/shape_bounds.hpp>

namespace plotwick::render::details {
namespace {

using markup::details::PropertyId;
using markup::details::TypeId;

// Turns one shape element into the size it asks for and the visual that paints it. Reading the
// properties fills the fields, measuring derives a size from them and the pen, and FillVisual
// later combines them with the node's final bounds. Coordinates of path data and point lists are
// checked while measuring, so FillVisual relies on a measure having come first. The path and point
// data are borrowed from the element's property values, which must outlive the box.
class ShapeBox final : public Box {
public:
    ShapeBox(const markup::Element& element, const Box* parent, int32_t index)
        : Box(element, parent, index), type_(element.Type().id) {}

private:
    void ReadProperties() override {
        ReadEach([this](auto id, const markup::Element::Property& property) -> bool { return ReadOwn(id, property); });
    }

    // The id is a constant: each property's reader is its case alone.
    template <markup::details::PropertyId id>
    bool ReadOwn(std::integral_constant<markup::details::PropertyId, id>, const markup::Element::Property& property) {
        const markup::details::PropertyInfo& name = *property.info;
        const markup::Value& value = property.value;
        // A lambda, so that a double is asked of the value only in the cases that hold one; the
        // others hold brushes, geometry or points.
        auto number = [&] { return Held<double>(value); };
        switch (id) {
            case PropertyId::Stroke:
                // Kept apart from stroke_, which can be empty although a brush element is set:
                // such a stroke paints nothing but still counts in Pen().
                has_stroke_ = Held<markup::ElementPtr>(value) != nullptr;
                stroke_ = ReadBrush(property);
                break;
            // A negative thickness draws as its size, as the framework does.
            case PropertyId::StrokeThickness: thickness_ = std::fabs(ReadLength(name, number(), true)); break;
            case PropertyId::Fill: fill_ = ReadBrush(property); break;
            case PropertyId::X1: line_[0].X = ReadLength(name, number(), true); break;
            case PropertyId::Y1: line_[0].Y = ReadLength(name, number(), true); break;
            case PropertyId::X2: line_[1].X = ReadLength(name, number(), true); break;
            case PropertyId::Y2: line_[1].Y = ReadLength(name, number(), true); break;
            // A negative radius rounds as its size.
            case PropertyId::RadiusX: radius_.X = std::fabs(ReadLength(name, number(), true)); break;
            case PropertyId::RadiusY: radius_.Y = std::fabs(ReadLength(name, number(), true)); break;
            case PropertyId::Data: data_ = Held<std::shared_ptr<const markup::PathGeometry>>(value).get(); break;
            case PropertyId::Points: points_ = Held<std::shared_ptr<const markup::PointList>>(value).get(); break;
            default: return false;
        }
        return true;
    }

    // The pen width used for measuring, 0 without a Stroke. PaintedPen decides separately whether
    // anything is drawn. This name hides the type inside the class, hence details::Pen below.
    double Pen() const { return has_stroke_ ? thickness_ : 0; }

    // The comparisons are negated so that NaN, for which every <= is false, fails as well.
    void CheckPoint(const Point& p, std::string_view what) const {
        if (!(std::fabs(p.X) <= kMaxLength) || !(std::fabs(p.Y) <= kMaxLength))
            Fail(std::string(what) + " has a point beyond the 1e7 px a layout can hold, or not a number");
    }

    // The room the outline needs from the origin. Only the far edge counts: bounds with X -5 and
    // Width 20 ask for 15, and an outline wholly left of the origin asks for a width of 0.
    Size Natural() const {
        std::optional<Rect> bounds;
        if (type_ == TypeId::Line) {
            bounds = StrokedBounds(line_, false, Pen());
        } else if (points_) {
            if (!AllWithin(points_->points, kMaxLength))
                Fail("Points has a point beyond the 1e7 px a layout can hold, or not a number");
            bounds = StrokedBounds(points_->points, false, Pen());
        } else if (data_) {
            for (const markup::PathFigure& figure : data_->figures) {
                CheckPoint(figure.start, "Data");
                for (const markup::PathSegment& segment : figure.segments) {
                    for (const Point& p : segment.points) CheckPoint(p, "Data");
                    if (segment.kind == markup::PathSegment::Kind::Arc) {
                        // The radii are a size held in a Point, so the same limit serves them.
                        CheckPoint(segment.radius, "Data (an arc's radii)");
                        if (!std::isfinite(segment.rotation)) Fail("Data has an arc whose rotation is not a number");
                    }
                }
            }
            bounds = StrokedBounds(Flatten(*data_), Pen());
        }
        // Without an outline, as when Data or Points is unset, the shape asks for no room.
        if (!bounds) return {};
        return {std::max(0.0, bounds->X + bounds->Width), std::max(0.0, bounds->Y + bounds->Height)};
    }

    bool FillsBox() const { return type_ == TypeId::Rectangle || type_ == TypeId::Ellipse; }

    Size MeasureOverride(Size) override {
        // Half a pen on each of two opposite sides makes one whole pen width.
        if (FillsBox()) return {Pen(), Pen()};
        // The outline does not depend on the available size, so it is worked out at the first
        // measure and reused by later ones.
        if (!natural_) natural_ = Natural();
        return *natural_;
    }

    // There are no children to place; the final bounds are read from the node in FillVisual.
    void ArrangeOverride(Size) override {}

    // The outline is drawn with a visible stroke only; an invisible one still takes its room.
    std::optional<details::Pen> PaintedPen() const {
        if (!stroke_ || !(thickness_ > 0)) return std::nullopt;
        return details::Pen{*stroke_, thickness_};
    }

    void FillVisual(LayoutNode& node) override {
        std::optional<details::Pen> pen = PaintedPen();
        const std::optional<Paint> fill = type_ == TypeId::Line ? std::nullopt : fill_;  // a line has no inside
        if (!pen && !fill) return;
        // These two returns come before the visual is made, so the node keeps what it had, and the
        // switch below can dereference data_ and points_ without testing them again.
        if (type_ == TypeId::Path && !data_) return;
        if (type_ == TypeId::Polyline && (!points_ || points_->points.empty())) return;
        // Made in the node: a big tree's records are written once.
        ShapeVisual& visual = node.visual.emplace<ShapeVisual>();
        visual.pen = pen;
        visual.fill = fill;
        const Rect& b = node.bounds;
        // Moves a point from the element's own coordinates to those of the node's bounds.
        const auto at = [&](Point p) { return Point{b.X + p.X, b.Y + p.Y}; };
        switch (type_) {
            case TypeId::Rectangle:
            case TypeId::Ellipse: {
                // Drawn inside the box: the outline is inset by half the pen.
                const double half = pen ? pen->width / 2 : 0;
                // Bounds of 100 by 40 with a pen of 4 give a box of 96 by 36, moved in by 2. A pen
                // wider than the bounds leaves a size of 0, not a negative one.
                const Rect box{b.X + half, b.Y + half, std::max(0.0, b.Width - 2 * half),
                               std::max(0.0, b.Height - 2 * half)};
                BoxFigure figure{box, {}, type_ == TypeId::Ellipse};
                // A radius is at most half its side: 80 in a box 96 wide becomes 48. Both must be
                // above 0, or the corners stay square.
                const double rx = std::min(radius_.X, box.Width / 2), ry = std::min(radius_.Y, box.Height / 2);
                if (!figure.ellipse && rx > 0 && ry > 0) figure.radius = {rx, ry};
                visual.geometry = figure;
                break;
            }
            case TypeId::Line: {
                // std::get throws unless the new visual's geometry starts out as a Path.
                Path& path = std::get<Path>(visual.geometry);
                path.Reserve(2, 2);
                path.MoveTo(at(line_[0]));
                path.LineTo(at(line_[1]));
                break;
            }
            case TypeId::Path:
                AppendFigures(*data_, at, std::get<Path>(visual.geometry));
                visual.even_odd = data_->fill_rule == markup::FillRule::EvenOdd;
                break;
            case TypeId::Polyline:
                // The span does not own the points: the element's list must live as long as the
                // node's visual.
                visual.geometry = std::span<const Point>(points_->points);
                visual.even_odd = true;
                break;
            default:
                // Takes out the visual made above; the reference to it is dead from here on.
                node.visual = std::monostate{};  // not a shape: nothing painted
                break;
        }
    }

    // The path language's figures as lines and cubic curves, each point moved by `at`.
    template <class At>
    static void AppendFigures(const markup::PathGeometry& data, const At& at, Path& path) {
        // current is the moved start of each segment, which the quadratic and arc cases need
        // besides the end.
        for (const markup::PathFigure& figure : data.figures) {
            Point current = at(figure.start);
            path.MoveTo(current);
            for (const markup::PathSegment& s : figure.segments) {
                const Point end = at(s.End());
                switch (s.kind) {
                    case markup::PathSegment::Kind::Line:
                        path.LineTo(end);
                        break;
                    case markup::PathSegment::Kind::Cubic:
                        path.CubicTo(at(s.points[0]), at(s.points[1]), end);
                        break;
                    case markup::PathSegment::Kind::Quadratic: {
                        const Point c = at(s.points[0]);
                        // The same curve as a cubic: each control point lies two thirds of the way
                        // from an end to c. From 0 to 60 with c at 30, they are 20 and 40.
                        path.CubicTo({current.X + 2.0 / 3 * (c.X - current.X), current.Y + 2.0 / 3 * (c.Y - current.Y)},
                                     {end.X + 2.0 / 3 * (c.X - end.X), end.Y + 2.0 / 3 * (c.Y - end.Y)}, end);
                        break;
                    }
                    case markup::PathSegment::Kind::Arc:
                        // The radius is passed as it stands: it is a size, and moving it by the
                        // origin would change the arc.
                        AppendArc(path, current, end, s.radius, s.rotation, s.large_arc, s.sweep);
                        break;
                }
                // Must follow the switch, which still needs the old start.
                current = end;
            }
            if (figure.closed) path.Close();
        }
    }

    TypeId type_;
    bool has_stroke_ = false;
    std::optional<Paint> stroke_, fill_;
    // A Stroke without a StrokeThickness draws 1 wide.
    double thickness_ = 1;
    Point radius_;
    Point line_[2];
    const markup::PathGeometry* data_ = nullptr;
    const markup::PointList* points_ = nullptr;
    // Empty until the first measure and not reset afterwards, so a change to the outline or pen
    // after that would go unseen.
    std::optional<Size> natural_;
};

}  // namespace

// One maker serves all five shapes, as the box takes its kind from the element's type.
Box* MakeShape(BoxStore& boxes, const markup::Element& element, const Box* parent, int32_t index) {
    return boxes.Make<ShapeBox>(element, parent, index);
}

}  // namespace plotwick::render::details
