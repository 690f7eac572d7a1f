#include <plotwick/render/details/scene.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>  // std::numbers::pi
#include <optional>
#include <string_view>

#include <plotwick/markup/element.hpp>
#include <plotwick/markup/enum_values.hpp>
#include <plotwick/render/details/elliptic_arc.hpp>
#include <plotwick/render/details/simplify.hpp>
#include <plotwick/render/details/text_measurer.hpp>

namespace plotwick::render::details {

void Path::MoveTo(Point p) {
    verbs.push_back(Verb::Move);
    points.push_back(p);
}
void Path::LineTo(Point p) {
    verbs.push_back(Verb::Line);
    points.push_back(p);
}
void Path::CubicTo(Point c1, Point c2, Point end) {
    verbs.push_back(Verb::Cubic);
    points.insert(points.end(), {c1, c2, end});
}
void Path::Close() {
    verbs.push_back(Verb::Close);
}

void AppendArc(Path& path, Point from, Point to, Point radius, double rotation_degrees, bool large_arc, bool sweep) {
    if (from == to) return;
    const std::optional<CenteredArc> arc = CenterArc(from, to, radius, rotation_degrees, large_arc, sweep);
    if (!arc) {
        path.LineTo(to);
        return;
    }
    // At most a quarter turn per cubic keeps the curve within a tiny fraction of a pixel.
    const int segments = std::max(1, static_cast<int>(std::ceil(std::abs(arc->sweep) / (std::numbers::pi / 2) - 1e-9)));
    const double step = arc->sweep / segments;
    const double t = 4.0 / 3.0 * std::tan(step / 4);
    double theta = arc->start;
    Point start = from;
    for (int i = 0; i < segments; ++i) {
        const double next = theta + step;
        const Point end = i + 1 == segments ? to : arc->At(next);
        const Point d1 = arc->Tangent(theta), d2 = arc->Tangent(next);
        path.CubicTo({start.X + t * d1.X, start.Y + t * d1.Y}, {end.X - t * d2.X, end.Y - t * d2.Y}, end);
        start = end;
        theta = next;
    }
}

namespace {

using markup::Element;

double NumberOr(const Element& e, std::string_view name, double fallback) {
    const markup::Value* v = e.Find(name);
    if (!v) return fallback;
    if (const auto* d = std::get_if<double>(v)) return *d;
    if (const auto* i = std::get_if<int32_t>(v)) return *i;
    return fallback;
}

int32_t IntegerOr(const Element& e, std::string_view name, int32_t fallback) {
    const markup::Value* v = e.Find(name);
    const auto* i = v ? std::get_if<int32_t>(v) : nullptr;
    return i ? *i : fallback;
}

markup::Thickness ThicknessOr(const Element& e, std::string_view name) {
    const markup::Value* v = e.Find(name);
    const auto* t = v ? std::get_if<markup::Thickness>(v) : nullptr;
    return t ? *t : markup::Thickness{};
}

// An element as an error names it: its type, and its Name where it has one.
std::string ElementName(const Element& e) {
    std::string name(e.TypeName());
    if (const markup::Value* v = e.Find("Name"))
        if (const auto* text = std::get_if<std::string>(v); text && !text->empty())
            name += " (Name '" + text->substr(0, 64) + "')";
    return name;
}

// The paint of a brush property: nothing for an unset or null brush or one with no alpha left.
std::optional<Paint> BrushPaint(const Element& e, std::string_view name) {
    const markup::Value* v = e.Find(name);
    const auto* brush = v ? std::get_if<markup::ElementPtr>(v) : nullptr;
    if (!brush || !*brush) return std::nullopt;
    const auto argb = static_cast<uint32_t>(IntegerOr(**brush, "Color", 0));
    double opacity = NumberOr(**brush, "Opacity", 1);
    if (!(opacity > 0)) return std::nullopt;
    opacity = std::min(opacity, 1.0);
    Paint paint{static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb >> 16),
                static_cast<double>(argb >> 24) / 255 * opacity};
    if (paint.alpha <= 0) return std::nullopt;
    return paint;
}

void AppendRect(Path& path, const Rect& r) {
    path.MoveTo({r.X, r.Y});
    path.LineTo({r.X + r.Width, r.Y});
    path.LineTo({r.X + r.Width, r.Y + r.Height});
    path.LineTo({r.X, r.Y + r.Height});
    path.Close();
}

void AppendEllipse(Path& path, const Rect& r) {
    const double rx = r.Width / 2, ry = r.Height / 2;
    const double cx = r.X + rx, cy = r.Y + ry;
    constexpr double k = 0.5522847498307936;  // a quarter circle as one cubic
    path.MoveTo({cx + rx, cy});
    path.CubicTo({cx + rx, cy + k * ry}, {cx + k * rx, cy + ry}, {cx, cy + ry});
    path.CubicTo({cx - k * rx, cy + ry}, {cx - rx, cy + k * ry}, {cx - rx, cy});
    path.CubicTo({cx - rx, cy - k * ry}, {cx - k * rx, cy - ry}, {cx, cy - ry});
    path.CubicTo({cx + k * rx, cy - ry}, {cx + rx, cy - k * ry}, {cx + rx, cy});
    path.Close();
}

// The corner radii of a box, each corner with its own extent along the horizontal (x) and the
// vertical (y) edge.
struct Corners {
    double top_left_x = 0, top_left_y = 0, top_right_x = 0, top_right_y = 0;
    double bottom_right_x = 0, bottom_right_y = 0, bottom_left_x = 0, bottom_left_y = 0;
};

// A border's radii sit on the middle of its edges: the outer edge is half a side's thickness
// further out, the inner edge half a thickness further in (never below zero).
Corners BorderCorners(const markup::Thickness& radius, const markup::Thickness& border, bool outer) {
    const double l = border.Left / 2, t = border.Top / 2, r = border.Right / 2, b = border.Bottom / 2;
    // The kit's corner radius is TopLeft, TopRight, BottomRight, BottomLeft in Left, Top, Right, Bottom.
    const double tl = radius.Left, tr = radius.Top, br = radius.Right, bl = radius.Bottom;
    if (outer) {
        const auto grow = [](double corner, double by) { return corner == 0 ? 0.0 : corner + by; };
        return {grow(tl, l), grow(tl, t), grow(tr, r), grow(tr, t), grow(br, r), grow(br, b), grow(bl, l), grow(bl, b)};
    }
    const auto shrink = [](double corner, double by) { return std::max(0.0, corner - by); };
    return {shrink(tl, l), shrink(tl, t), shrink(tr, r), shrink(tr, t),
            shrink(br, r), shrink(br, b), shrink(bl, l), shrink(bl, b)};
}

// A rounded box; corners that do not fit along an edge share it in proportion to their radii.
void AppendRoundedBox(Path& path, const Rect& rect, const Corners& c) {
    const double w = rect.Width, h = rect.Height;
    double top_left = c.top_left_x, top_right = w - c.top_right_x;
    double right_top = c.top_right_y, right_bottom = h - c.bottom_right_y;
    double bottom_right = w - c.bottom_right_x, bottom_left = c.bottom_left_x;
    double left_bottom = h - c.bottom_left_y, left_top = c.top_left_y;
    if (top_left > top_right) top_left = top_right = c.top_left_x / (c.top_left_x + c.top_right_x) * w;
    if (right_top > right_bottom) right_top = right_bottom = c.top_right_y / (c.top_right_y + c.bottom_right_y) * h;
    if (bottom_right < bottom_left)
        bottom_right = bottom_left = c.bottom_left_x / (c.bottom_left_x + c.bottom_right_x) * w;
    if (left_bottom < left_top) left_bottom = left_top = c.top_left_y / (c.top_left_y + c.bottom_left_y) * h;

    const double x = rect.X, y = rect.Y;
    const auto corner = [&](Point from, Point to, double rx, double ry) {
        if (rx > 0 && ry > 0)
            AppendArc(path, from, to, {rx, ry}, 0, false, true);
        else
            path.LineTo(to);
    };
    const Point p_top_left{x + top_left, y}, p_top_right{x + top_right, y};
    const Point p_right_top{x + w, y + right_top}, p_right_bottom{x + w, y + right_bottom};
    const Point p_bottom_right{x + bottom_right, y + h}, p_bottom_left{x + bottom_left, y + h};
    const Point p_left_bottom{x, y + left_bottom}, p_left_top{x, y + left_top};
    path.MoveTo(p_top_left);
    path.LineTo(p_top_right);
    corner(p_top_right, p_right_top, w - top_right, right_top);
    path.LineTo(p_right_bottom);
    corner(p_right_bottom, p_bottom_right, w - bottom_right, h - right_bottom);
    path.LineTo(p_bottom_left);
    corner(p_bottom_left, p_left_bottom, bottom_left, h - left_bottom);
    path.LineTo(p_left_top);
    corner(p_left_top, p_top_left, top_left, left_top);
    path.Close();
}

bool HasCorners(const markup::Thickness& radius) {
    return radius.Left > 0 || radius.Top > 0 || radius.Right > 0 || radius.Bottom > 0;
}

Rect Deflate(const Rect& r, const markup::Thickness& t) {
    return {r.X + t.Left, r.Y + t.Top, std::max(0.0, r.Width - t.Left - t.Right),
            std::max(0.0, r.Height - t.Top - t.Bottom)};
}

// The pen of a shape: Stroke with StrokeThickness (1 unless set); none without a visible one.
struct Pen {
    Paint paint;
    double width = 1;
};
std::optional<Pen> ShapePen(const Element& e) {
    const std::optional<Paint> paint = BrushPaint(e, "Stroke");
    const double width = NumberOr(e, "StrokeThickness", 1);
    if (!paint || !(width > 0) || !std::isfinite(width)) return std::nullopt;
    return Pen{*paint, width};
}

// Turns elements into operations: geometry in layout pixels in, device pixels out.
class SceneBuilder {
public:
    explicit SceneBuilder(const SceneOptions& options) : options_(options) {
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
        const Element& e = *node.element;
        double opacity = NumberOr(e, "Opacity", 1);
        if (std::isnan(opacity)) opacity = 1;
        if (opacity <= 0) return;
        // Clipped away, or clipped to a box outside the picture: nothing of the subtree shows.
        if (const std::optional<Rect>& c = node.clip;
            c && !(c->Width > 0 && c->Height > 0 && c->X * options_.scale < scene_.width &&
                   c->Y * options_.scale < scene_.height && c->X + c->Width > 0 && c->Y + c->Height > 0))
            return;
        const bool group = opacity < 1;
        if (group) scene_.ops.emplace_back(PushOpacity{opacity, std::make_shared<const std::string>(ElementName(e))});
        const bool clip = node.clip.has_value();
        if (clip) {
            scene_.ops.emplace_back(PushClip{Device(*node.clip)});
            visible_.push_back(WholePixelsWithin(Device(*node.clip), visible_.back()));
        }

        const std::size_t first_op = scene_.ops.size();
        const std::string_view type = e.TypeName();
        if (type == "Border")
            Border(node);
        else if (type == "TextBlock")
            TextBlock(node);
        else if (type == "Rectangle")
            RectangleShape(node);
        else if (type == "Ellipse")
            EllipseShape(node);
        else if (type == "Line")
            LineShape(node);
        else if (type == "Path")
            PathShape(node);
        else if (type == "Polyline")
            PolylineShape(node);
        else if (auto background = BrushPaint(e, "Background"))
            FillBox(node.bounds, *background);  // the panels
        if (options_.sources) NameSource(first_op, e);

        for (const LayoutNode& child : node.children) Node(child);
        if (clip) {
            scene_.ops.emplace_back(PopClip{});
            visible_.pop_back();
        }
        if (group) scene_.ops.emplace_back(PopOpacity{});
    }

