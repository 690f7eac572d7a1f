#include <plotwick/render/details/shape_bounds.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <thread>  // std::thread::hardware_concurrency
#include <vector>

#include <plotwick/core/details/helper_threads.hpp>
#include <plotwick/render/details/elliptic_arc.hpp>

namespace plotwick::render::details {
namespace {


constexpr double kMiterLimit = 10;
constexpr int kCurveSteps = 32;
constexpr double kArcStep = std::numbers::pi / 90;  // 2 degrees

Point Lerp(const Point& a, const Point& b, double t) {
    return {a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t};
}

// An arc from `from` as the path language gives it, as points after `from`.
void FlattenArc(const Point& from, const markup::PathSegment& segment, std::vector<Point>& out) {
    const Point& to = segment.points[0];
    if (from == to) return;
    const std::optional<CenteredArc> arc =
        CenterArc(from, to, segment.radius, segment.rotation, segment.large_arc, segment.sweep);
    if (!arc) {
        out.push_back(to);
        return;
    }
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(arc->sweep) / kArcStep)));
    for (int i = 1; i < steps; ++i) out.push_back(arc->At(arc->start + arc->sweep * i / steps));
    out.push_back(to);
}

// std::hypot, without its cost for the pieces of a series, which mostly run straight up, down or
// across: hypot(x, 0) is |x| exactly.
double Length(double dx, double dy) {
    if (dx == 0) return std::fabs(dy);
    if (dy == 0) return std::fabs(dx);
    return std::hypot(dx, dy);
}

struct Extent {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    void Add(double x, double y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    // Each side on its own: an extent without X values (all NaN) has none to give.
    void Add(const Extent& other) {
        x0 = std::min(x0, other.x0);
        y0 = std::min(y0, other.y0);
        x1 = std::max(x1, other.x1);
        y1 = std::max(y1, other.y1);
    }
};

// The miter tip at `at` between pieces of directions d1 and d2 (unit vectors), or the limit's
// point on the bisector where the miter is cut.
void AddJoin(Extent& extent, const Point& at, double d1x, double d1y, double d2x, double d2y, double half) {
    double mx = -d1y + -d2y, my = d1x + d2x;  // sum of the left normals
    const double length = Length(mx, my);
    if (length < 1e-12) return;  // a reversal: the flat ends already bound it
    mx /= length;
    my /= length;
    const double cos_half = length / 2;  // cosine of half the angle between the normals
    double reach = half / cos_half;
    reach = std::min(reach, kMiterLimit * half);
    // The tip is on the outside of the turn, away from where the path turns to.
    const double outside = mx * (d1x - d2x) + my * (d1y - d2y);
    const double sign = outside >= 0 ? 1 : -1;
    extent.Add(at.X + sign * mx * reach, at.Y + sign * my * reach);
}

}  // namespace

std::vector<FlatFigure> Flatten(const markup::PathGeometry& geometry) {
    std::vector<FlatFigure> flat;
    flat.reserve(geometry.figures.size());
    for (const markup::PathFigure& figure : geometry.figures) {
        FlatFigure f;
        f.closed = figure.closed;
        f.points.push_back(figure.start);
        for (const markup::PathSegment& segment : figure.segments) {
            const Point from = f.points.back();
            switch (segment.kind) {
                case markup::PathSegment::Kind::Line:
                    f.points.push_back(segment.points[0]);
                    break;
                case markup::PathSegment::Kind::Quadratic:
                    for (int i = 1; i <= kCurveSteps; ++i) {
                        const double t = static_cast<double>(i) / kCurveSteps;
                        f.points.push_back(
                            Lerp(Lerp(from, segment.points[0], t), Lerp(segment.points[0], segment.points[1], t), t));
                    }
                    break;
                case markup::PathSegment::Kind::Cubic:
                    for (int i = 1; i <= kCurveSteps; ++i) {
                        const double t = static_cast<double>(i) / kCurveSteps;
                        const Point a = Lerp(from, segment.points[0], t),
                                    b = Lerp(segment.points[0], segment.points[1], t),
                                    c = Lerp(segment.points[1], segment.points[2], t);
                        f.points.push_back(Lerp(Lerp(a, b, t), Lerp(b, c, t), t));
                    }
                    break;
                case markup::PathSegment::Kind::Arc:
                    FlattenArc(from, segment, f.points);
                    break;
            }
        }
        flat.push_back(std::move(f));
    }
    return flat;
}

