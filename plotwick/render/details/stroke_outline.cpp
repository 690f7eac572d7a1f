/*
 * Breaks a stroke into convex polygons and gives their directed edges to a coverage sum. One pass
 * lays a box along each segment, a second fills the gap at the outer side of each corner. Both go
 * through AddPolygon, which gives every piece the same winding, so that overlapping pieces add up
 * instead of cancelling.
 */
#include <plotwick/render/details/stroke_outline.hpp>

#include <cmath>
#include <initializer_list>

namespace plotwick::render::details {
namespace {

// Adds a convex polygon's edges, turned so that it winds positively.
void AddPolygon(std::initializer_list<Point> corners, CoverageSum& sum) {
    const Point* p = corners.begin();
    const std::size_t n = corners.size();
    double area = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = p[i];
        const Point& b = p[(i + 1) % n];
        area += a.X * b.Y - b.X * a.Y;
    }
    // Zero area means the corners lie in one line: nothing to cover, and no winding to choose.
    if (!(area != 0)) return;
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = p[i];
        const Point& b = p[(i + 1) % n];
        if (area > 0)
            sum.Add(a.X, a.Y, b.X, b.Y);
        else
            sum.Add(b.X, b.Y, a.X, a.Y);
    }
}

}  // namespace

void AddStrokeOutline(const std::vector<Point>& source, bool closed, double width, double miter_limit,
                      CoverageSum& sum) {
    const std::vector<Point>& points = source;
    std::size_t n = points.size();
    // A repeated first point would make a closing segment of no length, and the normals divide by
    // the length.
    if (closed && n > 1 && points.front() == points[n - 1]) --n;
    if (n < 2) return;
    const double h = width / 2;
    const PixelBox& box = sum.Box();
    // Pieces wholly above or below the rows summed add nothing.
    const auto outside = [&](double y0, double y1) {
        // Five widths are ten half-widths, as far as a mitre reaches at a limit of 10; a higher
        // miter_limit needs a wider margin.
        return std::max(y0, y1) + width * 5 < box.top || std::min(y0, y1) - width * 5 > box.bottom;
    };
    const std::size_t segments = closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % n];
        if (outside(a.Y, b.Y)) continue;
        const double dx = b.X - a.X, dy = b.Y - a.Y, length = std::hypot(dx, dy);
        const double nx = -dy / length * h, ny = dx / length * h;
        AddPolygon({{a.X + nx, a.Y + ny}, {b.X + nx, b.Y + ny}, {b.X - nx, b.Y - ny}, {a.X - nx, a.Y - ny}}, sum);
    }
    // The corners: at point i, between the segment into it and the one out of it.
    for (std::size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
        const Point& before = points[(i + n - 1) % n];
        const Point& p = points[i];
        const Point& after = points[(i + 1) % n];
        if (outside(p.Y, p.Y)) continue;
        const double ax = p.X - before.X, ay = p.Y - before.Y, la = std::hypot(ax, ay);
        const double bx = after.X - p.X, by = after.Y - p.Y, lb = std::hypot(bx, by);
        const double ux = ax / la, uy = ay / la, vx = bx / lb, vy = by / lb;
        const double cross = ux * vy - uy * vx, dot = ux * vx + uy * vy;
        if (!(cross != 0)) {
            // A line turning straight back goes on to the bevel, whose corners are then collinear.
            if (dot > 0) continue;  // straight on
        }
        const Point nu{-uy * h, ux * h}, nv{-vy * h, vx * h};
        // The outer side lies away from the turn.
        const double side = cross > 0 ? -1 : 1;
        const Point outer_u{p.X + side * nu.X, p.Y + side * nu.Y}, outer_v{p.X + side * nv.X, p.Y + side * nv.Y};
        // The mitre's length in half-widths, squared, is 2 / (1 + dot). A right angle has dot 0,
        // so about 1.41 half-widths, well within a limit of 10.
        if (cross != 0 && miter_limit * miter_limit * (1 + dot) >= 2) {
            const double k = side / (1 + dot);
            AddPolygon({p, outer_u, {p.X + k * (nu.X + nv.X), p.Y + k * (nu.Y + nv.Y)}, outer_v}, sum);
        } else {
            AddPolygon({p, outer_u, outer_v}, sum);
        }
    }
}

}  // namespace plotwick::render::details