    void Border(const LayoutNode& node) {
        const Element& e = *node.element;
        const markup::Thickness border = ThicknessOr(e, "BorderThickness");
        const markup::Thickness radius = ThicknessOr(e, "CornerRadius");
        const Rect outer = node.bounds;
        const Rect inner = Deflate(outer, border);
        const bool rounded = HasCorners(radius);
        if (auto background = BrushPaint(e, "Background"); background && inner.Width > 0 && inner.Height > 0) {
            Path path;
            if (rounded)
                AppendRoundedBox(path, inner, BorderCorners(radius, border, false));
            else
                AppendRect(path, inner);
            Fill(std::move(path), *background, false);
        }
        const bool has_border = border.Left > 0 || border.Top > 0 || border.Right > 0 || border.Bottom > 0;
        if (auto brush = BrushPaint(e, "BorderBrush"); brush && has_border && outer.Width > 0 && outer.Height > 0) {
            // The ring between the outer and the inner edge.
            Path path;
            if (rounded)
                AppendRoundedBox(path, outer, BorderCorners(radius, border, true));
            else
                AppendRect(path, outer);
            if (inner.Width > 0 && inner.Height > 0) {
                if (rounded)
                    AppendRoundedBox(path, inner, BorderCorners(radius, border, false));
                else
                    AppendRect(path, inner);
            }
            Fill(std::move(path), *brush, true);
        }
    }

