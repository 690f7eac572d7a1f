#include <plotwick/render/details/cairo_painter.hpp>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>  // std::swap
#include <variant>
#include <vector>

#include <plotwick/core/details/helper_threads.hpp>
#include <plotwick/markup/enum_values.hpp>
#include <plotwick/render/details/cairo_text.hpp>
#include <plotwick/render/details/coverage.hpp>
#include <plotwick/render/details/stroke_outline.hpp>
#include <plotwick/render/render.hpp>

namespace plotwick::render::details {
namespace {

class CairoPainter {
public:
    CairoPainter(cairo_t* cr, double max_group_pixels, unsigned threads)
        : cr_(cr), max_group_pixels_(max_group_pixels), threads_(std::min({threads, std::thread::hardware_concurrency(), 8u})) {}

    void Paint(const Scene& scene) {
        group_extents_ = GroupExtents(scene);
        for (const PaintOp& op : scene.ops) {
            if (skipped_ > 0) {
                // Inside a group that draws nothing: only its nesting is followed.
                if (std::holds_alternative<PushOpacity>(op)) ++skipped_, ++next_group_;
                if (std::holds_alternative<PopOpacity>(op)) --skipped_;
                continue;
            }
            std::visit([this](const auto& o) { Draw(o); }, op);
        }
    }

private:
    // A box in device pixels, empty when right <= left or bottom <= top.
    struct Box {
        double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
        bool Empty() const { return !(right > left && bottom > top); }
        void Add(const Box& b) {
            left = std::min(left, b.left), top = std::min(top, b.top);
            right = std::max(right, b.right), bottom = std::max(bottom, b.bottom);
        }
        Box Intersect(const Box& b) const {
            return {std::max(left, b.left), std::max(top, b.top), std::min(right, b.right), std::min(bottom, b.bottom)};
        }
    };

    static Box PathBox(const Path& path, double outset) {
        Box box;
        for (const Point& p : path.points)
            box.Add({p.X, p.Y, p.X, p.Y});
        // Anti-aliasing reaches into the pixels that the edges cross.
        outset += 1;
        return {box.left - outset, box.top - outset, box.right + outset, box.bottom + outset};
    }

    // What an operation may paint, from above: its control points, a stroke's longest mitre (ten
    // half-widths), and a text's ink as cairo records it.
    Box OpBox(const PaintOp& op) {
        if (const auto* fill = std::get_if<FillPath>(&op)) return PathBox(fill->path, 0);
        if (const auto* stroke = std::get_if<StrokePath>(&op)) return PathBox(stroke->path, stroke->width * 5);
        if (const auto* text = std::get_if<DrawText>(&op)) {
            cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
            cairo_t* cr = cairo_create(recording);
            std::swap(cr, cr_);
            Draw(*text);
            std::swap(cr, cr_);
            cairo_destroy(cr);
            double x = 0, y = 0, w = 0, h = 0;
            cairo_recording_surface_ink_extents(recording, &x, &y, &w, &h);
            cairo_surface_destroy(recording);
            if (!(w > 0 && h > 0)) return {};
            return {x - 2, y - 2, x + w + 2, y + h + 2};
        }
        return {};
    }

