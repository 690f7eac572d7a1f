/*
 * Checks the value axis of a single bar chart by building the chart's markup and reading the
 * element tree back. A test sets properties on ValueAxis(), calls Xaml()->ChartMarkup() and takes
 * the axis grid from BarTree. In that grid step i has row i and two neighbouring children, the
 * tick at 2 * i and the caption at 2 * i + 1, and the tests index by this layout. Step 0 is the
 * top row and shows MaxValue. BeforeAxisStepCaption is raised during the build, so handlers are
 * subscribed before it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include <plotwick/bar/chart_single_bar.hpp>
#include <plotwick/core/details/axis_scale.hpp>
#include <plotwick/markup/markup_error.hpp>
#include <plotwick/markup/enum_values.hpp>
#include <support/error_number.hpp>

#include "bar_tree.hpp"

namespace plotwick {
namespace {

using bar_test::AxisCaptions;
using bar_test::BarTree;
using bar_test::BrushText;
using markup::GridLength;
using markup::Thickness;
using testing_support::ErrorNumber;

TEST(BarValueAxis, DefaultAxis) {
    const auto chart = CChartSingleBar::Create();
    BarTree tree(chart->Xaml()->ChartMarkup());
    auto& axis = *tree.value_axis;
    EXPECT_EQ(axis.TypeName(), "Grid");
    // Half of the 10 px row height, upwards: the middle of row 0, where its tick is centred, then
    // lies on the upper edge instead of 5 px below it.
    EXPECT_EQ(axis.GetThickness("Margin"), (Thickness{0, -5, 0, 0}));
    ASSERT_EQ(axis.ColumnDefinitions().Count(), 2);
    for (const auto& column : axis.ColumnDefinitions()) EXPECT_TRUE(column->Properties().empty());
    // Ten steps have eleven marks, since both ends of the range get one.
    ASSERT_EQ(axis.RowDefinitions().Count(), 11);
    for (const auto& row : axis.RowDefinitions()) EXPECT_EQ(row->GetGridLength("Height"), GridLength::Pixels(10));
    EXPECT_EQ(AxisCaptions(axis),
              (std::vector<std::string>{"100", "90", "80", "70", "60", "50", "40", "30", "20", "10", "0"}));

    // An ASSERT, because the loop below reads children up to index 21 and must not run on a
    // shorter list.
    ASSERT_EQ(axis.Children().Count(), 22);
    for (int32_t i = 0; i <= 10; ++i) {
        SCOPED_TRACE(i);
        const auto& tick = *axis.Children().Item(2 * i);
        EXPECT_EQ(tick.TypeName(), "Line");
        EXPECT_EQ(tick.GetNumber("X1"), 0);
        // The line ends at the tick magnitude less one, so this is a default magnitude of 2.
        EXPECT_EQ(tick.GetNumber("X2"), 1);
        EXPECT_EQ(tick.GetNumber("Y1"), 1);
        EXPECT_EQ(tick.GetNumber("Y2"), 1);
        EXPECT_EQ(tick.GetInteger("HorizontalAlignment"), markup::HorizontalAlignment_Right);
        EXPECT_EQ(tick.GetInteger("VerticalAlignment"), markup::VerticalAlignment_Center);
        EXPECT_EQ(BrushText(tick, "Stroke"), "#FF000000");
        EXPECT_EQ(tick.GetNumber("StrokeThickness"), 1);
        EXPECT_EQ(tick.GetInteger("Grid.Column"), 1);
        EXPECT_EQ(tick.GetInteger("Grid.Row"), i);

        const auto& caption = *axis.Children().Item(2 * i + 1);
        EXPECT_EQ(caption.TypeName(), "TextBlock");
        EXPECT_EQ(BrushText(caption, "Foreground"), "#FF000000");
        EXPECT_EQ(caption.GetInteger("HorizontalAlignment"), markup::HorizontalAlignment_Right);
        EXPECT_EQ(caption.GetInteger("VerticalAlignment"), markup::VerticalAlignment_Center);
        EXPECT_TRUE(caption.Has("FontFamily"));
        EXPECT_EQ(caption.GetThickness("Margin"), (Thickness{0, 0, 5, 0}));
        EXPECT_EQ(caption.GetInteger("Grid.Column"), 0);
        EXPECT_EQ(caption.GetInteger("Grid.Row"), i);
    }
}

// The row height is magnitude / steps rounded to a whole pixel, with halves going to the even
// neighbour: 250 / 4 = 62.5 gives 62, but 350 / 4 = 87.5 gives 88. The top margin is minus half of
// that rounded height, cut towards zero: 33 gives -16. Captions are worked out from the value
// range alone, so a height of 0 does not change them.
TEST(BarValueAxis, RowsAndLiftFollowTheStepSize) {
    struct Case {
        int32_t magnitude, steps;
        // rows is steps + 1 throughout, which is why -1 steps is the case that leaves the grid
        // empty.
        int32_t rows, row_height, top_margin;
        std::vector<std::string> captions;
    };
    const Case cases[] = {
        {250, 4, 5, 62, -31, {"100", "75", "50", "25", "0"}},
        {350, 4, 5, 88, -44, {"100", "75", "50", "25", "0"}},
        {100, 3, 4, 33, -16, {"100", "67", "33", "0"}},
        {100, 0, 1, 0, 0, {"100"}},  // one step, showing MaxValue
        {100, -1, 0, 0, 0, {}},      // no steps at all
        {5, 10, 11, 0, 0, {"100", "90", "80", "70", "60", "50", "40", "30", "20", "10", "0"}},     // 0.5 rounds to 0
        {15, 10, 11, 2, -1, {"100", "90", "80", "70", "60", "50", "40", "30", "20", "10", "0"}},   // 1.5 rounds to 2
        {-30, 10, 11, -3, 1, {"100", "90", "80", "70", "60", "50", "40", "30", "20", "10", "0"}},  // -3 div 2 is -1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.magnitude << " over " << c.steps);
        const auto chart = CChartSingleBar::Create();
        chart->ValueAxis()->MagnitudePx(c.magnitude);
        chart->ValueAxis()->Steps(c.steps);
        std::vector<int32_t> raised;
        // Collects the step numbers in the order they are raised; raised is declared first because
        // the handler holds a reference to it.
        const auto subscription = chart->BeforeAxisStepCaption().Subscribe(
            [&](me_Axis, int32_t step, std::string&) { raised.push_back(step); });
        BarTree tree(chart->Xaml()->ChartMarkup());
        auto& axis = *tree.value_axis;
        EXPECT_EQ(axis.GetThickness("Margin"), (Thickness{0, static_cast<double>(c.top_margin), 0, 0}));
        EXPECT_EQ(axis.ColumnDefinitions().Count(), 2);
        ASSERT_EQ(axis.RowDefinitions().Count(), c.rows);
        for (const auto& row : axis.RowDefinitions())
            EXPECT_EQ(row->GetGridLength("Height"), GridLength::Pixels(c.row_height));
        EXPECT_EQ(axis.Children().Count(), 2 * c.rows);
        EXPECT_EQ(AxisCaptions(axis), c.captions);
        // Expects 0 to rows - 1, each once and in rising order. With no rows the list is empty, so
        // the event must not be raised at all.
        std::vector<int32_t> expected_steps(static_cast<std::size_t>(c.rows));
        std::iota(expected_steps.begin(), expected_steps.end(), 0);
        EXPECT_EQ(raised, expected_steps);
        // The plot row follows MagnitudePx, not the rounded steps.
        EXPECT_EQ(tree.chart_grid->RowDefinitions().Item(0)->GetGridLength("Height"),
                  GridLength::Pixels(c.magnitude + 1));
    }
}

TEST(BarValueAxis, TickIsOnePixelShorterThanTickMagnitude) {
    // 0 and -3 are not clamped: they give X2 = -1 and X2 = -4.
    for (const int32_t magnitude : {1, 2, 7, 0, -3}) {
        SCOPED_TRACE(magnitude);
        const auto chart = CChartSingleBar::Create();
        chart->ValueAxis()->TickMagnitudePx(magnitude);
        chart->ValueAxis()->TickPenPx(3);
        // The colour number has red in its lowest byte, so 0x0000FF comes out as FF0000 in the
        // markup, where red stands first. 50 percent transparency becomes the alpha 80 in front of
        // it.
        chart->ValueAxis()->TickColor()->BaseColor(0x0000FF);
        chart->ValueAxis()->TickColor()->TransparencyPercent(50);
        BarTree tree(chart->Xaml()->ChartMarkup());
        const auto& tick = *tree.value_axis->Children().Item(0);
        EXPECT_EQ(tick.GetNumber("X1"), 0);
        EXPECT_EQ(tick.GetNumber("X2"), magnitude - 1);
        EXPECT_EQ(tick.GetNumber("StrokeThickness"), 3);
        EXPECT_EQ(BrushText(tick, "Stroke"), "#80FF0000");
    }
    const auto chart = CChartSingleBar::Create();
    // One less than INT32_MIN does not fit into 32 bits. The setter takes the value, and the error
    // comes only when the tree is built, which is why just that call is inside ErrorNumber.
    chart->ValueAxis()->TickMagnitudePx(INT32_MIN);
    EXPECT_EQ(ErrorNumber([&] { chart->Xaml()->ChartMarkup(); }), RuntimeError::Overflow);
}

TEST(BarValueAxis, CaptionsFollowRangeFormatFontAndColour) {
    const auto chart = CChartSingleBar::Create();
    const auto& axis = chart->ValueAxis();
    axis->MinValue(20);
    axis->MaxValue(120);
    axis->CaptionColor(0x00FF00);
    axis->CaptionFont(StdFont::Create("Georgia", 12, true));
    BarTree tree(chart->Xaml()->ChartMarkup());
    const auto captions = AxisCaptions(*tree.value_axis);
    EXPECT_EQ(captions[0], "120");
    // Ten steps over 20 to 120 are 10 apart, so step 5 shows 120 - 5 * 10 = 70.
    EXPECT_EQ(captions[5], "70");
    EXPECT_EQ(captions[10], "20");
    const auto& caption = *tree.value_axis->Children().Item(1);
    EXPECT_EQ(BrushText(caption, "Foreground"), "#FF00FF00");
    EXPECT_EQ(caption.GetText("FontFamily"), "Georgia");
    // The font is given in points and the markup in pixels at 96 to the inch: 12 * 96 / 72 = 16.
    EXPECT_EQ(caption.GetNumber("FontSize"), 16);
    EXPECT_EQ(caption.GetInteger("FontWeight"), markup::FontWeight_Bold);

    // The same chart is changed and built a second time, so the new tree has to follow the present
    // settings and keep nothing of the first build.
    axis->DisplayFormat("0.00");
    axis->MinValue(0);
    axis->MaxValue(1);
    axis->Steps(4);
    EXPECT_EQ(AxisCaptions(*BarTree(chart->Xaml()->ChartMarkup()).value_axis),
              (std::vector<std::string>{"1.00", "0.75", "0.50", "0.25", "0.00"}));
}

TEST(BarValueAxis, HandlersRewriteCaptionsAndTheirSettingChangesApplyToLaterSteps) {
    const auto chart = CChartSingleBar::Create();
    const auto subscription =
        chart->BeforeAxisStepCaption().Subscribe([&](me_Axis, int32_t step, std::string& caption) {
            // Clearing the text does not drop the element: step 2 keeps an empty TextBlock, and
            // the child count below stays at 22.
            if (step == 2) caption.clear();
            // The handler gets the finished text, "60" for this step, and adds to it. The range it
            // changes here therefore shows only from step 5 on, while the colour is read after the
            // handler returns.
            if (step == 4) {
                caption += " %";
                chart->ValueAxis()->CaptionColor(0x0000FF);
                chart->ValueAxis()->MaxValue(200);
                chart->ValueAxis()->Steps(1);  // the number of steps is fixed before the first one
            }
        });
    BarTree tree(chart->Xaml()->ChartMarkup());
    auto& axis = *tree.value_axis;
    const auto captions = AxisCaptions(axis);
    ASSERT_EQ(captions.size(), 11u);
    EXPECT_EQ(captions[2], "");
    EXPECT_EQ(captions[4], "60 %");
    // From step 5 on the values come from MaxValue 200 and the new step value of 200.
    EXPECT_EQ(captions[5], "-800");
    EXPECT_EQ(axis.Children().Count(), 22);
    // Child 3 is the caption of step 1, built before the change; child 9 is the caption of step 4,
    // whose handler made it.
    EXPECT_EQ(BrushText(*axis.Children().Item(3), "Foreground"), "#FF000000");
    // The caption of the step whose handler changed the colour gets the new colour already.
    EXPECT_EQ(BrushText(*axis.Children().Item(9), "Foreground"), "#FFFF0000");
    EXPECT_EQ(axis.RowDefinitions().Count(), 11);
}

}  // namespace
}  // namespace plotwick

namespace plotwick {
namespace {

// The value axis and its grid lines refuse more steps than a tree can hold, before building any.
TEST(BarValueAxis, MoreStepsThanATreeHoldsAreRefusedBeforeTheFirstStep) {
    // The first count just past the limit, and the largest an int32_t holds, for which steps + 1
    // rows could not even be counted in that type.
    for (const int32_t steps : {details::kMaxAxisSteps + 1, INT32_MAX}) {
        SCOPED_TRACE(steps);
        const auto chart = CChartSingleBar::Create();
        chart->ValueAxis()->Steps(steps);
        chart->ValueAxis()->GridLinePx(1);
        int events = 0;
        const auto subscription = chart->BeforeAxisStepCaption().Subscribe([&](me_Axis, int32_t, std::string&) { ++events; });
        try {
            chart->Xaml()->ChartMarkup();
            // Reached only when nothing was thrown. An exception of another type passes the catch
            // below and fails the test as well.
            ADD_FAILURE() << "built";
        } catch (const markup::MarkupError& error) {
            // The limit stands here as a literal while the loop uses kMaxAxisSteps, so changing
            // the constant means changing this text too.
            EXPECT_EQ(std::string(error.what()), "CAxis.Steps: more than 262144 steps, " + std::to_string(steps) + " asked for");
        }
        // No event may have been raised: a handler must not see steps of an axis that is then
        // refused.
        EXPECT_EQ(events, 0);
    }
    const auto chart = CChartSingleBar::Create();
    // The limit itself is still allowed and gives 262145 rows, one more than the steps.
    chart->ValueAxis()->Steps(details::kMaxAxisSteps);
    BarTree tree(chart->Xaml()->ChartMarkup());
    EXPECT_EQ(tree.value_axis->RowDefinitions().Count(), details::kMaxAxisSteps + 1);
}

}  // namespace
}  // namespace plotwick