    void TextBlock(const LayoutNode& node) {
        const Element& e = *node.element;
        if (auto background = BrushPaint(e, "Background")) FillBox(node.bounds, *background);
        if (!node.text) return;
        std::optional<Paint> paint = e.Has("Foreground") ? BrushPaint(e, "Foreground") : Paint{};
        if (!paint) return;
        const ShapedText& text = *node.text;
        const Rect box = Deflate(node.bounds, ThicknessOr(e, "Padding"));
        const int32_t alignment = IntegerOr(e, "TextAlignment", markup::TextAlignment_Left);
        const int32_t decorations = text.Style.Decorations;
        for (std::size_t i = 0; i < text.Lines.size(); ++i) {
            const TextLine& line = text.Lines[i];
            if (line.Text.empty()) continue;  // a caption trimmed away, or an empty paragraph
            double x = box.X;
            if (alignment == markup::TextAlignment_Right)
                x += box.Width - line.Width;
            else if (alignment == markup::TextAlignment_Center)
                x += (box.Width - line.Width) / 2;
            const double top = box.Y + static_cast<double>(i) * text.LineHeight;
            const double baseline = top + text.Baseline;
            DrawText op{node.text, i, DevicePoint({x, baseline}), options_.scale, *paint, decorations, {}};
            switch (decorations) {
                case markup::TextDecorations_Underline:
                    op.decoration = {x, baseline + text.UnderlinePosition, line.Width, text.UnderlineThickness};
                    break;
                case markup::TextDecorations_Strikethrough:
                    op.decoration = {x, baseline - text.StrikethroughPosition, line.Width, text.StrikethroughThickness};
                    break;
                case markup::TextDecorations_OverLine:
                    op.decoration = {x, top, line.Width, text.UnderlineThickness};
                    break;
                case markup::TextDecorations_Baseline:
                    op.decoration = {x, baseline - text.UnderlineThickness / 2, line.Width, text.UnderlineThickness};
                    break;
                default:
                    op.decorations = markup::TextDecorations_None;
                    break;
            }
            op.decoration = Device(op.decoration);
            if (!Finite(op.origin)) continue;
            if (options_.text_as_paths) {
                Path outline;
                AppendTextOutline(text, i, op.origin, op.scale, outline);
                if (!outline.Empty()) scene_.ops.emplace_back(FillPath{std::move(outline), *paint, false});
                if (op.decorations != markup::TextDecorations_None) {
                    Path bar;
                    AppendRect(bar, op.decoration);
                    scene_.ops.emplace_back(FillPath{std::move(bar), *paint, false});
                }
            } else {
                scene_.ops.emplace_back(std::move(op));
            }
        }
    }

