#include <plotwick/render/details/cairo_painter.hpp>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <variant>
#include <vector>

#include <plotwick/markup/enum_values.hpp>
#include <plotwick/render/details/cairo_text.hpp>

namespace plotwick::render::details {
namespace {

class CairoPainter {
public:
    explicit CairoPainter(cairo_t* cr) : cr_(cr) {}

    void Paint(const Scene& scene) {
        for (const PaintOp& op : scene.ops) std::visit([this](const auto& o) { Draw(o); }, op);
    }

private:
    void Draw(const FillPath& op) {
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
        SetPath(op.path);
        Source(op.paint);
        cairo_stroke(cr_);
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
        for (const Strip& strip : strips) {
            cairo_save(cr_);
            cairo_new_path(cr_);
            cairo_rectangle(cr_, way < 0 ? -strip.hi : strip.lo, y1, strip.hi - strip.lo, y2 - y1);
            cairo_clip(cr_);
            cairo_move_to(cr_, points[strip.first].X, points[strip.first].Y);
            for (std::size_t i = strip.first + 1; i < strip.end; ++i) cairo_line_to(cr_, points[i].X, points[i].Y);
            cairo_stroke(cr_);
            cairo_restore(cr_);
        }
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
    // A group is drawn on its own and blended with its opacity when it closes.
    void Draw(const PushOpacity& op) {
        cairo_push_group(cr_);
        opacities_.push_back(op.opacity);
    }
    void Draw(const PopOpacity&) {
        if (opacities_.empty()) return;
        cairo_pop_group_to_source(cr_);
        cairo_paint_with_alpha(cr_, opacities_.back());
        opacities_.pop_back();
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

    void Source(const details::Paint& paint) {
        cairo_set_source_rgba(cr_, paint.Red / 255.0, paint.Green / 255.0, paint.Blue / 255.0, paint.Alpha);
    }

    cairo_t* cr_;
    std::vector<double> opacities_;
};

}  // namespace

void PaintScene(cairo_t* cr, const Scene& scene) {
    CairoPainter(cr).Paint(scene);
}

}  // namespace plotwick::render::details
