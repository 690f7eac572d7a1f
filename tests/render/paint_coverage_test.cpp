// Crowded paths, whose edges cross one another many times in each row, are painted by summing
// signed areas instead of through cairo's scan converter: exact areas for simple figures, and
// pictures that look like cairo's for lines through random points and self-intersecting figures.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>  // std::abs
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <plotwick/render/details/cairo_painter.hpp>
#include <plotwick/render/details/coverage.hpp>
#include <plotwick/render/details/scene.hpp>
#include <plotwick/render/details/simplify.hpp>
#include <plotwick/render/details/stroke_outline.hpp>
#include <render/plain_painter.hpp>

namespace plotwick::render::details {
namespace {

using Polygon = std::vector<Point>;

// The coverage bytes of the polygons in the box, row by row, however the bands fall.
std::vector<int> Covered(const std::vector<Polygon>& polygons, bool even_odd, PixelBox box,
                         std::size_t band_cells = std::size_t{1} << 20, unsigned threads = 1) {
    const int width = box.right - box.left;
    std::vector<int> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(box.bottom - box.top), 0);
    RasterizeCoverage(
        box, even_odd,
        [&](CoverageSum& sum) {
            for (const Polygon& p : polygons)
                for (std::size_t i = 0; i < p.size(); ++i)
                    sum.Add(p[i].X, p[i].Y, p[(i + 1) % p.size()].X, p[(i + 1) % p.size()].Y);
        },
        [&](int top, int rows, const std::uint8_t* coverage, int stride) {
            for (int r = 0; r < rows; ++r)
                for (int x = 0; x < width; ++x)
                    out[static_cast<std::size_t>(top - box.top + r) * width + x] = coverage[r * stride + x];
        },
        band_cells, threads);
    return out;
}

Polygon Box(double left, double top, double right, double bottom) {
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

TEST(CoverageSum, SimpleFiguresCoverTheirExactArea) {
    struct Case {
        const char* name;
        std::vector<Polygon> polygons;
        bool even_odd;
        std::vector<int> expected;  // 4 x 2 pixels from (0, 0)
    };
    const Case cases[] = {
        {"a box on whole pixels", {Box(1, 0, 3, 1)}, false, {0, 255, 255, 0, 0, 0, 0, 0}},
        {"a box on half pixels", {Box(0.5, 0.5, 2.5, 1.5)}, false, {64, 128, 64, 0, 64, 128, 64, 0}},
        {"a box wound the other way", {{{0.5, 0.5}, {0.5, 1.5}, {2.5, 1.5}, {2.5, 0.5}}}, false,
         {64, 128, 64, 0, 64, 128, 64, 0}},
        {"a triangle across a pixel's diagonal", {{{0, 0}, {1, 0}, {0, 1}}}, false, {128, 0, 0, 0, 0, 0, 0, 0}},
        {"a sliver within one pixel", {Box(2.25, 0.5, 2.5, 1)}, false, {0, 0, 32, 0, 0, 0, 0, 0}},
        {"from far left of the box", {Box(-1e6, 0, 1.5, 2)}, false, {255, 128, 0, 0, 255, 128, 0, 0}},
        {"far right of the box", {Box(3.5, 0, 1e7, 1)}, false, {0, 0, 0, 128, 0, 0, 0, 0}},
        {"a slanted edge across the row", {{{0, 0}, {4, 0}, {0, 2}}}, false, {255, 255, 191, 64, 191, 64, 0, 0}},
        {"overlap, nonzero", {Box(0, 0, 3, 1), Box(1, 0, 4, 1)}, false, {255, 255, 255, 255, 0, 0, 0, 0}},
        {"overlap, even-odd", {Box(0, 0, 3, 1), Box(1, 0, 4, 1)}, true, {255, 0, 0, 255, 0, 0, 0, 0}},
        {"three deep, even-odd", {Box(0, 0, 4, 1), Box(0, 0, 4, 1), Box(1, 0, 2, 1)}, true,
         {0, 255, 0, 0, 0, 0, 0, 0}},
        {"opposite windings cancel, nonzero", {Box(0, 0, 4, 1), {{{1, 0}, {1, 1}, {2, 1}, {2, 0}}}}, false,
         {255, 0, 255, 255, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Covered(c.polygons, c.even_odd, {0, 0, 4, 2}), c.expected);
    }
}

// A figure of many random edges: every band size and thread count gives the same bytes.
TEST(CoverageSum, BandsAndThreadsGiveTheSameCoverage) {
    Polygon star;
    uint32_t state = 11u;
    for (int i = 0; i < 500; ++i) {
        state = state * 1664525u + 1013904223u;
        const double x = -20 + 140.0 * (state >> 8) / 16777216.0;
        state = state * 1664525u + 1013904223u;
        star.push_back({x, -10 + 120.0 * (state >> 8) / 16777216.0});
    }
    for (const bool even_odd : {false, true}) {
        const std::vector<int> whole = Covered({star}, even_odd, {0, 0, 100, 100});
        EXPECT_TRUE(std::any_of(whole.begin(), whole.end(), [](int c) { return c > 0 && c < 255; }));
        EXPECT_EQ(Covered({star}, even_odd, {0, 0, 100, 100}, 700), whole);
        EXPECT_EQ(Covered({star}, even_odd, {0, 0, 100, 100}, 1000, 4), whole);
        // A box that starts inside the figure takes what lies left of it into its first column.
        const std::vector<int> part = Covered({star}, even_odd, {30, 20, 100, 100}, 2000, 3);
        for (int y = 20; y < 100; ++y)
            for (int x = 30; x < 100; ++x)
                ASSERT_EQ(part[static_cast<std::size_t>(y - 20) * 70 + (x - 30)], whole[static_cast<std::size_t>(y) * 100 + x])
                    << x << ", " << y;
    }
}

// How far two pictures are apart as an eye sees them: the largest difference of a channel's mean
// over a block of 4 x 4 pixels, and that mean over the whole picture.
struct Difference {
    double block = 0, whole = 0;
};
Difference Compare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width) {
    Difference d;
    const int height = static_cast<int>(a.size()) / width;
    const auto channel = [](uint32_t p, int shift) { return static_cast<double>((p >> shift) & 0xFF); };
    for (int shift = 0; shift < 32; shift += 8) {
        double total = 0;
        for (int by = 0; by + 4 <= height; by += 4)
            for (int bx = 0; bx + 4 <= width; bx += 4) {
                double sum = 0;
                for (int y = by; y < by + 4; ++y)
                    for (int x = bx; x < bx + 4; ++x) {
                        const std::size_t i = static_cast<std::size_t>(y * width + x);
                        sum += channel(a[i], shift) - channel(b[i], shift);
                    }
                d.block = std::max(d.block, std::abs(sum) / 16);
                total += sum;
            }
        d.whole = std::max(d.whole, std::abs(total) / static_cast<double>(a.size()));
    }
    return d;
}

Path RandomLine(std::size_t n, double width, double height, uint32_t seed, bool curves = false) {
    Path path;
    uint32_t state = seed;
    const auto next = [&](double range) {
        state = state * 1664525u + 1013904223u;
        return range * (state >> 8) / 16777216.0;
    };
    path.MoveTo({next(width), next(height)});
    for (std::size_t i = 1; i < n; ++i) {
        if (curves && i % 3 == 0) {
            const Point c1{next(width), next(height)}, c2{next(width), next(height)};
            path.CubicTo(c1, c2, {next(width), next(height)});
        } else {
            path.LineTo({next(width), next(height)});
        }
    }
    return path;
}

TEST(CrowdedPaths, LookLikeCairosPictureOfThem) {
    constexpr double kW = 300, kH = 200;
    const struct Case {
        const char* name;
        PaintOp op;
        bool clipped = false;
        bool group = false;
    } cases[] = {
        {"a thin line through random points", StrokePath{RandomLine(1500, kW, kH, 3), {30, 60, 200, 1}, 1, false}},
        {"a thick translucent line", StrokePath{RandomLine(1200, kW, kH, 5), {200, 30, 30, 0.5}, 5, false}, false, true},
        {"a clipped line", StrokePath{RandomLine(1500, kW * 1.4, kH * 1.4, 7), {0, 0, 0, 1}, 2, false}, true},
        {"a closed line with curves", StrokePath{[] {
             Path p = RandomLine(1500, kW, kH, 9, true);
             p.Close();
             return p;
         }(), {0, 120, 0, 1}, 1.5, false}},
        {"a self-intersecting figure, even-odd", FillPath{RandomLine(1500, kW, kH, 13), {200, 30, 90, 1}, true}},
        {"a self-intersecting figure, nonzero", FillPath{RandomLine(1500, kW, kH, 17), {200, 30, 90, 0.7}, false}},
        {"a figure with curves, even-odd", FillPath{RandomLine(1500, kW, kH, 19, true), {20, 30, 90, 1}, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        scene.width = kW, scene.height = kH;
        Path background;
        background.MoveTo({0, 0});
        background.LineTo({kW, 0});
        background.LineTo({kW, kH});
        background.LineTo({0, kH});
        background.Close();
        scene.ops.emplace_back(FillPath{background, {255, 255, 255, 1}, false});
        if (c.group) scene.ops.emplace_back(PushOpacity{0.8, nullptr});
        if (c.clipped) scene.ops.emplace_back(PushClip{{20.5, 10.25, 200, 150}});
        scene.ops.push_back(c.op);
        if (c.clipped) scene.ops.emplace_back(PopClip{});
        if (c.group) scene.ops.emplace_back(PopOpacity{});
        const std::vector<uint32_t> ours = Pixels(scene, [](cairo_t* cr, const Scene& s) { PaintScene(cr, s); });
        const std::vector<uint32_t> cairos = Pixels(scene, PaintPlainly);
        const Difference d = Compare(ours, cairos, static_cast<int>(kW));
        // Not cairo's pixels (else the shortcut was not taken), but its picture.
        EXPECT_NE(ours, cairos);
        // In pictures this crowded a block of 4 x 4 pixels may come out up to a sixth lighter or
        // darker, as cairo's sampling and the summed areas part; the picture as a whole may not.
        EXPECT_LT(d.block, 40);
        EXPECT_LT(d.whole, 2.5);
    }
}

TEST(CrowdedPaths, LinesThatRunOneWayStayWithCairo) {
    // A long random walk from left to right and one from top to bottom: many edges in each row,
    // but none crosses another, and cairo draws them as it always has.
    constexpr double kW = 300, kH = 200;
    for (const bool across : {true, false}) {
        SCOPED_TRACE(across ? "left to right" : "top to bottom");
        Path walk;
        uint32_t state = 23u;
        double wander = across ? kH / 2 : kW / 2;
        for (int i = 0; i < 20000; ++i) {
            state = state * 1664525u + 1013904223u;
            wander += 8.0 * (state >> 8) / 16777216.0 - 4;
            const double along = (across ? kW : kH) * i / 20000.0;
            const Point p = across ? Point{along, wander} : Point{wander, along};
            if (i == 0) walk.MoveTo(p); else walk.LineTo(p);
        }
        Scene scene;
        scene.width = kW, scene.height = kH;
        scene.ops.emplace_back(StrokePath{walk, {10, 20, 30, 1}, 1, false});
        EXPECT_TRUE(Pixels(scene, [](cairo_t* cr, const Scene& s) { PaintScene(cr, s); }) == Pixels(scene, PaintPlainly));
    }
}

// A series far beyond its axes: the segments wholly beyond one side of the clip are left out,
// and no pixel changes, at sharp corners just outside the clip nor where the line comes back.
TEST(FarSegments, AreLeftOutWithoutChangingAPixel) {
    constexpr double kW = 200, kH = 120;
    const struct Case {
        const char* name;
        double pen;
        bool clipped;
        Point step;  // how the line wanders out: each point this far from the one before, turning
    } cases[] = {
        {"far to the right, thin", 1, false, {37, 0}},
        {"far to the right, thick, in a clip", 6, true, {41, 0}},
        {"up and down, out of the clip and back", 3, true, {3, 53}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Path line;
        uint32_t state = 29u;
        Point p{20, 60};
        line.MoveTo(p);
        for (int i = 1; i < 5000; ++i) {
            state = state * 1664525u + 1013904223u;
            const double turn = static_cast<double>(state >> 8) / 16777216.0 - 0.5;
            // Out for 2000 points, back for 2000, then about the middle.
            const double way = i < 2000 ? 1 : i < 4000 ? -1 : 0;
            p = {p.X + way * c.step.X + turn * 9, p.Y + (way == 0 ? turn * 20 : way * c.step.Y * turn)};
            if (way == 0) p = {std::clamp(p.X, 0.0, kW), std::clamp(p.Y, 0.0, kH)};
            line.LineTo(p);
        }
        // The clip's whole pixels, as the scene gives them.
        const Rect visible = c.clipped ? Rect{30, 20, 121, 71} : Rect{0, 0, kW, kH};
        const std::optional<Path> near = WithoutFarSegments(line, visible, c.pen * 5 + 2);
        ASSERT_TRUE(near);
        EXPECT_LT(near->points.size() * 2, line.points.size());
        const auto scene_of = [&](const Path& path) {
            Scene scene;
            scene.width = kW, scene.height = kH;
            if (c.clipped) scene.ops.emplace_back(PushClip{{30.5, 20, 120, 70.25}});
            scene.ops.emplace_back(StrokePath{path, {40, 90, 160, 0.8}, c.pen, false});
            if (c.clipped) scene.ops.emplace_back(PopClip{});
            return scene;
        };
        const std::vector<uint32_t> whole = Pixels(scene_of(line), PaintPlainly);
        EXPECT_TRUE(std::any_of(whole.begin(), whole.end(), [](uint32_t px) { return px != 0; }));
        EXPECT_TRUE(Pixels(scene_of(*near), PaintPlainly) == whole);
        // The painter draws the shortened line as cairo does.
        EXPECT_TRUE(Pixels(scene_of(*near), [](cairo_t* cr, const Scene& s) { PaintScene(cr, s); }) == whole);
    }
}

// What the scene drew of a long polyline when it stored the whole path first: its device points
// (simplified or not), dropped for a point beyond any picture or for lying wholly outside the
// picture (an empty path here), else what WithoutFarSegments leaves of it, or all of it.
Path WholeRoute(std::span<const Point> source, Point offset, double scale, bool simplify, const Rect& picture,
                const Rect& clip, double width) {
    std::vector<Point> points;
    if (simplify) {
        points = SimplifyPolyline(source, offset, scale);
    } else {
        for (const Point& p : source) points.push_back({(p.X + offset.X) * scale, (p.Y + offset.Y) * scale});
    }
    Path whole;
    for (const Point& p : points) whole.points.empty() ? whole.MoveTo(p) : whole.LineTo(p);
    double min_x = INFINITY, max_x = -INFINITY, min_y = INFINITY, max_y = -INFINITY;
    for (const Point& p : points) {
        if (!(std::abs(p.X) < (1 << 22)) || !(std::abs(p.Y) < (1 << 22))) return {};
        min_x = std::min(min_x, p.X), max_x = std::max(max_x, p.X);
        min_y = std::min(min_y, p.Y), max_y = std::max(max_y, p.Y);
    }
    const double reach = width * 5;
    if (max_x + reach < picture.X || max_y + reach < picture.Y || min_x - reach > picture.X + picture.Width ||
        min_y - reach > picture.Y + picture.Height)
        return {};
    const std::optional<Path> near = WithoutFarSegments(whole, clip, reach + 2);
    return near ? *near : whole;
}

// The near segments of a long line found as its points are made must be what the whole path
// left, simplified or not, for lines that run off and come back, dense ones, and ones that lie
// wholly outside; lines the scene draws whole or drops are left to it.
TEST(FarSegments, ANearPolylineIsWhatTheWholePathLeaves) {
    const Rect picture{0, 0, 400, 300}, clip{40, 30, 301, 211};
    struct Case {
        const char* name;
        std::function<Point(int, uint32_t)> point;  // point i of 20,000, from a random number
        bool taken;  // whether the near route applies
    };
    const Case cases[] = {
        {"a series far beyond its axis", [](int i, uint32_t r) { return Point{i * 1.7, 100 + (r % 200) * 0.25}; }, true},
        {"dense, off and back",
         [](int i, uint32_t r) {
             const double x = i < 9000 ? i * 0.003 : i < 18000 ? 27 + (i - 9000) * 5.0 : 45000 - (i - 18000) * 22.0;
             return Point{x, 150 + (r % 1000) * 0.1 - 50};
         },
         true},
        {"up and down far above", [](int i, uint32_t r) { return Point{60.0 + i % 300, -5000.0 - (r % 100)}; }, true},
        {"wholly left of the picture", [](int i, uint32_t r) { return Point{-30000.0 + i, (r % 300) * 1.0}; }, true},
        {"beyond any picture", [](int i, uint32_t r) { return Point{i * 300.0, (r % 300) * 1.0}; }, false},
        {"mostly inside", [](int i, uint32_t r) { return Point{50 + (i % 100) * 1.0, 25 + (r % 90) * 1.0}; }, false},
        {"a point that is not a number",
         [](int i, uint32_t r) { return Point{i == 7000 ? std::nan("") : i * 1.7, 100 + (r % 200) * 0.25}; }, false},
    };
    for (const Case& c : cases) {
        std::vector<Point> source;
        uint32_t state = 41u;
        for (int i = 0; i < 20000; ++i) source.push_back(c.point(i, state = state * 1664525u + 1013904223u));
        for (const bool simplify : {false, true}) {
            for (const double scale : {1.0, 2.0}) {
                SCOPED_TRACE(std::string(c.name) + (simplify ? ", simplified" : "") + ", scale " + std::to_string(scale));
                const Point offset{12, 7};
                const std::optional<Path> near = NearPolyline(source, offset, scale, simplify, picture, clip, 1.5);
                EXPECT_EQ(near.has_value(), c.taken);
                if (near) {
                    EXPECT_TRUE(*near == WholeRoute(source, offset, scale, simplify, picture, clip, 1.5));
                }
            }
        }
    }
}

// Lines that are kept whole: short ones, ones with curves, and ones of which more than half shows.
TEST(FarSegments, LinesMostlyInsideOrCurvedStayWhole) {
    const Rect visible{0, 0, 100, 100};
    Path mostly_inside, curved, short_line;
    for (int i = 0; i < 2000; ++i) {
        const Point p{i < 1100 ? i % 100 + 0.5 : 1000.0 + i, 50};
        if (i == 0) mostly_inside.MoveTo(p), curved.MoveTo(p);
        else mostly_inside.LineTo(p), curved.LineTo(p);
    }
    curved.CubicTo({2000, 0}, {2100, 0}, {2200, 50});
    for (int i = 0; i < 1000; ++i) (i == 0 ? short_line.MoveTo({500, 50}) : short_line.LineTo({500.0 + i, 50}));
    EXPECT_FALSE(WithoutFarSegments(mostly_inside, visible, 7));
    EXPECT_FALSE(WithoutFarSegments(curved, visible, 7));
    EXPECT_FALSE(WithoutFarSegments(short_line, visible, 7));
    // One more point far outside tips the first line over half.
    Path beyond = mostly_inside;
    for (int i = 0; i < 300; ++i) beyond.LineTo({5000.0 + i, 50});
    const std::optional<Path> near = WithoutFarSegments(beyond, visible, 7);
    ASSERT_TRUE(near);
    EXPECT_EQ(near->points.front(), mostly_inside.points.front());
    EXPECT_LT(near->points.size(), 1200u);
}

TEST(StrokeOutline, PiecesCoverWhatCairosStrokeCovers) {
    // Corners of every kind: sharp ones past the mitre limit, right angles, a reversal, short
    // segments, a closed figure.
    const struct Case {
        const char* name;
        std::vector<Point> points;
        bool closed;
        double width;
    } cases[] = {
        {"a right angle", {{10, 10}, {60, 10}, {60, 50}}, false, 6},
        {"a sharp turn, bevelled", {{10, 10}, {70, 30}, {10, 34}}, false, 8},
        {"a sharp turn within the mitre limit", {{10, 10}, {70, 30}, {10, 60}}, false, 4},
        {"a reversal", {{10, 30}, {70, 30}, {20, 30}}, false, 6},
        {"short segments", {{10, 10}, {12, 11}, {13, 14}, {40, 50}, {41, 49}}, false, 7},
        {"a closed triangle", {{10, 10}, {70, 20}, {30, 55}}, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int w = 80, h = 64;
        std::vector<int> ours(static_cast<std::size_t>(w * h));
        RasterizeCoverage({0, 0, w, h}, false,
                          [&](CoverageSum& sum) { AddStrokeOutline(c.points, c.closed, c.width, 10, sum); },
                          [&](int top, int rows, const std::uint8_t* coverage, int stride) {
                              for (int r = 0; r < rows; ++r)
                                  for (int x = 0; x < w; ++x) ours[static_cast<std::size_t>((top + r) * w + x)] = coverage[r * stride + x];
                          });
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
        cairo_t* cr = cairo_create(surface);
        for (std::size_t i = 0; i < c.points.size(); ++i)
            (i == 0 ? cairo_move_to : cairo_line_to)(cr, c.points[i].X, c.points[i].Y);
        if (c.closed) cairo_close_path(cr);
        cairo_set_line_width(cr, c.width);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_set_miter_limit(cr, 10);
        cairo_stroke(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        int worst = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int theirs = cairo_image_surface_get_data(surface)[y * cairo_image_surface_get_stride(surface) + x];
                worst = std::max(worst, std::abs(theirs - ours[static_cast<std::size_t>(y * w + x)]));
            }
        cairo_surface_destroy(surface);
        // Edge pixels where two pieces overlap add up a little more than cairo's union.
        EXPECT_LE(worst, 48);
    }
}

}  // namespace
}  // namespace plotwick::render::details