namespace {

// Widens the extent by one figure's outline. Every piece's sides lie within half the pen of its
// ends, and every miter tip within the limit of its corner, so only points that near the edges
// of the figure's own extent can move it: the pieces and joins at the others are skipped, which
// keeps a polyline of a million points from costing a square root and a division per point. A
// long open figure is read in blocks, whose own extents the first pass keeps: a block that lies
// far from every edge is passed over without reading its points again. A join lies at the end
// of a piece, and the pieces that follow such a block start at one of its points, so no join
// there is near either.
void AddOutline(Extent& extent, std::span<const Point> p, bool closed, double half) {
    if (p.empty()) return;
    constexpr std::size_t kBlock = 32;  // pieces, from a multiple of kBlock points on
    const std::size_t n = p.size();
    const bool blocks = !closed && half > 0 && n > 2 * kBlock;
    // The extent of each kBlock points, in order, so that their union is the same as point by point.
    std::vector<Extent> block_extents;
    Extent plain;
    if (blocks) {
        block_extents.resize((n + kBlock - 1) / kBlock);
        const auto measure = [&](std::size_t first, std::size_t last) noexcept {
            for (std::size_t b = first; b < last; ++b) {
                Extent& own = block_extents[b];
                for (std::size_t i = b * kBlock, end = std::min(n, i + kBlock); i < end; ++i) own.Add(p[i].X, p[i].Y);
            }
        };
        // The blocks of a long line measured in parts on up to 8 threads, each block as alone.
        constexpr std::size_t kPartPoints = std::size_t{1} << 17;  // the least a thread is worth
        const std::size_t count = block_extents.size();
        const std::size_t parts = std::min<std::size_t>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u), n / kPartPoints);
        if (parts < 2) {
            measure(0, count);
        } else {
            std::vector<std::function<void()>> tasks;
            tasks.reserve(parts);
            for (std::size_t k = 0; k < parts; ++k)
                tasks.emplace_back([&, k] { measure(count / parts * k, k + 1 == parts ? count : count / parts * (k + 1)); });
            plotwick::details::HelperThreads helpers;
            helpers.Reserve(parts);
            for (std::size_t k = 1; k < parts; ++k)
                if (!helpers.Start(tasks[k])) tasks[k]();
            tasks[0]();
        }
        for (const Extent& own : block_extents) plain.Add(own);
    } else {
        for (const Point& point : p) plain.Add(point.X, point.Y);
    }
    extent.Add(plain.x0, plain.y0);
    extent.Add(plain.x1, plain.y1);
    if (half <= 0) return;
    const double reach = kMiterLimit * half * 1.001;  // a little slack for rounding
    const double left = plain.x0 + reach, right = plain.x1 - reach, top = plain.y0 + reach, bottom = plain.y1 - reach;
    const auto near = [&](const Point& v) { return v.X < left || v.X > right || v.Y < top || v.Y > bottom; };
    // The pieces from point `start` (a multiple of kBlock) to kBlock points on, all far: its own
    // points (a point that is not a number is never near) and the one after them.
    const auto block_is_far = [&](std::size_t start) {
        const Extent& own = block_extents[start / kBlock];
        return own.x0 >= left && own.x1 <= right && own.y0 >= top && own.y1 <= bottom && !near(p[start + kBlock]);
    };

    // A piece of non-zero length whose end is near an edge, with its direction.
    struct Piece {
        double dx = 0, dy = 0;
        bool near = false;  // false: a piece far from every edge, whose direction is not needed
    };
    const auto make = [&](const Point& a, const Point& b) {
        Piece piece{0, 0, true};
        const double length = Length(b.X - a.X, b.Y - a.Y);
        piece.dx = (b.X - a.X) / length;
        piece.dy = (b.Y - a.Y) / length;
        const double nx = -piece.dy * half, ny = piece.dx * half;
        extent.Add(a.X + nx, a.Y + ny);
        extent.Add(a.X - nx, a.Y - ny);
        extent.Add(b.X + nx, b.Y + ny);
        extent.Add(b.X - nx, b.Y - ny);
        return piece;
    };
    // The join at `at`, where `first` ends and `second` starts, when that corner is near an edge.
    const auto join = [&](const Piece& first, const Piece& second, const Point& at, bool at_near) {
        if (first.near && second.near && at_near) AddJoin(extent, at, first.dx, first.dy, second.dx, second.dy, half);
    };
    const std::size_t count = closed ? n : n - 1;
    Piece first, previous;
    bool any = false;
    bool a_near = near(p[0]);
    for (std::size_t i = 0; i < count;) {
        if (blocks && i + kBlock < n && block_is_far(i)) {
            // Its pieces are far, or none at all; the piece after it starts at a far point.
            previous = Piece{};
            any = true;
            a_near = false;
            i += kBlock;
            continue;
        }
        for (const std::size_t stop = std::min(count, i + kBlock); i < stop; ++i) {
            const Point& a = p[i];
            const Point& b = p[i + 1 < n ? i + 1 : 0];
            const bool b_near = near(b);
            if (a.X == b.X && a.Y == b.Y) continue;  // a and b are one point: a_near holds for b
            const Piece piece = a_near || b_near ? make(a, b) : Piece{};
            if (any)
                join(previous, piece, a, a_near);
            else
                first = piece;
            any = true;
            previous = piece;
            a_near = b_near;
        }
    }
    if (closed && any) join(previous, first, p[0], near(p[0]));
}

}  // namespace

