#include <plotwick/render/details/simplify.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>  // std::begin, std::end, std::size
#include <new>       // std::bad_alloc
#include <thread>    // std::thread::hardware_concurrency

#include <plotwick/core/details/helper_threads.hpp>

namespace plotwick::render::details {

namespace {

// Closer than this to the last kept point, a point moves no edge by a visible amount.
constexpr double kTolerance = 0.1;
// Anti-aliasing shows where in a pixel the many strokes of a dense column lie: columns of an
// eighth of a pixel keep that; whole pixels would lighten the line visibly.
constexpr double kColumnsPerPixel = 8;

Point DevicePoint(const Point& p, Point offset, double scale) {
    return {(p.X + offset.X) * scale, (p.Y + offset.Y) * scale};
}

// A point that may be kept: the last point kept is its first, and whether it sets a direction.
struct Candidate {
    std::size_t index;
    Point p;
    bool exact;
};

// The candidates of the buckets that start in [begin, end) (a bucket starts at begin, and none
// runs past end), handed to offer in order.
template <typename Offer>
void Buckets(std::span<const Point> source, Point offset, double scale, std::size_t begin, std::size_t end,
             Offer&& offer) {
    const auto at = [&](std::size_t i) { return DevicePoint(source[i], offset, scale); };
    std::size_t i = begin;
    while (i < end) {
        // A bucket: consecutive points of non-decreasing X in one column.
        const Point first = at(i);
        const double column_end = (std::floor(first.X * kColumnsPerPixel) + 1) / kColumnsPerPixel;
        Point low = first, high = first, previous = first;
        std::size_t low_at = i, high_at = i, j = i + 1;
        for (; j < end; ++j) {
            const Point p = at(j);
            if (!(p.X >= previous.X && p.X < column_end)) break;
            if (p.Y < low.Y) low = p, low_at = j;
            if (p.Y > high.Y) high = p, high_at = j;
            previous = p;
        }
        // [i, j) is the bucket, previous its last point.
        if (j - i <= 6) {
            for (std::size_t k = i; k < j; ++k) offer(Candidate{k, at(k), false});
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
                offer(Candidate{kept[k], at(kept[k]), kept[k] == second || kept[k] == j - 1});
            }
        }
        i = j;
    }
}

// Whether the point after `before` starts a bucket however the buckets before it fell: it
// leaves the column of `before`, or goes back, and so that of any bucket `before` is in.
bool StartsABucket(const Point& before, const Point& p) {
    const double column_end = (std::floor(before.X * kColumnsPerPixel) + 1) / kColumnsPerPixel;
    return !(p.X >= before.X && p.X < column_end);
}

// Whether a candidate is kept after `last`, the last point kept, of a line of n points: unless it
// lies as near it as the tolerance (a point that sets a direction: is the same point); the line's
// last point always.
bool Keeps(const Candidate& c, const Point& last, std::size_t n) {
    const double tolerance = c.exact ? 0 : kTolerance;
    return c.index + 1 == n || std::abs(c.p.X - last.X) > tolerance || std::abs(c.p.Y - last.Y) > tolerance;
}

// SimplifyPolyline's points, each handed to emit(p) in order as it is kept, so that a caller may
// use them without storing them all.
template <typename Emit>
void Simplify(std::span<const Point> source, Point offset, double scale, Emit&& emit) {
    const std::size_t n = source.size();
    if (n == 0) return;
    Point last = DevicePoint(source[0], offset, scale);  // the last point kept
    emit(last);
    Buckets(source, offset, scale, 1, n, [&](const Candidate& c) {
        if (Keeps(c, last, n)) {
            last = c.p;
            emit(c.p);
        }
    });
}

}  // namespace

