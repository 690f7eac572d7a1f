/*
 * Exercises the chart as a host sees it: the objects it owns, the caption event it relays from its
 * markup generator, Reset, and who keeps whom alive. The generator from Xaml() raises an event for
 * each axis step during ChartMarkup, and the chart passes it on to its own subscribers, who may
 * edit the text. The generator can build without the chart, while the relay works only for the
 * chart's current generator. Weak pointers and counters show when objects die and when relaying
 * stops.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <plotwick/bar/chart_single_bar.hpp>
#include <plotwick/core/enumerations.hpp>

#include "bar_tree.hpp"

namespace plotwick {
namespace {

using bar_test::AxisCaptions;
using bar_test::BarTree;

// Hosts cannot make a generator by default construction or by copying; the tests below get theirs
// from a chart.
static_assert(!std::is_default_constructible_v<CChartSingleBarXaml>);
static_assert(!std::is_copy_constructible_v<CChartSingleBarXaml>);

// The members with the types that hosts compile against.
template <class T>
using Held = std::remove_cvref_t<T>;
static_assert(std::is_same_v<decltype(&CChartSingleBar::Create), std::shared_ptr<CChartSingleBar> (*)()>);
// Held strips const and reference, so these checks fix the pointer type and leave open how the
// accessor returns it.
static_assert(std::is_same_v<Held<decltype(std::declval<const CChartSingleBar&>().Xaml())>,
                             std::shared_ptr<CChartSingleBarXaml>>);
static_assert(std::is_same_v<decltype(std::declval<CChartSingleBar&>().Reset()), void>);
static_assert(std::is_same_v<Held<decltype(std::declval<const CChartSingleBar&>().Page())>, std::shared_ptr<CPage>>);
static_assert(std::is_same_v<Held<decltype(std::declval<const CChartSingleBar&>().Title())>, std::shared_ptr<CTitle>>);
static_assert(std::is_same_v<Held<decltype(std::declval<const CChartSingleBar&>().DataBorders())>,
                             std::shared_ptr<CDataBorders>>);
static_assert(
    std::is_same_v<Held<decltype(std::declval<const CChartSingleBar&>().ValueAxis())>, std::shared_ptr<CAxis>>);
static_assert(
    std::is_same_v<Held<decltype(std::declval<const CChartSingleBar&>().BarAxis())>, std::shared_ptr<CBarAxis>>);
static_assert(std::is_same_v<decltype(std::declval<CChartSingleBarXaml&>().ChartMarkup()), markup::ElementPtr>);
using CaptionHandler = void (*)(me_Axis, int32_t, std::string&);
// The string parameter is a non-const reference, which is what lets a handler replace the caption.
// The chart and its generator accept the same handler type.
static_assert(std::is_same_v<decltype(std::declval<CChartSingleBar&>().BeforeAxisStepCaption().Subscribe(
                                 std::declval<CaptionHandler>())),
                             Subscription>);
static_assert(std::is_same_v<decltype(std::declval<CChartSingleBarXaml&>().BeforeAxisStepCaption().Subscribe(
                                 std::declval<CaptionHandler>())),
                             Subscription>);

// One event as the handler received it. The caption is a copy, so later edits to the live string
// do not alter the record.
struct Raised {
    me_Axis axis;
    int32_t step;
    std::string caption;
    friend bool operator==(const Raised&, const Raised&) = default;
};

TEST(ChartSingleBar, CreatesItsMembersWithTheirDefaults) {
    const auto chart = CChartSingleBar::Create();
    ASSERT_TRUE(chart->Xaml());
    // Repeated calls return the same generator, so a subscription made on it also covers a later
    // build through the accessor.
    EXPECT_EQ(chart->Xaml(), chart->Xaml());
    // ASSERT stops here on a null member, before the lines below dereference it.
    ASSERT_TRUE(chart->Page() && chart->Title() && chart->DataBorders() && chart->ValueAxis() && chart->BarAxis());
    EXPECT_EQ(chart->ValueAxis()->Steps(), 10);
    EXPECT_EQ(chart->ValueAxis()->MaxValue(), 100);
    EXPECT_EQ(chart->BarAxis()->Bars()->Count(), 0);
    EXPECT_EQ(chart->BarAxis()->CaptionFont()->Name(), "Trebuchet MS");
    // Two charts share nothing.
    const auto other = CChartSingleBar::Create();
    EXPECT_NE(other->BarAxis(), chart->BarAxis());
    EXPECT_NE(other->ValueAxis(), chart->ValueAxis());
}

TEST(ChartSingleBar, RelaysTheGeneratorsEventWithTheCaptionByReference) {
    const auto chart = CChartSingleBar::Create();
    std::vector<Raised> raised;
    const auto subscription =
        chart->BeforeAxisStepCaption().Subscribe([&](me_Axis axis, int32_t step, std::string& caption) {
            // Recorded before the edit on the next line, so the entry for step 0 holds "100" and
            // not "top".
            raised.push_back({axis, step, caption});
            if (step == 0) caption = "top";
        });
    // A host may also listen to the generator itself; it sees the text the chart's handlers left.
    std::vector<std::string> seen_by_generator_handler;
    // This handler runs after the chart's relay. For step 0 the text starts as "100", the chart's
    // handler makes it "top", and this one reads "top".
    const auto direct = chart->Xaml()->BeforeAxisStepCaption().Subscribe(
        [&](me_Axis, int32_t, std::string& caption) { seen_by_generator_handler.push_back(caption); });

    BarTree tree(chart->Xaml()->ChartMarkup());
    ASSERT_EQ(raised.size(), 11u);
    // The caption at step i is 100 - 10 × i, so step 0 gives "100" and step 10 gives "0".
    for (int32_t i = 0; i <= 10; ++i) EXPECT_EQ(raised[i], (Raised{axis_Y, i, std::to_string(100 - 10 * i)}));
    EXPECT_EQ(seen_by_generator_handler.front(), "top");
    EXPECT_EQ(seen_by_generator_handler.back(), "0");
    const auto captions = AxisCaptions(*tree.value_axis);
    EXPECT_EQ(captions.front(), "top");
    // An edit touches only its own step: the second caption keeps its computed text.
    EXPECT_EQ(captions[1], "90");
}

TEST(ChartSingleBar, ResetStartsAfreshAndDetachesWhatTheHostHeld) {
    const auto chart = CChartSingleBar::Create();
    // These copies keep the old objects alive, so a new object cannot reuse an old address and the
    // inequality checks after Reset mean something.
    const auto old_xaml = chart->Xaml();
    const auto old_bar_axis = chart->BarAxis();
    const auto old_page = chart->Page();
    // What a host binds by reference is its own copy, not a slot that Reset refills.
    const auto& held_xaml = chart->Xaml();
    const auto& held_bar_axis = chart->BarAxis();
    const auto old_bar = old_bar_axis->Bars()->Add();
    old_bar->Caption("old");
    // Set to differ from the default of 10, so the checks below can tell old settings from reset
    // ones.
    chart->ValueAxis()->Steps(4);
    chart->Title()->Caption("Before");
    int relayed = 0;
    const auto subscription =
        chart->BeforeAxisStepCaption().Subscribe([&](me_Axis, int32_t, std::string&) { ++relayed; });

    chart->Reset();

    EXPECT_NE(chart->Xaml(), old_xaml);
    EXPECT_NE(chart->BarAxis(), old_bar_axis);
    EXPECT_NE(chart->Page(), old_page);
    // Had the accessor returned a reference to the chart's own member, this name would now show
    // the new generator.
    EXPECT_EQ(held_xaml, old_xaml);
    EXPECT_EQ(held_bar_axis, old_bar_axis);
    EXPECT_EQ(chart->BarAxis()->Bars()->Count(), 0);
    EXPECT_EQ(chart->ValueAxis()->Steps(), 10);
    EXPECT_EQ(chart->Title()->Caption(), "New Chart");
    // The old bar axis keeps its bars, which no longer reach the chart.
    EXPECT_EQ(old_bar_axis->Bars()->Count(), 1);
    // Changes made through the detached objects must not reach the chart, and the builds below
    // look for the 7 and for the extra bar.
    old_page->ChartBorderPx(7);
    old_bar_axis->Bars()->Add();

    // The old generator builds from the chart's current settings, but its events are not relayed.
    BarTree from_old(old_xaml->ChartMarkup());
    EXPECT_EQ(relayed, 0);
    EXPECT_EQ(from_old.bars->Children().Count(), 0);
    EXPECT_EQ(from_old.captions->Children().Count(), 0);
    // Eleven rows mean ten steps plus one. The old generator thus reads the reset value; the
    // earlier 4 steps would have given five rows.
    EXPECT_EQ(from_old.value_axis->RowDefinitions().Count(), 11);
    EXPECT_NE(from_old.frame->GetThickness("BorderThickness").Left, 7);

    // The host's subscription to the chart survives Reset and hears the new generator.
    BarTree from_new(chart->Xaml()->ChartMarkup());
    // All 11 events come from this one build, since the old generator's build left the counter at
    // 0.
    EXPECT_EQ(relayed, 11);
    EXPECT_EQ(from_new.bars->Children().Count(), 0);
}

// The generator keeps alive the settings it builds from, but not the chart itself.
TEST(ChartSingleBar, AGeneratorKeptAloneStillBuilds) {
    auto chart = CChartSingleBar::Create();
    chart->BarAxis()->Bars()->Add()->Value(40);
    chart->BarAxis()->Bars()->Bar(1)->Caption("kept");
    const auto xaml = chart->Xaml();
    const std::weak_ptr<CChartSingleBar> weak_chart = chart;
    chart.reset();
    // If the generator owned the chart, the weak pointer would not expire here.
    EXPECT_TRUE(weak_chart.expired());

    BarTree tree(xaml->ChartMarkup());
    EXPECT_EQ(tree.bars->Children().Item(0)->GetNumber("Height"), 42);
    EXPECT_EQ(tree.captions->Children().Item(0)->GetText("Text"), "kept");
}

// Chart and generator are linked through the settings and the relayed event. A cycle of shared
// pointers between them would leave one of these weak pointers unexpired.
TEST(ChartSingleBar, NothingOutlivesTheHostsReferences) {
    std::weak_ptr<CChartSingleBar> weak_chart;
    std::weak_ptr<CChartSingleBarXaml> weak_xaml;
    std::weak_ptr<CBarAxis> weak_bar_axis;
    {
        const auto chart = CChartSingleBar::Create();
        weak_chart = chart;
        weak_xaml = chart->Xaml();
        weak_bar_axis = chart->BarAxis();
        // A build is included, so a reference left behind by building would be caught as well.
        chart->Xaml()->ChartMarkup();
    }
    EXPECT_TRUE(weak_chart.expired());
    EXPECT_TRUE(weak_xaml.expired());
    EXPECT_TRUE(weak_bar_axis.expired());

    // Kept generator first, then let go of it too.
    {
        auto chart = CChartSingleBar::Create();
        auto xaml = chart->Xaml();
        weak_xaml = xaml;
        weak_bar_axis = chart->BarAxis();
        // The other order of release: the chart goes while the generator is still held, then the
        // generator follows.
        chart.reset();
        xaml.reset();
    }
    EXPECT_TRUE(weak_xaml.expired());
    EXPECT_TRUE(weak_bar_axis.expired());
}

// A handler may reset or even release the chart in the middle of a build: the build goes on from
// the chart's new settings, and the old generator's later steps are no longer relayed.
TEST(ChartSingleBar, AHandlerThatResetsTheChartEndsTheRelayOfThatBuild) {
    auto chart = CChartSingleBar::Create();
    std::vector<int32_t> steps;
    const auto subscription = chart->BeforeAxisStepCaption().Subscribe([&](me_Axis, int32_t step, std::string&) {
        steps.push_back(step);
        // Reset runs inside the event, while the old generator is still in the middle of its
        // build.
        if (step == 3) chart->Reset();
    });
    // This copy keeps the old generator alive after Reset has replaced it in the chart.
    const auto xaml = chart->Xaml();
    BarTree tree(xaml->ChartMarkup());
    // Step 3 is the last one heard: its event was already being delivered when the handler called
    // Reset. Steps 4 to 10 are raised by a generator the chart no longer relays.
    EXPECT_EQ(steps, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(AxisCaptions(*tree.value_axis).size(), 11u);

    // A handler that lets go of the last reference to the chart: the generator the host holds
    // finishes the build alone.
    steps.clear();
    auto released = CChartSingleBar::Create();
    // The host's own reference to the generator; without it, releasing the chart would leave no
    // visible owner during the build.
    const auto generator = released->Xaml();
    const std::weak_ptr<CChartSingleBar> weak = released;
    const auto release = released->BeforeAxisStepCaption().Subscribe([&](me_Axis, int32_t step, std::string&) {
        steps.push_back(step);
        // Drops the last strong reference to the chart from inside its own event.
        released.reset();
    });
    BarTree after_release(generator->ChartMarkup());
    EXPECT_TRUE(weak.expired());
    // Only step 0 arrives, because the chart that relayed it is gone before step 1. The tree still
    // gets all 11 captions.
    EXPECT_EQ(steps, (std::vector<int32_t>{0}));
    EXPECT_EQ(AxisCaptions(*after_release.value_axis).size(), 11u);
}

}  // namespace
}  // namespace plotwick
