// TextBlocks: their size from the measurer, wrapping, trimming and the text kept for painting.
#include <gtest/gtest.h>

#include <plotwick/markup/enum_values.hpp>

#include "render/layout_test_support.hpp"

namespace plotwick::render::test {
namespace {

details::LayoutNode LayOutWith(FakeMeasurer& measurer, const markup::Element& root, double width, double height) {
    details::LayoutOptions options;
    options.width = width;
    options.height = height;
    options.rounding = false;
    return details::LayoutTree(root, options, measurer);
}

TEST(LayoutText, SizeFromTheMeasurerPlusPadding) {
    const auto root = Parse(
        "<TextBlock Text='Hello' FontSize='10' Padding='2,3,4,5' HorizontalAlignment='Left' VerticalAlignment='Top'"
        " FontFamily='Serif' FontWeight='Bold' FontStyle='Italic' TextDecorations='Underline'/>");
    FakeMeasurer measurer;
    const auto node = LayOutWith(measurer, *root, 200, 100);
    // 5 characters of 6 px and a 12 px line, with 2 + 4 and 3 + 5 of padding.
    ExpectRect(node.bounds, {0, 0, 36, 20});
    ASSERT_TRUE(TextOf(node));
    ASSERT_EQ(TextOf(node)->Lines.size(), 1u);
    EXPECT_EQ(TextOf(node)->Lines[0].Text, "Hello");
    EXPECT_EQ(TextOf(node)->Style.Family, "Serif");
    EXPECT_EQ(TextOf(node)->Style.Size, 10);
    EXPECT_EQ(TextOf(node)->Style.Weight, markup::FontWeight_Bold);
    EXPECT_EQ(TextOf(node)->Style.Style, markup::FontStyle_Italic);
    EXPECT_EQ(TextOf(node)->Style.Decorations, markup::TextDecorations_Underline);
    // Not wrapped nor trimmed: the width does not matter, and the text is shaped once.
    ASSERT_EQ(measurer.requests.size(), 1u);
    EXPECT_EQ(measurer.requests[0].max_width, std::numeric_limits<double>::infinity());
}

TEST(LayoutText, DefaultsAreTwelvePixelsAndNoWrap) {
    const auto root = Parse("<TextBlock Text='one two three' HorizontalAlignment='Left' VerticalAlignment='Top'/>");
    const auto node = LayoutTree(*root, 20, 100);
    // 13 characters of 0.6 x 12 = 7.2 px on one line of 14.4 px, wider than the 20 px slot.
    ExpectRect(node.bounds, {0, 0, 13 * 7.2, 14.4});
    // Clipped at the slot's edges (the slot is 100 px high).
    ASSERT_TRUE(node.clip);
    ExpectRect(*node.clip, {0, 0, 20, 100});
    EXPECT_EQ(TextOf(node)->Lines.size(), 1u);
}

TEST(LayoutText, WrapsAtTheAvailableWidth) {
    const auto root = Parse("<TextBlock Text='one two three' FontSize='10' TextWrapping='Wrap' Padding='1'/>");
    const auto node = LayoutTree(*root, 52, 100);
    // 50 px for the text: "one two" is 42 px, "one two three" 78 px, so two lines.
    ASSERT_EQ(TextOf(node)->Lines.size(), 2u);
    EXPECT_EQ(TextOf(node)->Lines[0].Text, "one two");
    EXPECT_EQ(TextOf(node)->Lines[1].Text, "three");
    EXPECT_EQ(TextOf(node)->Height, 24);
    ExpectRect(node.bounds, {0, 0, 52, 100});  // stretched in its slot
}

TEST(LayoutText, TrimmedCaptionKeepsTheTrimmedTextAndIsShapedOnce) {
    // Bar captions: centred in equal cells, trimmed with an ellipsis. A cell is 40 px; "Quarter one"
    // is 66 px; 5 characters and the ellipsis are 36 px.
    const auto root = Parse(
        "<UniformGrid Rows='1' Columns='2'>"
        "<TextBlock Text='Quarter one' FontSize='10' HorizontalAlignment='Center' TextTrimming='CharacterEllipsis'/>"
        "<TextBlock Text='Q2' FontSize='10' HorizontalAlignment='Center' TextTrimming='CharacterEllipsis'/>"
        "</UniformGrid>");
    FakeMeasurer measurer;
    const auto node = LayOutWith(measurer, *root, 80, 30);
    const auto& trimmed = node.children[0];
    ExpectRect(trimmed.bounds, {2, 0, 36, 30});
    EXPECT_FALSE(trimmed.clip);
    ASSERT_EQ(TextOf(trimmed)->Lines.size(), 1u);
    EXPECT_EQ(TextOf(trimmed)->Lines[0].Text, "Quart\xE2\x80\xA6");
    ExpectRect(node.children[1].bounds, {40 + 14, 0, 12, 30});
    EXPECT_EQ(TextOf(node.children[1])->Lines[0].Text, "Q2");
    EXPECT_EQ(measurer.requests.size(), 2u);
}

TEST(LayoutText, TrimmedTextInAStarColumnBesideWiderContent) {
    // Two star columns share 100 px: 50 each while measuring, and a child's desired size never
    // exceeds what it was offered, so the 70 px rectangle does not widen its column at arrange
    // time: it is clipped to it. The text is trimmed for 50 px ("Quarter…", 48 px), shaped once.
    const auto root = Parse(
        "<Grid>"
        "<Grid.ColumnDefinitions><ColumnDefinition/><ColumnDefinition/></Grid.ColumnDefinitions>"
        "<TextBlock Text='Quarter one' FontSize='10' TextTrimming='CharacterEllipsis'/>"
        "<Rectangle Width='70' Grid.Column='1'/>"
        "</Grid>");
    FakeMeasurer measurer;
    const auto node = LayOutWith(measurer, *root, 100, 20);
    const auto& text = node.children[0];
    ExpectRect(text.bounds, {0, 0, 50, 20});
    EXPECT_FALSE(text.clip);
    EXPECT_EQ(TextOf(text)->Lines[0].Text, "Quarter\xE2\x80\xA6");
    EXPECT_EQ(measurer.requests.size(), 1u);
    ExpectRect(node.children[1].bounds, {50, 0, 70, 20});
    ASSERT_TRUE(node.children[1].clip);
    ExpectRect(*node.children[1].clip, {50, 0, 50, 20});
}

TEST(LayoutText, EmptyTextIsOneLineHigh) {
    const auto node = LayoutTree(*Parse("<TextBlock FontSize='10' VerticalAlignment='Top'/>"), 100, 100);
    ExpectRect(node.bounds, {0, 0, 100, 12});
}

}  // namespace
}  // namespace plotwick::render::test
