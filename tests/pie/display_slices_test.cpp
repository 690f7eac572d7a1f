/*
 * Tests which slices a pie shows and which it merges into one combined slice. Most tests set
 * threshold, units and minimum on the Other settings, call DisplaySlices and compare the list as
 * text made by Describe. The split into shown and combined slices is kept between calls, so some
 * tests call twice with a change in between to see whether the old split is still used. The last
 * test compares random lists with a plain, slow version of the same rules.
 */
#include <plotwick/pie/details/display_slices.hpp>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <plotwick/pie/chart_pie.hpp>
#include <plotwick/pie/details/arc_in.hpp>

#include <support/error_number.hpp>

#include "pie_test_support.hpp"

namespace plotwick {
namespace {

using test::PieOf;
using testing_support::ErrorNumber;

// "Slice 2, Slice 4, Other 13": the captions of the display list with the arcs of its entries.
std::string Describe(const std::vector<std::shared_ptr<CSlice>>& display) {
    std::string text;
    for (const auto& slice : display) {
        if (!text.empty()) text += ", ";
        // A stream prints six significant digits, so the small error of a converted arc stays
        // hidden: 8 percent reads as 28.8.
        std::ostringstream arc;
        arc << slice->Degrees();
        text += slice->Caption() + " " + arc.str();
    }
    return text;
}

// Makes a new pie for each call, so no split kept from earlier can influence the result.
std::string DisplayOf(const std::vector<float>& degrees, float threshold, int32_t minimum,
                      ArcUnits units = arcunits_Degrees) {
    const auto pie = PieOf(degrees);
    CSliceOther& other = *pie->Slices()->OtherSlice();
    other.Enabled(true);
    other.SetThreshold(threshold, units);
    other.MinimumNonCombinedSlices(minimum);
    return Describe(details::DisplaySlices(*pie->Slices()));
}

// Slices at or below the threshold are combined; then the largest go back, one by one, until the
// minimum is shown. With {5, 200, 8, 100, 47} and minimum 4, three slices are above 10, so the 8
// returns to its place between 200 and 100 and Other keeps 5. If the small slices run out first,
// no combined slice is left, as with {1, 2}.
TEST(DisplaySlices, CombinesSmallSlicesAndTakesBackTheLargestDownToTheMinimum) {
    struct Case {
        const char* name;
        std::vector<float> degrees;
        float threshold;
        int32_t minimum;
        const char* expected;
    };
    const std::vector<float> five = {5, 200, 8, 100, 47};
    const Case cases[] = {
        {"minimum 3", five, 10, 3, "Slice 2 200, Slice 4 100, Slice 5 47, Other 13"},
        {"minimum 4 takes back the 8 between slices 2 and 4", five, 10, 4,
         "Slice 2 200, Slice 3 8, Slice 4 100, Slice 5 47, Other 5"},
        {"minimum 5 takes back both, the first in front", five, 10, 5,
         "Slice 1 5, Slice 2 200, Slice 3 8, Slice 4 100, Slice 5 47"},
        {"the slice taken back goes after the earlier added ones",
         {100, 200, 5, 8},
         10,
         3,
         "Slice 1 100, Slice 2 200, Slice 4 8, Other 5"},
        {"all small: the three largest in list order",
         {1, 4, 2, 5, 3},
         10,
         3,
         "Slice 2 4, Slice 4 5, Slice 5 3, Other 3"},
        {"two small slices are both shown", {1, 2}, 10, 3, "Slice 1 1, Slice 2 2"},
        {"at the threshold is combined", {10, 100, 100, 100}, 10, 3, "Slice 2 100, Slice 3 100, Slice 4 100, Other 10"},
        {"nothing small: no combined slice", {50, 60}, 10, 3, "Slice 1 50, Slice 2 60"},
        {"equal arcs: the earliest is taken back first", {6, 6, 6, 100}, 10, 2, "Slice 1 6, Slice 4 100, Other 12"},
        {"a negative minimum takes nothing back", {5, 100}, 10, -4, "Slice 2 100, Other 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DisplayOf(c.degrees, c.threshold, c.minimum), c.expected);
    }
}

TEST(DisplaySlices, ThresholdIsComparedInItsOwnUnits) {
    // 5 percent of a full circle is 18 degrees.
    EXPECT_EQ(DisplayOf({18, 19, 100, 100, 100}, 5, 3, arcunits_Percent),
              "Slice 2 19, Slice 3 100, Slice 4 100, Slice 5 100, Other 18");

    // Units outside the enumeration compare each arc in the unit it was given in.
    const auto pie = CChartPie::Create();
    pie->Slices()->Add()->Percent(8);  // 28.8 degrees
    pie->Slices()->Add()->Degrees(20);
    CSliceOther& other = *pie->Slices()->OtherSlice();
    other.Enabled(true);
    // A minimum of 1 is met by the one slice left on display, so nothing is taken back and the
    // result shows the comparison alone: 8 percent is below 10 although it is 28.8 degrees.
    other.MinimumNonCombinedSlices(1);
    other.SetThreshold(10, static_cast<ArcUnits>(7));
    EXPECT_EQ(Describe(details::DisplaySlices(*pie->Slices())), "Slice 2 20, Other 28.8");
    other.SetThreshold(10, arcunits_Degrees);
    EXPECT_EQ(Describe(details::DisplaySlices(*pie->Slices())), "Slice 1 28.8, Slice 2 20");
}

// A threshold alone combines nothing while Enabled has not been set. The list then holds the very
// objects of the pie, not copies.
TEST(DisplaySlices, WithoutCombiningIsTheListInOrder) {
    const auto pie = PieOf({5, 200, 8});
    pie->Slices()->OtherSlice()->SetThreshold(10, arcunits_Degrees);
    const auto display = details::DisplaySlices(*pie->Slices());
    ASSERT_EQ(display.size(), 3u);
    for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(display[static_cast<size_t>(i - 1)], pie->Slices()->Slice(i));
}

TEST(DisplaySlices, CombinedSliceIsNewEachTimeWithTheOtherSettings) {
    const auto pie = PieOf({5, 200, 8, 100, 47});
    CSliceOther& other = *pie->Slices()->OtherSlice();
    other.Enabled(true);
    other.SetThreshold(10, arcunits_Degrees);
    other.Caption("Rest");
    other.FillColor()->BaseColor(0x123456);
    other.FillColor()->TransparencyPercent(40);

    const auto first = details::DisplaySlices(*pie->Slices()).back();
    // The combined slice belongs to no place in the list, and its AddedID of 0 shows that.
    EXPECT_EQ(first->AddedID(), 0);
    EXPECT_EQ(first->Caption(), "Rest");
    EXPECT_EQ(first->Degrees(), 13);
    EXPECT_EQ(first->FillColor()->BaseColor(), 0x123456);
    EXPECT_EQ(first->FillColor()->TransparencyPercent(), 40);
    // The values are equal but the colour object is separate, so changing the returned slice does
    // not reach the settings.
    EXPECT_NE(first->FillColor(), other.FillColor());

    // Caption and colour are read at every call, with no new split needed.
    other.Caption("Others");
    const auto second = details::DisplaySlices(*pie->Slices()).back();
    // The first slice is still held here, so the second cannot have been put at the same address
    // by chance.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->Caption(), "Others");
}

TEST(DisplaySlices, SplitIsKeptUntilTheListOrTheSettingsChange) {
    const auto pie = PieOf({5, 200, 8, 100, 47});
    CSlices& slices = *pie->Slices();
    CSliceOther& other = *slices.OtherSlice();
    other.Enabled(true);
    other.SetThreshold(10, arcunits_Degrees);
    ASSERT_EQ(Describe(details::DisplaySlices(slices)), "Slice 2 200, Slice 4 100, Slice 5 47, Other 13");

    // A shown slice made small stays shown; a combined slice's new arc counts at once.
    slices.Slice(5)->Degrees(2);
    slices.Slice(1)->Degrees(6);
    EXPECT_EQ(Describe(details::DisplaySlices(slices)), "Slice 2 200, Slice 4 100, Slice 5 2, Other 14");

    // An action that must make the list split again. Three of them set a value that is already in
    // force, since the call itself counts and not a difference in the value.
    struct Change {
        const char* name;
        void (*apply)(CSlices&);
    };
    const Change changes[] = {
        {"Add", [](CSlices& s) { s.Add()->Degrees(100); }},
        {"Remove", [](CSlices& s) { s.Remove(1); }},
        {"Enabled", [](CSlices& s) { s.OtherSlice()->Enabled(true); }},
        {"SetThreshold", [](CSlices& s) { s.OtherSlice()->SetThreshold(10, arcunits_Degrees); }},
        {"MinimumNonCombinedSlices", [](CSlices& s) { s.OtherSlice()->MinimumNonCombinedSlices(3); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const auto changed = PieOf({5, 200, 8, 100, 47});
        CSlices& list = *changed->Slices();
        list.OtherSlice()->Enabled(true);
        list.OtherSlice()->SetThreshold(10, arcunits_Degrees);
        // This call makes the split that the change has to discard; without it there would be
        // nothing to keep and the check would prove nothing.
        details::DisplaySlices(list);
        list.Slice(5)->Degrees(2);
        change.apply(list);
        const std::string display = Describe(details::DisplaySlices(list));
        // In the old split slice 5 would still be shown with 2 degrees and Other after it, hence
        // the comma. In a new one it is small enough to be combined after each of the changes.
        EXPECT_EQ(display.find("Slice 5 2,"), std::string::npos) << display;
    }

    // Remove with a bad position fails but still makes the list split again.
    slices.Slice(4)->Degrees(1);
    // The new split starts from 6, 200, 8, 1 and 2. Just 200 is above the threshold, so 8 and 6
    // are taken back to reach three, and 1 + 2 remain for Other.
    EXPECT_EQ(ErrorNumber([&] { slices.Remove(0); }), 9);
    EXPECT_EQ(Describe(details::DisplaySlices(slices)), "Slice 1 6, Slice 2 200, Slice 3 8, Other 3");
}

TEST(DisplaySlices, SplitThatFailsIsMadeAgainNextTime) {
    // Regression: a split left half made by a failed conversion must not be kept as valid.
    const auto pie = PieOf({100, 100, 100, 5});
    CSlices& slices = *pie->Slices();
    slices.OtherSlice()->Enabled(true);
    slices.OtherSlice()->SetThreshold(10, arcunits_Degrees);
    // 1e38 percent is 3.6e38 degrees, above the largest single of about 3.4e38. It is the second
    // slice, so the failure comes after the first one has been dealt with.
    slices.Slice(2)->Percent(1e38f);  // beyond the single range in degrees
    EXPECT_EQ(ErrorNumber([&] { details::DisplaySlices(slices); }), 6);
    // Setting an arc does not discard a split by itself, so the right result below means that the
    // failed one was not kept.
    slices.Slice(2)->Degrees(2);
    EXPECT_EQ(Describe(details::DisplaySlices(slices)), "Slice 1 100, Slice 3 100, Slice 4 5, Other 2");
}

// The split and take-back exactly as described, one slice at a time, to check the library's
// sorting and merging against.
struct Reference {
    std::vector<std::shared_ptr<CSlice>> shown;
    bool has_combined = false;
    float combined_degrees = 0;
};

// Follows the rules one slice at a time without keeping anything between calls, so its result
// depends on the present list and settings alone.
Reference ReferenceDisplay(CSlices& slices) {
    const CSliceOther& other = *slices.OtherSlice();
    Reference reference;
    std::vector<std::shared_ptr<CSlice>>& shown = reference.shown;
    std::vector<std::shared_ptr<CSlice>> combined;
    for (int32_t i = 1; i <= slices.Count(); ++i) {
        const auto slice = slices.Slice(i);
        (details::ArcIn(*slice, other.ThresholdUnits()) <= other.Threshold() ? combined : shown).push_back(slice);
    }
    // The size is made signed for the comparison. Against an unsigned size a minimum of -1 would
    // turn into a huge number and all the slices would be taken back.
    while (static_cast<int64_t>(shown.size()) < other.MinimumNonCombinedSlices() && !combined.empty()) {
        // The strict comparison below keeps the earliest of equal arcs, which is the order the
        // library has to follow.
        size_t best = 0;
        for (size_t i = 1; i < combined.size(); ++i)
            if (combined[i]->Degrees() > combined[best]->Degrees()) best = i;
        const auto slice = combined[best];
        // The slice goes before the first entry with a greater AddedID, found by a scan from the
        // front. Renumbered slices may leave the list unsorted, and a binary search could then end
        // elsewhere.
        auto before = shown.begin();
        while (before != shown.end() && (*before)->AddedID() <= slice->AddedID()) ++before;
        shown.insert(before, slice);
        combined.erase(combined.begin() + static_cast<std::ptrdiff_t>(best));
    }
    // An empty rest means no combined slice, which is not the same as a combined slice of 0
    // degrees; both occur in the random lists.
    reference.has_combined = !combined.empty();
    for (const auto& slice : combined)
        reference.combined_degrees =
            static_cast<float>(static_cast<double>(reference.combined_degrees) + slice->Degrees());
    return reference;
}

TEST(DisplaySlices, MatchesTakingBackOneAtATime) {
    // A fixed seed repeats the same rounds with a given standard library, so a failure can be
    // found again by its round number.
    std::mt19937 random(20240611);
    // The ranges include the edges: empty lists, arcs of 0 and arcs equal to the threshold of 6, a
    // negative minimum, and minimums above the longest list of 30, where all slices are taken
    // back.
    std::uniform_int_distribution<int> arc(0, 12), size(0, 30), minimum(-1, 32), id(0, 6);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const auto pie = CChartPie::Create();
        CSlices& slices = *pie->Slices();
        const int count = size(random);
        // Few distinct arcs, so that equal arcs are common.
        for (int i = 0; i < count; ++i) slices.Add()->Degrees(static_cast<float>(arc(random)));
        // Every third round the host has renumbered some slices, out of order and with repeats.
        if (round % 3 == 0)
            for (int i = 1; i <= count; i += 2) slices.Slice(i)->AddedID(id(random));
        slices.OtherSlice()->Enabled(true);
        slices.OtherSlice()->SetThreshold(6, arcunits_Degrees);
        slices.OtherSlice()->MinimumNonCombinedSlices(minimum(random));

        const Reference expected = ReferenceDisplay(slices);
        const auto actual = details::DisplaySlices(slices);
        // The sizes must agree before the loop below may index the actual list, so this check ends
        // the test when it fails.
        ASSERT_EQ(actual.size(), expected.shown.size() + (expected.has_combined ? 1 : 0));
        // Compares the objects themselves, so that a swap of two slices with equal arcs is
        // noticed.
        for (size_t i = 0; i < expected.shown.size(); ++i) EXPECT_EQ(actual[i], expected.shown[i]) << "at " << i;
        if (expected.has_combined) {
            EXPECT_EQ(actual.back()->Caption(), "Other");
            // Equality is exact, so the library must add the arcs with the same result as rounding
            // to single after each one.
            EXPECT_EQ(actual.back()->Degrees(), expected.combined_degrees);
        }
    }
}

}  // namespace
}  // namespace plotwick
