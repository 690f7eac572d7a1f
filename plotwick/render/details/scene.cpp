#include <plotwick/render/details/scene.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include <plotwick/render/details/simplify.hpp>
#include <plotwick/render/details/text_measurer.hpp>

namespace plotwick::render::details {
namespace {

// An element as an error names it: its type, and its Name where it has one.
std::string Named(const LayoutNode& node) {
    std::string named(node.type);
    if (!node.name.empty()) named.append(" (Name '").append(node.name.substr(0, 64)).append("')");
    return named;
}

// Turns visual records into operations: geometry in layout pixels in, device pixels out.
class SceneBuilder {
public:
    // owned: the tree is the builder's to take paths from.
    SceneBuilder(const SceneOptions& options, bool owned) : options_(options), owned_(owned) {
        scene_.width = options.width * options.scale;
        scene_.height = options.height * options.scale;
        visible_.push_back({0, 0, std::ceil(scene_.width - 1e-6), std::ceil(scene_.height - 1e-6)});
    }

    Scene Build(const LayoutNode& root) {
        Node(root);
        return std::move(scene_);
    }

private:
    void Node(const LayoutNode& node) {
        if (!node.element) return;
        if (node.opacity <= 0) return;
        // Clipped away, or clipped to a box outside the picture: nothing of the subtree shows.
        if (const std::optional<Rect>& c = node.clip;
            c && !(c->Width > 0 && c->Height > 0 && c->X * options_.scale < scene_.width &&
                   c->Y * options_.scale < scene_.height && c->X + c->Width > 0 && c->Y + c->Height > 0))
            return;
        const bool group = node.opacity < 1;
        if (group) scene_.ops.emplace_back(PushOpacity{node.opacity, std::make_shared<const std::string>(Named(node))});
        const bool clip = node.clip.has_value();
        if (clip) {
            scene_.ops.emplace_back(PushClip{Device(*node.clip)});
            visible_.push_back(WholePixelsWithin(Device(*node.clip), visible_.back()));
        }

        const std::size_t first_op = scene_.ops.size();
        std::visit([&](const auto& visual) { Visual(node, visual); }, node.visual);
        if (options_.sources && scene_.ops.size() > first_op) NameSource(first_op, node);

        for (const LayoutNode& child : node.children) Node(child);
        if (clip) {
            scene_.ops.emplace_back(PopClip{});
            visible_.pop_back();
        }
        if (group) scene_.ops.emplace_back(PopOpacity{});
    }

    void Visual(const LayoutNode&, std::monostate) {}

    void Visual(const LayoutNode& node, const PanelVisual& panel) {
        if (panel.background) FillBox(node.bounds, *panel.background);
    }

    void Visual(const LayoutNode& node, const BorderVisual& border) {
        const Rect& outer = node.bounds;
        const Rect& inner = border.inner;
        const auto append = [&](Path& path, const Rect& box, const Corners* corners) {
            if (border.corners)
                AppendRoundedRect(path, box, *corners);
            else
                AppendRect(path, box);
        };
        if (border.background && inner.Width > 0 && inner.Height > 0) {
            Path path;
            append(path, inner, border.corners ? &border.corners->inner : nullptr);
            Fill(std::move(path), *border.background, false);
        }
        if (border.brush && outer.Width > 0 && outer.Height > 0) {
            // The ring between the outer and the inner edge.
            Path path;
            append(path, outer, border.corners ? &border.corners->outer : nullptr);
            if (inner.Width > 0 && inner.Height > 0) append(path, inner, border.corners ? &border.corners->inner : nullptr);
            Fill(std::move(path), *border.brush, true);
        }
    }