std::optional<Rect> StrokedBounds(std::span<const FlatFigure> figures, double pen) {
    Extent extent;
    for (const FlatFigure& figure : figures) AddOutline(extent, figure.points, figure.closed, pen / 2);
    if (!(extent.x0 <= extent.x1)) return std::nullopt;
    return Rect{extent.x0, extent.y0, extent.x1 - extent.x0, extent.y1 - extent.y0};
}

std::optional<Rect> StrokedBounds(std::span<const markup::Point> points, bool closed, double pen) {
    Extent extent;
    AddOutline(extent, points, closed, pen / 2);
    if (!(extent.x0 <= extent.x1)) return std::nullopt;
    return Rect{extent.x0, extent.y0, extent.x1 - extent.x0, extent.y1 - extent.y0};
}

bool AllWithin(std::span<const markup::Point> points, double limit, unsigned threads) {
    // Without a branch a point: a million-point series is read at the memory's pace.
    const auto within = [&](std::size_t first, std::size_t last) noexcept {
        unsigned all = 1;
        for (std::size_t i = first; i < last; ++i)
            all &= static_cast<unsigned>(std::fabs(points[i].X) <= limit) &
                   static_cast<unsigned>(std::fabs(points[i].Y) <= limit);
        return all != 0;
    };
    constexpr std::size_t kPartPoints = std::size_t{1} << 17;  // the least a thread is worth
    const std::size_t n = points.size();
    const std::size_t parts = std::min<std::size_t>({std::clamp(std::thread::hardware_concurrency(), 1u, 8u),
                                                     std::max(threads, 1u), n / kPartPoints});
    if (parts < 2) return within(0, n);
    std::vector<char> fine(parts, 0);
    std::vector<std::function<void()>> tasks;
    tasks.reserve(parts);
    for (std::size_t k = 0; k < parts; ++k)
        tasks.emplace_back([&, k] { fine[k] = within(n / parts * k, k + 1 == parts ? n : n / parts * (k + 1)); });
    {
        plotwick::details::HelperThreads helpers;
        helpers.Reserve(parts);
        for (std::size_t k = 1; k < parts; ++k)
            if (!helpers.Start(tasks[k])) tasks[k]();
        tasks[0]();
    }
    return std::find(fine.begin(), fine.end(), 0) == fine.end();
}

}  // namespace plotwick::render::details