std::vector<Point> SimplifyPolyline(std::span<const Point> source, Point offset, double scale, unsigned threads) {
    std::vector<Point> out;
    out.reserve(std::min<std::size_t>(source.size(), 4096));
    const auto emit = [&](const Point& p) { out.push_back(p); };
    // A long line is read in parts on up to 8 threads, cut where a bucket starts whatever came
    // before; each part's candidates are kept in order, then weighed against the last point kept
    // one after the other, as in one pass.
    constexpr std::size_t kPartPoints = std::size_t{1} << 17;  // the least a thread is worth
    constexpr std::size_t kSearch = std::size_t{1} << 14;      // points looked at for a cut
    const std::size_t n = source.size();
    const std::size_t most =
        std::min<std::size_t>(std::min(threads, std::max(1u, std::thread::hardware_concurrency())), n / kPartPoints);
    std::vector<std::size_t> bounds{1};
    for (std::size_t k = 1; k < most; ++k) {
        for (std::size_t b = std::max(n / most * k, bounds.back() + 1), stop = std::min(n, b + kSearch); b < stop; ++b)
            if (StartsABucket(DevicePoint(source[b - 1], offset, scale), DevicePoint(source[b], offset, scale))) {
                bounds.push_back(b);
                break;
            }
    }
    bounds.push_back(n);
    const std::size_t parts = bounds.size() - 1;
    if (parts < 2) {
        Simplify(source, offset, scale, emit);
        return out;
    }
    std::vector<std::vector<Candidate>> candidates(parts);
    for (std::vector<Candidate>& c : candidates) c.reserve(1 << 14);
    std::vector<char> failed(parts, 0);
    std::vector<std::function<void()>> tasks;
    tasks.reserve(parts);
    for (std::size_t k = 0; k < parts; ++k)
        tasks.emplace_back([&, k] {
            try {
                Buckets(source, offset, scale, bounds[k], bounds[k + 1],
                        [&](const Candidate& c) { candidates[k].push_back(c); });
            } catch (...) {
                failed[k] = 1;
            }
        });
    std::vector<std::size_t> mine{0};  // the parts this thread reads: those no helper took
    {
        plotwick::details::HelperThreads helpers;
        helpers.Reserve(parts);
        for (std::size_t k = 1; k < parts; ++k)
            if (!helpers.Start(tasks[k])) mine.push_back(k);
        for (std::size_t k : mine) tasks[k]();
    }
    if (std::find(failed.begin(), failed.end(), 1) != failed.end()) throw std::bad_alloc();
    Point last = DevicePoint(source[0], offset, scale);
    emit(last);
    for (const std::vector<Candidate>& part : candidates)
        for (const Candidate& c : part) {
            if (Keeps(c, last, n)) {
                last = c.p;
                emit(c.p);
            }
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

std::optional<Path> NearPolyline(std::span<const Point> source, Point offset, double scale, bool simplify,
                                 const Rect& picture, const Rect& clip, double width) {
    constexpr std::size_t kWorthACopy = 1024;  // points, as WithoutFarSegments has it
    constexpr double kFar = 1 << 22;           // beyond any picture: the scene draws no such path
    if (source.size() < kWorthACopy) return std::nullopt;
    const double reach = width * 5 + 2;  // the longest mitre, and 2 pixels of anti-aliasing
    const double x1 = clip.X - reach, y1 = clip.Y - reach;
    const double x2 = clip.X + clip.Width + reach, y2 = clip.Y + clip.Height + reach;
    const auto beyond = [&](const Point& p) { return p.X < x1 || p.X > x2 || p.Y < y1 || p.Y > y2; };
    const auto far = [&](const Point& a, const Point& b) {
        return (a.X < x1 && b.X < x1) || (a.X > x2 && b.X > x2) || (a.Y < y1 && b.Y < y1) || (a.Y > y2 && b.Y > y2);
    };
    // A look at 1024 of the points first: a line that lies mostly where it shows is drawn whole,
    // and is not worth a pass that would only count its segments.
    const std::size_t stride = source.size() / kWorthACopy;
    std::size_t beyond_seen = 0;
    for (std::size_t i = 0; i < source.size(); i += stride)
        beyond_seen += beyond({(source[i].X + offset.X) * scale, (source[i].Y + offset.Y) * scale});
    if (beyond_seen * 2 < kWorthACopy) return std::nullopt;

    // The points as the whole path would have them, one after the other.
    const auto each_point = [&](auto&& use) {
        if (simplify) {
            Simplify(source, offset, scale, use);
        } else {
            for (const Point& p : source) use(Point{(p.X + offset.X) * scale, (p.Y + offset.Y) * scale});
        }
    };
    // The near segments, and what the whole path would meet in the scene: a point beyond any
    // picture drops it, as one wholly outside the picture is; and where more than half its
    // segments are near, it is drawn whole, as WithoutFarSegments would leave it.
    Path near;
    std::size_t points = 0, kept = 0;
    bool drawable = true;
    bool open = false;  // whether near's last point is the start of the next segment
    double min_x = INFINITY, max_x = -INFINITY, min_y = INFINITY, max_y = -INFINITY;
    Point previous{};
    each_point([&](const Point& p) {
        if (!(std::abs(p.X) < kFar) || !(std::abs(p.Y) < kFar)) drawable = false;
        min_x = std::min(min_x, p.X), max_x = std::max(max_x, p.X);
        min_y = std::min(min_y, p.Y), max_y = std::max(max_y, p.Y);
        if (points > 0) {
            if (far(previous, p)) {
                open = false;
            } else {
                if (!open) near.MoveTo(previous);
                near.LineTo(p);
                open = true;
                ++kept;
            }
        }
        previous = p;
        ++points;
    });
    if (!drawable || points < kWorthACopy || kept * 2 > points) return std::nullopt;
    const double stroke = width * 5;
    if (max_x + stroke < picture.X || max_y + stroke < picture.Y || min_x - stroke > picture.X + picture.Width ||
        min_y - stroke > picture.Y + picture.Height)
        return Path{};
    return near;
}

}  // namespace plotwick::render::details
