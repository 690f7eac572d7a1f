#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <line/line_parts.hpp>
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
