#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <plotwick/render/geometry.hpp>

// Paths, and the one place where boxes, rounded boxes, ellipses and elliptical arcs become them.
namespace plotwick::render::details {

// Figures of straight lines and cubic curves.
struct Path {
    enum class Verb : uint8_t { Move, Line, Cubic, Close };
    std::vector<Verb> verbs;
    std::vector<Point> points;  // Move and Line take one point, Cubic three, Close none

    void MoveTo(Point p);
    void LineTo(Point p);
    void CubicTo(Point c1, Point c2, Point end);
    void Close();
    // Room for that many more verbs and points.
    void Reserve(std::size_t more_verbs, std::size_t more_points);
    bool Empty() const noexcept { return verbs.empty(); }
    friend bool operator==(const Path&, const Path&) = default;
};

// The radii of a box's corners, each with its extent along the horizontal (x) and the vertical
// (y) edge; all 0 for a plain rectangle.
struct Corners {
    double top_left_x = 0, top_left_y = 0, top_right_x = 0, top_right_y = 0;
    double bottom_right_x = 0, bottom_right_y = 0, bottom_left_x = 0, bottom_left_y = 0;
    friend bool operator==(const Corners&, const Corners&) = default;
};

// A Rectangle's or an Ellipse's figure as its box alone, made into a path only when it is drawn:
// the records of a chart's thousands of bars then hold no path each.
struct BoxFigure {
    Rect box;
    Point radius;          // a rounded rectangle's corner radii along x and y (both above 0), else 0
    bool ellipse = false;  // the ellipse that fills the box
    friend bool operator==(const BoxFigure&, const BoxFigure&) = default;
};

// A closed figure around the rectangle, clockwise from its top-left corner.
void AppendRect(Path& path, const Rect& rect);
// The figure's ellipse, rounded rectangle or rectangle.
void AppendFigure(Path& path, const BoxFigure& figure);
// A closed figure around the rectangle with rounded corners, an arc where a corner has both
// radii and a straight piece where it has not; corners that do not fit along an edge share it in
// proportion to their radii.
void AppendRoundedRect(Path& path, const Rect& rect, const Corners& corners);
// The ellipse that fills the rectangle, as four cubic curves from its rightmost point.
void AppendEllipse(Path& path, const Rect& rect);
// The elliptical arc of the path language from `from` to `to` as cubic curves (the current point
// must be `from`); a zero radius gives a straight line and radii too small for the ends are
// scaled up.
void AppendArc(Path& path, Point from, Point to, Point radius, double rotation_degrees, bool large_arc,
               bool sweep);

}  // namespace plotwick::render::details