    // For each group in paint order, the box of what its operations paint inside the clips that
    // hold them: the group's surface need cover no more.
    std::vector<Box> GroupExtents(const Scene& scene) {
        std::vector<Box> extents;
        std::vector<std::size_t> open;  // indices into extents
        std::vector<Box> clips{{-INFINITY, -INFINITY, INFINITY, INFINITY}};
        for (const PaintOp& op : scene.ops) {
            if (const auto* push = std::get_if<PushClip>(&op)) {
                const Rect& r = push->rect;
                clips.push_back(clips.back().Intersect({r.X, r.Y, r.X + r.Width, r.Y + r.Height}));
            } else if (std::holds_alternative<PopClip>(op)) {
                if (clips.size() > 1) clips.pop_back();
            } else if (std::holds_alternative<PushOpacity>(op)) {
                open.push_back(extents.size());
                extents.emplace_back();
            } else if (std::holds_alternative<PopOpacity>(op)) {
                if (open.empty()) continue;
                const Box inner = extents[open.back()];
                open.pop_back();
                if (!open.empty() && !inner.Empty()) extents[open.back()].Add(inner);
            } else if (!open.empty()) {
                const Box box = OpBox(op).Intersect(clips.back());
                if (!box.Empty()) extents[open.back()].Add(box);
            }
        }
        return extents;
    }
    void Draw(const FillPath& op) {
        if (Crowded(op.path, 0) && FillByCoverage(op)) return;
        SetPath(op.path);
        Source(op.paint);
        cairo_set_fill_rule(cr_, op.even_odd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairo_fill(cr_);
    }

    void Draw(const StrokePath& op) {
        cairo_set_line_width(cr_, op.width);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
        // Mitred up to ten half-thicknesses from the corner to the tip: 10 in cairo's measure too.
        cairo_set_miter_limit(cr_, 10);
        if (op.in_runs && op.path.points.size() > 2 * kChunk && IsPolyline(op.path) && StrokeInStrips(op)) return;
        if (Crowded(op.path, op.width) && StrokeByCoverage(op)) return;
        SetPath(op.path);
        Source(op.paint);
        cairo_stroke(cr_);
    }

    // Cairo's scan converter keeps the edges that cross a row in order, and its work grows with
    // the square of their number where they cross one another, as the segments of a line through
    // points in random order or of a self-intersecting figure do. A path that sweeps across its
    // box many times both ways is drawn by summing the signed areas of its pieces instead, in
    // time linear in their lengths and the pixels; the picture differs from cairo's at most in
    // the anti-aliasing of pixels that several edges pass through. A line from left to right, or
    // from top to bottom, however long, stays with cairo, whose edges then never cross.
    static constexpr std::size_t kCrowdedSegments = 1024;
    static constexpr double kCrowdedSweeps = 24;
    static constexpr double kThreadedCrossings = 4e6;
    // Figures that overlap within a pixel are told apart on subrows of it, as many as keep the
    // work within about kSubrowCrossings rows of edges (at most 16); a path that crosses more
    // rows than that is summed on whole rows.
    static constexpr double kSubrowCrossings = 4e7;
    int Subrows() const { return static_cast<int>(std::clamp(kSubrowCrossings / (crossings_ * 8 + 1), 1.0, 16.0)); }

    bool Crowded(const Path& path, double pen) {
        crossings_ = 0;
        if (path.points.size() < kCrowdedSegments) return false;
        double across = 0, left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
        for (std::size_t i = 1; i < path.points.size(); ++i) {
            across += std::abs(path.points[i].X - path.points[i - 1].X);
            crossings_ += std::abs(path.points[i].Y - path.points[i - 1].Y);
        }
        for (const Point& p : path.points) {
            left = std::min(left, p.X), right = std::max(right, p.X);
            top = std::min(top, p.Y), bottom = std::max(bottom, p.Y);
        }
        return across > kCrowdedSweeps * (right - left + pen + 1) && crossings_ > kCrowdedSweeps * (bottom - top + pen + 1);
    }

    // The figures of a path as polylines, curves flattened to within a tenth of a pixel.
    struct Figure {
        std::vector<Point> points;
        bool closed = false;
    };
    static std::vector<Figure> Figures(const Path& path, bool drop_repeats = false) {
        std::vector<Figure> figures = AllFigures(path);
        if (drop_repeats)
            for (Figure& f : figures)
                f.points.erase(std::unique(f.points.begin(), f.points.end()), f.points.end());
        return figures;
    }
    static std::vector<Figure> AllFigures(const Path& path) {
        std::vector<Figure> figures;
        std::size_t p = 0;
        Point start{}, current{};
        for (const Path::Verb verb : path.verbs) {
            switch (verb) {
                case Path::Verb::Move:
                    figures.emplace_back();
                    start = current = path.points[p++];
                    figures.back().points.push_back(current);
                    break;
                case Path::Verb::Line:
                    if (figures.empty()) figures.push_back({{current}});
                    current = path.points[p++];
                    figures.back().points.push_back(current);
                    break;
                case Path::Verb::Cubic: {
                    if (figures.empty()) figures.push_back({{current}});
                    const Point c1 = path.points[p], c2 = path.points[p + 1], end = path.points[p + 2];
                    p += 3;
                    const double dx = std::max(std::abs(current.X - 2 * c1.X + c2.X), std::abs(c1.X - 2 * c2.X + end.X));
                    const double dy = std::max(std::abs(current.Y - 2 * c1.Y + c2.Y), std::abs(c1.Y - 2 * c2.Y + end.Y));
                    // Uniform steps within tolerance t need n^2 >= 3/4 |second difference| / t.
                    const int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(7.5 * std::hypot(dx, dy)))), 1, 256);
                    for (int k = 1; k <= n; ++k) {
                        const double t = static_cast<double>(k) / n, u = 1 - t;
                        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
                        figures.back().points.push_back({a * current.X + b * c1.X + c * c2.X + d * end.X,
                                                         a * current.Y + b * c1.Y + c * c2.Y + d * end.Y});
                    }
                    current = end;
                    break;
                }
                case Path::Verb::Close:
                    if (figures.empty()) break;
                    figures.back().closed = true;
                    // What follows starts from the figure's start, as a figure of its own.
                    current = start;
                    figures.push_back({{start}});
                    break;
            }
        }
        return figures;
    }

