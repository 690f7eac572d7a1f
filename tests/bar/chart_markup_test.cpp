/*
 * Builds the markup tree of a single-bar chart and compares its elements and properties with the
 * chart's settings. Each test changes settings through the chart's members, calls
 * Xaml()->ChartMarkup() and wraps the root in a BarTree, which gives the parts names. A build
 * reads the settings of that moment and returns a new tree, so a change needs another build before
 * it can be seen. The tests cover the frame and title, the grid lines, the border round the plot
 * and the integer overflow errors.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <plotwick/bar/chart_single_bar.hpp>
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

// Follows an untouched chart from its outer frame down to the axis captions, which fixes the
// default layout and the events raised while building it.
TEST(BarChartMarkup, NewChart) {
    const auto chart = CChartSingleBar::Create();
    std::vector<std::pair<me_Axis, int32_t>> raised;
    // Subscribed before the build, because the caption events are raised while ChartMarkup runs.
    const auto subscription = chart->BeforeAxisStepCaption().Subscribe(
        [&](me_Axis axis, int32_t step, std::string&) { raised.emplace_back(axis, step); });
    const auto root = chart->Xaml()->ChartMarkup();
    BarTree tree(root);

    EXPECT_EQ(tree.page->TypeName(), "Border");
    EXPECT_EQ(tree.frame->TypeName(), "Border");
    EXPECT_EQ(tree.frame->GetInteger("VerticalAlignment"), markup::VerticalAlignment_Center);
    // Absent is not the same as set to a default: Has is false only if the builder wrote no such
    // property.
    EXPECT_FALSE(tree.frame->Has("HorizontalAlignment"));
    EXPECT_EQ(tree.stack->TypeName(), "StackPanel");
    EXPECT_EQ(tree.stack->GetInteger("Orientation"), markup::Orientation_Vertical);
    EXPECT_EQ(tree.stack->Children().Count(), 2);

    // The title box has no corner radius and its text no colour.
    EXPECT_EQ(tree.title_box->TypeName(), "Border");
    EXPECT_FALSE(tree.title_box->Has("CornerRadius"));
    EXPECT_EQ(tree.title_text->TypeName(), "TextBlock");
    EXPECT_EQ(tree.title_text->GetText("Text"), "New Chart");
    EXPECT_FALSE(tree.title_text->Has("Foreground"));
    // Box and text both carry the title margin, so a change to it appears in two places.
    EXPECT_EQ(tree.title_text->GetThickness("Margin"), tree.title_box->GetThickness("Margin"));

    // Columns: Auto for the value axis, the rest for plot and captions; rows: plot, captions.
    auto& grid = *tree.chart_grid;
    EXPECT_EQ(grid.TypeName(), "Grid");
    EXPECT_EQ(grid.GetInteger("HorizontalAlignment"), markup::HorizontalAlignment_Stretch);
    // ASSERT, because the next lines index into the definitions.
    ASSERT_EQ(grid.ColumnDefinitions().Count(), 2);
    EXPECT_EQ(grid.ColumnDefinitions().Item(0)->GetGridLength("Width"), GridLength::Auto());
    EXPECT_FALSE(grid.ColumnDefinitions().Item(1)->Has("Width"));
    ASSERT_EQ(grid.RowDefinitions().Count(), 2);
    // The plot row is one pixel taller than the axis magnitude: 100 + 1 = 101. The extra pixel
    // leaves room for a one-pixel line at offset 100, the last step.
    EXPECT_EQ(grid.RowDefinitions().Item(0)->GetGridLength("Height"), GridLength::Pixels(101));
    EXPECT_FALSE(grid.RowDefinitions().Item(1)->Has("Height"));
    ASSERT_EQ(grid.Children().Count(), 3);

    // One expected grid placement. A row_span of 0 makes the loop require that the property is
    // absent, not that it equals 0.
    struct Cell {
        markup::ElementPtr element;
        const char* type;
        int32_t column, row, row_span;  // 0: not set
    };
    for (const Cell& cell : {Cell{tree.plot, "Grid", 1, 0, 0}, Cell{tree.captions, "UniformGrid", 1, 1, 0},
                             Cell{tree.value_axis, "Grid", 0, 0, 2}}) {
        SCOPED_TRACE(cell.type);
        EXPECT_EQ(cell.element->TypeName(), cell.type);
        EXPECT_EQ(cell.element->GetInteger("Grid.Column"), cell.column);
        EXPECT_EQ(cell.element->GetInteger("Grid.Row"), cell.row);
        if (cell.row_span)
            EXPECT_EQ(cell.element->GetInteger("Grid.RowSpan"), cell.row_span);
        else
            EXPECT_FALSE(cell.element->Has("Grid.RowSpan"));
    }
    EXPECT_EQ(tree.value_axis->GetInteger("HorizontalAlignment"), markup::HorizontalAlignment_Left);

    // A white plot without grid lines, empty bars, the border on top.
    EXPECT_EQ(BrushText(*tree.plot, "Background"), "#FFFFFFFF");
    EXPECT_TRUE(tree.grid_lines.empty());
    EXPECT_EQ(tree.bars->TypeName(), "UniformGrid");
    EXPECT_EQ(tree.bars->Children().Count(), 0);
    EXPECT_EQ(tree.captions->Children().Count(), 0);
    EXPECT_EQ(tree.data_border->TypeName(), "Border");

    // Captions run from the top down, so the maximum comes first and zero last.
    EXPECT_EQ(AxisCaptions(*tree.value_axis).front(), "100");
    EXPECT_EQ(AxisCaptions(*tree.value_axis).back(), "0");
    // Ten steps have eleven boundaries, and each one raises a single event, from 0 at the top to
    // 10 at the bottom.
    ASSERT_EQ(raised.size(), 11u);
    for (int32_t i = 0; i <= 10; ++i) EXPECT_EQ(raised[i], std::make_pair(axis_Y, i));
    // The numeric value of axis_Y is fixed too, not just its name.
    EXPECT_EQ(static_cast<int32_t>(raised[0].first), 1);

    // Every build is a new tree.
    EXPECT_NE(chart->Xaml()->ChartMarkup(), root);
}

TEST(BarChartMarkup, FrameAndTitleComeFromPageAndTitle) {
    const auto chart = CChartSingleBar::Create();
    const auto& page = chart->Page();
    // All eight margins and paddings differ, so two swapped sides would show up in the comparisons
    // below.
    page->ChartMarginLeftPx(1);
    page->ChartMarginTopPx(2);
    page->ChartMarginRightPx(3);
    page->ChartMarginBottomPx(4);
    page->ChartPaddingLeftPx(5);
    page->ChartPaddingTopPx(6);
    page->ChartPaddingRightPx(7);
    page->ChartPaddingBottomPx(8);
    page->ChartBorderRoundnessPx(9);
    page->ChartBorderPx(3);
    const auto& title = chart->Title();
    title->Caption("Sales");
    title->MarginLeftPx(11);
    title->MarginTopPx(12);
    title->MarginRightPx(13);
    title->MarginBottomPx(14);
    title->PaddingLeftPx(15);
    title->PaddingTopPx(16);
    title->PaddingRightPx(17);
    title->PaddingBottomPx(18);
    title->BorderPx(2);
    title->BorderRoundnessPx(20);
    title->FontColor(0x0000FF);

    BarTree tree(chart->Xaml()->ChartMarkup());
    // Thickness lists left, top, right, bottom.
    EXPECT_EQ(tree.frame->GetThickness("Margin"), (Thickness{1, 2, 3, 4}));
    EXPECT_EQ(tree.frame->GetThickness("Padding"), (Thickness{5, 6, 7, 8}));
    // One roundness value fills all four corners, and one border value fills all four sides.
    EXPECT_EQ(tree.frame->GetThickness("CornerRadius"), (Thickness{9, 9, 9, 9}));
    EXPECT_EQ(tree.frame->GetThickness("BorderThickness"), (Thickness{3, 3, 3, 3}));

    EXPECT_EQ(tree.title_box->GetThickness("Margin"), (Thickness{11, 12, 13, 14}));
    EXPECT_EQ(tree.title_box->GetThickness("BorderThickness"), (Thickness{2, 2, 2, 2}));
    EXPECT_FALSE(tree.title_box->Has("CornerRadius"));  // the roundness is not used by this chart
    EXPECT_EQ(tree.title_text->GetText("Text"), "Sales");
    EXPECT_EQ(tree.title_text->GetThickness("Margin"), (Thickness{11, 12, 13, 14}));
    EXPECT_EQ(tree.title_text->GetThickness("Padding"), (Thickness{15, 16, 17, 18}));
    EXPECT_EQ(tree.title_text->GetInteger("HorizontalAlignment"), markup::HorizontalAlignment_Center);
    EXPECT_EQ(tree.title_text->GetInteger("VerticalAlignment"), markup::VerticalAlignment_Center);
    EXPECT_FALSE(tree.title_text->Has("Foreground"));  // nor is the font colour
    // The font does reach the text, although its colour does not.
    EXPECT_TRUE(tree.title_text->Has("FontFamily"));

    // An empty caption still gets its box and an empty text block.
    title->Caption("");
    BarTree untitled(chart->Xaml()->ChartMarkup());
    EXPECT_EQ(untitled.stack->Children().Count(), 2);
    EXPECT_EQ(untitled.title_text->GetText("Text"), "");
}

TEST(BarChartMarkup, GridLinesLieOnTheSteps) {
    const auto chart = CChartSingleBar::Create();
    chart->ValueAxis()->GridLinePx(1);
    chart->ValueAxis()->GridLineColor()->BaseColor(0xC0C0C0);
    chart->BarAxis()->Bars()->Add()->Value(50);
    BarTree tree(chart->Xaml()->ChartMarkup());
    // ASSERT guards the indexing in the loop below.
    ASSERT_EQ(tree.grid_lines.size(), 11u);
    for (int32_t i = 0; i <= 10; ++i) {
        SCOPED_TRACE(i);
        const auto& line = *tree.grid_lines[i];
        EXPECT_EQ(line.TypeName(), "Border");
        EXPECT_EQ(BrushText(line, "BorderBrush"), "#FFC0C0C0");
        // A grid line is a stretched Border with only its top edge drawn, and its top margin
        // places it.
        EXPECT_EQ(line.GetThickness("BorderThickness"), (Thickness{0, 1, 0, 0}));
        EXPECT_EQ(line.GetInteger("HorizontalAlignment"), markup::HorizontalAlignment_Stretch);
        EXPECT_EQ(line.GetInteger("VerticalAlignment"), markup::VerticalAlignment_Top);
        EXPECT_EQ(line.GetThickness("Margin"), (Thickness{0, 10.0 * i, 0, 0}));
    }
    // Grid lines at the back, the bars, then the border on top.
    EXPECT_EQ(tree.plot->Children().Count(), 13);
    EXPECT_EQ(tree.bars->TypeName(), "UniformGrid");

    struct Case {
        int32_t width, steps, magnitude;
        std::size_t lines;
        double last_top;
    };
    // No line is drawn for a width of 0 or less, nor for negative steps, while zero steps still
    // give one line at the top. The third case has 250 / 4 = 62.5, which rounds to 62, so its last
    // line lies at 4 × 62 = 248 and not at 250.
    for (const Case c : {Case{0, 10, 100, 0, 0}, Case{-1, 10, 100, 0, 0}, Case{3, 4, 250, 5, 248},
                         Case{1, 0, 100, 1, 0}, Case{1, -1, 100, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.steps);
        chart->ValueAxis()->GridLinePx(c.width);
        chart->ValueAxis()->Steps(c.steps);
        chart->ValueAxis()->MagnitudePx(c.magnitude);
        chart->BarAxis()->Bars()->Clear();
        BarTree lines(chart->Xaml()->ChartMarkup());
        ASSERT_EQ(lines.grid_lines.size(), c.lines);
        // Calling back() on an empty vector is undefined, so cases without lines stop at the size
        // check.
        if (c.lines) {
            EXPECT_EQ(lines.grid_lines.back()->GetThickness("Margin").Top, c.last_top);
            EXPECT_EQ(lines.grid_lines.back()->GetThickness("BorderThickness").Top, c.width);
        }
    }
}

TEST(BarChartMarkup, OneBorderForAllFourSides) {
    const auto chart = CChartSingleBar::Create();
    BarTree defaults(chart->Xaml()->ChartMarkup());
    EXPECT_EQ(BrushText(*defaults.data_border, "BorderBrush"), "#FF000000");
    EXPECT_EQ(defaults.data_border->GetThickness("BorderThickness"), (Thickness{1, 1, 1, 1}));
    EXPECT_EQ(defaults.data_border->GetInteger("HorizontalAlignment"), markup::HorizontalAlignment_Stretch);
    EXPECT_EQ(defaults.data_border->GetInteger("VerticalAlignment"), markup::VerticalAlignment_Stretch);

    // Only the left colour applies, each side has its own width, and Visible changes nothing.
    const auto& borders = chart->DataBorders();
    borders->Visible(false);
    // An OLE colour holds red in its low byte, so 0x0000FF is red and comes out as #FFFF0000. The
    // green given to the top side below must not appear.
    borders->DataBorder(border_Left)->Color()->BaseColor(0x0000FF);
    borders->DataBorder(border_Top)->Color()->BaseColor(0x00FF00);
    borders->DataBorder(border_Left)->WidthPx(4);
    borders->DataBorder(border_Top)->WidthPx(0);
    borders->DataBorder(border_Right)->WidthPx(2);
    borders->DataBorder(border_Bottom)->WidthPx(3);
    BarTree changed(chart->Xaml()->ChartMarkup());
    EXPECT_EQ(BrushText(*changed.data_border, "BorderBrush"), "#FFFF0000");
    // The values differ from side to side, and the top width of 0 is kept as it is rather than
    // replaced by the default of 1.
    EXPECT_EQ(changed.data_border->GetThickness("BorderThickness"), (Thickness{4, 0, 2, 3}));
}

TEST(BarChartMarkup, PlotRowOverflowIsError6) {
    const auto chart = CChartSingleBar::Create();
    // The row height is the magnitude plus one. INT32_MAX - 1 gives exactly INT32_MAX, the largest
    // that fits, and the next magnitude up overflows.
    chart->ValueAxis()->MagnitudePx(INT32_MAX - 1);
    // Negative steps give no grid lines, so the line offsets play no part in these two builds.
    chart->ValueAxis()->Steps(-1);
    EXPECT_EQ(ErrorNumber([&] { chart->Xaml()->ChartMarkup(); }), 0);
    chart->ValueAxis()->MagnitudePx(INT32_MAX);
    EXPECT_EQ(ErrorNumber([&] { chart->Xaml()->ChartMarkup(); }), RuntimeError::Overflow);

    // The top of the last grid line, Steps × PixelsPerStep, can pass 32 bits when the step size
    // rounds up: 2147483646 / 4 rounds to 536870912, and four of those overflow.
    chart->ValueAxis()->MagnitudePx(INT32_MAX - 1);
    chart->ValueAxis()->Steps(4);
    // Grid lines are off by default, so the offset that would overflow does no harm yet.
    EXPECT_EQ(ErrorNumber([&] { chart->Xaml()->ChartMarkup(); }), 0);
    // Turning the lines on brings in 4 × 536870912 = 2147483648, one more than INT32_MAX.
    chart->ValueAxis()->GridLinePx(1);
    EXPECT_EQ(ErrorNumber([&] { chart->Xaml()->ChartMarkup(); }), RuntimeError::Overflow);
}

}  // namespace
}  // namespace plotwick
