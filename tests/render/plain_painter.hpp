#pragma once

// A scene painted the plain way, with cairo alone: the picture that the painter's shortcuts
// must give again.
#include <cairo.h>

#include <cstdint>
#include <variant>
#include <vector>

#include <plotwick/render/details/cairo_text.hpp>
#include <plotwick/render/details/scene.hpp>

namespace plotwick::render::details {

inline void SetPath(cairo_t* cr, const Path& path) {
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
inline void PaintPlainly(cairo_t* cr, const Scene& scene) {
    std::vector<double> opacities;
    const auto source = [&](const Paint& p) {
        cairo_set_source_rgba(cr, p.red / 255.0, p.green / 255.0, p.blue / 255.0, p.alpha);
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

}  // namespace plotwick::render::details
