// The rules every element shares: Margin, Width/Height, Min/Max, alignment, the root's slot and
// the layout clip.
#include <optional>

#include <gtest/gtest.h>

#include "render/layout_test_support.hpp"

namespace plotwick::render::test {
namespace {

TEST(LayoutSizing, MinMaxAndAlignmentInA200By100Slot) {
    struct Case {
        const char* attributes;
        Rect bounds;
        std::optional<Rect> clip;
    } cases[] = {
        {"", {0, 0, 200, 100}, {}},
        // A set size under Stretch is centred; the other side stretches.
        {"Width='50'", {75, 0, 50, 100}, {}},
        {"Width='50' HorizontalAlignment='Left'", {0, 0, 50, 100}, {}},
        {"Width='50' HorizontalAlignment='Right'", {150, 0, 50, 100}, {}},
        {"Height='30' VerticalAlignment='Center'", {0, 35, 200, 30}, {}},
        {"MaxWidth='80'", {60, 0, 80, 100}, {}},
        // Min and Max clamp a set size; Min wins over Max.
        {"Width='50' MinWidth='70'", {65, 0, 70, 100}, {}},
        {"Width='50' MaxWidth='30'", {85, 0, 30, 100}, {}},
        {"MinWidth='90' MaxWidth='40'", {55, 0, 90, 100}, {}},
        // Margins, negative too: the bars' -2 bottom margin puts them 2 px lower.
        {"Margin='10,20,30,40'", {10, 20, 160, 40}, {}},
        {"Margin='-10,-10,-10,-10'", {-10, -10, 220, 120}, {}},
        {"Height='30' VerticalAlignment='Bottom' Margin='0,0,0,-2'", {0, 72, 200, 30}, {}},
        // Centred within the slot less the margin: 10 + (190 - 50) / 2 = 80.
        {"Width='50' Margin='10,0,0,0' HorizontalAlignment='Center'", {80, 0, 50, 100}, {}},
        // Larger than the slot: a Stretch element starts at the left and is clipped to the slot;
        // a centred or right-aligned one overhangs both or the left side.
        {"MinWidth='300'", {0, 0, 300, 100}, Rect{0, 0, 200, 100}},
        {"Width='250' HorizontalAlignment='Center'", {-25, 0, 250, 100}, Rect{0, 0, 200, 100}},
        {"Width='250' HorizontalAlignment='Right'", {-50, 0, 250, 100}, Rect{0, 0, 200, 100}},
        // ClipToBounds clips to the element's own box.
        {"Width='50' ClipToBounds='True'", {75, 0, 50, 100}, Rect{75, 0, 50, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        const auto node = LayoutTree(*Parse(std::string("<Border ") + c.attributes + "/>"), 200, 100);
        ExpectRect(node.bounds, c.bounds);
        ASSERT_EQ(node.clip.has_value(), c.clip.has_value());
        if (c.clip) ExpectRect(*node.clip, *c.clip);
    }
}

TEST(LayoutSizing, MaximaCutContentThatIgnoresThem) {
    // A Border offers its child no more than its maximum: the 100 px rectangle is measured in
    // 40 px, arranged at its own width and clipped to the Border's 40 px.
    const auto border = LayoutTree(*Parse("<Border MaxWidth='40' HorizontalAlignment='Left'><Rectangle Width='100'/></Border>"),
                               200, 50);
    ExpectRect(border.bounds, {0, 0, 40, 50});
    EXPECT_FALSE(border.clip);
    ExpectRect(border.children[0].bounds, {0, 0, 100, 50});
    ASSERT_TRUE(border.children[0].clip);
    ExpectRect(*border.children[0].clip, {0, 0, 40, 50});

    // Text that does not wrap is wider than its maximum: the element keeps the text's 60 px and
    // is cut at its 40 px maximum.
    const auto text = LayoutTree(
        *Parse("<TextBlock Text='0123456789' FontSize='10' MaxWidth='40' HorizontalAlignment='Left' VerticalAlignment='Top'/>"),
        200, 50);
    ExpectRect(text.bounds, {0, 0, 60, 12});
    ASSERT_TRUE(text.clip);
    ExpectRect(*text.clip, {0, 0, 40, 12});
}

TEST(LayoutSizing, AnOpenSideOfTheRootTakesItsDesiredSize) {
    const auto root = Parse("<Border Padding='5'><Rectangle Width='40' Height='20'/></Border>");
    ExpectRect(LayoutTree(*root, -1, -1).bounds, {0, 0, 50, 30});
    ExpectRect(LayoutTree(*root, 100, -1).bounds, {0, 0, 100, 30});
    ExpectRect(LayoutTree(*root, -1, 80).bounds, {0, 0, 50, 80});
    // A child centred on the open side has nothing to be centred in.
    ExpectRect(LayoutTree(*root, -1, 80).children[0].bounds, {5, 30, 40, 20});
}

}  // namespace
}  // namespace plotwick::render::test
