#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include <plotwick/core/axis.hpp>
#include <plotwick/core/details/axis_scale.hpp>
#include <plotwick/core/details/construct.hpp>
#include <plotwick/core/runtime_error.hpp>

#include "support/error_number.hpp"

namespace plotwick::details {
namespace {

TEST(AxisScale, StepsAndOffsets) {
    struct Case {
        double min, max;
        int32_t steps, magnitude;
        double step_value;
        int32_t pixels_per_step;
        double value;
        int32_t offset;
    };
    const Case cases[] = {
        {0, 100, 10, 100, 10, 10, 37.5, 38},  {0, 100, 10, 100, 10, 10, 62.5, 62},
        {-50, 50, 10, 200, 10, 20, -50, 0},   {-50, 50, 10, 200, 10, 20, 50, 200},
        {20, 120, 10, 100, 10, 10, 120, 100}, {0, 100, 3, 100, 100.0 / 3, 33, 100, 99},
        {0, 100, 8, 100, 12.5, 12, 100, 96},  {0, 100, 8, 300, 12.5, 38, 12.5, 38},
        {100, 0, 10, 100, -10, 10, 100, 0},   {100, 0, 10, 100, -10, 10, 0, 100},
        {0, 100, 4, 250, 25, 62, 50, 124},    {0, 100, 4, 350, 25, 88, 25, 88},
        {0, 10, 10, 100, 1, 10, 2.25, 22},    {0, 10, 10, 100, 1, 10, 2.75, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " steps " << c.steps << " value " << c.value);
        const auto axis = Make<CAxis>();
        axis->MinValue(c.min);
        axis->MaxValue(c.max);
        axis->Steps(c.steps);
        axis->MagnitudePx(c.magnitude);
        EXPECT_DOUBLE_EQ(StepValue(*axis), c.step_value);
        EXPECT_EQ(PixelsPerStep(*axis), c.pixels_per_step);
        EXPECT_EQ(ValueOffsetPx(*axis, c.value), c.offset);
    }
}

TEST(AxisScale, ZeroStepValueDividesByZero) {
    struct Case {
        double min, max;
        int32_t steps;
        double value;
        int32_t error;
    };
    const Case cases[] = {{0, 100, 0, 5, 11}, {0, 100, 0, 0, 6}, {0, 100, -1, 5, 11},
                          {7, 7, 10, 8, 11},  {7, 7, 10, 7, 6},  {0, 100, 10, 1e12, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.steps << " " << c.value);
        const auto axis = Make<CAxis>();
        axis->MinValue(c.min);
        axis->MaxValue(c.max);
        axis->Steps(c.steps);
        if (c.steps <= 0) {
            EXPECT_EQ(StepValue(*axis), 0);
            EXPECT_EQ(PixelsPerStep(*axis), 0);
        }
        try {
            ValueOffsetPx(*axis, c.value);
            ADD_FAILURE();
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.Number(), c.error);
        }
    }
}

TEST(AxisScale, RangeBeyondTheDoubleRangeOverflows) {
    const double huge = 1e308;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double ranges[][2] = {{-huge, huge}, {huge, -huge}, {0, inf}, {nan, 1}};
    for (const auto& range : ranges) {
        SCOPED_TRACE(testing::Message() << range[0] << ".." << range[1]);
        const auto axis = Make<CAxis>();
        axis->MinValue(range[0]);
        axis->MaxValue(range[1]);
        EXPECT_EQ(testing_support::ErrorNumber([&] { StepValue(*axis); }), 6);
        EXPECT_EQ(testing_support::ErrorNumber([&] { ValueOffsetPx(*axis, 0); }), 6);
    }
}

}  // namespace
}  // namespace plotwick::details
