// The outline bounds of long polylines, checked against cairo's own stroke extents.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <plotwick/render/details/shape_bounds.hpp>

namespace plotwick::render::details {
namespace {

// cairo strokes with the same pen: flat caps, mitred joins, miter limit 10.
Rect CairoStrokeExtents(const std::vector<markup::Point>& points, double pen) {
    cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* cr = cairo_create(surface);
    cairo_set_line_width(cr, pen);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr, 10);
    cairo_move_to(cr, points[0].X, points[0].Y);
    for (std::size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].X, points[i].Y);
    double x0, y0, x1, y1;
    cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return {x0, y0, x1 - x0, y1 - y0};
}

// A walk to the right whose turns stay wider than the miter limit's angle, so that cairo (which
// bevels a corner past the limit) and the layout (which cuts the miter at the limit) agree.
std::vector<markup::Point> Walk(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> step(-0.8, 0.8);
    std::vector<markup::Point> points;
    double y = 0;
    for (std::size_t i = 0; i < count; ++i) {
        points.push_back({static_cast<double>(i) * 0.5, y});
        y += step(random);
    }
    return points;
}

// A series as a line chart draws it: whole pixels, eight points a column, up and down within a
// column and straight across to the next, and a range that the walk meets again and again, so
// that corners near the extent's edges lie among long stretches far from them. Repeated points,
// reversals and right angles only: turns within the miter limit, as above.
std::vector<markup::Point> ChartSeries(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> step(-3, 3);
    std::vector<markup::Point> points;
    int y = 20;
    for (std::size_t i = 0; i < count; ++i) {
        if (i % 8 != 0) y = std::clamp(y + step(random), 0, 40);
        points.push_back({static_cast<double>(i / 8), static_cast<double>(y)});
    }
    return points;
}

// Regression: the bounds of only the corners near the extent's edges, taken for speed, must be
// the bounds of every corner.
TEST(ShapeBounds, LongPolylinesMatchCairosStrokeExtents) {
    using Points = std::vector<markup::Point> (*)(std::size_t, unsigned);
    for (const auto& [name, make] : {std::pair<const char*, Points>{"walk", Walk}, {"chart series", ChartSeries}}) {
        for (const double pen : {1.0, 3.0, 8.0}) {
            for (const unsigned seed : {1u, 2u, 3u}) {
                SCOPED_TRACE(testing::Message() << name << ", pen " << pen << ", seed " << seed);
                const std::vector<markup::Point> points = make(20000, seed);
                const std::optional<Rect> ours = StrokedBounds(points, false, pen);
                const Rect cairo = CairoStrokeExtents(points, pen);
                ASSERT_TRUE(ours);
                // cairo works in fixed point of 1/256 px and strokes within its tolerance of 0.1 px.
                EXPECT_NEAR(ours->X, cairo.X, 0.02);
                EXPECT_NEAR(ours->Y, cairo.Y, 0.02);
                EXPECT_NEAR(ours->Width, cairo.Width, 0.04);
                EXPECT_NEAR(ours->Height, cairo.Height, 0.04);
                // One figure given as points or as a flattened figure is the same outline.
                const FlatFigure figure{points, false};
                EXPECT_EQ(StrokedBounds(std::span(&figure, 1), pen), ours);
            }
        }
    }
}

// Regression: a long line is read in blocks, and a block far from the edges is passed over; a
// single corner that sets the bounds counts wherever it lies, at a block's start, end or inside.
// The line runs level halfway down, far from every edge, but for one tip up to the top.
TEST(ShapeBounds, OneTipSetsTheBoundsWhereverItLies) {
    for (std::size_t tip = 1; tip < 60; ++tip) {
        SCOPED_TRACE(tip);
        std::vector<markup::Point> points;
        for (std::size_t i = 0; i < 100; ++i)
            points.push_back({20.0 * static_cast<double>(i), i == tip ? 0.0 : i == 99 ? 100.0 : 50.0});
        const std::optional<Rect> ours = StrokedBounds(points, false, 1);
        const Rect cairo = CairoStrokeExtents(points, 1);
        ASSERT_TRUE(ours);
        EXPECT_NEAR(ours->Y, cairo.Y, 0.02);
        EXPECT_NEAR(ours->Height, cairo.Height, 0.04);
    }
}

// A line of some hundred thousand points has its blocks measured in parts on several threads: a
// peak that sets the bounds counts in any part, next to where two parts meet too, and so do the
// line's ends.
TEST(ShapeBounds, OneTipSetsTheBoundsOfALongLineInAnyPart) {
    constexpr std::size_t n = 300000;
    for (const std::size_t tip : {std::size_t{0}, n / 8 * 3 - 1, n / 8 * 3, n / 2 + 5, n - 1}) {
        SCOPED_TRACE(tip);
        std::vector<markup::Point> points;
        for (std::size_t i = 0; i < n; ++i) {
            // A peak 90 px high over 400 points about the tip, on a line that wavers by 2 px.
            const double from_tip = std::abs(static_cast<double>(i) - static_cast<double>(tip));
            points.push_back({static_cast<double>(i), 50.0 + static_cast<double>(i % 3) - 90 * std::max(0.0, 1 - from_tip / 200)});
        }
        const std::optional<Rect> ours = StrokedBounds(points, false, 2);
        const Rect cairo = CairoStrokeExtents(points, 2);
        ASSERT_TRUE(ours);
        EXPECT_NEAR(ours->X, cairo.X, 0.02);
        EXPECT_NEAR(ours->Y, cairo.Y, 0.02);
        EXPECT_NEAR(ours->Width, cairo.Width, 0.04);
        EXPECT_NEAR(ours->Height, cairo.Height, 0.04);
    }
}
}  // namespace
}  // namespace plotwick::render::details

namespace plotwick::render::details {
namespace {

// The check that every point of a polyline fits a layout, read in parts on threads for a long
// line: one bad coordinate anywhere, at the edge of a part too, is found, on one thread or eight.
TEST(ShapeBounds, EveryPointOfALongLineIsCheckedInAnyPart) {
    constexpr double kLimit = 1e7;
    const double nan = std::nan(""), inf = INFINITY;
    const std::size_t n = std::size_t{1} << 20;  // in parts on up to eight threads
    std::vector<markup::Point> points(n);
    for (std::size_t i = 0; i < n; ++i) points[i] = {static_cast<double>(i % 1000), static_cast<double>(i % 7) - 3};
    points[10] = {kLimit, -kLimit};  // at the limit: fine
    // The first and last points, and those on each side of where two to eight parts meet.
    std::vector<std::size_t> places{0, n - 1};
    for (std::size_t parts = 2; parts <= 8; ++parts)
        for (std::size_t k = 1; k < parts; ++k) places.insert(places.end(), {n / parts * k - 1, n / parts * k});
    for (const unsigned threads : {1u, 8u}) {
        SCOPED_TRACE(threads);
        EXPECT_TRUE(AllWithin(points, kLimit, threads));
        for (const markup::Point bad : {markup::Point{nan, 0}, {0, -nan}, {inf, 0}, {0, -inf}, {kLimit * 1.0000001, 0}, {0, -kLimit - 1}})
            for (const std::size_t at : places) {
                SCOPED_TRACE(at);
                const markup::Point good = points[at];
                points[at] = bad;
                EXPECT_FALSE(AllWithin(points, kLimit, threads));
                EXPECT_FALSE(AllWithin(std::span(points).subspan(at, 1), kLimit, threads));
                points[at] = good;
            }
    }
    EXPECT_TRUE(AllWithin({}, kLimit));
}

}  // namespace
}  // namespace plotwick::render::details