    void Visual(const LayoutNode& node, const TextVisual& visual) {
        if (visual.background) FillBox(node.bounds, *visual.background);
        if (!visual.text || !visual.foreground) return;
        const Paint& paint = *visual.foreground;
        const ShapedText& text = *visual.text;
        const Rect& box = visual.content;
        for (std::size_t i = 0; i < text.Lines.size(); ++i) {
            const TextLine& line = text.Lines[i];
            if (line.Text.empty()) continue;  // a caption trimmed away, or an empty paragraph
            double x = box.X;
            if (visual.alignment == LineAlignment::Right)
                x += box.Width - line.Width;
            else if (visual.alignment == LineAlignment::Center)
                x += (box.Width - line.Width) / 2;
            const double top = box.Y + static_cast<double>(i) * text.LineHeight;
            const double baseline = top + text.Baseline;
            DrawText op{visual.text, i, DevicePoint({x, baseline}), options_.scale, paint, visual.decorations, {}};
            switch (visual.decoration) {
                case DecorationLine::Under:
                    op.decoration = {x, baseline + text.UnderlinePosition, line.Width, text.UnderlineThickness};
                    break;
                case DecorationLine::Through:
                    op.decoration = {x, baseline - text.StrikethroughPosition, line.Width, text.StrikethroughThickness};
                    break;
                case DecorationLine::Over:
                    op.decoration = {x, top, line.Width, text.UnderlineThickness};
                    break;
                case DecorationLine::Baseline:
                    op.decoration = {x, baseline - text.UnderlineThickness / 2, line.Width, text.UnderlineThickness};
                    break;
                case DecorationLine::None: break;
            }
            op.decoration = Device(op.decoration);
            if (!Finite(op.origin)) continue;
            if (options_.text_as_paths) {
                Path outline;
                AppendTextOutline(text, i, op.origin, op.scale, outline);
                if (!outline.Empty()) scene_.ops.emplace_back(FillPath{std::move(outline), paint, false});
                if (visual.decoration != DecorationLine::None) {
                    Path bar;
                    AppendRect(bar, op.decoration);
                    scene_.ops.emplace_back(FillPath{std::move(bar), paint, false});
                }
            } else {
                scene_.ops.emplace_back(std::move(op));
            }
        }
    }

    void Visual(const LayoutNode& node, const ShapeVisual& shape) {
        if (const auto* figure = std::get_if<BoxFigure>(&shape.geometry)) {
            Path path;
            AppendFigure(path, *figure);
            ToDevice(path);
            FillAndStroke(std::move(path), shape, false);
            return;
        }
        if (const auto* figures = std::get_if<Path>(&shape.geometry)) {
            // An owned tree is not const: its record's path may be taken.
            Path path = owned_ ? std::move(const_cast<Path&>(*figures)) : *figures;
            ToDevice(path);
            FillAndStroke(std::move(path), shape, false);
            return;
        }
        // Far more points than the pixels of the box they are drawn in: draw the ones that make
        // a difference.
        const std::span<const Point> source = std::get<std::span<const Point>>(shape.geometry);
        const double s = options_.scale;
        const Point offset{node.bounds.X, node.bounds.Y};
        const double pixels = (node.bounds.Width + node.bounds.Height) * s;
        const bool simplified = options_.simplify && static_cast<double>(source.size()) > 2 * pixels + 64;
        // A long line mostly far beyond what shows (a series beyond its axes' range): its near
        // segments, found as its points are made, without the millions beyond stored first.
        if (options_.simplify && shape.pen && !shape.fill) {
            const double width = shape.pen->width * s;
            const Rect picture{0, 0, scene_.width, scene_.height};
            if (std::optional<Path> near = NearPolyline(source, offset, s, simplified, picture, visible_.back(), width)) {
                if (!near->Empty()) scene_.ops.emplace_back(StrokePath{std::move(*near), shape.pen->paint, width, false});
                return;
            }
        }
        std::vector<Point> points;
        if (simplified) {
            points = SimplifyPolyline(source, offset, s);
        } else {
            points.reserve(source.size());
            for (const Point& p : source) points.push_back({(p.X + offset.X) * s, (p.Y + offset.Y) * s});
        }
        Path path;
        path.verbs.assign(points.size(), Path::Verb::Line);
        path.verbs.front() = Path::Verb::Move;
        path.points = std::move(points);
        FillAndStroke(std::move(path), shape, simplified);
    }

    // The shape's fill, then its outline, of its path in device pixels.
    void FillAndStroke(Path path, const ShapeVisual& shape, bool in_runs) {
        const std::optional<Pen>& pen = shape.pen;
        if (shape.fill && pen) {
            Path copy = path;
            Emit(FillPath{std::move(copy), *shape.fill, shape.even_odd});
        } else if (shape.fill) {
            Emit(FillPath{std::move(path), *shape.fill, shape.even_odd});
        }
        if (pen) Emit(StrokePath{std::move(path), pen->paint, pen->width * options_.scale, in_runs});
    }

