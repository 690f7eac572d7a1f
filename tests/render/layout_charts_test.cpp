// The three charts' default trees, laid out with the fake measurer (every character 0.6 x size,
// lines 1.2 x size): the rectangles the painters and the browser tests rely on.
#include <string>

#include <gtest/gtest.h>

#include <plotwick/plotwick.hpp>

#include "render/layout_test_support.hpp"

namespace plotwick::render::test {
namespace {

using details::LayoutNode;

// Shared by the three charts: the title box is a Border with a 10 px margin around a TextBlock;
// the default title font is 18.67 px, so its line is 1.2 x 18.67 = 22.4 px high and "New Chart"
// 9 x 0.6 x 18.67 = 100.8 px wide.

TEST(LayoutCharts, SingleBarChartIn400By300) {
    const auto chart = CChartSingleBar::Create();
    const double values[] = {40, 75, 62.5, 90};
    for (int i = 0; i < 4; ++i) {
        const auto bar = chart->BarAxis()->Bars()->Add();
        bar->Value(values[i]);
        bar->Caption(std::string("Q").append(std::to_string(i + 1)));  // not "Q" + ...: GCC 12 warns falsely
    }
    const auto root = chart->Xaml()->ChartMarkup();  // the layout points into the tree
    const auto node = LayoutTree(*root, 400, 300);
    ExpectRect(node.bounds, {0, 0, 400, 300});
    // The frame: 10 px margin, 1 px border, 10 px padding, centred vertically. Its stack is the
    // title box (10 + 10 + 22.4 + 10 + 10 + 10 + 10 = 82.4 with the text's margin and padding)
    // over the chart grid (the 101 px plot row and the 12.8 + 5 px caption row: 118.8):
    // 201.2 + 22 = 223.2 high, at 10 + (280 - 223.2) / 2 = 38.4.
    const LayoutNode& frame = At(node, {0});
    ExpectRect(frame.bounds, {10, 38.4, 380, 223.2});
    const LayoutNode& grid = At(frame, {0, 1});
    ExpectRect(grid.bounds, {21, 131.8, 358, 118.8});
    // The value axis column: "100" is 3 x 0.6 x 10.67 = 19.2 px plus its 5 px margin, beside the
    // 1 px ticks: 25.2 px. The plot takes the remaining 358 - 25.2 = 332.8 px.
    const LayoutNode& plot = At(grid, {0});
    ExpectRect(plot.bounds, {46.2, 131.8, 332.8, 101});
    const LayoutNode& bars = At(plot, {0});
    ASSERT_TRUE(bars.clip);
    ExpectRect(*bars.clip, plot.bounds);
    // Bars: cells of 332.8 / 4 = 83.2 px; 50 px wide (MaxWidth) centred in the 63.2 px between
    // the 10 px margins; the -2 px bottom margin takes them 2 px below the plot's bottom.
    // Bar 1: x = 46.2 + 10 + 6.6 = 62.8; top = 131.8 + 101 + 2 - 42 = 192.8.
    ExpectRect(At(bars, {0}).bounds, {62.8, 192.8, 50, 42});
    ExpectRect(At(bars, {3}).bounds, {62.8 + 3 * 83.2, 131.8 + 101 + 2 - 92, 50, 92});
    // The data border fills the plot.
    ExpectRect(At(plot, {1}).bounds, plot.bounds);
    // Captions under the plot: "Q1" is 12.8 px wide, centred in its cell, 5 px down.
    const LayoutNode& q1 = At(grid, {1, 0});
    ExpectRect(q1.bounds, {46.2 + (83.2 - 12.8) / 2, 232.8 + 5, 12.8, 12.8});
    EXPECT_FALSE(q1.clip);
    EXPECT_EQ(TextOf(q1)->Lines.at(0).Text, "Q1");
}

TEST(LayoutCharts, PieChartAtItsOwnSize) {
    const auto pie = CChartPie::Create();
    for (const float arc : {90.f, 90.f, 180.f}) pie->Slices()->Add()->Degrees(arc);
    const auto root = pie->Xaml()->ChartMarkup();
    const auto node = LayoutTree(*root, -1, -1);
    // The legend: swatch 10 + 10, "Slice 1" 44.8 + 10, "25 %" 25.6: 100.4 px, in a Border of
    // 10 px padding and margin: 140.4. Beside the 100 px pie: 240.4, in the frame's 22: 262.4.
    // Height: the title box 62.4 + 20 and the 100 px grid, in the frame: 204.4.
    ExpectRect(node.bounds, {0, 0, 262.4, 204.4});
    const LayoutNode& grid = At(node, {0, 0, 1});
    ExpectRect(grid.bounds, {11, 93.4, 240.4, 100});
    const LayoutNode& canvas = At(grid, {1});
    EXPECT_EQ(canvas.element->TypeName(), "Canvas");
    ExpectRect(canvas.bounds, {11, 93.4, 100, 100});
    ASSERT_TRUE(canvas.clip);
    ExpectRect(*canvas.clip, canvas.bounds);
    // The slices and rings are drawn at canvas coordinates; the outline circle fills the canvas.
    ExpectRect(canvas.children.back().bounds, {11, 93.4, 100, 100});
    // The ring masks sit at -50, -50 of the canvas.
    ExpectRect(At(canvas, {3}).bounds, {11 - 50, 93.4 - 50, 200, 200});
    // The legend is centred vertically beside the pie: 93.4 + 10 + (80 - 58.4) / 2.
    ExpectRect(At(grid, {0}).bounds, {121, 114.2, 120.4, 58.4});
}

TEST(LayoutCharts, LineChartAtItsOwnSize) {
    const auto chart = CChartLine::Create();
    const auto series = chart->Series()->Add();
    series->DataPoints()->Add(0, 20);
    series->DataPoints()->Add(100, 40);
    const auto root = chart->Xaml()->ChartMarkup();
    const auto node = LayoutTree(*root, -1, -1);
    // The Y axis column: captions with their 5 px right margin (19.2 + 5) beside 2 px ticks:
    // 26.2 px; the plot column is 100 px; the title box 42.4 + 20.
    const LayoutNode& grid = At(node, {0, 0, 1});
    EXPECT_DOUBLE_EQ(grid.bounds.X, 21);
    EXPECT_DOUBLE_EQ(grid.bounds.Y, 83.4);
    const LayoutNode& plot = At(grid, {1});
    EXPECT_EQ(plot.element->TypeName(), "Canvas");
    ExpectRect(plot.bounds, {21 + 26.2, 83.4, 100, 100});
    ASSERT_TRUE(plot.clip);
    ExpectRect(*plot.clip, plot.bounds);
    // The border canvas lies on the plot area.
    ExpectRect(grid.children.back().bounds, plot.bounds);
    // The X axis: under the plot, pulled 5 px left; its first column of 10 px holds the "0"
    // caption (6.4 px) centred, under the 2 px ticks' row and 5 px down.
    const LayoutNode& x_axis = At(grid, {2});
    EXPECT_DOUBLE_EQ(x_axis.bounds.X, 47.2 - 5);
    EXPECT_DOUBLE_EQ(x_axis.bounds.Y, 183.4);
    ExpectRect(At(x_axis, {1}).bounds, {42.2 + (10 - 6.4) / 2, 183.4 + 2 + 5, 6.4, 12.8});
}

}  // namespace
}  // namespace plotwick::render::test

namespace plotwick::render::test {
namespace {

size_t CountTextBlocks(const details::LayoutNode& node) {
    size_t count = node.element->TypeName() == "TextBlock" ? 1 : 0;
    for (const auto& child : node.children) count += CountTextBlocks(child);
    return count;
}

TEST(LayoutCharts, EveryTextIsShapedOnceInABigBarChart) {
    // Regression guard for the layout's cost: 500 captions trimmed to their cells and the axis
    // captions, each shaped once although the caption cells are far narrower than the texts.
    const auto chart = CChartSingleBar::Create();
    for (int i = 0; i < 500; ++i) {
        const auto bar = chart->BarAxis()->Bars()->Add();
        bar->Value(i % 100);
        bar->Caption("Caption number " + std::to_string(i));
    }
    const auto root = chart->Xaml()->ChartMarkup();
    FakeMeasurer measurer;
    const auto node = details::LayoutTree(*root, {1000.0, 600.0}, measurer);
    EXPECT_EQ(measurer.requests.size(), CountTextBlocks(node));
    EXPECT_GT(measurer.requests.size(), 500u);
}

}  // namespace
}  // namespace plotwick::render::test
