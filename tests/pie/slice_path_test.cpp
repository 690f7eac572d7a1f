/*
 * Checks slice geometry from single corner points up to complete Path fragments. The first tests
 * cover the building blocks: points on a circle, the split of an arc into segments, and numbers
 * written with five decimals. The next ones fill a SliceFigure by hand and compare the text made
 * from it, and the last ones let PieMarkup derive that text from a chart state by display
 * position. Numbers and text are mostly compared exactly, so a change in precision, rounding or
 * spacing fails a test even where the drawing would look the same.
 */
#include <plotwick/pie/details/slice_path.hpp>

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <plotwick/core/details/construct.hpp>
#include <plotwick/pie/details/pie_chart_state.hpp>
#include <plotwick/pie/details/pie_markup.hpp>

#include <support/error_number.hpp>

#include "pie_test_support.hpp"

namespace plotwick {
namespace {

using testing_support::ErrorNumber;

// The y axis points down, so growing angles turn clockwise: 45 degrees at distance 100 lies right
// of and below the origin. There is no tolerance, so the expected values repeat the
// single-precision π widened to double. At 180 degrees and distance 50 that gives a y of about
// -0.0000044 instead of 0.
TEST(SlicePath, PolarPointTurnsClockwiseFromTheRight) {
    struct Case {
        float degrees;
        int32_t distance;
        float x, y;
    };
    const Case cases[] = {
        {0, 100, 100, 0},
        {45, 100, 70.710678f, 70.710678f},
        {180, 50, -50, static_cast<float>(std::sin(static_cast<double>(3.14159274f)) * 50)},
        // π in single precision is a little above π: a quarter turn lands just left of the axis.
        {90, 100, static_cast<float>(std::cos(static_cast<double>(3.14159274f) / 2) * 100), 100},
        {-90, 10, static_cast<float>(std::cos(static_cast<double>(3.14159274f) / 2) * 10), -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const details::SlicePoint point = details::PolarPoint(c.degrees, c.distance);
        EXPECT_EQ(point.x, c.x);
        EXPECT_EQ(point.y, c.y);
    }
    EXPECT_LT(details::PolarPoint(90, 100).x, 0);
}

// The counts follow from rounding the arc to a whole degree, dividing by 90 without remainder and
// adding one: 89.4 gives 0 + 1 = 1, while 89.5 rounds to 90 and gives 2. Count times degrees
// restores the arc, also for -200, where -2 + 1 = -1 segment of 200 degrees.
TEST(SlicePath, SegmentsSpanLessThanNinetyDegrees) {
    struct Case {
        float arc;
        int32_t count;
        float degrees;
    };
    const Case cases[] = {
        {0, 1, 0},       {44.4f, 1, 44.4f},   {89.4f, 1, 89.4f}, {89.5f, 2, 44.75f},   {90.5f, 2, 45.25f},
        {135, 2, 67.5f}, {179.4f, 2, 89.7f},  {180, 3, 60},      {269.5f, 4, 67.375f}, {360, 5, 72},
        {-45, 1, -45},   {-89.4f, 1, -89.4f}, {-200, -1, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arc);
        const details::SliceSegments segments = details::SegmentsOf(c.arc);
        EXPECT_EQ(segments.count, c.count);
        EXPECT_EQ(segments.degrees, c.degrees);
    }
}

// 0 stands for a call that succeeds. Error 6 comes where the rounded arc does not fit a 32-bit
// integer, and error 11 where the count is 0 and the arc cannot be divided by it.
TEST(SlicePath, SegmentCountFailsWhereTheArcGivesNoCount) {
    EXPECT_EQ(ErrorNumber([] { details::SegmentsOf(2147483520.0f); }), 0);  // the largest single below 2^31
    EXPECT_EQ(ErrorNumber([] { details::SegmentsOf(2147483648.0f); }), 6);
    EXPECT_EQ(ErrorNumber([] { details::SegmentsOf(NAN); }), 6);
    // From -89.5 (rounding to -90) to -179.4 the count comes to 0.
    EXPECT_EQ(ErrorNumber([] { details::SegmentsOf(-89.4f); }), 0);
    // -90 / 90 + 1 is 0. At -179.4 the rounded -179 still divides to -1, so the count stays 0. At
    // -179.5 it rounds to -180, and -2 + 1 = -1 can be divided by again.
    EXPECT_EQ(ErrorNumber([] { details::SegmentsOf(-89.5f); }), 11);
    EXPECT_EQ(ErrorNumber([] { details::SegmentsOf(-179.4f); }), 11);
    EXPECT_EQ(ErrorNumber([] { details::SegmentsOf(-179.5f); }), 0);
}

// A negative value that rounds to zero loses its sign, and -3e9 shows that the whole part may
// exceed the 32-bit range.
TEST(SlicePath, FixedPointHasFiveDecimalsRoundedAwayFromZero) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0.00000"},
        {150, "150.00000"},
        {120.71068f, "120.71068"},
        {49.999996f, "50.00000"},
        {-1.5f, "-1.50000"},
        {-23.25f, "-23.25000"},
        // 1/64 lies exactly between two five-decimal values.
        {0.015625f, "0.01563"},
        {-0.015625f, "-0.01563"},
        {1.046875f, "1.04688"},
        {-0.000004f, "0.00000"},
        {-0.0f, "0.00000"},
        {123456.79f, "123456.78906"},
        {16777216.0f, "16777216.00000"},
        {-3e9f, "-3000000000.00000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The leading character proves that AppendFixed5 adds to the text instead of replacing it.
        std::string text = "<";
        details::AppendFixed5(text, c.value);
        EXPECT_EQ(text, std::string("<") + c.text);
    }
}

// Leaves position and closed at their defaults, which the fragments show as Slice1 and a path
// without the final Z.
details::SliceFigure Figure(float start, float arc, int32_t diameter) {
    details::SliceFigure figure;
    figure.start_degrees = start;
    figure.segments = details::SegmentsOf(arc);
    figure.diameter_px = diameter;
    figure.outline = details::SliceOutline("#FF000000", 1);
    figure.fill_color = "#FF4A7EBB";
    return figure;
}

// The centre is 50,50 and 90 degrees make two segments of 45. The first corner is 50 + 100 = 150,
// the next 50 + 70.71068 = 120.71068. The second segment begins at that same corner rounded to
// whole pixels, 121,121, and ends at 50,150.
TEST(SlicePath, QuarterSliceFragment) {
    details::SliceFigure figure = Figure(0, 90, 100);
    EXPECT_EQ(details::SliceXaml(figure),
              "<Path Name='Slice1' Stroke='#FF000000' StrokeThickness='1px' Fill='#FF4A7EBB' Data='M 50,50 "
              "L 150,50 L 120.71068,120.71068  L 121,121 L 50.00000,150.00000 ' />\r\n");
    figure.closed = true;
    figure.position = 12;
    EXPECT_EQ(details::SliceXaml(figure),
              "<Path Name='Slice12' Stroke='#FF000000' StrokeThickness='1px' Fill='#FF4A7EBB' Data='M 50,50 "
              "L 150,50 L 120.71068,120.71068  L 121,121 L 50.00000,150.00000 Z' />\r\n");
}

TEST(SlicePath, FullSliceWithoutOutline) {
    details::SliceFigure figure = Figure(0, 360, 100);
    // An empty outline drops both stroke attributes but keeps the blank around them, hence the two
    // spaces before Fill.
    figure.outline.clear();
    figure.closed = true;
    // Five segments of 72 degrees; π in single precision shows in the last corners.
    EXPECT_EQ(details::SliceXaml(figure),
              "<Path Name='Slice1'  Fill='#FF4A7EBB' Data='M 50,50"
              " L 150,50 L 80.90170,145.10565 "
              " L 81,145 L -30.90170,108.77852 "
              " L -31,109 L -30.90170,-8.77853 "
              " L -31,-9 L 80.90171,-45.10564 "
              " L 81,-45 L 150.00000,50.00002 Z' />\r\n");
}

TEST(SlicePath, CornersLieAtTheFullDiameterFromTheCentre) {
    // Diameter 101: the centre is at 50, the corners 101 pixels from it.
    details::SliceFigure figure = Figure(0, 30, 101);
    figure.outline = details::SliceOutline("#80FF0000", 3);
    // The end corner is 50 + 101 × cos 30° = 137.46857 across and 50 + 101 × 0.5 = 100.5 down.
    EXPECT_EQ(details::SliceXaml(figure),
              "<Path Name='Slice1' Stroke='#80FF0000' StrokeThickness='3px' Fill='#FF4A7EBB' Data='M 50,50"
              " L 151,50 L 137.46857,100.50000 ' />\r\n");
}

// An arc of 0 still counts as one segment, so the same point appears twice, first in whole pixels
// and then with five decimals.
TEST(SlicePath, EmptySliceRepeatsItsOneCorner) {
    const std::string xaml = details::SliceXaml(Figure(90, 0, 100));
    EXPECT_NE(xaml.find("Data='M 50,50 L 50,150 L 50.00000,150.00000 '"), std::string::npos) << xaml;
}

TEST(SlicePath, SegmentEndsAreSummedInSinglePrecision) {
    // Starting at 1e7 degrees, adding 0.3 rounds to a multiple of 1: the end corner lies where
    // the single sum says, not at 1e7 + 0.3.
    details::SliceFigure figure = Figure(10000000, 0.3f, 100);
    figure.outline.clear();
    const float end = 10000000.0f + 0.3f;
    // Stops the test if the sum was kept in higher precision, since the expected corner would then
    // prove nothing.
    ASSERT_EQ(end, 10000000.0f);
    std::string expected_corner;
    const details::SlicePoint corner = details::PolarPoint(end, 100);
    details::AppendFixed5(expected_corner, static_cast<float>(corner.x + 50.0));
    // Segment starts are written in whole pixels, so a match with five decimals can only be a
    // segment's end.
    EXPECT_NE(details::SliceXaml(figure).find(" L " + expected_corner + ","), std::string::npos);
}

}  // namespace
}  // namespace plotwick

