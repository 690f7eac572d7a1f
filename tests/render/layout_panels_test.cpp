// Border, StackPanel, Canvas and UniformGrid, and the sizing rules every element shares.
#include <gtest/gtest.h>

#include "render/layout_test_support.hpp"

namespace plotwick::render::test {
namespace {

TEST(LayoutBorder, FixedSizeBorderIsCentredInALargerSlot) {
    const auto root = Parse(
        "<Border Width='100' Height='50' BorderThickness='1,2,3,4' Padding='5'>"
        "<Rectangle/></Border>");
    const auto node = LayoutTree(*root, 300, 200);
    // (300 - 100) / 2 = 100, (200 - 50) / 2 = 75.
    ExpectRect(node.bounds, {100, 75, 100, 50});
    ASSERT_EQ(node.children.size(), 1u);
    // Inside border and padding: x 100 + 1 + 5, y 75 + 2 + 5; 100 - 1 - 3 - 10 wide, 50 - 2 - 4 - 10 high.
    ExpectRect(node.children[0].bounds, {106, 82, 86, 34});
    EXPECT_FALSE(node.clip);
}

TEST(LayoutStackPanel, VerticalStackOfFixedWidthRectangles) {
    const auto root = Parse(
        "<StackPanel>"
        "<Rectangle Width='40' Height='10'/>"
        "<Rectangle Width='60' Height='20' HorizontalAlignment='Left'/>"
        "<Rectangle Height='5'/>"
        "</StackPanel>");
    const auto node = LayoutTree(*root, 100, 100);
    ExpectRect(node.bounds, {0, 0, 100, 100});
    ASSERT_EQ(node.children.size(), 3u);
    ExpectRect(node.children[0].bounds, {30, 0, 40, 10});  // centred: (100 - 40) / 2
    ExpectRect(node.children[1].bounds, {0, 10, 60, 20});
    ExpectRect(node.children[2].bounds, {0, 30, 100, 5});  // stretched across
}

TEST(LayoutStackPanel, HorizontalStackSizesToItsChildren) {
    const auto root = Parse(
        "<StackPanel Orientation='Horizontal' HorizontalAlignment='Left' VerticalAlignment='Top'>"
        "<Rectangle Width='40' Height='10'/>"
        "<Rectangle Width='60' Height='20' Margin='5'/>"
        "</StackPanel>");
    const auto node = LayoutTree(*root, 500, 500);
    ExpectRect(node.bounds, {0, 0, 110, 30});
    ExpectRect(node.children[0].bounds, {0, 10, 40, 10});  // centred in the panel's 30 px height
    ExpectRect(node.children[1].bounds, {45, 5, 60, 20});
}

TEST(LayoutCanvas, ChildrenAtTheirOffsetsNegativeTooAndUnclipped) {
    const auto root = Parse(
        "<Canvas Width='50' Height='50' HorizontalAlignment='Left' VerticalAlignment='Top'>"
        "<Rectangle Width='20' Height='10' Canvas.Left='-15' Canvas.Top='5'/>"
        "<Ellipse Width='30' Height='30' Canvas.Left='40' Canvas.Top='40' Margin='-5,0,0,0'/>"
        "<Rectangle/>"
        "</Canvas>");
    const auto node = LayoutTree(*root, 200, 200);
    ExpectRect(node.bounds, {0, 0, 50, 50});
    EXPECT_FALSE(node.clip);
    ExpectRect(node.children[0].bounds, {-15, 5, 20, 10});
    ExpectRect(node.children[1].bounds, {35, 40, 30, 30});  // the negative margin pulls it left
    ExpectRect(node.children[2].bounds, {0, 0, 0, 0});      // no pen, no size
    EXPECT_FALSE(node.children[1].clip);
}

TEST(LayoutCanvas, AskForNoRoomUnlessSizedAndClipOnlyWithClipToBounds) {
    const auto root = Parse(
        "<StackPanel>"
        "<Canvas><Rectangle Width='20' Height='80'/></Canvas>"
        "<Canvas Height='30' ClipToBounds='True'><Rectangle Width='20' Height='80'/></Canvas>"
        "</StackPanel>");
    const auto node = LayoutTree(*root, 100, -1);
    ExpectRect(node.bounds, {0, 0, 100, 30});
    ExpectRect(node.children[0].bounds, {0, 0, 100, 0});
    EXPECT_FALSE(node.children[0].clip);
    ExpectRect(node.children[1].bounds, {0, 0, 100, 30});
    ASSERT_TRUE(node.children[1].clip);
    ExpectRect(*node.children[1].clip, {0, 0, 100, 30});
}

TEST(LayoutUniformGrid, FourColumnsShareTheWidth) {
    const auto root = Parse(
        "<UniformGrid Rows='1' Columns='4'>"
        "<Rectangle/><Rectangle/><Rectangle MaxWidth='50'/><Rectangle Height='10' VerticalAlignment='Bottom'/>"
        "</UniformGrid>");
    const auto node = LayoutTree(*root, 400, 100);
    ASSERT_EQ(node.children.size(), 4u);
    ExpectRect(node.children[0].bounds, {0, 0, 100, 100});
    ExpectRect(node.children[1].bounds, {100, 0, 100, 100});
    ExpectRect(node.children[2].bounds, {225, 0, 50, 100});  // at most 50 wide, centred in 200..300
    ExpectRect(node.children[3].bounds, {300, 90, 100, 10});
}

TEST(LayoutUniformGrid, NinehundredTwoPixelsInThreeColumnsAreEqualExactShares) {
    // No layout rounding: each column is 902 / 3 = 300.666... wide.
    const auto root = Parse("<UniformGrid Columns='3'><Rectangle/><Rectangle/><Rectangle/></UniformGrid>");
    const auto node = LayoutTree(*root, 902, 10);
    const double third = 902.0 / 3;
    ExpectRect(node.children[0].bounds, {0, 0, third, 10});
    ExpectRect(node.children[1].bounds, {third, 0, third, 10});
    ExpectRect(node.children[2].bounds, {2 * third, 0, third, 10});
}

TEST(LayoutUniformGrid, ShapeFromTheChildCountAndFirstColumn) {
    struct Case {
        const char* attributes;
        int children;
        double cell_width, cell_height;
        Rect last;  // the last child's cell
    } cases[] = {
        // 5 children, neither set: ceil(sqrt(5)) = 3 columns and 3 rows of 300 / 3 = 100.
        {"", 5, 100, 100, {100, 100, 100, 100}},
        // Columns 2: (5 + 1) / 2 = 3 rows of 100; the fifth child starts the third row.
        {"Columns='2'", 5, 150, 100, {0, 200, 150, 100}},
        // Rows 2: ceil(5 / 2) = 3 columns.
        {"Rows='2'", 5, 100, 150, {100, 150, 100, 150}},
        // FirstColumn 1 of 2 columns: cells 1, 0 1, 0 1, 0 -> (5 + 1 + 1) / 2 = 3 rows.
        {"Columns='2' FirstColumn='1'", 5, 150, 100, {150, 200, 150, 100}},
        // FirstColumn not less than Columns is dropped.
        {"Columns='2' FirstColumn='2'", 4, 150, 150, {150, 150, 150, 150}},
        // No children: one cell.
        {"", 0, 300, 300, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        std::string xaml = std::string("<UniformGrid ") + c.attributes + ">";
        for (int i = 0; i < c.children; ++i) xaml += "<Rectangle/>";
        xaml += "</UniformGrid>";
        const auto node = LayoutTree(*Parse(xaml), 300, 300);
        ASSERT_EQ(node.children.size(), static_cast<size_t>(c.children));
        if (c.children == 0) continue;
        EXPECT_DOUBLE_EQ(node.children[0].bounds.Width, c.cell_width);
        EXPECT_DOUBLE_EQ(node.children[0].bounds.Height, c.cell_height);
        ExpectRect(node.children.back().bounds, c.last);
    }
}

TEST(LayoutUniformGrid, CellsNarrowerThanAPixelStayInTheirRow) {
    // Regression: 10 columns in 5 px are half a pixel each; a row must end after 10 cells, not
    // where a cell starts within a pixel of the right edge (which would move the last two cells
    // to a second row, out of sight under a clip).
    std::string xaml = "<UniformGrid Rows='1' Columns='10' ClipToBounds='True'>";
    for (int i = 0; i < 10; ++i) xaml += "<Rectangle/>";
    xaml += "</UniformGrid>";
    const auto root = Parse(xaml);
    const auto node = LayoutTree(*root, 5, 20);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        ExpectRect(node.children[static_cast<size_t>(i)].bounds, {0.5 * i, 0, 0.5, 20});
    }
}

}  // namespace
}  // namespace plotwick::render::test
