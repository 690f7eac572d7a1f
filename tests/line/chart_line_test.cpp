/*
 * Drives a line chart through its public members and checks which objects it hands out, which axis
 * indices it takes, and what Reset and destruction do to objects that a host still holds. Settings
 * go in through the chart's members, Xaml()->ChartMarkup() builds an element tree from them, and
 * Parts splits that tree into the pieces compared here. The build raises one caption event for
 * each axis step; it reaches handlers on the generator, and the chart relays it to its own
 * handlers as long as that generator is its current one. Weak pointers show whether a chart,
 * generator or collection has really gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <line/line_parts.hpp>
#include <plotwick/line/chart_line.hpp>
#include <plotwick/markup/xaml_writer.hpp>
#include <support/error_number.hpp>

namespace plotwick {
namespace {

using line_testing::CaptionRecorder;
using line_testing::Parts;
using testing_support::ErrorNumber;

TEST(ChartLine, ANewChartHoldsDefaultMembers) {
    const auto chart = CChartLine::Create();
    EXPECT_EQ(chart->Series()->Count(), 0);
    for (const me_Axis axis : {axis_X, axis_Y}) {
        SCOPED_TRACE(axis);
        const CAxis& a = *chart->Axes(axis);
        EXPECT_EQ(a.MinValue(), 0);
        EXPECT_EQ(a.MaxValue(), 100);
        EXPECT_EQ(a.Steps(), 10);
        EXPECT_EQ(a.MagnitudePx(), 100);
        EXPECT_EQ(a.DisplayFormat(), "0");
        EXPECT_EQ(a.GridLinePx(), 0);
    }
    EXPECT_TRUE(chart->DataBorders()->DataBorder(border_Bottom)->Visible());
    EXPECT_TRUE(chart->DataBorders()->DataBorder(border_Left)->Visible());
    EXPECT_FALSE(chart->DataBorders()->DataBorder(border_Top)->Visible());
    EXPECT_EQ(chart->Title()->Caption(), "New Chart");
    EXPECT_NE(chart->Xaml(), nullptr);
}

TEST(ChartLine, AxesTakesOnlyZeroAndOne) {
    const auto chart = CChartLine::Create();
    const auto x = chart->Axes(axis_X);
    const auto y = chart->Axes(1);
    EXPECT_NE(x, y);
    EXPECT_EQ(chart->Axes(0), x);
    EXPECT_EQ(chart->Axes(axis_Y), y);
    // Compares the color objects, not their values: the axes must not share one, or recoloring the
    // X ticks would recolor the Y ticks too.
    EXPECT_NE(x->TickColor(), y->TickColor());
    // The values just outside 0 to 1 on both sides, and both ends of the integer range.
    for (const int32_t wrong : {2, -1, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(wrong);
        EXPECT_EQ(ErrorNumber([&] { chart->Axes(wrong); }), 9);
        // A cast can carry a number that no enumerator has, so the enum form must be refused with
        // the same error as the integer form.
        EXPECT_EQ(ErrorNumber([&] { chart->Axes(static_cast<me_Axis>(wrong)); }), 9);
    }
    EXPECT_EQ(chart->Axes(axis_X), x);
}

TEST(ChartLine, ResetBringsNewDefaultMembersAndLeavesOldOnesOutside) {
    const auto chart = CChartLine::Create();
    const auto old_page = chart->Page();
    const auto old_series = chart->Series();
    const auto old_axis = chart->Axes(axis_X);
    const auto old_xaml = chart->Xaml();
    // Holding the series here lets it outlive its removal from the collection, so its one point
    // can still be counted after the Reset.
    const auto kept = old_series->Add();
    kept->DataPoints()->Add(1, 2);
    old_axis->Steps(4);
    chart->Title()->Caption("changed");

    chart->Reset();
    EXPECT_NE(chart->Page(), old_page);
    EXPECT_NE(chart->Series(), old_series);
    EXPECT_NE(chart->Axes(axis_X), old_axis);
    EXPECT_NE(chart->Xaml(), old_xaml);
    EXPECT_EQ(chart->Series()->Count(), 0);
    EXPECT_EQ(chart->Axes(axis_X)->Steps(), 10);
    EXPECT_EQ(chart->Title()->Caption(), "New Chart");
    // The old collection was emptied; its series stays usable.
    EXPECT_EQ(old_series->Count(), 0);
    EXPECT_EQ(kept->DataPoints()->Count(), 1);

    // Writes to the detached page and axis must not reach the new members: the build below shows a
    // border of 1, not 7, and a plot width of 100, not 300.
    old_page->ChartBorderPx(7);
    old_axis->MagnitudePx(300);
    const auto parts = Parts(chart->Xaml()->ChartMarkup());
    EXPECT_EQ(parts.frame->GetThickness("BorderThickness").Left, 1);
    EXPECT_EQ(parts.plot_area->GetNumber("Width"), 100);
}

// A host that binds what a property returned to a reference keeps the object it was given: a
// Reset must not turn it into the new member, and the chart's own subscribers stay subscribed.
TEST(ChartLine, WhatAHostHoldsBeforeResetStaysTheOldObject) {
    const auto chart = CChartLine::Create();
    // If a property returned a reference to the chart's own pointer, these names would follow the
    // Reset, and each EXPECT_NE below would compare a member with itself.
    const auto& xaml = chart->Xaml();
    const auto& page = chart->Page();
    const auto& title = chart->Title();
    const auto& legend = chart->Legend();
    const auto& borders = chart->DataBorders();
    const auto& series = chart->Series();
    const auto& x_axis = chart->Axes(axis_X);
    const auto& y_axis = chart->Axes(1);
    // Subscribed before the Reset and never again, so the 22 events at the end show that the
    // subscription outlived it.
    CaptionRecorder from_chart(*chart);

    chart->Reset();
    EXPECT_NE(xaml, chart->Xaml());
    EXPECT_NE(page, chart->Page());
    EXPECT_NE(title, chart->Title());
    EXPECT_NE(legend, chart->Legend());
    EXPECT_NE(borders, chart->DataBorders());
    EXPECT_NE(series, chart->Series());
    EXPECT_NE(x_axis, chart->Axes(axis_X));
    EXPECT_NE(y_axis, chart->Axes(axis_Y));

    page->ChartBorderPx(7);
    // The old generator still builds, but its events must not arrive at the chart's handlers.
    xaml->ChartMarkup();
    EXPECT_TRUE(from_chart.events.empty());
    const auto parts = Parts(chart->Xaml()->ChartMarkup());
    EXPECT_EQ(parts.frame->GetThickness("BorderThickness").Left, 1);
    EXPECT_EQ(from_chart.events.size(), 22u);
}

TEST(ChartLine, AHandlersCaptionIsTheCaptionPlaced) {
    const auto chart = CChartLine::Create();
    // The caption comes in already formatted and by reference, so what the handler assigns is what
    // the tree shows. Y counts its steps down from the maximum: step 0 arrives as "100" and
    // becomes "y0=100", step 10 arrives as "0" and becomes "y10=0".
    const Subscription subscription =
        chart->BeforeAxisStepCaption().Subscribe([](me_Axis axis, int32_t step, std::string& caption) {
            std::string text(axis == axis_X ? "x" : "y");
            text += std::to_string(step);
            text += '=';
            text += caption;
            caption = text;
        });
    const auto parts = Parts(chart->Xaml()->ChartMarkup());
    EXPECT_EQ(line_testing::Captions(parts.x_axis).front(), "x0=0");
    EXPECT_EQ(line_testing::Captions(parts.y_axis).front(), "y0=100");
    EXPECT_EQ(line_testing::Captions(parts.y_axis).back(), "y10=0");
}

TEST(ChartLine, RelaysTheGeneratorsEventsWithTheSameValues) {
    const auto chart = CChartLine::Create();
    CaptionRecorder from_chart(*chart);
    CaptionRecorder from_generator(*chart->Xaml());
    chart->Xaml()->ChartMarkup();
    EXPECT_EQ(from_chart.events.size(), 22u);
    // Compares the whole lists, so a change in order, axis, step or caption fails as well as a
    // lost event.
    EXPECT_EQ(from_chart.events, from_generator.events);
}

TEST(ChartLine, AnOldGeneratorBuildsFromTheChartButIsNoLongerRelayed) {
    const auto chart = CChartLine::Create();
    const auto old_xaml = chart->Xaml();
    chart->Reset();
    chart->Title()->Caption("after reset");
    chart->Series()->Add();

    CaptionRecorder from_chart(*chart);
    CaptionRecorder from_old(*old_xaml);
    // The old generator reads the chart's current members, not those from before the Reset: it
    // shows the new title and the one series added since.
    const auto old_parts = Parts(old_xaml->ChartMarkup());
    EXPECT_EQ(old_parts.title_text->GetText("Text"), "after reset");
    EXPECT_EQ(old_parts.plot_area->Children().Count(), 1);
    EXPECT_EQ(from_old.events.size(), 22u);
    EXPECT_TRUE(from_chart.events.empty());

    chart->Xaml()->ChartMarkup();
    EXPECT_EQ(from_chart.events.size(), 22u);
}

TEST(ChartLine, NothingLeaksAndAKeptGeneratorStillBuilds) {
    std::weak_ptr<CChartLine> weak_chart;
    std::weak_ptr<CChartLineXaml> weak_xaml, weak_old_xaml;
    std::weak_ptr<CSeriesCollection> weak_series;
    {
        const auto chart = CChartLine::Create();
        weak_chart = chart;
        weak_old_xaml = chart->Xaml();
        // Both generators, before and after the Reset, are used for a build, so that anything a
        // build stores is part of the check. A cycle of shared pointers would keep one of the weak
        // pointers below from expiring.
        chart->Series()->Add()->DataPoints()->Add(10, 20);
        chart->Xaml()->ChartMarkup();
        chart->Reset();
        weak_xaml = chart->Xaml();
        weak_series = chart->Series();
        chart->Xaml()->ChartMarkup();
    }
    EXPECT_TRUE(weak_chart.expired());
    EXPECT_TRUE(weak_xaml.expired());
    EXPECT_TRUE(weak_old_xaml.expired());
    EXPECT_TRUE(weak_series.expired());

    // A chart that goes empties its series collection, as Reset does; a series a host kept stays.
    std::shared_ptr<CSeriesCollection> held_collection;
    std::shared_ptr<CSeries> held_series;
    {
        const auto chart = CChartLine::Create();
        held_collection = chart->Series();
        held_series = held_collection->Add();
        held_series->DataPoints()->Add(1, 2);
    }
    EXPECT_EQ(held_collection->Count(), 0);
    EXPECT_EQ(held_series->DataPoints()->Count(), 1);

    std::shared_ptr<CChartLineXaml> kept;
    {
        const auto chart = CChartLine::Create();
        weak_chart = chart;
        chart->Title()->Caption("kept");
        chart->Series()->Add()->DataPoints()->Add(50, 50);
        kept = chart->Xaml();
    }
    EXPECT_TRUE(weak_chart.expired());
    // The generator outlives its chart and still has the title and the series. The series is drawn
    // here, although the collection held in the block above was found empty once its chart had
    // gone.
    const auto parts = Parts(kept->ChartMarkup());
    EXPECT_EQ(parts.title_text->GetText("Text"), "kept");
    EXPECT_EQ(parts.plot_area->Children().Count(), 1);
    weak_xaml = kept;
    // Drops the test's last pointer to the generator; if it still lived, something would be
    // holding it in a cycle.
    kept.reset();
    EXPECT_TRUE(weak_xaml.expired());
}

// A handler may reset or drop the chart while its generator is building.
TEST(ChartLine, AResetDuringABuildEndsTheRelayForTheRestOfThatBuild) {
    auto chart = CChartLine::Create();
    int relayed = 0;
    const Subscription subscription =
        chart->BeforeAxisStepCaption().Subscribe([&](me_Axis axis, int32_t step, std::string&) {
            ++relayed;
            // Steps 0 to 3 are relayed, which makes 4. The Reset then cuts the relay, and the
            // other 18 of the 22 events reach only the recorder on the generator.
            if (axis == axis_X && step == 3) chart->Reset();
        });
    CaptionRecorder from_generator(*chart->Xaml());
    const auto parts = Parts(chart->Xaml()->ChartMarkup());
    EXPECT_EQ(relayed, 4);
    EXPECT_EQ(from_generator.events.size(), 22u);
    EXPECT_EQ(line_testing::Captions(parts.x_axis).size(), 11u);

    auto dropped = CChartLine::Create();
    const auto xaml = dropped->Xaml();
    std::weak_ptr<CChartLine> weak = dropped;
    // The handler clears the test's only strong pointer to the chart in the middle of the build.
    // The generator is held separately in xaml, so the build has an owner up to its end; further
    // calls would reset an empty pointer, which does nothing.
    const Subscription drop =
        dropped->BeforeAxisStepCaption().Subscribe([&](me_Axis, int32_t, std::string&) { dropped.reset(); });
    EXPECT_NE(xaml->ChartMarkup(), nullptr);
    EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace plotwick
