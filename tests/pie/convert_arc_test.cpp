#include <plotwick/pie/convert_arc.hpp>

#include <cmath>

#include <gtest/gtest.h>

#include <support/error_number.hpp>

#include "pie_test_support.hpp"

namespace plotwick {
namespace {

using testing_support::ErrorNumber;

// π in single precision: 0x40490FDB.
constexpr float kPiSingle = 3.14159274f;

TEST(ConvertArc, ConvertsBetweenTheThreeUnits) {
    struct Case {
        float value;
        ArcUnits from, to;
        float expected;
    };
    const Case cases[] = {
        {90, arcunits_Degrees, arcunits_Radians, 1.5707964f},
        {90, arcunits_Degrees, arcunits_Percent, 25},
        {25, arcunits_Percent, arcunits_Degrees, 90},
        {25, arcunits_Percent, arcunits_Radians, 1.5707964f},
        {1, arcunits_Radians, arcunits_Degrees, 57.295776f},
        // Through the single 57.295776 degrees; straight through doubles it would be 15.915494.
        {1, arcunits_Radians, arcunits_Percent, 15.915493f},
        {kPiSingle, arcunits_Radians, arcunits_Degrees, 180},
        {50, arcunits_Percent, arcunits_Radians, kPiSingle},
        {-90, arcunits_Degrees, arcunits_Percent, -25},
        {120, arcunits_Degrees, arcunits_Percent, 33.333332f},
        // The same unit, and units outside the enumeration, leave the value as it is.
        {123.25f, arcunits_Radians, arcunits_Radians, 123.25f},
        {7, static_cast<ArcUnits>(3), arcunits_Degrees, 7},
        {7, arcunits_Degrees, static_cast<ArcUnits>(-1), 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " from " << c.from << " to " << c.to);
        EXPECT_EQ(ConvertArc(c.value, c.from, c.to), c.expected);
    }
}

TEST(ConvertArc, OverflowOfTheSingleResultRaisesError6) {
    EXPECT_EQ(ErrorNumber([] { ConvertArc(9e37f, arcunits_Percent, arcunits_Degrees); }), 0);
    EXPECT_EQ(ErrorNumber([] { ConvertArc(1e38f, arcunits_Percent, arcunits_Degrees); }), 6);
    EXPECT_EQ(ErrorNumber([] { ConvertArc(1e38f, arcunits_Radians, arcunits_Percent); }), 6);
    // Infinity is no overflow: it stays infinite.
    EXPECT_TRUE(std::isinf(ConvertArc(INFINITY, arcunits_Percent, arcunits_Degrees)));
}

}  // namespace
}  // namespace plotwick
