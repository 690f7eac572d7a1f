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
#include <plotwick/render/details/cairo_text.hpp>
#include <plotwick/render/details/text_measurer.hpp>
#include <plotwick/render/details/scene.hpp>
#include <plotwick/render/render.hpp>

namespace plotwick::render::details {
namespace {

constexpr int kWidth = 240, kHeight = 160;

Scene SceneOf(const markup::Element& root, double scale) {
    const LayoutNode tree = LayoutTree(root, {kWidth, kHeight, true, true}, ThreadTextMeasurer());
    return BuildScene(tree, {kWidth, kHeight, scale, true, false});
}

void SetPath(cairo_t* cr, const Path& path) {
    cairo_new_path(cr);
    std::size_t p = 0;
    for (const Path::Verb verb : path.verbs) {
        const Point* at = &path.points[p];
        if (verb == Path::Verb::Move) cairo_move_to(cr, at->X, at->Y), ++p;
        if (verb == Path::Verb::Line) cairo_line_to(cr, at->X, at->Y), ++p;
        if (verb == Path::Verb::Cubic) cairo_curve_to(cr, at[0].X, at[0].Y, at[1].X, at[1].Y, at[2].X, at[2].Y), p += 3;
        if (verb == Path::Verb::Close) cairo_close_path(cr);
    }
}

// The scene drawn the plain way, each group on a surface as large as the picture.
void PaintPlainly(cairo_t* cr, const Scene& scene) {
    std::vector<double> opacities;
    const auto source = [&](const Paint& p) {
        cairo_set_source_rgba(cr, p.Red / 255.0, p.Green / 255.0, p.Blue / 255.0, p.Alpha);
    };
    for (const PaintOp& op : scene.ops) {
        if (const auto* fill = std::get_if<FillPath>(&op)) {
            SetPath(cr, fill->path);
            source(fill->paint);
            cairo_set_fill_rule(cr, fill->even_odd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
            cairo_fill(cr);
        } else if (const auto* stroke = std::get_if<StrokePath>(&op)) {
            SetPath(cr, stroke->path);
            source(stroke->paint);
            cairo_set_line_width(cr, stroke->width);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
            cairo_set_miter_limit(cr, 10);
            cairo_stroke(cr);
        } else if (const auto* text = std::get_if<DrawText>(&op)) {
            source(text->paint);
            cairo_save(cr);
            cairo_translate(cr, text->origin.X, text->origin.Y);
            cairo_scale(cr, text->scale, text->scale);
            cairo_move_to(cr, 0, 0);
            DrawTextLine(cr, *text->text, text->line);
            cairo_restore(cr);
            if (text->decorations != 0) {
                cairo_new_path(cr);
                const Rect& r = text->decoration;
                cairo_rectangle(cr, r.X, r.Y, r.Width, r.Height);
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
                cairo_fill(cr);
            }
        } else if (const auto* clip = std::get_if<PushClip>(&op)) {
            cairo_save(cr);
            cairo_new_path(cr);
            cairo_rectangle(cr, clip->rect.X, clip->rect.Y, clip->rect.Width, clip->rect.Height);
            cairo_clip(cr);
        } else if (std::holds_alternative<PopClip>(op)) {
            cairo_restore(cr);
        } else if (const auto* group = std::get_if<PushOpacity>(&op)) {
            cairo_push_group(cr);
            opacities.push_back(group->opacity);
        } else if (std::holds_alternative<PopOpacity>(op)) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, opacities.back());
            opacities.pop_back();
        }
    }
}

template <typename Painter>
std::vector<uint32_t> Pixels(const Scene& scene, Painter paint) {
    const int w = static_cast<int>(scene.width), h = static_cast<int>(scene.height);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    paint(cr, scene);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    std::vector<uint32_t> out;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface));
        out.insert(out.end(), row, row + w);
    }
    cairo_surface_destroy(surface);
    return out;
}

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
        const markup::ElementPtr root = markup::GetMarkupContext().Parse(
            std::string("<Grid xmlns='http://schemas.microsoft.com/winfx/2006/xaml/presentation' Background='#FFFFFFFF'>") +
            c.xaml + "</Grid>");
        for (const double scale : {1.0, 1.5}) {
            const Scene scene = SceneOf(*root, scale);
            ASSERT_TRUE(std::any_of(scene.ops.begin(), scene.ops.end(),
                                    [](const PaintOp& op) { return std::holds_alternative<PushOpacity>(op); }));
            const std::vector<uint32_t> bounded =
                Pixels(scene, [](cairo_t* cr, const Scene& s) { PaintScene(cr, s); });
            const std::vector<uint32_t> plain = Pixels(scene, PaintPlainly);
            EXPECT_TRUE(bounded == plain) << "scale " << scale;
        }
    }
}

TEST(PaintGroups, TheGroupsOpenAtOnceHoldABoundedNumberOfPixels) {
    // Each group takes the pixels of what its element paints and one more all round for
    // anti-aliasing, within the picture: 102 x 52 for the inner boxes, the whole picture for the
    // outer group around them.
    const char* nested =
        "<Grid Opacity='0.5' Background='#FFFFFFFF' Name='outer'>"
        "<Border Opacity='0.5' Width='100' Height='50' Name='middle'>"
        "<Border Opacity='0.5' Background='#FF000000'/></Border></Grid>";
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
        const Scene scene = SceneOf(*root, 1);
        std::string error;
        try {
            Pixels(scene, [&](cairo_t* cr, const Scene& s) { PaintScene(cr, s, c.budget); });
        } catch (const RenderError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace plotwick::render::details