namespace plotwick {
namespace {

// Assembles the state without a chart. The diameter of 100 makes the fragments comparable with
// those of the hand-filled figures.
details::PieChartState StateOf(const std::vector<float>& degrees) {
    details::PieChartState state;
    state.diameter_px = 100;
    state.slices = details::Make<CSlices>();
    state.page = details::Make<CPage>();
    state.title = details::Make<CTitle>();
    state.legend = details::Make<CLegend>();
    for (const float arc : degrees) state.slices->Add()->Degrees(arc);
    return state;
}

TEST(SlicePath, FragmentOfADisplayPosition) {
    const details::PieChartState state = StateOf({90, 180, 90});
    details::PieMarkup markup(state);
    EXPECT_EQ(markup.SliceXaml(1),
              "<Path Name='Slice1'  Fill='#FF4A7EBB' Data='M 50,50 L 150,50 L 120.71068,120.71068  L 121,121 "
              "L 50.00000,150.00000 ' />\r\n");
    // The two slices before it take 90 + 180 degrees, so this one starts at 270, straight up at
    // 50,-50, and passes 315 on its way to 360.
    EXPECT_EQ(markup.SliceXaml(3),
              "<Path Name='Slice3' Stroke='#FF000000' StrokeThickness='1px' Fill='#FF98B954' Data='M 50,50 "
              "L 50,-50 L 120.71069,-20.71067  L 121,-21 L 150.00000,50.00002 Z' />\r\n");
    // Positions count from 1, so with three slices 0 and 4 are the nearest invalid ones.
    for (const int32_t position : {0, -1, 4}) {
        SCOPED_TRACE(position);
        EXPECT_EQ(ErrorNumber([&] { markup.SliceXaml(position); }), 9);
    }
}

TEST(SlicePath, FragmentsAskedForInAnyOrderStartWhereTheArcsBeforeThemEnd) {
    // The start angle is carried from one position to the next; going back must start afresh.
    const details::PieChartState state = StateOf({10, 20.5f, 30.25f, 40, 50});
    std::vector<std::string> in_order;
    {
        details::PieMarkup markup(state);
        for (int32_t k = 1; k <= 5; ++k) in_order.push_back(markup.SliceXaml(k));
    }
    details::PieMarkup markup(state);
    // The order skips ahead, steps back, returns to the first slice and asks for one position
    // twice. Position 4 must start at 10 + 20.5 + 30.25 = 60.75 degrees however it is reached.
    for (const int32_t k : {4, 2, 5, 1, 3, 3}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(markup.SliceXaml(k), in_order[static_cast<size_t>(k - 1)]);
    }
}

}  // namespace
}  // namespace plotwick