    // Rectangles and ellipses draw their stroke inside their bounds: the outline is inset by half
    // the pen.
    Rect ShapeBox(const LayoutNode& node, const std::optional<Pen>& pen) const {
        const double half = pen ? pen->width / 2 : 0;
        const Rect& b = node.bounds;
        return {b.X + half, b.Y + half, std::max(0.0, b.Width - 2 * half), std::max(0.0, b.Height - 2 * half)};
    }

    void RectangleShape(const LayoutNode& node) {
        const Element& e = *node.element;
        const std::optional<Pen> pen = ShapePen(e);
        const Rect box = ShapeBox(node, pen);
        const double rx = std::min(std::abs(NumberOr(e, "RadiusX", 0)), box.Width / 2);
        const double ry = std::min(std::abs(NumberOr(e, "RadiusY", 0)), box.Height / 2);
        Path path;
        if (rx > 0 && ry > 0)
            AppendRoundedBox(path, box, {rx, ry, rx, ry, rx, ry, rx, ry});
        else
            AppendRect(path, box);
        FillAndStroke(e, std::move(path), pen, false);
    }

    void EllipseShape(const LayoutNode& node) {
        const Element& e = *node.element;
        const std::optional<Pen> pen = ShapePen(e);
        Path path;
        AppendEllipse(path, ShapeBox(node, pen));
        FillAndStroke(e, std::move(path), pen, false);
    }

