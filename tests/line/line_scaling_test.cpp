#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>  // std::pair
#include <vector>

#include <line/line_parts.hpp>
#include <plotwick/core/details/axis_scale.hpp>
#include <plotwick/core/details/spare_buffers.hpp>
#include <plotwick/line/chart_line.hpp>
#include <plotwick/markup/geometry.hpp>
#include <support/error_number.hpp>

namespace plotwick {
namespace {

using line_testing::CaptionRecorder;
using line_testing::Parts;
using testing_support::ErrorNumber;

struct AxisRange {
    double min = 0, max = 100;
    int32_t steps = 10, magnitude = 100;
    void ApplyTo(CAxis& axis) const {
        axis.MinValue(min);
        axis.MaxValue(max);
        axis.Steps(steps);
        axis.MagnitudePx(magnitude);
    }
};

// The pixel positions of the points of a one-series chart, as its polyline holds them.
std::vector<markup::Point> Mapped(const AxisRange& x, const AxisRange& y, const std::vector<markup::Point>& values) {
    const auto chart = CChartLine::Create();
    x.ApplyTo(*chart->Axes(axis_X));
    y.ApplyTo(*chart->Axes(axis_Y));
    const auto points = chart->Series()->Add()->DataPoints();
    for (const markup::Point& value : values) points->Add(value.X, value.Y);
    const auto plot_area = Parts(chart->Xaml()->ChartMarkup()).plot_area;
    return plot_area->Children().Item(0)->GetPoints("Points").points;
}

TEST(LineScaling, MapsValuesInWholeStepsOfRoundedPixels) {
    struct Case {
        const char* name;
        AxisRange x, y;
        std::vector<markup::Point> values, pixels;
    };
    const Case cases[] = {
        {"default axes round halves to even", {}, {}, {{37.5, 62.5}}, {{38, 38}}},
        {"range -50 to 50 over 200 px",
         {-50, 50, 10, 200},
         {-50, 50, 10, 200},
         {{-50, -50}, {0, 0}, {50, 50}},
         {{0, 200}, {100, 100}, {200, 0}}},
        {"range 20 to 120", {20, 120, 10, 100}, {20, 120, 10, 100}, {{20, 20}, {120, 120}}, {{0, 100}, {100, 0}}},
        // 100 / 3 rounds to 33 a step, so the maximum lands 99 px up, not 100.
        {"three steps over 100 px", {0, 100, 3, 100}, {0, 100, 3, 100}, {{100, 100}, {0, 0}}, {{99, 1}, {0, 100}}},
        {"backwards axes",
         {100, 0, 10, 100},
         {100, 0, 10, 100},
         {{100, 100}, {0, 0}, {30, 30}},
         {{0, 100}, {100, 0}, {70, 30}}},
        {"values outside the range are not clamped", {}, {}, {{150, -20}, {-10, 200}}, {{150, 120}, {-10, -100}}},
        {"12.5 px a step rounds to 12", {0, 80, 8, 100}, {0, 80, 8, 100}, {{80, 80}, {10, 10}}, {{96, 4}, {12, 88}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Mapped(c.x, c.y, c.values), c.pixels);
    }
}

TEST(LineScaling, UnmappableValuesEndTheBuildWithItsErrorAndNoEvents) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        AxisRange x, y;
        markup::Point value;
        int32_t error;
    };
    const Case cases[] = {
        {"no steps on X", {0, 100, 0, 100}, {}, {10, 10}, 11},
        {"no steps on X, value at the minimum", {0, 100, 0, 100}, {}, {0, 10}, 6},
        {"negative steps on Y", {}, {0, 100, -2, 100}, {10, 10}, 11},
        {"equal minimum and maximum", {}, {5, 5, 10, 100}, {10, 5}, 6},
        {"equal minimum and maximum, value elsewhere", {}, {5, 5, 10, 100}, {10, 6}, 11},
        {"not a number", {}, {}, {nan, 10}, 6},
        {"infinite", {}, {}, {10, inf}, 6},
        {"offset beyond 32 bits", {}, {}, {3e9, 0}, 6},
        {"offset just inside 32 bits", {0, 10, 10, 10}, {}, {2147483647, 0}, 0},
        {"offset just beyond 32 bits", {0, 10, 10, 10}, {}, {2147483648.0, 0}, 6},
        // The offset fits, MagnitudePx minus the offset does not.
        {"Y height minus offset beyond 32 bits", {}, {0, 1, 1, 2147483647}, {0, -1}, 6},
        {"Y height minus offset at the limit", {}, {0, 1, 1, 2147483647}, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto chart = CChartLine::Create();
        c.x.ApplyTo(*chart->Axes(axis_X));
        c.y.ApplyTo(*chart->Axes(axis_Y));
        chart->Series()->Add()->DataPoints()->Add(c.value.X, c.value.Y);
        CaptionRecorder events(*chart);
        markup::ElementPtr tree;
        EXPECT_EQ(ErrorNumber([&] { tree = chart->Xaml()->ChartMarkup(); }), c.error);
        if (c.error != 0) {
            EXPECT_EQ(tree, nullptr);
            EXPECT_TRUE(events.events.empty());
        }
    }
}

// A long series is mapped two coordinates at a time, in parts on several threads: every point must
// land where each axis maps its value alone, to the last bit, and one point that cannot be mapped
// anywhere in the series must end the build with the error it raises alone.
TEST(LineScaling, EveryPointOfALongSeriesLandsWhereItsValuesMapAlone) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        AxisRange x, y;
    };
    const Case cases[] = {
        {"default axes", {}, {}},
        {"fractional steps over odd lengths", {-3.7, 1234.5, 7, 997}, {0.001, 0.0071, 3, 301}},
        {"backwards and huge", {1e15, -1e15, 9, 1999}, {1e6, -1e6, 11, 123457}},
        {"long Y axis near 32 bits", {0, 10, 10, 10}, {0, 1, 1, 2147483647}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto chart = CChartLine::Create();
        c.x.ApplyTo(*chart->Axes(axis_X));
        c.y.ApplyTo(*chart->Axes(axis_Y));
        const int32_t height = c.y.magnitude;
        // Values spread over and beyond each axis, halves of a pixel among them.
        std::vector<double> xs, ys;
        uint32_t state = 7;
        const auto next = [&] { return (state = state * 1664525u + 1013904223u) / 4294967296.0; };
        for (int i = 0; i < 300000; ++i) {  // enough to be mapped in parts on several threads
            const double u = next(), v = next();
            xs.push_back(c.x.min + (c.x.max - c.x.min) * (u * 1.5 - 0.25));
            ys.push_back(c.y.min + (c.y.max - c.y.min) * (i % 7 == 0 ? std::round(v * 20) / 20 : v));
        }
        chart->Series()->Add()->DataPoints()->Extend(xs, ys);
        std::vector<markup::Point> expected;
        for (std::size_t i = 0; i < xs.size(); ++i)
            expected.push_back({static_cast<double>(details::ValueOffsetPx(*chart->Axes(axis_X), xs[i])),
                                static_cast<double>(height - details::ValueOffsetPx(*chart->Axes(axis_Y), ys[i]))});
        const auto plot_area = Parts(chart->Xaml()->ChartMarkup()).plot_area;
        EXPECT_EQ(plot_area->Children().Item(0)->GetPoints("Points").points, expected);

        // One point that cannot be mapped, early, midway or last.
        const markup::Point bad[] = {{nan, 0}, {c.x.min, inf}, {c.x.max * 3e9, c.y.min}, {c.x.min, -nan}};
        for (const markup::Point& point : bad) {
            for (const std::size_t at : {std::size_t{0}, xs.size() / 2 + 1, xs.size() - 1}) {
                SCOPED_TRACE(std::to_string(point.X) + ", " + std::to_string(point.Y) + " at " + std::to_string(at));
                std::vector<double> bad_xs = xs, bad_ys = ys;
                bad_xs[at] = point.X;
                bad_ys[at] = point.Y;
                const auto broken = CChartLine::Create();
                c.x.ApplyTo(*broken->Axes(axis_X));
                c.y.ApplyTo(*broken->Axes(axis_Y));
                broken->Series()->Add()->DataPoints()->Extend(bad_xs, bad_ys);
                EXPECT_EQ(ErrorNumber([&] { broken->Xaml()->ChartMarkup(); }), 6);
            }
        }
    }
    // The Y offset fits but the height minus it does not, in a long series.
    const auto chart = CChartLine::Create();
    AxisRange{0, 1, 1, 2147483647}.ApplyTo(*chart->Axes(axis_Y));
    std::vector<double> xs(300000, 10.0), ys(300000, 0.5);
    ys[234567] = -1;
    chart->Series()->Add()->DataPoints()->Extend(xs, ys);
    EXPECT_EQ(ErrorNumber([&] { chart->Xaml()->ChartMarkup(); }), 6);
}

// A long series' list of pixel points is kept when its tree goes and taken by the next long
// series: the next tree must hold its own points only, none of the longer list's before it.
TEST(LineScaling, ASeriesDrawnAfterALongerOneHoldsOnlyItsOwnPoints) {
    details::ReleaseSpares();
    // A chart's tree and the points its series must have, each mapped alone.
    const auto drawn = [](std::size_t n, double slope) {
        const auto chart = CChartLine::Create();
        AxisRange{0, 1000000, 10, 500}.ApplyTo(*chart->Axes(axis_X));
        AxisRange{0, 1000000, 10, 400}.ApplyTo(*chart->Axes(axis_Y));
        std::vector<double> xs(n), ys(n);
        std::vector<markup::Point> expected(n);
        for (std::size_t i = 0; i < n; ++i) {
            xs[i] = static_cast<double>(i);
            ys[i] = static_cast<double>(i) * slope;
            expected[i] = {static_cast<double>(details::ValueOffsetPx(*chart->Axes(axis_X), xs[i])),
                           static_cast<double>(400 - details::ValueOffsetPx(*chart->Axes(axis_Y), ys[i]))};
        }
        chart->Series()->Add()->DataPoints()->Extend(xs, ys);
        return std::pair(chart->Xaml()->ChartMarkup(), expected);
    };
    const auto points_of = [](const markup::ElementPtr& tree) -> const std::vector<markup::Point>& {
        return Parts(tree).plot_area->Children().Item(0)->GetPoints("Points").points;
    };
    const markup::Point* longer = nullptr;
    {
        const auto [tree, expected] = drawn(500000, 1);
        ASSERT_EQ(points_of(tree), expected);
        longer = points_of(tree).data();
    }
    EXPECT_GE(details::SpareBytes(), 500000 * sizeof(markup::Point));
    {
        const auto [tree, expected] = drawn(300000, 2);
        EXPECT_EQ(points_of(tree).data(), longer);  // the kept list, taken again
        EXPECT_EQ(points_of(tree), expected);
    }
    // A point that cannot be mapped, with a kept list: the error, and the next series is whole.
    {
        const auto chart = CChartLine::Create();
        std::vector<double> xs(300000, 1.0), ys(300000, 1.0);
        xs.back() = std::numeric_limits<double>::quiet_NaN();
        chart->Series()->Add()->DataPoints()->Extend(xs, ys);
        EXPECT_EQ(ErrorNumber([&] { chart->Xaml()->ChartMarkup(); }), 6);
    }
    const auto [tree, expected] = drawn(270000, 3);
    EXPECT_EQ(points_of(tree), expected);
    details::ReleaseSpares();
}

TEST(LineScaling, AChangedPointIsDrawnWhereItNowIs) {
    const auto chart = CChartLine::Create();
    const auto points = chart->Series()->Add()->DataPoints();
    points->Add(10, 10);
    points->Add(20, 20);
    points->DataPoint(2)->X(70);
    points->DataPoint(1)->Y(90);
    const auto polyline = Parts(chart->Xaml()->ChartMarkup()).plot_area->Children().Item(0);
    EXPECT_EQ(polyline->GetPoints("Points").points, (std::vector<markup::Point>{{10, 10}, {70, 80}}));
}

}  // namespace
}  // namespace plotwick