    void FillBox(const Rect& box, const Paint& paint) {
        if (!(box.Width > 0) || !(box.Height > 0)) return;
        Path path;
        AppendRect(path, box);
        Fill(std::move(path), paint, false);
    }
    void Fill(Path path, const Paint& paint, bool even_odd) {
        ToDevice(path);
        Emit(FillPath{std::move(path), paint, even_odd});
    }

    // Drops a path that cannot be drawn (a coordinate that is not finite or far beyond any
    // picture) or that lies wholly outside the picture.
    template <typename Op>
    void Emit(Op op) {
        constexpr double kFar = 1 << 22;
        double min_x = INFINITY, max_x = -INFINITY, min_y = INFINITY, max_y = -INFINITY;
        for (const Point& p : op.path.points) {
            if (!(std::abs(p.X) < kFar) || !(std::abs(p.Y) < kFar)) return;
            min_x = std::min(min_x, p.X), max_x = std::max(max_x, p.X);
            min_y = std::min(min_y, p.Y), max_y = std::max(max_y, p.Y);
        }
        if (op.path.points.empty()) return;
        double reach = 0;
        if constexpr (std::is_same_v<Op, StrokePath>) reach = op.width * 5;  // the longest miter: 10 half-widths
        if constexpr (std::is_same_v<Op, FillPath>)
            if (max_x == min_x || max_y == min_y) return;  // a fill with no area
        if (max_x + reach < 0 || max_y + reach < 0 || min_x - reach > scene_.width || min_y - reach > scene_.height)
            return;
        if constexpr (std::is_same_v<Op, StrokePath>) {
            // A long line that runs mostly outside what shows (a series beyond its axes' range):
            // its far segments go, for every format. Beyond the longest mitre, 2 pixels of
            // anti-aliasing.
            std::optional<Path> near;
            if (options_.simplify) near = WithoutFarSegments(op.path, visible_.back(), reach + 2);
            if (near) {
                if (near->Empty()) return;
                op.path = std::move(*near);
                op.in_runs = false;
            }
        }
        scene_.ops.emplace_back(std::move(op));
    }

    // The whole pixels that a clip rectangle touches, within those of the clip around it: where
    // a pixel picture's clip reaches.
    static Rect WholePixelsWithin(const Rect& r, const Rect& around) {
        const double left = std::max(std::floor(r.X), around.X), top = std::max(std::floor(r.Y), around.Y);
        const double right = std::min(std::ceil(r.X + r.Width), around.X + around.Width);
        const double bottom = std::min(std::ceil(r.Y + r.Height), around.Y + around.Height);
        return {left, top, std::max(0.0, right - left), std::max(0.0, bottom - top)};
    }

    // The element's own drawing operations, from `first` on, name it.
    void NameSource(std::size_t first, const LayoutNode& node) {
        scene_.sources.push_back(std::make_shared<const Source>(Source{node.type, node.name}));
        const Source* source = scene_.sources.back().get();
        for (std::size_t i = first; i < scene_.ops.size(); ++i)
            std::visit(
                [&](auto& op) {
                    if constexpr (requires { op.source; }) op.source = source;
                },
                scene_.ops[i]);
    }

    static bool Finite(Point p) { return std::abs(p.X) < (1 << 22) && std::abs(p.Y) < (1 << 22); }

    Point DevicePoint(Point p) const { return {p.X * options_.scale, p.Y * options_.scale}; }
    Rect Device(const Rect& r) const {
        const double s = options_.scale;
        return {r.X * s, r.Y * s, r.Width * s, r.Height * s};
    }
    void ToDevice(Path& path) const {
        if (options_.scale == 1) return;
        for (Point& p : path.points) p = DevicePoint(p);
    }

    SceneOptions options_;
    bool owned_;
    Scene scene_;
    std::vector<Rect> visible_;  // what the open clips let show, in whole device pixels: the picture first
};

}  // namespace

Scene BuildScene(const LayoutNode& root, const SceneOptions& options) {
    return SceneBuilder(options, false).Build(root);
}

Scene BuildScene(LayoutNode&& root, const SceneOptions& options) {
    return SceneBuilder(options, true).Build(root);
}

}  // namespace plotwick::render::details
