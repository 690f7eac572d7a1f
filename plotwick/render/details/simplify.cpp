#include <plotwick/render/details/simplify.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>  // std::begin, std::end, std::size

namespace plotwick::render::details {

std::vector<Point> SimplifyPolyline(std::span<const Point> source, Point offset, double scale) {
    // Closer than this to the last kept point, a point moves no edge by a visible amount.
    constexpr double kTolerance = 0.1;
    // Anti-aliasing shows where in a pixel the many strokes of a dense column lie: columns of an
    // eighth of a pixel keep that; whole pixels would lighten the line visibly.
    constexpr double kColumnsPerPixel = 8;
    const std::size_t n = source.size();
    const auto at = [&](std::size_t i) {
        return Point{(source[i].X + offset.X) * scale, (source[i].Y + offset.Y) * scale};
    };
    std::vector<Point> out;
    if (n == 0) return out;
    out.reserve(std::min<std::size_t>(n, 4096));
    out.push_back(at(0));
    // exact: kept unless it is the last point kept, as a point that sets a direction is.
    const auto keep = [&](std::size_t i, const Point& p, bool exact = false) {
        const Point& last = out.back();
        if (i + 1 == n || std::abs(p.X - last.X) > (exact ? 0 : kTolerance) ||
            std::abs(p.Y - last.Y) > (exact ? 0 : kTolerance))
            out.push_back(p);
    };
    std::size_t i = 1;
    while (i < n) {
        // A bucket: consecutive points of non-decreasing X in one column.
        const Point first = at(i);
        const double column_end = (std::floor(first.X * kColumnsPerPixel) + 1) / kColumnsPerPixel;
        Point low = first, high = first, previous = first;
        std::size_t low_at = i, high_at = i, j = i + 1;
        for (; j < n; ++j) {
            const Point p = at(j);
            if (!(p.X >= previous.X && p.X < column_end)) break;
            if (p.Y < low.Y) low = p, low_at = j;
            if (p.Y > high.Y) high = p, high_at = j;
            previous = p;
        }
        // [i, j) is the bucket, previous its last point.
        if (j - i <= 6) {
            for (std::size_t k = i; k < j; ++k) keep(k, at(k));
        } else {
            // Also the first point after the first and the last before the last that lie
            // elsewhere: the corners where the line enters and leaves the column keep their
            // directions, and so their mitres.
            std::size_t second = i + 1, before_last = j - 2;
            while (second < j - 1 && at(second) == first) ++second;
            while (before_last > i && at(before_last) == previous) --before_last;
            std::size_t kept[] = {i, second, low_at, high_at, before_last, j - 1};
            std::sort(std::begin(kept), std::end(kept));
            for (std::size_t k = 0; k < std::size(kept); ++k) {
                if (k > 0 && kept[k] == kept[k - 1]) continue;
                const bool exact = kept[k] == second || kept[k] == j - 1;
                keep(kept[k], at(kept[k]), exact);
            }
        }
        i = j;
    }
    return out;
}

std::optional<Path> WithoutFarSegments(const Path& path, const Rect& clip, double reach) {
    constexpr std::size_t kWorthACopy = 1024;  // points
    if (path.points.size() < kWorthACopy || path.verbs.size() != path.points.size()) return std::nullopt;
    for (const Path::Verb verb : path.verbs)
        if (verb != Path::Verb::Move && verb != Path::Verb::Line) return std::nullopt;
    const double x1 = clip.X - reach, y1 = clip.Y - reach;
    const double x2 = clip.X + clip.Width + reach, y2 = clip.Y + clip.Height + reach;
    const auto far = [&](const Point& a, const Point& b) {
        return (a.X < x1 && b.X < x1) || (a.X > x2 && b.X > x2) || (a.Y < y1 && b.Y < y1) || (a.Y > y2 && b.Y > y2);
    };
    std::size_t kept = 0;
    for (std::size_t i = 1; i < path.points.size(); ++i)
        if (path.verbs[i] == Path::Verb::Line && !far(path.points[i - 1], path.points[i])) ++kept;
    if (kept * 2 > path.points.size()) return std::nullopt;
    Path near;
    near.verbs.reserve(2 * kept);
    near.points.reserve(2 * kept);
    bool open = false;  // whether near's last point is the start of segment i
    for (std::size_t i = 1; i < path.points.size(); ++i) {
        if (path.verbs[i] != Path::Verb::Line || far(path.points[i - 1], path.points[i])) {
            open = false;
            continue;
        }
        if (!open) near.MoveTo(path.points[i - 1]);
        near.LineTo(path.points[i]);
        open = true;
    }
    return near;
}

}  // namespace plotwick::render::details
