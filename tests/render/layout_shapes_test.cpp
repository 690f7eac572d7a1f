// Shapes: Line, Polyline and Path ask for their outline's far corner; Rectangle and Ellipse fill their box.
#include <cmath>
#include <cstdint>
#include <optional>

#include <gtest/gtest.h>

#include "render/layout_test_support.hpp"

namespace plotwick::render::test {
namespace {

TEST(LayoutShapes, OutlinesAskForTheirFarCornerPenIncluded) {
    const double half_diagonal = std::sqrt(2.0) / 2;
    struct Case {
        const char* shape;
        Size desired;
    } cases[] = {
        // Flat caps: a horizontal line of pen 1 at y = 1 covers y 0.5 to 1.5, and x 0 to 1 only.
        {"<Line X1='0' Y1='1' X2='1' Y2='1' Stroke='Black' StrokeThickness='1'/>", {1, 1.5}},
        // The legend line: 20 px along y = 0 with pen 3 reaches 1.5 below the origin.
        {"<Line X2='20' Stroke='Black' StrokeThickness='3'/>", {20, 1.5}},
        // Without a stroke, the geometry alone; StrokeThickness defaults to 1 with a stroke.
        {"<Line X1='5' Y1='2' X2='10' Y2='8'/>", {10, 8}},
        {"<Line X1='0' Y1='0' X2='0' Y2='10' Stroke='Black'/>", {0.5, 10}},
        // A mitred corner of 90 degrees at (10, 10) with pen 2 reaches sqrt(2) below it; the
        // end at (20, 0) is cut square, its corner sqrt(2)/2 to the right.
        {"<Polyline Points='0,0 10,10 20,0' Stroke='Black' StrokeThickness='2'/>",
         {20 + half_diagonal, 10 + std::sqrt(2.0)}},
        // Left of and above the origin takes no room.
        {"<Path Data='M -10,-10 L 5,5'/>", {5, 5}},
        {"<Path Data='M -10,-10 L -5,-5'/>", {0, 0}},
        {"<Path Data='M 10,10 L 30,10 L 30,40 Z'/>", {30, 40}},
        // A half circle over the top: from (0,50) through (50,0) to (100,50).
        {"<Path Data='M 0,50 A 50,50 0 0 1 100,50'/>", {100, 50}},
        // A closed square of pen 4: mitres at every corner, 2 px outside.
        {"<Path Data='M 10,10 L 20,10 L 20,20 L 10,20 Z' Stroke='Black' StrokeThickness='4'/>", {22, 22}},
        // Rectangle and Ellipse ask for their pen only.
        {"<Ellipse Stroke='Black' StrokeThickness='2'/>", {2, 2}},
        {"<Rectangle Fill='Red'/>", {0, 0}},
        {"<Path/>", {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        // In a Canvas each shape is arranged at its desired size.
        const auto node = LayoutTree(*Parse(std::string("<Canvas>") + c.shape + "</Canvas>"), 300, 300);
        const Rect& bounds = node.children[0].bounds;
        EXPECT_NEAR(bounds.Width, c.desired.Width, 1e-6);
        EXPECT_NEAR(bounds.Height, c.desired.Height, 1e-6);
    }
}

// A brush's paint: the brush that sets only its Color (read in line) gives what the brush that
// also sets an Opacity of 1 gives (read property by property), for every alpha; a colour with no
// alpha is no paint, and an opacity scales the alpha.
TEST(LayoutShapes, ABrushPaintsTheSameWhateverItSets) {
    using details::Paint;
    const auto fill_of = [](uint32_t argb, const double* opacity) {
        const auto canvas = markup::GetMarkupContext().Create("Canvas");
        auto brush = markup::GetMarkupContext().Create("SolidColorBrush");
        brush->Set("Color", static_cast<int32_t>(argb));
        if (opacity) brush->Set("Opacity", *opacity);
        auto rectangle = markup::GetMarkupContext().Create("Rectangle");
        rectangle->Set("Fill", brush);
        canvas->Children().Add(rectangle);
        const details::LayoutNode root = LayoutTree(*canvas, 10, 10);
        const auto* shape = std::get_if<details::ShapeVisual>(&At(root, {0}).visual);
        return shape ? shape->fill : std::nullopt;
    };
    const double one = 1, half = 0.5;
    for (uint32_t alpha = 0; alpha < 256; ++alpha) {
        SCOPED_TRACE(alpha);
        const uint32_t argb = alpha << 24 | 0x123456u;
        const std::optional<Paint> alone = fill_of(argb, nullptr);
        EXPECT_EQ(alone, fill_of(argb, &one));
        if (alpha == 0) {
            EXPECT_FALSE(alone);
            EXPECT_FALSE(fill_of(argb, &half));
            continue;
        }
        ASSERT_TRUE(alone);
        EXPECT_EQ(*alone, (Paint{0x56, 0x34, 0x12, alpha / 255.0}));
        EXPECT_EQ(fill_of(argb, &half), (Paint{0x56, 0x34, 0x12, alpha / 255.0 * 0.5}));
    }
}

TEST(LayoutShapes, EllipseAndBorderBoundsHoldTheirStrokes) {
    // The painters draw strokes inside these boxes; the layout gives the boxes only.
    const auto root = Parse(
        "<StackPanel HorizontalAlignment='Left' VerticalAlignment='Top'>"
        "<Ellipse Width='30' Height='20' Stroke='Black' StrokeThickness='4' Margin='1'/>"
        "<Border Width='50' Height='10' BorderThickness='3' BorderBrush='Black'/>"
        "</StackPanel>");
    const auto node = LayoutTree(*root, 200, 200);
    ExpectRect(node.bounds, {0, 0, 50, 32});
    ExpectRect(node.children[0].bounds, {10, 1, 30, 20});  // centred: 1 + (48 - 30) / 2 = 10
    ExpectRect(node.children[1].bounds, {0, 22, 50, 10});
}

TEST(LayoutShapes, LineIsPlacedByAlignmentLikeAnyElement) {
    // The bar axis ticks: a 1 px line right-aligned and centred in a 10 px row of a 40 px column.
    const auto root = Parse(
        "<Grid Width='40' Height='10'>"
        "<Line X1='0' X2='1' Y1='1' Y2='1' HorizontalAlignment='Right' VerticalAlignment='Center' Stroke='Black'/>"
        "</Grid>");
    const auto node = LayoutTree(*root, 40, 10);
    ExpectRect(node.children[0].bounds, {39, 4.25, 1, 1.5});  // (10 - 1.5) / 2 = 4.25
}

}  // namespace
}  // namespace plotwick::render::test
