// Whole pie trees against reviewed XAML files under tests/pie/golden. PLOTWICK_UPDATE_GOLDEN=1
// rewrites the files from the current output; review the difference before committing it.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <plotwick/core/color.hpp>
#include <plotwick/core/font.hpp>
#include <plotwick/markup/xaml_writer.hpp>

#include <plotwick/pie/chart_pie.hpp>

#include "pie_test_support.hpp"
#include "support/golden.hpp"

namespace plotwick {
namespace {

using testing_support::ExpectGolden;

// The default chart with three slices making a full circle.
TEST(PieGolden, QuartersAndAHalf) {
    const auto pie = test::PieOf({90, 180, 90});
    ExpectGolden("pie", "quarters", markup::ToXaml(pie->Xaml()->ChartMarkup()));
}

// Slices given in three units totalling 270 degrees, an odd diameter, a styled title and legend.
TEST(PieGolden, ThreeQuartersInMixedUnits) {
    const auto pie = CChartPie::Create();
    pie->DiameterPx(101);
    CSlices& slices = *pie->Slices();
    slices.Add()->Percent(25);
    slices.Add()->Radians(3.14159274f);
    slices.Add()->Degrees(0);
    slices.Slice(2)->Caption("Half & more <b>");
    slices.Slice(3)->FillColor()->TransparencyPercent(50);
    slices.Borders()->WidthPx(2);
    slices.Borders()->Color()->BaseColor(Rgb(64, 64, 64));

    CTitle& title = *pie->Title();
    title.Caption("Budget");
    title.FontColor(Rgb(200, 0, 0));
    title.MarginPx(5);
    title.PaddingPx(3);
    title.BorderRoundnessPx(9);  // no effect on a pie
    CLegend& legend = *pie->Legend();
    legend.Font(StdFont::Create("Georgia", 9));
    legend.BorderRoundnessPx(4);
    legend.PaddingPx(6);
    pie->Page()->ChartMarginPx(30);  // no effect on a pie
    pie->Page()->ChartPaddingPx(8);

    ExpectGolden("pie", "three_quarters", markup::ToXaml(pie->Xaml()->ChartMarkup()));
}

// Small slices combined into "Other", drawn as a doughnut on a half-transparent page.
TEST(PieGolden, DoughnutWithOtherSlice) {
    const auto pie = test::PieOf({5, 200, 8, 100, 47});
    pie->Doughnut(true);
    CSliceOther& other = *pie->Slices()->OtherSlice();
    other.Enabled(true);
    other.SetThreshold(10, arcunits_Degrees);
    other.MinimumNonCombinedSlices(4);
    other.FillColor()->TransparencyPercent(25);
    pie->Page()->PageBackcolor()->BaseColor(Rgb(240, 240, 255));
    pie->Page()->PageBackcolor()->TransparencyPercent(50);
    pie->Page()->ChartBackcolor()->BaseColor(Rgb(255, 255, 224));

    ExpectGolden("pie", "doughnut_other", markup::ToXaml(pie->Xaml()->ChartMarkup()));
}

}  // namespace
}  // namespace plotwick
