/*
 * Turns boxes, ellipses and elliptical arcs into the two lists of a Path: verbs, and the points
 * those verbs consume in the same order. The Append functions write through MoveTo, LineTo,
 * CubicTo and Close, which keep the lists in step, and add to whatever the path already holds.
 * AppendRoundedRect hands its corners to AppendArc, which cuts the arc found by CenterArc into
 * cubics.
 */
#include <plotwick/render/details/path.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>  // std::numbers::pi
#include <optional>

#include <plotwick/render/details/elliptic_arc.hpp>

namespace plotwick::render::details {

void Path::MoveTo(Point p) {
    verbs.push_back(Verb::Move);
    points.push_back(p);
}
void Path::LineTo(Point p) {
    verbs.push_back(Verb::Line);
    points.push_back(p);
}
void Path::CubicTo(Point c1, Point c2, Point end) {
    verbs.push_back(Verb::Cubic);
    points.insert(points.end(), {c1, c2, end});
}
void Path::Close() {
    verbs.push_back(Verb::Close);
}
// The counts come on top of the current sizes, so a caller passes just what it is about to add.
void Path::Reserve(std::size_t more_verbs, std::size_t more_points) {
    verbs.reserve(verbs.size() + more_verbs);
    points.reserve(points.size() + more_points);
}

void AppendRect(Path& path, const Rect& r) {
    path.Reserve(5, 4);
    path.MoveTo({r.X, r.Y});
    path.LineTo({r.X + r.Width, r.Y});
    path.LineTo({r.X + r.Width, r.Y + r.Height});
    path.LineTo({r.X, r.Y + r.Height});
    path.Close();
}

void AppendFigure(Path& path, const BoxFigure& figure) {
    // Rounding needs both radii above 0; with either at 0 the plain rectangle is drawn.
    const Point r = figure.radius;
    if (figure.ellipse)
        AppendEllipse(path, figure.box);
    else if (r.X > 0 && r.Y > 0)
        AppendRoundedRect(path, figure.box, {r.X, r.Y, r.X, r.Y, r.X, r.Y, r.X, r.Y});
    else
        AppendRect(path, figure.box);
}

void AppendRoundedRect(Path& path, const Rect& rect, const Corners& c) {
    // Each edge gets two stops, measured from the box's top-left corner, between which it is
    // straight. Stops that cross move to one shared point: with w = 100 and top radii 80 and 40
    // they are 80 and 60, so both become 80 / 120 * 100 = 66.7, leaving 66.7 for the left corner
    // and 33.3 for the right.
    const double w = rect.Width, h = rect.Height;
    double top_left = c.top_left_x, top_right = w - c.top_right_x;
    double right_top = c.top_right_y, right_bottom = h - c.bottom_right_y;
    double bottom_right = w - c.bottom_right_x, bottom_left = c.bottom_left_x;
    double left_bottom = h - c.bottom_left_y, left_top = c.top_left_y;
    if (top_left > top_right) top_left = top_right = c.top_left_x / (c.top_left_x + c.top_right_x) * w;
    if (right_top > right_bottom) right_top = right_bottom = c.top_right_y / (c.top_right_y + c.bottom_right_y) * h;
    if (bottom_right < bottom_left)
        bottom_right = bottom_left = c.bottom_left_x / (c.bottom_left_x + c.bottom_right_x) * w;
    if (left_bottom < left_top) left_bottom = left_top = c.top_left_y / (c.top_left_y + c.bottom_left_y) * h;

    const double x = rect.X, y = rect.Y;
    // Takes the radii left after sharing, not those in c, so that each arc spans exactly from one
    // stop to the next.
    const auto corner = [&](Point from, Point to, double rx, double ry) {
        if (rx > 0 && ry > 0)
            AppendArc(path, from, to, {rx, ry}, 0, false, true);
        else
            path.LineTo(to);
    };
    const Point p_top_left{x + top_left, y}, p_top_right{x + top_right, y};
    const Point p_right_top{x + w, y + right_top}, p_right_bottom{x + w, y + right_bottom};
    const Point p_bottom_right{x + bottom_right, y + h}, p_bottom_left{x + bottom_left, y + h};
    const Point p_left_bottom{x, y + left_bottom}, p_left_top{x, y + left_top};
    path.MoveTo(p_top_left);
    path.LineTo(p_top_right);
    corner(p_top_right, p_right_top, w - top_right, right_top);
    path.LineTo(p_right_bottom);
    corner(p_right_bottom, p_bottom_right, w - bottom_right, h - right_bottom);
    path.LineTo(p_bottom_left);
    corner(p_bottom_left, p_left_bottom, bottom_left, h - left_bottom);
    path.LineTo(p_left_top);
    // Ends on the point of the MoveTo, so Close has no gap to bridge.
    corner(p_left_top, p_top_left, top_left, left_top);
    path.Close();
}

void AppendEllipse(Path& path, const Rect& r) {
    const double rx = r.Width / 2, ry = r.Height / 2;
    const double cx = r.X + rx, cy = r.Y + ry;
    constexpr double k = 0.5522847498307936;  // a quarter circle as one cubic
    // One move, four cubics and the close; 1 + 4 * 3 points.
    path.Reserve(6, 13);
    path.MoveTo({cx + rx, cy});
    path.CubicTo({cx + rx, cy + k * ry}, {cx + k * rx, cy + ry}, {cx, cy + ry});
    path.CubicTo({cx - k * rx, cy + ry}, {cx - rx, cy + k * ry}, {cx - rx, cy});
    path.CubicTo({cx - rx, cy - k * ry}, {cx - k * rx, cy - ry}, {cx, cy - ry});
    path.CubicTo({cx + k * rx, cy - ry}, {cx + rx, cy - k * ry}, {cx + rx, cy});
    path.Close();
}

void AppendArc(Path& path, Point from, Point to, Point radius, double rotation_degrees, bool large_arc, bool sweep) {
    // Equal ends add nothing, so a full ellipse cannot be drawn as one arc.
    if (from == to) return;
    const std::optional<CenteredArc> arc = CenterArc(from, to, radius, rotation_degrees, large_arc, sweep);
    if (!arc) {
        path.LineTo(to);
        return;
    }
    // At most a quarter turn per cubic keeps the curve within a tiny fraction of a pixel.
    const int segments = std::max(1, static_cast<int>(std::ceil(std::abs(arc->sweep) / (std::numbers::pi / 2) - 1e-9)));
    // Signed like the sweep, so the loop runs either way round. A half turn gives two steps of pi
    // / 2; the 1e-9 above keeps rounding noise from adding a third.
    const double step = arc->sweep / segments;
    // Control point distance as a multiple of the tangent: about 0.5523 for a quarter turn, the k
    // of AppendEllipse.
    const double t = 4.0 / 3.0 * std::tan(step / 4);
    double theta = arc->start;
    Point start = from;
    for (int i = 0; i < segments; ++i) {
        const double next = theta + step;
        // The last cubic ends on `to` itself, so rounding in At cannot leave a gap before the next
        // piece.
        const Point end = i + 1 == segments ? to : arc->At(next);
        const Point d1 = arc->Tangent(theta), d2 = arc->Tangent(next);
        path.CubicTo({start.X + t * d1.X, start.Y + t * d1.Y}, {end.X - t * d2.X, end.Y - t * d2.Y}, end);
        start = end;
        theta = next;
    }
}

}  // namespace plotwick::render::details