    void LineShape(const LayoutNode& node) {
        const Element& e = *node.element;
        const std::optional<Pen> pen = ShapePen(e);
        if (!pen) return;
        const double x = node.bounds.X, y = node.bounds.Y;
        Path path;
        path.MoveTo({x + NumberOr(e, "X1", 0), y + NumberOr(e, "Y1", 0)});
        path.LineTo({x + NumberOr(e, "X2", 0), y + NumberOr(e, "Y2", 0)});
        Stroke(std::move(path), *pen);
    }

    void PathShape(const LayoutNode& node) {
        const Element& e = *node.element;
        const markup::Value* v = e.Find("Data");
        const auto* data = v ? std::get_if<std::shared_ptr<const markup::PathGeometry>>(v) : nullptr;
        if (!data || !*data) return;
        const double x = node.bounds.X, y = node.bounds.Y;
        const auto at = [&](Point p) { return Point{x + p.X, y + p.Y}; };
        Path path;
        for (const markup::PathFigure& figure : (*data)->figures) {
            Point current = at(figure.start);
            path.MoveTo(current);
            for (const markup::PathSegment& s : figure.segments) {
                const Point end = at(s.End());
                switch (s.kind) {
                    case markup::PathSegment::Kind::Line:
                        path.LineTo(end);
                        break;
                    case markup::PathSegment::Kind::Cubic:
                        path.CubicTo(at(s.points[0]), at(s.points[1]), end);
                        break;
                    case markup::PathSegment::Kind::Quadratic: {
                        const Point c = at(s.points[0]);
                        path.CubicTo({current.X + 2.0 / 3 * (c.X - current.X), current.Y + 2.0 / 3 * (c.Y - current.Y)},
                                     {end.X + 2.0 / 3 * (c.X - end.X), end.Y + 2.0 / 3 * (c.Y - end.Y)}, end);
                        break;
                    }
                    case markup::PathSegment::Kind::Arc:
                        AppendArc(path, current, end, s.radius, s.rotation, s.large_arc, s.sweep);
                        break;
                }
                current = end;
            }
            if (figure.closed) path.Close();
        }
        FillAndStroke(e, std::move(path), ShapePen(e), (*data)->fill_rule == markup::FillRule::EvenOdd);
    }

    void PolylineShape(const LayoutNode& node) {
        const Element& e = *node.element;
        const markup::Value* v = e.Find("Points");
        const auto* list = v ? std::get_if<std::shared_ptr<const markup::PointList>>(v) : nullptr;
        if (!list || !*list || (*list)->points.empty()) return;
        // Far more points than the pixels of the box they are drawn in: draw the ones that make
        // a difference.
        const std::vector<Point>& source = (*list)->points;
        const double s = options_.scale;
        const Point offset{node.bounds.X, node.bounds.Y};
        const double pixels = (node.bounds.Width + node.bounds.Height) * s;
        std::vector<Point> points;
        const bool simplified = options_.simplify && static_cast<double>(source.size()) > 2 * pixels + 64;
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
        FillAndStroke(e, std::move(path), ShapePen(e), true, /*device=*/true, simplified);
    }

    void FillAndStroke(const Element& e, Path path, const std::optional<Pen>& pen, bool even_odd, bool device = false,
                       bool in_runs = false) {
        if (!device) ToDevice(path);
        const std::optional<Paint> fill = BrushPaint(e, "Fill");
        if (fill && pen) {
            Path copy = path;
            Emit(FillPath{std::move(copy), *fill, even_odd});
        } else if (fill) {
            Emit(FillPath{std::move(path), *fill, even_odd});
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
    void Stroke(Path path, const Pen& pen) {
        ToDevice(path);
        Emit(StrokePath{std::move(path), pen.paint, pen.width * options_.scale});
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
    void NameSource(std::size_t first, const Element& e) {
        for (std::size_t i = first; i < scene_.ops.size(); ++i)
            std::visit(
                [&](auto& op) {
                    if constexpr (requires { op.source; }) op.source = &e;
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
    Scene scene_;
    std::vector<Rect> visible_;  // what the open clips let show, in whole device pixels: the picture first
};

}  // namespace

Scene BuildScene(const LayoutNode& root, const SceneOptions& options) {
    return SceneBuilder(options).Build(root);
}

}  // namespace plotwick::render::details