    // The whole pixels of the clip that a box of the path reaches, or false for none.
    bool CoverageBox(const Path& path, double outset, PixelBox& box) const {
        cairo_matrix_t m;
        cairo_get_matrix(cr_, &m);
        if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || m.x0 != 0 || m.y0 != 0) return false;
        if (cairo_surface_get_type(cairo_get_target(cr_)) != CAIRO_SURFACE_TYPE_IMAGE) return false;
        double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
        for (const Point& p : path.points) {
            if (!std::isfinite(p.X) || !std::isfinite(p.Y)) return false;
            left = std::min(left, p.X), right = std::max(right, p.X);
            top = std::min(top, p.Y), bottom = std::max(bottom, p.Y);
        }
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
        box.left = static_cast<int>(std::floor(std::max(left - outset, x1)));
        box.top = static_cast<int>(std::floor(std::max(top - outset, y1)));
        box.right = static_cast<int>(std::ceil(std::min(right + outset, x2)));
        box.bottom = static_cast<int>(std::ceil(std::min(bottom + outset, y2)));
        return true;
    }

    // Paints the coverage of what `edges` adds with the paint, band by band, through cairo's mask.
    void PaintCoverage(const PixelBox& box, bool even_odd, const std::function<void(CoverageSum&)>& edges,
                       const details::Paint& paint, int subrows = 1) {
        Source(paint);
        // Where the edges cross millions of rows, bands of the box are summed on several threads,
        // each taking the edges that reach its band.
        const std::size_t pixels = static_cast<std::size_t>(box.right - box.left) * static_cast<std::size_t>(box.bottom - box.top);
        unsigned threads = 1;
        if (crossings_ > kThreadedCrossings) threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
        const std::size_t band_cells = std::clamp<std::size_t>(pixels / threads + 1, 4096, std::size_t{1} << 20);
        const auto paint_band = [&](int top, int rows, const std::uint8_t* coverage, int stride) {
            cairo_surface_t* mask = cairo_image_surface_create_for_data(const_cast<unsigned char*>(coverage),
                                                                        CAIRO_FORMAT_A8, box.right - box.left, rows, stride);
            cairo_mask_surface(cr_, mask, box.left, top);
            cairo_surface_destroy(mask);
        };
        RasterizeCoverage(box, even_odd, edges, paint_band, band_cells, threads, subrows);
    }

    bool FillByCoverage(const FillPath& op) {
        PixelBox box;
        if (!CoverageBox(op.path, 1, box)) return false;
        const std::vector<Figure> figures = Figures(op.path);
        PaintCoverage(box, op.even_odd, [&](CoverageSum& sum) {
            for (const Figure& figure : figures) {
                const std::vector<Point>& points = figure.points;
                for (std::size_t i = 0; i < points.size(); ++i) {
                    const Point& a = points[i];
                    const Point& b = points[(i + 1) % points.size()];
                    sum.Add(a.X, a.Y, b.X, b.Y);
                }
            }
        }, op.paint, Subrows());
        return true;
    }

    bool StrokeByCoverage(const StrokePath& op) {
        PixelBox box;
        if (!CoverageBox(op.path, op.width * 5 + 1, box)) return false;
        const std::vector<Figure> figures = Figures(op.path, true);
        PaintCoverage(box, false, [&](CoverageSum& sum) {
            for (const Figure& figure : figures) AddStrokeOutline(figure.points, figure.closed, op.width, 10, sum);
        }, op.paint, Subrows());
        return true;
    }

    // A long polyline crosses each row of the picture many times, and cairo's scan converter
    // pays for every crossing in every row it scans. A simplified polyline runs from left to
    // right, so it is drawn in strips of whole pixel columns, each clipped to its columns and
    // stroked from the part of the line that reaches into them: every pixel is drawn once, from
    // the same pieces of line as the whole path would, so coverage and translucency come out as
    // in one stroke. Only in pictures of pixels; a vector format takes the path whole.
    static constexpr std::size_t kChunk = 256;

    static bool IsPolyline(const Path& path) {
        if (path.verbs.empty() || path.verbs[0] != Path::Verb::Move) return false;
        for (std::size_t i = 1; i < path.verbs.size(); ++i)
            if (path.verbs[i] != Path::Verb::Line) return false;
        return true;
    }

    // False, having drawn nothing, where the line cannot be drawn in strips.
    bool StrokeInStrips(const StrokePath& op) {
        if (cairo_surface_get_type(cairo_get_target(cr_)) != CAIRO_SURFACE_TYPE_IMAGE) return false;
        cairo_matrix_t m;
        cairo_get_matrix(cr_, &m);
        if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || m.x0 != 0 || m.y0 != 0) return false;
        // Along X, from left to right or from right to left: x(p) is p.X measured the way it runs.
        const std::vector<Point>& points = op.path.points;
        const double way = points.back().X < points.front().X ? -1 : 1;
        const auto x = [way](const Point& p) { return way * p.X; };
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (!std::isfinite(points[i].X) || !std::isfinite(points[i].Y)) return false;
            if (i > 0 && x(points[i]) < x(points[i - 1])) return false;
        }
        // Strip edges on whole columns, about a run of points apart.
        std::vector<double> edges;
        for (std::size_t k = kChunk; k + 1 < points.size(); k += kChunk) {
            const double edge = std::floor(x(points[k]));
            if (edges.empty() || edge > edges.back()) edges.push_back(edge);
        }
        if (edges.empty()) return false;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
        if (way < 0) std::swap(x1, x2), x1 = -x1, x2 = -x2;
        x1 = std::floor(x1) - 1, y1 = std::floor(y1) - 1, x2 = std::ceil(x2) + 1, y2 = std::ceil(y2) + 1;
        // How far from its point each corner's stroke reaches: half the width, or to the tip of
        // its mitre. A mitre reaches at most half the miter limit's widths; where a segment has
        // no length cairo turns the corner on the next one, so that is taken.
        const double half = op.width / 2;
        std::vector<double> reach(points.size(), half);
        for (std::size_t i = 1; i + 1 < points.size(); ++i) {
            const double ax = points[i].X - points[i - 1].X, ay = points[i].Y - points[i - 1].Y;
            const double bx = points[i + 1].X - points[i].X, by = points[i + 1].Y - points[i].Y;
            const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
            if (!(la > 0 && lb > 0)) {
                reach[i] = 10 * half;
                continue;
            }
            // 1 / sin of half the angle between the segments; cairo bevels beyond the limit.
            const double ratio = 1 / std::sqrt(std::max(0.0, (1 + (ax * bx + ay * by) / (la * lb)) / 2));
            reach[i] = ratio < 11 ? half * std::min(ratio, 10.0) + 0.01 : half;
        }
        // The span of X each segment's stroke covers, as running bounds: the segments that reach
        // into [lo, hi) run from the first whose running right end passes lo to the last whose
        // running left end (from the end backwards) comes before hi.
        const std::size_t segments = points.size() - 1;
        std::vector<double> right(segments), left(segments);
        for (std::size_t j = 0; j < segments; ++j) {
            right[j] = std::max(x(points[j]) + reach[j], x(points[j + 1]) + reach[j + 1]);
            if (j > 0) right[j] = std::max(right[j], right[j - 1]);
        }
        for (std::size_t j = segments; j-- > 0;) {
            left[j] = std::min(x(points[j]) - reach[j], x(points[j + 1]) - reach[j + 1]);
            if (j + 1 < segments) left[j] = std::min(left[j], left[j + 1]);
        }
        struct Strip {
            double lo, hi;
            std::size_t first, end;  // the run of points that reaches into it
        };
        std::vector<Strip> strips;
        std::size_t first = 0, last = 0, drawn = 0;  // segments
        for (std::size_t s = 0; s <= edges.size(); ++s) {
            const double lo = s == 0 ? std::min(x1, edges.front()) : edges[s - 1];
            const double hi = s == edges.size() ? std::max(x2, edges.back()) : edges[s];
            if (!(hi > x1 && lo < x2)) continue;
            while (first + 1 < segments && right[first] <= lo - 0.25) ++first;
            while (last + 1 < segments && left[last + 1] < hi + 0.25) ++last;
            if (last < first || right[first] <= lo - 0.25 || left[last] >= hi + 0.25) continue;
            const std::size_t end = last + 2;
            strips.push_back({lo, hi, first, end});
            drawn += end - first;
        }
        // A line so thick that every strip takes most of it is drawn whole, once.
        if (drawn > 4 * points.size()) return false;
        Source(op.paint);
        const auto draw = [&](cairo_t* cr, const Strip& strip) {
            cairo_save(cr);
            cairo_new_path(cr);
            cairo_rectangle(cr, way < 0 ? -strip.hi : strip.lo, y1, strip.hi - strip.lo, y2 - y1);
            cairo_clip(cr);
            cairo_move_to(cr, points[strip.first].X, points[strip.first].Y);
            for (std::size_t i = strip.first + 1; i < strip.end; ++i) cairo_line_to(cr, points[i].X, points[i].Y);
            cairo_stroke(cr);
            cairo_restore(cr);
        };
        if (drawn >= kThreadedStripPoints && strips.size() > 1 && StripsOnThreads(op, strips, draw)) return true;
        for (const Strip& strip : strips) draw(cr_, strip);
        return true;
    }

    // The strips of a long line on up to 8 threads, each with a context of its own on a surface of
    // its own over the same pixels: the strips' clips do not overlap, so each pixel is painted by
    // one of them, as it would be one strip after the other. Only where the target is the image
    // itself (no group, no device offset), the clip one rectangle, and no dash. False, having
    // drawn nothing, otherwise.
    static constexpr std::size_t kThreadedStripPoints = 2048;
    template <class Strips, class Draw>
    bool StripsOnThreads(const StrokePath& op, const Strips& strips, const Draw& draw) {
        cairo_surface_t* const target = cairo_get_target(cr_);
        if (cairo_get_group_target(cr_) != target || cairo_get_dash_count(cr_) != 0) return false;
        double dx = 0, dy = 0, sx = 1, sy = 1;
        cairo_surface_get_device_offset(target, &dx, &dy);
        cairo_surface_get_device_scale(target, &sx, &sy);
        if (dx != 0 || dy != 0 || sx != 1 || sy != 1) return false;
        cairo_rectangle_list_t* const clips = cairo_copy_clip_rectangle_list(cr_);
        const bool one = clips->status == CAIRO_STATUS_SUCCESS && clips->num_rectangles == 1;
        const cairo_rectangle_t clip = one ? clips->rectangles[0] : cairo_rectangle_t{};
        cairo_rectangle_list_destroy(clips);
        if (!one) return false;
        const std::size_t threads = std::min<std::size_t>(threads_, strips.size());
        if (threads < 2) return false;

        cairo_surface_flush(target);
        unsigned char* const data = cairo_image_surface_get_data(target);
        const cairo_format_t format = cairo_image_surface_get_format(target);
        const int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
        const int stride = cairo_image_surface_get_stride(target);
        const cairo_operator_t how = cairo_get_operator(cr_);
        const cairo_antialias_t antialias = cairo_get_antialias(cr_);
        const double tolerance = cairo_get_tolerance(cr_);
        std::vector<std::function<void()>> tasks;
        tasks.reserve(threads);
        for (std::size_t k = 0; k < threads; ++k)
            tasks.emplace_back([&, k] {
                cairo_surface_t* const surface = cairo_image_surface_create_for_data(data, format, width, height, stride);
                cairo_t* const cr = cairo_create(surface);
                cairo_set_operator(cr, how);
                cairo_set_antialias(cr, antialias);
                cairo_set_tolerance(cr, tolerance);
                cairo_set_line_width(cr, op.width);
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
                cairo_set_miter_limit(cr, 10);
                Source(cr, op.paint);
                cairo_rectangle(cr, clip.x, clip.y, clip.width, clip.height);
                cairo_clip(cr);
                // Strips dealt in turn: neighbours, which cost alike, go to different threads.
                for (std::size_t s = k; s < strips.size(); s += threads) draw(cr, strips[s]);
                cairo_destroy(cr);
                cairo_surface_flush(surface);
                cairo_surface_destroy(surface);
            });
        {
            plotwick::details::HelperThreads helpers;
            helpers.Reserve(threads);
            for (std::size_t k = 1; k < threads; ++k)
                if (!helpers.Start(tasks[k])) tasks[k]();
            tasks[0]();
        }
        cairo_surface_mark_dirty(target);
        return true;
    }

    void Draw(const DrawText& op) {
        Source(op.paint);
        cairo_save(cr_);
        cairo_translate(cr_, op.origin.X, op.origin.Y);
        cairo_scale(cr_, op.scale, op.scale);
        cairo_move_to(cr_, 0, 0);
        DrawTextLine(cr_, *op.text, op.line);
        cairo_restore(cr_);
        if (op.decorations != markup::TextDecorations_None) {
            const Rect& r = op.decoration;
            cairo_new_path(cr_);
            cairo_rectangle(cr_, r.X, r.Y, r.Width, r.Height);
            cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
            cairo_fill(cr_);
        }
    }

    void Draw(const PushClip& op) {
        cairo_save(cr_);
        cairo_new_path(cr_);
        cairo_rectangle(cr_, op.rect.X, op.rect.Y, op.rect.Width > 0 ? op.rect.Width : 0,
                        op.rect.Height > 0 ? op.rect.Height : 0);
        cairo_clip(cr_);
    }
    void Draw(const PopClip&) { cairo_restore(cr_); }
    // A group is drawn on its own and blended with its opacity when it closes. Its surface covers
    // the whole pixels of what it paints within the clip, and an image's groups open at once may
    // hold at most max_group_pixels_.
    void Draw(const PushOpacity& op) {
        const Box extent = next_group_ < group_extents_.size() ? group_extents_[next_group_] : Box{};
        ++next_group_;
        if (extent.Empty()) {
            skipped_ = 1;
            return;
        }
        cairo_save(cr_);
        cairo_new_path(cr_);
        const double left = std::floor(std::max(extent.left, -1e7)), top = std::floor(std::max(extent.top, -1e7));
        const double right = std::ceil(std::min(extent.right, 1e7)), bottom = std::ceil(std::min(extent.bottom, 1e7));
        cairo_rectangle(cr_, left, top, right - left, bottom - top);
        cairo_clip(cr_);
        double pixels = 0;
        if (cairo_surface_get_type(cairo_get_target(cr_)) == CAIRO_SURFACE_TYPE_IMAGE) {
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
            pixels = std::max(0.0, std::ceil(x2) - std::floor(x1)) * std::max(0.0, std::ceil(y2) - std::floor(y1));
            if (group_pixels_ + pixels > max_group_pixels_) {
                cairo_restore(cr_);
                const auto count = [](double n) { return std::to_string(static_cast<long long>(n)); };
                throw RenderError((op.element ? *op.element : std::string("an element")) + ": its Opacity needs a group of " + count(pixels) +
                                  " pixels, more than the " + count(max_group_pixels_ - group_pixels_) + " left of the " +
                                  count(max_group_pixels_) + " that the groups open at once may hold");
            }
        }
        group_pixels_ += pixels;
        cairo_push_group(cr_);
        groups_.push_back({op.opacity, pixels});
    }
    void Draw(const PopOpacity&) {
        if (groups_.empty()) return;
        cairo_pop_group_to_source(cr_);
        cairo_paint_with_alpha(cr_, groups_.back().opacity);
        cairo_restore(cr_);
        group_pixels_ -= groups_.back().pixels;
        groups_.pop_back();
    }

    void SetPath(const Path& path) {
        cairo_new_path(cr_);
        std::size_t p = 0;
        for (const Path::Verb verb : path.verbs) {
            switch (verb) {
                case Path::Verb::Move:
                    cairo_move_to(cr_, path.points[p].X, path.points[p].Y);
                    ++p;
                    break;
                case Path::Verb::Line:
                    cairo_line_to(cr_, path.points[p].X, path.points[p].Y);
                    ++p;
                    break;
                case Path::Verb::Cubic:
                    cairo_curve_to(cr_, path.points[p].X, path.points[p].Y, path.points[p + 1].X,
                                   path.points[p + 1].Y, path.points[p + 2].X, path.points[p + 2].Y);
                    p += 3;
                    break;
                case Path::Verb::Close:
                    cairo_close_path(cr_);
                    break;
            }
        }
    }

    void Source(const details::Paint& paint) { Source(cr_, paint); }
    static void Source(cairo_t* cr, const details::Paint& paint) {
        cairo_set_source_rgba(cr, paint.red / 255.0, paint.green / 255.0, paint.blue / 255.0, paint.alpha);
    }

    struct Group {
        double opacity;
        double pixels;  // of its surface, counted against kMaxGroupPixels
    };

    cairo_t* cr_;
    double crossings_ = 0;  // of the path last asked whether it is crowded: rows its edges cross
    double max_group_pixels_;
    unsigned threads_;  // for a long line's strips
    std::vector<Box> group_extents_;
    std::size_t next_group_ = 0;
    int skipped_ = 0;  // the nesting of groups being passed over, inside one that paints nothing
    std::vector<Group> groups_;
    double group_pixels_ = 0;
};

}  // namespace

void PaintScene(cairo_t* cr, const Scene& scene, double max_group_pixels, unsigned threads) {
    CairoPainter(cr, max_group_pixels, threads).Paint(scene);
}

}  // namespace plotwick::render::details
