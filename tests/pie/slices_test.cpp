/*
 * Exercises the slice list of a pie: what a new slice receives, how arcs keep their unit, how they
 * add up, and what removing does. Each list comes from a fresh chart, so tests share no state.
 * Failing calls are run through ErrorNumber, which gives 0 when nothing was raised. Two internal
 * helpers, ArcIn and DisplaySlices, are applied to the same objects to show what they read from
 * the list.
 */
#include <plotwick/pie/slices.hpp>

#include <gtest/gtest.h>

#include <plotwick/core/color.hpp>
#include <plotwick/pie/chart_pie.hpp>
#include <plotwick/pie/details/arc_in.hpp>
#include <plotwick/pie/details/display_slices.hpp>

#include <support/error_number.hpp>

#include "pie_test_support.hpp"

namespace plotwick {
namespace {

using testing_support::ErrorNumber;

// The chart is a temporary that ends with this statement. The returned shared_ptr keeps the list
// alive, so these tests use a list that has outlived its chart.
std::shared_ptr<CSlices> NewSlices() {
    return CChartPie::Create()->Slices();
}

TEST(Slices, NewListIsEmptyWithDefaultOutlineAndOtherSettings) {
    const auto slices = NewSlices();
    EXPECT_EQ(slices->Count(), 0);
    EXPECT_EQ(slices->TotalDegrees(), 0);
    EXPECT_EQ(slices->Borders()->WidthPx(), 1);
    EXPECT_EQ(slices->Borders()->Color()->BaseColor(), 0);
    EXPECT_EQ(slices->Borders()->Color()->TransparencyPercent(), 0);
    EXPECT_EQ(slices->OtherSlice()->Caption(), "Other");
    // 65280 is 255 × 256, full green with no red or blue.
    EXPECT_EQ(slices->OtherSlice()->FillColor()->BaseColor(), 65280);
    EXPECT_EQ(slices->OtherSlice()->FillColor()->TransparencyPercent(), 0);
    EXPECT_FALSE(slices->OtherSlice()->Enabled());
    EXPECT_EQ(slices->OtherSlice()->Threshold(), 0);
    EXPECT_EQ(slices->OtherSlice()->ThresholdUnits(), arcunits_Degrees);
    EXPECT_EQ(slices->OtherSlice()->MinimumNonCombinedSlices(), 3);
}

TEST(Slices, AddNumbersCaptionsAndColoursByPosition) {
    const auto slices = NewSlices();
    const auto first = slices->Add();
    EXPECT_EQ(first->AddedID(), 1);
    EXPECT_EQ(first->Caption(), "Slice 1");
    EXPECT_EQ(first->FillColor()->BaseColor(), PaletteColor(1));
    EXPECT_EQ(first->FillColor()->TransparencyPercent(), 0);
    EXPECT_EQ(first->Degrees(), 0);
    EXPECT_EQ(slices->Slice(1), first);
    EXPECT_EQ(first->FillColor(), first->FillColor());  // one colour object for the slice's life
}

// AddedID counts the calls of Add and does not go back after Remove or Clear. Caption and colour
// come from the position at the time of adding and stay with the slice: c keeps "Slice 3" after
// moving to position 2, and d, added at position 3, gets the same caption.
TEST(Slices, CaptionAndColourFollowThePositionAndAddedIDTheCalls) {
    const auto slices = NewSlices();
    const auto a = slices->Add();
    const auto b = slices->Add();
    const auto c = slices->Add();
    slices->Remove(1);
    const auto d = slices->Add();
    EXPECT_EQ(slices->Count(), 3);
    EXPECT_EQ(slices->Slice(1), b);
    EXPECT_EQ(slices->Slice(2), c);
    EXPECT_EQ(slices->Slice(3), d);
    EXPECT_EQ(d->AddedID(), 4);
    EXPECT_EQ(d->Caption(), "Slice 3");
    EXPECT_EQ(d->FillColor()->BaseColor(), PaletteColor(3));
    EXPECT_EQ(c->Caption(), "Slice 3");  // the caption repeats, the AddedID does not

    slices->Clear();
    EXPECT_EQ(slices->Count(), 0);
    // After Clear the positions start again at 1, while the fifth call of Add still gives 5.
    const auto e = slices->Add();
    EXPECT_EQ(slices->Count(), 1);
    EXPECT_EQ(e->Caption(), "Slice 1");
    EXPECT_EQ(e->AddedID(), 5);
    EXPECT_EQ(a->AddedID(), 1);
}

// Each setter replaces both the number and its unit. Reading in the stored unit returns the number
// untouched, and other units are computed from it: 25 percent of 360 is 90 degrees.
TEST(Slices, ArcIsStoredInItsUnitAndConvertedWhenRead) {
    const auto slice = NewSlices()->Add();
    slice->Percent(25);
    EXPECT_EQ(slice->Degrees(), 90);
    EXPECT_EQ(slice->Radians(), 1.5707964f);
    EXPECT_EQ(slice->Percent(), 25);
    slice->Degrees(90);
    EXPECT_EQ(slice->Percent(), 25);
    slice->Radians(1);
    EXPECT_EQ(slice->Degrees(), 57.295776f);
    EXPECT_EQ(slice->Percent(), 15.915493f);
    EXPECT_EQ(slice->Radians(), 1);  // as given, not back from degrees
    slice->Radians(3.14159274f);
    EXPECT_EQ(slice->Degrees(), 180);
}

TEST(Slices, ArcInReadsAnyUnitAndTheStoredValueForUnknownUnits) {
    const auto slice = NewSlices()->Add();
    slice->Percent(8);
    EXPECT_EQ(details::ArcIn(*slice, arcunits_Degrees), 28.8f);
    EXPECT_EQ(details::ArcIn(*slice, arcunits_Percent), 8);
    // A unit outside the enumeration raises no error and returns the stored 8 without conversion.
    EXPECT_EQ(details::ArcIn(*slice, static_cast<ArcUnits>(3)), 8);
    EXPECT_EQ(details::ArcIn(*slice, static_cast<ArcUnits>(-1)), 8);
}

TEST(Slices, TotalDegreesSumsInSinglePrecision) {
    struct Case {
        const char* name;
        std::vector<float> degrees;
        float expected;
    };
    const Case cases[] = {
        {"none", {}, 0},
        {"two halves", {180, 180}, 360},
        {"above a full circle", {200, 200, 200}, 600},
        {"negative arcs count as they are", {100, -30}, 70},
        // 2^24 + 1 is not a single: each addition of 1 rounds back to 2^24.
        {"rounded after each addition", {16777216, 1, 1}, 16777216},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(test::PieOf(c.degrees)->Slices()->TotalDegrees(), c.expected);
    }

    // Arcs in different units are converted before adding: 50 percent counts as 180 degrees, and
    // 180 + 180 = 360.
    const auto slices = NewSlices();
    slices->Add()->Percent(50);
    slices->Add()->Degrees(180);
    EXPECT_EQ(slices->TotalDegrees(), 360);
}

// Valid positions run from 1 to Count. INT32_MIN is included because subtracting 1 from it before
// the range check would overflow.
TEST(Slices, PositionsOutsideTheListRaiseError9AndChangeNothing) {
    const auto slices = NewSlices();
    slices->Add();
    slices->Add();
    for (const int32_t position : {0, -1, 3, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(position);
        EXPECT_EQ(ErrorNumber([&] { slices->Slice(position); }), 9);
        EXPECT_EQ(ErrorNumber([&] { slices->Remove(position); }), 9);
        EXPECT_EQ(slices->Count(), 2);
    }
    // The last position is still valid, while an empty list has no valid position, not even 1.
    EXPECT_EQ(ErrorNumber([&] { slices->Slice(2); }), 0);
    EXPECT_EQ(ErrorNumber([] { NewSlices()->Slice(1); }), 9);
    EXPECT_EQ(ErrorNumber([] { NewSlices()->Remove(1); }), 9);
}

// The caller's shared_ptr keeps the removed slice alive, so it can still be read and changed, but
// those changes no longer reach the list.
TEST(Slices, RemovedSliceStaysUsableButIsNoLongerDrawn) {
    const auto slices = NewSlices();
    const auto kept = slices->Add();
    kept->Degrees(40);
    slices->Add()->Degrees(50);
    slices->Remove(1);
    kept->Degrees(45);
    kept->Caption("kept");
    EXPECT_EQ(kept->Degrees(), 45);
    EXPECT_EQ(kept->Caption(), "kept");
    // Combining is off by default, so the result holds just the one remaining slice of 50 degrees.
    const auto display = details::DisplaySlices(*slices);
    ASSERT_EQ(display.size(), 1u);
    EXPECT_EQ(display[0]->Degrees(), 50);
}

}  // namespace
}  // namespace plotwick
