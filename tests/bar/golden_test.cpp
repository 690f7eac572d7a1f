/*
 * Builds two single bar charts through the chart's own properties, turns each into an element tree
 * with Xaml()->ChartMarkup() and writes the tree as text with ToXaml. That whole text goes to
 * ExpectGolden under a group and a name; the tests check no single element themselves. All
 * settings have to be made before ChartMarkup() is called, as the text is taken from that one
 * build.
 */
#include <gtest/gtest.h>

#include <string>

#include <plotwick/bar/chart_single_bar.hpp>
#include <plotwick/markup/xaml_writer.hpp>

#include "support/golden.hpp"

namespace plotwick {
namespace {

using testing_support::ExpectGolden;

// Four captioned bars on the default axis and styling.
TEST(BarGolden, QuarterlyBars) {
    const auto chart = CChartSingleBar::Create();
    chart->Title()->Caption("Quarterly sales");
    const auto& bars = chart->BarAxis()->Bars();
    const double values[] = {40, 75, 62.5, 90};
    for (int i = 0; i < 4; ++i) {
        const auto bar = bars->Add();
        bar->Value(values[i]);
        // i + 1 makes the captions Q1 to Q4, from 40 for Q1 to 90 for Q4.
        bar->Caption(std::string("Q").append(std::to_string(i + 1)));
    }
    ExpectGolden("bar", "quarterly_bars", markup::ToXaml(chart->Xaml()->ChartMarkup()));
}

// A styled chart over a range around zero: grid lines, a decimal format, a rewritten caption, bars
// below and above the range, no width limit and uneven plot borders.
TEST(BarGolden, StyledRangeAroundZero) {
    const auto chart = CChartSingleBar::Create();
    const auto& page = chart->Page();
    page->PageBackcolor()->BaseColor(0xF0F0F0);
    page->ChartPaddingPx(8);
    page->ChartBorderRoundnessPx(6);
    chart->Title()->Caption("Net change");
    chart->Title()->Font()->Bold(true);

    const auto& axis = chart->ValueAxis();
    axis->MinValue(-50);
    axis->MaxValue(50);
    axis->Steps(4);
    axis->MagnitudePx(200);
    axis->TickMagnitudePx(5);
    axis->DisplayFormat("0.0");
    axis->GridLinePx(1);
    axis->GridLineColor()->BaseColor(0xC0C0C0);
    axis->GridLineColor()->TransparencyPercent(50);
    chart->DataBorders()->DataBorder(border_Left)->WidthPx(2);
    chart->DataBorders()->DataBorder(border_Top)->WidthPx(0);
    // Step 2 of 4 lies at 50 - 2 * 25 = 0, so "zero" takes the place of the formatted number. The
    // subscription is held in a local that lives past the build below.
    const auto subscription = chart->BeforeAxisStepCaption().Subscribe([](me_Axis, int32_t step, std::string& caption) {
        if (step == 2) caption = "zero";
    });

    const auto& bar_axis = chart->BarAxis();
    bar_axis->CaptionColor(0x404040);
    const auto& bars = bar_axis->Bars();
    bars->MaxBarWidthPx(0);
    bars->MarginLeftRightPx(4);
    struct Row {
        double value;
        const char* caption;
    };
    // With a range of -50 to 50, -80 and 70 fall outside it and -50 lies exactly on its lower end.
    // The caption with & and < has characters that XML text must escape, and the last caption is
    // empty.
    for (const Row row : {Row{-80, "below"}, Row{12.5, "R&D <west>"}, Row{70, "above"}, Row{-50, ""}}) {
        const auto bar = bars->Add();
        bar->Value(row.value);
        bar->Caption(row.caption);
    }
    bars->Bar(2)->BorderWidthPx(0);
    bars->Bar(2)->FillColor()->TransparencyPercent(25);
    ExpectGolden("bar", "styled_range_around_zero", markup::ToXaml(chart->Xaml()->ChartMarkup()));
}

}  // namespace
}  // namespace plotwick
