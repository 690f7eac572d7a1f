#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include <plotwick/core/checked.hpp>
#include <plotwick/core/runtime_error.hpp>
#include <support/error_number.hpp>

namespace plotwick {
namespace {

using testing_support::ErrorNumber;

TEST(Checked, LastValueThatFitsBesideFirstThatOverflows) {
    EXPECT_EQ(CheckedAdd(INT32_MAX - 1, 1), INT32_MAX);
    EXPECT_EQ(ErrorNumber([] { CheckedAdd(INT32_MAX, 1); }), 6);
    EXPECT_EQ(CheckedSub(INT32_MIN + 1, 1), INT32_MIN);
    EXPECT_EQ(ErrorNumber([] { CheckedSub(INT32_MIN, 1); }), 6);
    EXPECT_EQ(CheckedMul(46340, 46340), 2147395600);
    EXPECT_EQ(ErrorNumber([] { CheckedMul(46341, 46341); }), 6);
    EXPECT_EQ(CheckedNeg(INT32_MAX), INT32_MIN + 1);
    EXPECT_EQ(ErrorNumber([] { CheckedNeg(INT32_MIN); }), 6);
}

TEST(Checked, RoundToInt32HalvesToEven) {
    struct Case {
        double value;
        int32_t rounded;
    };
    const Case cases[] = {{2.5, 2},
                          {3.5, 4},
                          {-2.5, -2},
                          {-3.5, -4},
                          {0.5, 0},
                          {1.5, 2},
                          {37.5, 38},
                          {12.5, 12},
                          {-0.4, 0},
                          {2147483647.4, INT32_MAX},
                          {-2147483648.4, INT32_MIN},
                          {-2147483648.5, INT32_MIN},
                          {2147483646.5, 2147483646},
                          {0.49999999999999994, 0},
                          {-0.0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(RoundToInt32(c.value), c.rounded);
    }
    for (const double bad : {2147483647.5, -2147483648.6, 2147483648.0 * 1048576, 0x1p51, -0x1p51, 1e300, std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(ErrorNumber([&] { RoundToInt32(bad); }), 6);
    }
}

TEST(Checked, ToSingleOverflowsOnlyForFiniteValuesTooLarge) {
    EXPECT_EQ(ToSingle(0.1), 0.1f);
    EXPECT_EQ(ErrorNumber([] { ToSingle(1e39); }), 6);
    EXPECT_TRUE(std::isinf(ToSingle(std::numeric_limits<double>::infinity())));
}

TEST(RuntimeErrorTexts, NumbersCarryTheirFixedTexts) {
    struct Case {
        int32_t number;
        const char* text;
    };
    const Case cases[] = {{5, "Invalid procedure call or argument"},
                          {6, "Overflow"},
                          {9, "Subscript out of range"},
                          {11, "Division by zero"},
                          {91, "Object variable or With block variable not set"}};
    for (const Case& c : cases) {
        const RuntimeError error(c.number);
        EXPECT_EQ(error.Number(), c.number);
        EXPECT_STREQ(error.what(), c.text);
    }
}

}  // namespace
}  // namespace plotwick
