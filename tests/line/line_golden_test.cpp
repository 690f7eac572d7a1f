// Whole line chart trees against reviewed XAML files. PLOTWICK_UPDATE_GOLDEN=1 rewrites the files
// instead of comparing; review every change before committing it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <plotwick/core/font.hpp>
#include <plotwick/line/chart_line.hpp>
#include <plotwick/markup/xaml_writer.hpp>

#include "support/golden.hpp"

namespace plotwick {
namespace {

using testing_support::ExpectGolden;

// Two series of three points on the default axes, with grid lines on both axes: the common case.
TEST(LineGolden, TwoSeriesOnTheDefaultAxesWithGridLines) {
    const auto chart = CChartLine::Create();
    chart->Title()->Caption("Rainfall");
    chart->Axes(axis_X)->GridLinePx(1);
    chart->Axes(axis_Y)->GridLinePx(1);
    const auto north = chart->Series()->Add();
    north->Caption("North");
    north->DataPoints()->Add(0, 20);
    north->DataPoints()->Add(50, 62.5);
    north->DataPoints()->Add(100, 40);
    const auto south = chart->Series()->Add();
    south->Caption("South");
    south->DataPoints()->Add(0, 80);
    south->DataPoints()->Add(37.5, 10);
    south->DataPoints()->Add(100, 55);
    ExpectGolden("line", "two_series_default_axes", markup::ToXaml(chart->Xaml()->ChartMarkup()));
}

// A range around zero in four steps with one decimal, all four borders, a half transparent thick
// line, a caption handler that empties the inner X captions and styled page, title and legend.
TEST(LineGolden, StyledChartAroundZeroWithRewrittenCaptions) {
    const auto chart = CChartLine::Create();
    chart->Page()->ChartMarginPx(8);
    chart->Page()->ChartBorderPx(2);
    chart->Page()->ChartBorderRoundnessPx(6);
    chart->Title()->Caption("Deviation");
    const auto title_font = StdFont::Create();
    title_font->Name("Georgia");
    title_font->Size(12);
    title_font->Bold(true);
    chart->Title()->Font(title_font);
    chart->Legend()->BorderPx(1);
    chart->Legend()->PaddingPx(4);
    for (const me_Axis axis : {axis_X, axis_Y}) {
        CAxis& settings = *chart->Axes(axis);
        settings.MinValue(-1);
        settings.MaxValue(1);
        settings.Steps(4);
        settings.MagnitudePx(200);
        settings.DisplayFormat("0.0");
    }
    chart->Axes(axis_Y)->GridLinePx(2);
    for (const me_BorderSide side : {border_Top, border_Right, border_Bottom, border_Left})
        chart->DataBorders()->DataBorder(side)->Visible(true);
    chart->DataBorders()->DataBorder(border_Top)->WidthPx(3);

    const auto series = chart->Series()->Add();
    series->LinePx(6);
    series->LineColor()->TransparencyPercent(50);
    series->DataPoints()->Add(-1, -1);
    series->DataPoints()->Add(-0.25, 0.75);
    series->DataPoints()->Add(0.5, -0.5);
    series->DataPoints()->Add(1, 1);
    chart->Series()->Add()->Caption("no data");

    const Subscription subscription =
        chart->BeforeAxisStepCaption().Subscribe([](me_Axis axis, int32_t step, std::string& caption) {
            if (axis == axis_X && step > 0 && step < 4) caption.clear();
            if (axis == axis_Y && step == 2) caption = "zero";
        });
    ExpectGolden("line", "styled_around_zero", markup::ToXaml(chart->Xaml()->ChartMarkup()));
}

}  // namespace
}  // namespace plotwick
