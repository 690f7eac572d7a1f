/*
 * Checks the object model behind a line chart, its series and their points, without building any
 * markup. Positions count from 1. Most of the tests turn on the tie between a list and the point
 * objects it hands out: while a point is in the list, its object reads and writes the values there
 * and follows them when they move, and once the point is removed or the list is gone, the object
 * keeps the values by itself. Comparing two shared pointers therefore checks that they are the
 * same object, not that their values are equal.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <plotwick/core/color.hpp>
#include <plotwick/line/chart_line.hpp>
#include <plotwick/line/data_points.hpp>
#include <support/error_number.hpp>

namespace plotwick {
namespace {

using testing_support::ErrorNumber;

// A new series takes its caption number and its colour from the count after it is added, not from
// a running number.
TEST(SeriesCollection, NamesAndColoursNewSeriesByTheCountAtTheTime) {
    const auto chart = CChartLine::Create();
    CSeriesCollection& series = *chart->Series();
    const auto first = series.Add();
    const auto second = series.Add();
    const auto third = series.Add();
    EXPECT_EQ(series.Count(), 3);
    const std::shared_ptr<CSeries> added[] = {first, second, third};
    for (int32_t n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const auto& s = added[n - 1];
        EXPECT_EQ(series.Item(n), s);
        EXPECT_EQ(s->Caption(), "Series" + std::to_string(n));
        EXPECT_EQ(s->LineColor()->BaseColor(), PaletteColor(n));
        EXPECT_EQ(s->LineColor()->TransparencyPercent(), 0);
        EXPECT_EQ(s->LinePx(), 3);
        EXPECT_EQ(s->DataPoints()->Count(), 0);
    }

    series.Remove(1);
    EXPECT_EQ(series.Count(), 2);
    EXPECT_EQ(series.Item(1), second);
    EXPECT_EQ(series.Item(2), third);
    const auto again = series.Add();
    // Two series were left, so the new one is number 3 again and has the same caption and colour
    // as third. Captions are not unique.
    EXPECT_EQ(again->Caption(), "Series3");
    EXPECT_EQ(again->LineColor()->BaseColor(), PaletteColor(3));
    EXPECT_NE(again, third);

    // A removed series stays usable.
    first->Caption("kept");
    first->DataPoints()->Add(1, 2);
    EXPECT_EQ(first->DataPoints()->Count(), 1);
}

// The caption number does not wrap around with the colour: the ninth series looks like the first
// but is called Series9.
TEST(SeriesCollection, PaletteColoursRepeatAfterEightSeries) {
    const auto chart = CChartLine::Create();
    for (int i = 0; i < 9; ++i) chart->Series()->Add();
    EXPECT_EQ(chart->Series()->Item(9)->LineColor()->BaseColor(), chart->Series()->Item(1)->LineColor()->BaseColor());
    EXPECT_EQ(chart->Series()->Item(9)->Caption(), "Series9");
}

// Clearing an empty collection is no error. After a clear the numbering starts again at Series1,
// and a series that is still held keeps its points.
TEST(SeriesCollection, ClearEmptiesAndAcceptsAnEmptyCollection) {
    const auto chart = CChartLine::Create();
    CSeriesCollection& series = *chart->Series();
    series.Clear();
    EXPECT_EQ(series.Count(), 0);
    const auto kept = series.Add();
    kept->DataPoints()->Add(1, 1);
    series.Add();
    series.Clear();
    EXPECT_EQ(series.Count(), 0);
    EXPECT_EQ(kept->DataPoints()->Count(), 1);
    EXPECT_EQ(series.Add()->Caption(), "Series1");
}

TEST(Collections, PositionsOutsideOneToCountRaiseError9AndChangeNothing) {
    const auto chart = CChartLine::Create();
    CSeriesCollection& series = *chart->Series();
    series.Add();
    series.Add();
    CDataPoints& points = *series.Item(1)->DataPoints();
    points.Add(1, 2);
    points.Add(3, 4);

    // Both collections hold two items, so 3 is the first position past the end of each. With
    // INT32_MIN, subtracting 1 to get an index would overflow, so the range has to be checked
    // before that.
    for (const int32_t position : {0, 3, -1, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(position);
        EXPECT_EQ(ErrorNumber([&] { series.Item(position); }), 9);
        EXPECT_EQ(ErrorNumber([&] { series.Remove(position); }), 9);
        EXPECT_EQ(ErrorNumber([&] { points.DataPoint(position); }), 9);
        EXPECT_EQ(ErrorNumber([&] { points.Remove(position); }), 9);
    }
    EXPECT_EQ(series.Count(), 2);
    EXPECT_EQ(points.Count(), 2);
    EXPECT_EQ(points.DataPoint(2)->X(), 3);

    // In an empty list even position 1 is outside the range.
    const auto empty = chart->Series()->Item(2)->DataPoints();
    EXPECT_EQ(ErrorNumber([&] { empty->DataPoint(1); }), 9);
    EXPECT_EQ(ErrorNumber([&] { empty->Remove(1); }), 9);
}

TEST(DataPoints, AddReturnsTheLivePointAtItsPosition) {
    const auto chart = CChartLine::Create();
    CDataPoints& points = *chart->Series()->Add()->DataPoints();
    const auto point = points.Add(5, -2.5);
    EXPECT_EQ(points.Count(), 1);
    EXPECT_EQ(point->X(), 5);
    EXPECT_EQ(point->Y(), -2.5);
    EXPECT_EQ(points.DataPoint(1), point);
    EXPECT_EQ(points.DataPoint(1), points.DataPoint(1));
    // A read-only property: reachable through a const list, and still the live point.
    const CDataPoints& read_only = points;
    EXPECT_EQ(read_only.DataPoint(1), point);

    // Both are one object, so a change made through either one shows through the other.
    point->X(7);
    points.DataPoint(1)->Y(8);
    EXPECT_EQ(points.DataPoint(1)->X(), 7);
    EXPECT_EQ(point->Y(), 8);
}

TEST(DataPoints, ExtendAppendsAfterHeldPointsAndRefusesUnevenLengths) {
    const auto chart = CChartLine::Create();
    CDataPoints& points = *chart->Series()->Add()->DataPoints();
    // Held while the list grows, to show that the extension neither replaces this object nor cuts
    // it off from its position.
    const auto first = points.Add(1, 10);
    const std::vector<double> x = {2, 3, 4}, y = {20, 30, 40};
    points.Extend(x, y);
    ASSERT_EQ(points.Count(), 4);
    EXPECT_EQ(points.DataPoint(1), first);
    // The values were chosen to match the positions: the point at n has X n and Y 10 * n.
    for (int32_t n = 2; n <= 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(points.DataPoint(n)->X(), n);
        EXPECT_EQ(points.DataPoint(n)->Y(), n * 10);
    }
    // A point taken after the extension is the live one: changing it changes the list.
    points.DataPoint(3)->Y(33);
    EXPECT_EQ(points.DataPoint(3)->Y(), 33);
    // Two empty lists have equal lengths, so this is accepted and adds nothing.
    points.Extend({}, {});
    EXPECT_EQ(points.Count(), 4);

    const std::vector<double> shorter = {5};
    // Three X values against one Y value raise error 5 before anything is appended, so the count
    // stays at 4.
    EXPECT_EQ(ErrorNumber([&] { points.Extend(x, shorter); }), 5);
    EXPECT_EQ(points.Count(), 4);
}

// A long series is copied in parts on several threads: every value lands at its place after the
// points already there, none left out or doubled where the parts meet, twice in a row.
TEST(DataPoints, ALongExtendKeepsEveryValueInOrder) {
    const auto chart = CChartLine::Create();
    CDataPoints& points = *chart->Series()->Add()->DataPoints();
    points.Add(-1, -2);
    std::vector<double> x, y;
    // X is never negative and Y always is, so swapped coordinates cannot pass unnoticed. Halves
    // and quarters of this size are exact in a double, which allows the plain == below.
    for (int i = 0; i < 300007; ++i) x.push_back(i * 0.5), y.push_back(-i - 0.25);
    points.Extend(x, y);
    // The arguments trade places, so the points of the second call differ from those of the first
    // and a block copied twice would show.
    points.Extend(y, x);
    ASSERT_EQ(points.Count(), 1 + 2 * 300007);
    // This view counts from 0: the single point is at 0, the first call fills 1 to 300007 and the
    // second starts at 300008.
    const auto values = details::DataPointsAccess::Values(points);
    EXPECT_EQ(values[0].X, -1);
    // One flag for all the values, so that a failure is reported once and not for hundreds of
    // thousands of points.
    bool in_place = true;
    for (std::size_t i = 0; i < x.size(); ++i) {
        in_place = in_place && values[1 + i].X == x[i] && values[1 + i].Y == y[i];
        in_place = in_place && values[1 + x.size() + i].X == y[i] && values[1 + x.size() + i].Y == x[i];
    }
    EXPECT_TRUE(in_place);
}

TEST(DataPoints, PointsFollowTheirPositionWhenEarlierPointsAreRemoved) {
    const auto chart = CChartLine::Create();
    CDataPoints& points = *chart->Series()->Add()->DataPoints();
    for (int i = 1; i <= 6; ++i) points.Add(i, 10 * i);
    // Held out of order, with gaps, so that the objects are made in no particular order.
    const auto fifth = points.DataPoint(5);
    const auto second = points.DataPoint(2);
    const auto third = points.DataPoint(3);
    const auto sixth = points.DataPoint(6);

    // The points at 4, 5 and 6 move down to 3, 4 and 5, and the objects held for them must move
    // along, while the one at position 2 stays where it is.
    points.Remove(3);
    EXPECT_EQ(points.Count(), 5);
    EXPECT_EQ(points.DataPoint(2), second);
    EXPECT_EQ(points.DataPoint(4), fifth);
    EXPECT_EQ(points.DataPoint(5), sixth);
    EXPECT_EQ(fifth->X(), 5);
    EXPECT_EQ(sixth->Y(), 60);
    const double expected_x[] = {1, 2, 4, 5, 6};
    for (int32_t i = 1; i <= 5; ++i) EXPECT_EQ(points.DataPoint(i)->X(), expected_x[i - 1]) << i;

    // The removed point keeps its values and no longer touches the list.
    EXPECT_EQ(third->X(), 3);
    EXPECT_EQ(third->Y(), 30);
    // Position 3 now belongs to the point with X 4, which a write through the removed point must
    // not reach.
    third->X(99);
    EXPECT_EQ(third->X(), 99);
    EXPECT_EQ(points.DataPoint(3)->X(), 4);
    EXPECT_NE(points.DataPoint(3), third);

    // A change through a point that moved lands on its own values.
    fifth->Y(-1);
    EXPECT_EQ(points.DataPoint(4)->Y(), -1);
    EXPECT_EQ(points.DataPoint(5)->Y(), 60);
}

// On a clear, the held points take their values with them. The write to second comes before a new
// point is added and must still be there afterwards, untouched by the values 6 and 7.
TEST(DataPoints, ClearLeavesHeldPointsWithTheirValues) {
    const auto chart = CChartLine::Create();
    CDataPoints& points = *chart->Series()->Add()->DataPoints();
    points.Clear();
    EXPECT_EQ(points.Count(), 0);
    const auto first = points.Add(1, 2);
    const auto second = points.Add(3, 4);
    points.Clear();
    EXPECT_EQ(points.Count(), 0);
    EXPECT_EQ(first->X(), 1);
    EXPECT_EQ(second->Y(), 4);
    second->Y(5);
    const auto fresh = points.Add(6, 7);
    EXPECT_EQ(points.DataPoint(1), fresh);
    EXPECT_EQ(second->Y(), 5);
}

// One point is held from Add and the other from DataPoint. Both must stay readable after the chart
// is destroyed at the end of the block, and the second is also written to.
TEST(DataPoints, PointsOutliveTheirSeriesAndChart) {
    std::shared_ptr<CDataPoint> point;
    std::shared_ptr<CDataPoint> added;
    {
        const auto chart = CChartLine::Create();
        CDataPoints& points = *chart->Series()->Add()->DataPoints();
        added = points.Add(1, 2);
        points.Add(3, 4);
        point = points.DataPoint(2);
    }
    EXPECT_EQ(added->X(), 1);
    EXPECT_EQ(point->X(), 3);
    point->Y(9);
    EXPECT_EQ(point->Y(), 9);
}

TEST(DataPoints, APointDroppedAndTakenAgainShowsTheSameValues) {
    const auto chart = CChartLine::Create();
    CDataPoints& points = *chart->Series()->Add()->DataPoints();
    // Since no object is left to remember the 10, the value has to be stored in the list itself.
    points.Add(1, 2)->X(10);  // the returned object is dropped at once
    points.Add(3, 4);
    points.DataPoint(1)->Y(20);
    points.Remove(1);
    // The second point has moved up to position 1 and must show its own 3, not the 10 written to
    // the point that was there before.
    EXPECT_EQ(points.DataPoint(1)->X(), 3);
    points.Add(5, 6);
    const auto last = points.DataPoint(2);
    EXPECT_EQ(last->X(), 5);
    EXPECT_EQ(last->Y(), 6);
}

// Many points held, released, removed and taken again in a mixed order, against a plain list of
// the values: every held point must keep showing the values of its own position.
TEST(DataPoints, HeldPointsStayTrueThroughAMixOfAddsRemovalsAndReleases) {
    const auto chart = CChartLine::Create();
    CDataPoints& points = *chart->Series()->Add()->DataPoints();
    std::vector<double> expected;  // the X values in list order; each X is used once
    std::vector<std::shared_ptr<CDataPoint>> held;
    // A fixed seed makes every run take the same steps, so a failure can be repeated.
    uint32_t state = 7;
    const auto next = [&state](uint32_t below) {
        // Unsigned arithmetic wraps around at 32 bits by definition. The shift drops the low bits,
        // which repeat after short periods in a generator of this kind.
        state = state * 1103515245u + 12345u;
        return (state >> 8) % below;
    };
    double next_x = 0;
    for (int round = 0; round < 3000; ++round) {
        // Of the ten values, 0 to 3 add a point, 4 and 5 remove one, 6 and 7 take hold of one, and
        // 8 and 9 let one go. An empty list forces an add, so next is not called with 0 in the
        // branches that pick a position.
        const uint32_t action = next(10);
        if (action < 4 || expected.empty()) {
            // Y is the negative of X, so a point whose two values come from different places gives
            // itself away.
            auto point = points.Add(next_x, -next_x);
            expected.push_back(next_x++);
            // Only some of the added points are held, so the list has points with an object and
            // points without one at the same time.
            if (action % 2 == 0) held.push_back(std::move(point));
        } else if (action < 6) {
            const auto position = static_cast<int32_t>(next(static_cast<uint32_t>(expected.size())) + 1);
            points.Remove(position);
            expected.erase(expected.begin() + (position - 1));
        } else if (action < 8) {
            const auto position = static_cast<int32_t>(next(static_cast<uint32_t>(expected.size())) + 1);
            // The same point can be held more than once, so dropping one pointer below does not
            // always release its object.
            held.push_back(points.DataPoint(position));
        } else if (!held.empty()) {
            held.erase(held.begin() + next(static_cast<uint32_t>(held.size())));
        }
    }
    ASSERT_EQ(points.Count(), static_cast<int32_t>(expected.size()));
    for (int32_t position = 1; position <= points.Count(); ++position) {
        const auto point = points.DataPoint(position);
        ASSERT_EQ(point->X(), expected[static_cast<std::size_t>(position - 1)]) << position;
        ASSERT_EQ(point->Y(), -point->X()) << position;
        // While point is held, asking for its position again must give the same object and not a
        // second one.
        EXPECT_EQ(points.DataPoint(position), point);
    }
    // A held point that is still in the list is the object its position gives.
    for (const auto& point : held) {
        // Each X is used once, so the search finds either this very point or nothing, when it has
        // been removed. A removed point must still show its own pair of values.
        const auto found = std::find(expected.begin(), expected.end(), point->X());
        EXPECT_EQ(point->Y(), -point->X());
        if (found != expected.end()) {
            EXPECT_EQ(points.DataPoint(static_cast<int32_t>(found - expected.begin()) + 1), point);
        }
    }
}

}  // namespace
}  // namespace plotwick
