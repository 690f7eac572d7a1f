// Layout rounding: every box on whole pixels, desired sizes rounded up, arranged sizes and
// offsets to the nearest pixel (halves to even), grid tracks and uniform cells that add up.
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <plotwick/plotwick.hpp>
#include <plotwick/render/details/grid_sizing.hpp>
#include <plotwick/render/details/layout_rounding.hpp>

#include "render/layout_test_support.hpp"

namespace plotwick::render::test {
namespace {

using details::LayoutNode;

bool Whole(double v) {
    return std::floor(v) == v;
}

// Every box and clip of the tree on whole pixels; returns how many boxes were checked.
size_t ExpectWholePixels(const LayoutNode& node) {
    const Rect& b = node.bounds;
    EXPECT_TRUE(Whole(b.X) && Whole(b.Y) && Whole(b.Width) && Whole(b.Height))
        << node.element->TypeName() << " at " << b.X << "," << b.Y << " " << b.Width << "x" << b.Height;
    if (node.clip) {
        const Rect& c = *node.clip;
        EXPECT_TRUE(Whole(c.X) && Whole(c.Y) && Whole(c.Width) && Whole(c.Height))
            << node.element->TypeName() << " clipped to " << c.X << "," << c.Y << " " << c.Width << "x" << c.Height;
    }
    size_t count = 1;
    for (const LayoutNode& child : node.children) count += ExpectWholePixels(child);
    return count;
}

// The title font of the charts: 18.67 px, so that a line is 1.2 x 18.67 = 22.4 px high and
// "Ab" 2 x 0.6 x 18.67 = 22.4 px wide.
#define TITLE_SIZE "18.666666666666668"

// The one-instruction roundings against the library's: the nearest whole number, halves to even
// and a zero as +0, for lengths below 1e15 (others as they are); the floor of a position.
TEST(LayoutRounding, RoundingHelpersMatchTheLibrarys) {
    const auto expected_round = [](double v) {
        if (!(std::fabs(v) < details::kWholeBeyond)) return v;
        const double r = std::nearbyint(v);
        return r == 0 ? 0.0 : r;
    };
    const auto same = [](double a, double b) {
        return (std::isnan(a) && std::isnan(b)) || std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
    };
    constexpr double kInf = std::numeric_limits<double>::infinity();
    std::vector<double> values = {0.0, -0.0, 0.3, -0.3, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 0.49999999999999994,
                                  -0.49999999999999994, 1e7, 1e7 + 0.5, 1e15 - 0.5, 1e15 - 0.25, -1e15 + 0.25,
                                  1e15 - 1, 1e15, -1e15, 1e15 + 0.25, -1e15 - 0.25, 4503599627370495.5,
                                  4503599627370496.0, 9007199254740993.0, 9.3e18, -9.3e18, -9223372036854775808.0,
                                  1e300, -1e300, 5e-324, kInf, -kInf, std::nan(""), 2147483647.0, 2147483647.5,
                                  2147483648.0, 2147483648.5, -2147483647.5, -2147483648.0, -2147483648.5,
                                  -2147483649.0, 1e-6, -1e-6, 0.5 + 1e-6, 3 + 1e-7, 3 - 1e-7};
    std::mt19937_64 random(19);
    std::uniform_real_distribution<double> near(-2000, 2000), wide(-3e9, 3e9), far(-1e16, 1e16);
    for (int i = 0; i < 2000; ++i) {
        values.push_back(near(random));
        values.push_back(std::round(near(random)) + 0.5);  // ties
        values.push_back(wide(random));
        values.push_back(far(random));
    }
    // Up and down: what is within 1e-6 of a whole pixel is that pixel.
    const auto expected_up = [&](double v) {
        if (!(std::fabs(v) < details::kWholeBeyond)) return v;
        const double whole = expected_round(v - 1e-6);
        return whole < v - 1e-6 ? whole + 1 : whole;
    };
    const auto expected_down = [&](double v) {
        if (!(std::fabs(v) < details::kWholeBeyond)) return v;
        const double whole = expected_round(v + 1e-6);
        return whole > v + 1e-6 ? whole - 1 : whole;
    };
    for (const double v : values) {
        EXPECT_TRUE(same(details::RoundLayout(v), expected_round(v))) << v;
        EXPECT_TRUE(same(details::RoundLayout(v), details::RoundLayoutSlow(v))) << v;
        EXPECT_TRUE(same(details::RoundLayoutUp(v), expected_up(v))) << v;
        EXPECT_TRUE(same(details::RoundLayoutDown(v), expected_down(v))) << v;
        EXPECT_TRUE(same(details::FloorLayout(v), std::floor(v))) << v;
    }
}

TEST(LayoutRounding, BoxesOfSmallTrees) {
    struct Case {
        const char* what;
        const char* xaml;
        double width, height;
        std::vector<size_t> path;  // to the node checked
        Rect rounded, exact;
    } cases[] = {
        {"fractional text heights in a StackPanel: 22.4 rounds up to 23, the second starts at 23",
         "<StackPanel HorizontalAlignment='Left' VerticalAlignment='Top'><TextBlock Text='Ab' FontSize='" TITLE_SIZE
         "'/><TextBlock Text='Ab' FontSize='" TITLE_SIZE "'/></StackPanel>",
         200, 200, {1}, {0, 23, 23, 23}, {0, 22.4, 22.4, 22.4}},
        {"the StackPanel holding them", "<StackPanel HorizontalAlignment='Left' VerticalAlignment='Top'><TextBlock "
         "Text='Ab' FontSize='" TITLE_SIZE "'/><TextBlock Text='Ab' FontSize='" TITLE_SIZE "'/></StackPanel>",
         200, 200, {}, {0, 0, 23, 46}, {0, 0, 22.4, 44.8}},
        {"centred with odd leftovers: 51 / 2 = 25.5 goes to 26, 31 / 2 = 15.5 to 16 (halves to even)",
         "<Border Width='50' Height='20' HorizontalAlignment='Center' VerticalAlignment='Center'/>", 101, 51, {},
         {26, 16, 50, 20}, {25.5, 15.5, 50, 20}},
        {"...and 49 / 2 = 24.5 to 24, 29 / 2 = 14.5 to 14",
         "<Border Width='50' Height='20' HorizontalAlignment='Center' VerticalAlignment='Center'/>", 99, 49, {},
         {24, 14, 50, 20}, {24.5, 14.5, 50, 20}},
        {"a set size under Stretch is centred the same way: a MaxWidth of 10.5 rounds to 10, (100 - 10) / 2",
         "<Rectangle MaxWidth='10.5' Height='4'/>", 100, 10, {}, {45, 3, 10, 4}, {44.75, 3, 10.5, 4}},
        {"a Canvas child at 10.5, 11.5 goes to 10, 12; its 5.4 x 5.6 size to 5 x 6",
         "<Canvas><Rectangle Canvas.Left='10.5' Canvas.Top='11.5' Width='5.4' Height='5.6'/></Canvas>", 50, 50, {0},
         {10, 12, 5, 6}, {10.5, 11.5, 5.4, 5.6}},
        {"fractional margins: 0.6 + 0.6 rounds to 1 in all, the offset 0.6 to 1",
         "<Rectangle Margin='0.6'/>", 10, 10, {}, {1, 1, 9, 9}, {0.6, 0.6, 8.8, 8.8}},
        {"a Border of 1.4 (rounded to 1) and 0.3 padding around a 10 px child asks for 12.6: 13",
         "<Border BorderThickness='1.4' Padding='0.3' HorizontalAlignment='Left' VerticalAlignment='Top'>"
         "<Rectangle Width='10' Height='10'/></Border>",
         100, 50, {}, {0, 0, 13, 13}, {0, 0, 13.4, 13.4}},
        {"...its child at 1 + 0.3 = 1.3, rounded to 1 (exact: 1.4 + 0.3 = 1.7)",
         "<Border BorderThickness='1.4' Padding='0.3' HorizontalAlignment='Left' VerticalAlignment='Top'>"
         "<Rectangle Width='10' Height='10'/></Border>",
         100, 50, {0}, {1, 1, 10, 10}, {1.7, 1.7, 10, 10}},
        {"a stretched child of that Border in 100 x 50: 100 - 2.6 = 97.4 wide, rounded to 97",
         "<Border BorderThickness='1.4' Padding='0.3'><Rectangle/></Border>", 100, 50, {0}, {1, 1, 97, 47},
         {1.7, 1.7, 96.6, 46.6}},
        {"an Auto column holds the 22.4 px text as 23; the star column takes the other 77",
         "<Grid><Grid.ColumnDefinitions><ColumnDefinition Width='Auto'/><ColumnDefinition/></Grid.ColumnDefinitions>"
         "<TextBlock Text='Ab' FontSize='" TITLE_SIZE "'/><Rectangle Grid.Column='1'/></Grid>",
         100, 30, {1}, {23, 0, 77, 30}, {22.4, 0, 77.6, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto root = Parse(c.xaml);
        const LayoutNode rounded = LayoutTree(*root, c.width, c.height, true);
        const LayoutNode* at = &rounded;
        for (const size_t i : c.path) at = &at->children.at(i);
        ExpectRect(at->bounds, c.rounded);
        ExpectWholePixels(rounded);
        // Off, the same tree keeps its exact lengths.
        const LayoutNode exact = LayoutTree(*root, c.width, c.height, false);
        at = &exact;
        for (const size_t i : c.path) at = &at->children.at(i);
        ExpectRect(at->bounds, c.exact);
    }
}

TEST(LayoutRounding, EqualColumnsAreWholeAndFillTheWidth) {
    // 902 / 3 = 300.67: whole columns of 300, 301 and 301, the spare pixels to the later ones, in
    // a Grid of star columns as in a UniformGrid; 1000 / 3 = 333.33 gives 333, 333 and 334.
    const char* const panels[] = {
        "<Grid><Grid.ColumnDefinitions><ColumnDefinition/><ColumnDefinition/><ColumnDefinition/>"
        "</Grid.ColumnDefinitions><Rectangle/><Rectangle Grid.Column='1'/><Rectangle Grid.Column='2'/></Grid>",
        "<UniformGrid Columns='3'><Rectangle/><Rectangle/><Rectangle/></UniformGrid>",
    };
    struct Case {
        double width;
        double x[3], w[3];
    } cases[] = {
        {902, {0, 300, 601}, {300, 301, 301}},
        {1000, {0, 333, 666}, {333, 333, 334}},
        {3, {0, 1, 2}, {1, 1, 1}},
        {2, {0, 0, 1}, {0, 1, 1}},
    };
    for (const char* panel : panels) {
        const auto root = Parse(panel);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(panel) + " in " + std::to_string(c.width));
            const LayoutNode node = LayoutTree(*root, c.width, 10, true);
            ASSERT_EQ(node.children.size(), 3u);
            for (size_t i = 0; i < 3; ++i) ExpectRect(node.children[i].bounds, {c.x[i], 0, c.w[i], 10});
        }
    }
}

TEST(LayoutRounding, CellsNarrowerThanAPixelAreSpreadAlongTheRow) {
    // 10 cells in 5 px: cell k spans floor(k / 2) to floor((k + 1) / 2), so every second cell is a
    // pixel wide and they tile the 5 px, rather than the first five taking a pixel each.
    std::string xaml = "<UniformGrid Rows='1' Columns='10'>";
    for (int i = 0; i < 10; ++i) xaml += "<Rectangle/>";
    xaml += "</UniformGrid>";
    const auto root = Parse(xaml);
    const LayoutNode node = LayoutTree(*root, 5, 20, true);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        ExpectRect(node.children[static_cast<size_t>(i)].bounds, {std::floor(i / 2.0), 0, i % 2 == 1 ? 1.0 : 0.0, 20});
    }
}

TEST(LayoutRounding, TrimmedTextIsNotCutByTheRounding) {
    // "abc" at 12.4 px is 3 x 0.6 x 12.4 = 22.32 px wide. Rounded to the nearest pixel its box
    // would be 22 px and the text trimmed to "a…"; rounded up it is 23 and the text stays whole.
    const auto root = Parse(
        "<StackPanel Orientation='Horizontal'><TextBlock Text='abc' FontSize='12.4' TextTrimming='CharacterEllipsis'/>"
        "</StackPanel>");
    const LayoutNode node = LayoutTree(*root, 200, 50, true);
    const LayoutNode& text = node.children.at(0);
    EXPECT_DOUBLE_EQ(text.bounds.Width, 23);
    ASSERT_TRUE(TextOf(text));
    ASSERT_EQ(TextOf(text)->Lines.size(), 1u);
    EXPECT_EQ(TextOf(text)->Lines[0].Text, "abc");
    EXPECT_FALSE(text.clip);
}

TEST(LayoutRounding, WholeTracksForExactLengths) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const double third = 902.0 / 3;
    struct Case {
        const char* what;
        std::vector<double> sizes, low, high, expected;
    } cases[] = {
        {"equal shares: the earlier give a pixel back", {third, third, third}, {0, 0, 0}, {kInf, kInf, kInf},
         {300, 301, 301}},
        {"equal shares rounded down: the later take the spare pixel", {1000.0 / 3, 1000.0 / 3, 1000.0 / 3},
         {0, 0, 0}, {kInf, kInf, kInf}, {333, 333, 334}},
        {"the track rounded up most gives back first", {10.6, 10.6, 10.8}, {0, 0, 0}, {kInf, kInf, kInf},
         {10, 11, 11}},
        {"a track fixed at its size does not give", {10.6, 10.6, 10.8}, {10.6, 10.6, 0}, {10.6, 10.6, kInf},
         {11, 11, 10}},
        {"a track at its maximum does not take", {0.4, 0.4, 0.4, 0.4, 0.4}, {0, 0, 0, 0, 0},
         {kInf, kInf, kInf, 0.4, 0.4}, {0, 1, 1, 0, 0}},
        {"halves go to even and the sum holds: 10.5 and 89.5 are 10 and 90", {10.5, 89.5}, {10.5, 0},
         {10.5, kInf}, {10, 90}},
        {"whole lengths stay", {100, 250, 0}, {100, 0, 0}, {100, kInf, kInf}, {100, 250, 0}},
        {"the sum of lengths is rounded, not forced to a slot: 1.2 + 2.2 = 3.4 gives 3", {1.2, 2.2}, {1.2, 2.2},
         {1.2, 2.2}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<double> rounded = details::RoundTracks(c.sizes, c.low, c.high);
        ASSERT_EQ(rounded.size(), c.expected.size());
        for (size_t i = 0; i < rounded.size(); ++i) EXPECT_EQ(rounded[i], c.expected[i]) << "track " << i;
    }
}

TEST(LayoutRounding, ChartsAreOnWholePixels) {
    const auto bar_chart = CChartSingleBar::Create();
    const double values[] = {40, 75, 62.5, 90};
    for (int i = 0; i < 4; ++i) {
        const auto bar = bar_chart->BarAxis()->Bars()->Add();
        bar->Value(values[i]);
        bar->Caption(std::string(1, 'Q') + static_cast<char>('1' + i));
    }
    const auto bars_root = bar_chart->Xaml()->ChartMarkup();
    const LayoutNode bars = LayoutTree(*bars_root, 400, 300, true);
    EXPECT_GT(ExpectWholePixels(bars), 30u);
    // The title box: "New Chart" 100.8 + 20 padding rounds up to 121, 22.4 + 20 to 43, and the
    // Border around it to 43 + 20 = 63 (+ 20 margin in the stack). The chart grid: the 101 px
    // plot row and the caption row 13 (12.8 rounded up) + 5 = 18: 119. The frame's stack is
    // 83 + 119 = 202 high, the frame 202 + 22 = 224, centred at 10 + (280 - 224) / 2 = 38.
    const LayoutNode& frame = At(bars, {0});
    ExpectRect(frame.bounds, {10, 38, 380, 224});
    // The value axis column: "100" 19.2 rounded up to 20, + 5 margin, + the 1 px ticks: 26. The
    // plot takes 358 - 26 = 332, from 21 + 26 = 47, under the stack top 49 + 83 = 132.
    const LayoutNode& plot = At(frame, {0, 1, 0});
    ExpectRect(plot.bounds, {47, 132, 332, 101});
    ASSERT_TRUE(At(plot, {0}).clip);
    ExpectRect(*At(plot, {0}).clip, plot.bounds);
    // Cells of 332 / 4 = 83; a bar 50 wide centred in the 63 between its margins: 10 + 6.5 in the
    // cell, rounded to even: 16 in the first cell (x 63), 83 + 16.5 = 99.5 -> 100 in the second
    // (x 147). Tops: 132 + 101 + 2 - 42 = 193 and 132 + 101 + 2 - 77 = 158.
    ExpectRect(At(plot, {0, 0}).bounds, {63, 193, 50, 42});
    ExpectRect(At(plot, {0, 1}).bounds, {147, 158, 50, 77});

    const auto pie = CChartPie::Create();
    for (const float arc : {90.f, 90.f, 180.f}) pie->Slices()->Add()->Degrees(arc);
    const auto pie_root = pie->Xaml()->ChartMarkup();
    const LayoutNode pie_node = LayoutTree(*pie_root, -1, -1, true);
    ExpectWholePixels(pie_node);
    // The pie's canvas: beside the frame's 1 px border and 10 px padding; under the title box of
    // 63 + 20 margin: 11 + 83 = 94. Its clip is its own box.
    const LayoutNode& canvas = At(pie_node, {0, 0, 1, 1});
    EXPECT_EQ(canvas.element->TypeName(), "Canvas");
    ExpectRect(canvas.bounds, {11, 94, 100, 100});
    ASSERT_TRUE(canvas.clip);
    ExpectRect(*canvas.clip, canvas.bounds);

    const auto line = CChartLine::Create();
    const auto series = line->Series()->Add();
    series->DataPoints()->Add(0, 20);
    series->DataPoints()->Add(100, 40);
    const auto line_root = line->Xaml()->ChartMarkup();
    ExpectWholePixels(LayoutTree(*line_root, -1, -1, true));
    ExpectWholePixels(LayoutTree(*line_root, 333.3, 250.5, true));
}

}  // namespace
}  // namespace plotwick::render::test
