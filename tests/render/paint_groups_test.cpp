// Translucent groups are drawn on surfaces that cover only what they paint: the pictures are
// those of groups as large as the picture, and the groups open at once have a bounded size.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <plotwick/markup/markup_context.hpp>
#include <plotwick/render/details/cairo_painter.hpp>
#include <plotwick/render/details/layout_tree.hpp>
#include <plotwick/render/details/text_measurer.hpp>
#include <plotwick/render/details/scene.hpp>
#include <plotwick/render/render.hpp>
#include <render/plain_painter.hpp>

namespace plotwick::render::details {
namespace {

// Both tests turn markup into a scene by parsing, layout and scene building, then rasterise it
// through Pixels, which hands a cairo context and the scene to a painting callback. The first test
// runs two painters over one scene and compares their pixels; the second runs PaintScene with an
// explicit pixel budget and compares the error text, if there is one. The element tree has to be
// parsed before layout and is kept alive until painting ends. This size, in layout units, also
// sets the pixel counts the second test expects.
constexpr int kWidth = 240, kHeight = 160;

// Layout works in unscaled units and the scale enters only when the scene is built. The layout
// tree dies on return, so the scene must not refer to its nodes.
Scene SceneOf(const markup::Element& root, double scale) {
    const LayoutNode tree = LayoutTree(root, {kWidth, kHeight, true, true}, ThreadTextMeasurer());
    return BuildScene(tree, {kWidth, kHeight, scale, true, false});
}

// Compares PaintScene with the plain painter on one shared scene, so a difference can only come
// from painting, not from layout or scene building.
TEST(PaintGroups, BoundedGroupsPaintWhatGroupsAsLargeAsThePicturePaint) {
    const struct Case {
        const char* name;
        const char* xaml;
    } cases[] = {
        {"a translucent box", "<Border Opacity='0.5' Margin='30,20' Background='#FFD03030'/>"},
        {"a thick stroke with sharp mitres",
         "<Canvas Opacity='0.6'><Polyline Points='20,140 60,20 64,140 120,30' Stroke='#FF3050D0' "
         "StrokeThickness='9'/></Canvas>"},
        {"text, italic and tall",
         "<Grid Opacity='0.7'><TextBlock Text='Lofty \xC3\x85\xCC\x81\xCC\x81 fj' FontSize='40' FontStyle='Italic' "
         "Margin='10,30' Foreground='#FF207020' TextDecorations='Underline'/></Grid>"},
        {"nested, one inside another's clip",
         "<Border Opacity='0.8' Background='#4000A0A0' Margin='10'><Border Opacity='0.5' ClipToBounds='True' "
         "Margin='40,30'><Canvas><Ellipse Canvas.Left='-30' Canvas.Top='-20' Width='160' Height='120' "
         "Fill='#FFA02080'/></Canvas></Border></Border>"},
        {"partly outside the picture",
         "<Canvas><Rectangle Opacity='0.5' Canvas.Left='200' Canvas.Top='-40' Width='90' Height='90' "
         "Fill='#FF000000' Stroke='#FFFFFF00' StrokeThickness='6'/></Canvas>"},
        {"a group with nothing to paint, around one that has",
         "<Grid Opacity='0.5'><Border Opacity='0.5'/><Border Opacity='0.9' Margin='50' Background='#FF101010'/></Grid>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fragments carry no namespace of their own and inherit it from this Grid. Its opaque
        // white background gives the translucent groups something to blend with.
        const markup::ElementPtr root = markup::GetMarkupContext().Parse(
            std::string("<Grid xmlns='http://schemas.microsoft.com/winfx/2006/xaml/presentation' Background='#FFFFFFFF'>") +
            c.xaml + "</Grid>");
        for (const double scale : {1.0, 1.5}) {
            const Scene scene = SceneOf(*root, scale);
            // Without a group in the scene the two painters could agree while testing nothing.
            ASSERT_TRUE(std::any_of(scene.ops.begin(), scene.ops.end(),
                                    [](const PaintOp& op) { return std::holds_alternative<PushOpacity>(op); }));
            // The lambda is needed because PaintScene's budget has a default value, which a plain
            // function pointer would lose.
            const std::vector<uint32_t> bounded =
                Pixels(scene, [](cairo_t* cr, const Scene& s) { PaintScene(cr, s); });
            const std::vector<uint32_t> plain = Pixels(scene, PaintPlainly);
            // Equality is exact, with no tolerance for rounding. Comparing inside EXPECT_TRUE
            // keeps a failure from printing the pixel vectors.
            EXPECT_TRUE(bounded == plain) << "scale " << scale;
        }
    }
}

// Tries each budget at the exact need and one pixel below it. With 38400 + 2 * 5304 - 1 = 49007,
// the outer group leaves 10607 and the middle one 5303, so the innermost, needing 5304, is
// refused.
TEST(PaintGroups, TheGroupsOpenAtOnceHoldABoundedNumberOfPixels) {
    // Each group takes the pixels of what its element paints and one more all round for
    // anti-aliasing, within the picture: 102 x 52 for the inner boxes, the whole picture for the
    // outer group around them.
    const char* nested =
        "<Grid Opacity='0.5' Background='#FFFFFFFF' Name='outer'>"
        "<Border Opacity='0.5' Width='100' Height='50' Name='middle'>"
        "<Border Opacity='0.5' Background='#FF000000'/></Border></Grid>";
    // The boxes touch the left and right edges, so the extra column on that side falls outside the
    // picture: 1 + 100 = 101 columns, and 101 * 52 = 5252.
    const char* siblings =
        "<Grid Background='#FFFFFFFF'><Border Opacity='0.5' Width='100' Height='50' Background='#FF000000' "
        "HorizontalAlignment='Left'/><Border Opacity='0.5' Width='100' Height='50' Background='#FF000000' "
        "HorizontalAlignment='Right'/></Grid>";
    constexpr double kBox = 102 * 52, kPicture = kWidth * kHeight;
    const struct Case {
        const char* xaml;
        double budget;
        const char* error;  // empty: painted
    } cases[] = {
        {nested, kPicture + 2 * kBox, ""},
        {nested, kPicture + 2 * kBox - 1,
         "Border: its Opacity needs a group of 5304 pixels, more than the 5303 left of the 49007 that the groups "
         "open at once may hold"},
        {nested, kPicture + kBox - 1,
         "Border (Name 'middle'): its Opacity needs a group of 5304 pixels, more than the 5303 left of the 43703 "
         "that the groups open at once may hold"},
        {nested, kPicture - 1,
         "Grid (Name 'outer'): its Opacity needs a group of 38400 pixels, more than the 38399 left of the 38399 "
         "that the groups open at once may hold"},
        // One after the other, two groups never hold more than one's pixels (101 x 52: the
        // picture's edge cuts one column).
        {siblings, 101 * 52, ""},
        {siblings, 101 * 52 - 1,
         "Border: its Opacity needs a group of 5252 pixels, more than the 5251 left of the 5251 that the groups "
         "open at once may hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.xaml) + " in " + std::to_string(c.budget));
        const markup::ElementPtr root = markup::GetMarkupContext().Parse(
            std::string("<Grid xmlns='http://schemas.microsoft.com/winfx/2006/xaml/presentation'>") + c.xaml + "</Grid>");
        // Scale 1 makes one layout unit one pixel, which the counts above rely on.
        const Scene scene = SceneOf(*root, 1);
        std::string error;
        try {
            // A RenderError thrown while painting passes out through Pixels. If none comes, the
            // text stays empty, so the single comparison below covers success and refusal alike.
            Pixels(scene, [&](cairo_t* cr, const Scene& s) { PaintScene(cr, s, c.budget); });
        } catch (const RenderError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace plotwick::render::details
