// The paint operations of elements laid out where each test puts them: the scene is what every
// format draws, so these are the exact shapes, colours and groups each element type paints.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>  // std::memcmp
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include <plotwick/markup/enum_values.hpp>
#include <plotwick/markup/markup_context.hpp>
#include <plotwick/render/details/scene.hpp>
#include <plotwick/render/details/simplify.hpp>

#include "render/fake_measurer.hpp"

namespace plotwick::markup {
// Readable points in failure messages.
void PrintTo(const Point& p, std::ostream* os) {
    *os << '(' << p.X << ", " << p.Y << ')';
}
}  // namespace plotwick::markup

namespace plotwick::render::details {
namespace {

markup::ElementPtr Parse(const std::string& xaml) {
    return markup::GetMarkupContext().Parse(xaml);
}

// The node of the element laid out alone at those bounds, in exact lengths, without the clip the
// layout may give it: what the scene reads of it.
LayoutNode Node(const markup::ElementPtr& element, Rect bounds) {
    element->Set("Canvas.Left", bounds.X);
    element->Set("Canvas.Top", bounds.Y);
    element->Set("Width", bounds.Width);
    element->Set("Height", bounds.Height);
    const markup::ElementPtr canvas = markup::GetMarkupContext().Create("Canvas");
    canvas->Children().Add(element);
    test::FakeMeasurer measurer;
    LayoutOptions options;
    options.rounding = false;
    LayoutNode root = LayoutTree(*canvas, options, measurer);
    LayoutNode node = std::move(root.children.at(0));
    node.clip.reset();
    return node;
}

// A TextBlock's node with that text in place of what the layout shaped.
void SetText(LayoutNode& node, std::shared_ptr<const ShapedText> text) {
    std::get<TextVisual>(node.visual).text = std::move(text);
}

Scene SceneOf(const LayoutNode& root, double scale = 1) {
    return BuildScene(root, {200, 200, scale, true, false});
}

template <typename Op>
const Op& At(const Scene& scene, std::size_t i) {
    EXPECT_LT(i, scene.ops.size());
    const Op* op = std::get_if<Op>(&scene.ops.at(i));
    if (!op) ADD_FAILURE() << "operation " << i << " is of another kind (index " << scene.ops[i].index() << ")";
    static const Op none{};
    return op ? *op : none;
}

// The figures of a path that has straight lines only, as corner lists.
std::vector<std::vector<Point>> Polygons(const Path& path) {
    std::vector<std::vector<Point>> out;
    std::size_t p = 0;
    for (const Path::Verb verb : path.verbs) {
        if (verb == Path::Verb::Move) out.emplace_back();
        if (verb == Path::Verb::Move || verb == Path::Verb::Line) out.back().push_back(path.points[p++]);
        if (verb == Path::Verb::Cubic) ADD_FAILURE() << "a curve in a polygon";
    }
    return out;
}

Rect Bounds(const Path& path) {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Point& p : path.points) {
        x0 = std::min(x0, p.X), y0 = std::min(y0, p.Y), x1 = std::max(x1, p.X), y1 = std::max(y1, p.Y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void ExpectNear(const Rect& actual, const Rect& expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.X, expected.X, tolerance);
    EXPECT_NEAR(actual.Y, expected.Y, tolerance);
    EXPECT_NEAR(actual.Width, expected.Width, tolerance);
    EXPECT_NEAR(actual.Height, expected.Height, tolerance);
}

// The points of every cubic of a path at a few parameters, to check curves against the shape
// they stand for.
std::vector<Point> CurvePoints(const Path& path) {
    std::vector<Point> out;
    std::size_t p = 0;
    Point pen;
    for (const Path::Verb verb : path.verbs) {
        if (verb == Path::Verb::Move || verb == Path::Verb::Line) pen = path.points[p++];
        if (verb != Path::Verb::Cubic) continue;
        const Point a = pen, b = path.points[p], c = path.points[p + 1], d = path.points[p + 2];
        for (double t = 0; t <= 1; t += 0.125) {
            const double u = 1 - t;
            out.push_back({u * u * u * a.X + 3 * u * u * t * b.X + 3 * u * t * t * c.X + t * t * t * d.X,
                           u * u * u * a.Y + 3 * u * u * t * b.Y + 3 * u * t * t * c.Y + t * t * t * d.Y});
        }
        pen = d;
        p += 3;
    }
    return out;
}

TEST(SceneBorder, PaintsBackgroundInsideAndARingOfUnevenSides) {
    const auto border = Parse(R"(<Border BorderThickness="1,2,3,4" Background="#FF102030" BorderBrush="#800000FF"/>)");
    const Scene scene = SceneOf(Node(border, {10, 20, 100, 50}));
    ASSERT_EQ(scene.ops.size(), 2u);

    const FillPath& background = At<FillPath>(scene, 0);
    EXPECT_EQ(background.paint, (Paint{0x10, 0x20, 0x30, 1}));
    EXPECT_EQ(Polygons(background.path), (std::vector<std::vector<Point>>{{{11, 22}, {107, 22}, {107, 66}, {11, 66}}}));

    const FillPath& ring = At<FillPath>(scene, 1);
    EXPECT_TRUE(ring.even_odd);
    EXPECT_EQ(ring.paint, (Paint{0, 0, 0xFF, 128.0 / 255}));
    EXPECT_EQ(Polygons(ring.path), (std::vector<std::vector<Point>>{{{10, 20}, {110, 20}, {110, 70}, {10, 70}},
                                                                     {{11, 22}, {107, 22}, {107, 66}, {11, 66}}}));
}

// Regression: the scene drew a border's ring at its BorderThickness as set while the layout
// rounded each side before placing the child, so a ring of 1.4 px overlapped the child, placed
// 1 px in, by 0.4 px on each side. The ring now ends where the child begins, rounded or not.
TEST(SceneBorder, TheRingEndsWhereTheLaidOutChildBegins) {
    const auto border = Parse(
        R"(<Border Width="20" Height="20" BorderThickness="1.4" BorderBrush="#FF000000"><Rectangle Fill="#FFFF0000"/></Border>)");
    for (const bool rounding : {true, false}) {
        SCOPED_TRACE(rounding ? "rounded" : "exact");
        test::FakeMeasurer measurer;
        LayoutOptions options;
        options.rounding = rounding;
        const Scene scene = SceneOf(LayoutTree(*border, options, measurer));
        ASSERT_EQ(scene.ops.size(), 2u);
        const std::vector<std::vector<Point>> ring = Polygons(At<FillPath>(scene, 0).path);
        const std::vector<std::vector<Point>> child = Polygons(At<FillPath>(scene, 1).path);
        ASSERT_EQ(ring.size(), 2u);
        ASSERT_EQ(child.size(), 1u);
        EXPECT_EQ(ring[1], child[0]);
        const double side = rounding ? 1 : 1.4;
        ExpectNear(Bounds(At<FillPath>(scene, 1).path), {side, side, 20 - 2 * side, 20 - 2 * side});
    }
}

TEST(SceneBorder, RoundedCornersSitOnTheMiddleOfTheBorder) {
    // CornerRadius 10 with a 4 px border: the outer edge is rounded by 12, the inner one by 8.
    const auto border = Parse(R"(<Border BorderThickness="4" CornerRadius="10" Background="#FFFFFFFF" BorderBrush="#FF000000"/>)");
    const Scene scene = SceneOf(Node(border, {0, 0, 100, 60}));
    ASSERT_EQ(scene.ops.size(), 2u);
    const Path& background = At<FillPath>(scene, 0).path;
    ExpectNear(Bounds(background), {4, 4, 92, 52});
    EXPECT_EQ(background.points.front(), (Point{4 + 8, 4}));
    for (const Point& p : CurvePoints(background)) {
        // Every curve point lies on a circle of radius 8 around its corner's centre.
        const double cx = p.X < 50 ? 12 : 88, cy = p.Y < 30 ? 12 : 48;
        EXPECT_NEAR(std::hypot(p.X - cx, p.Y - cy), 8, 0.01);
    }
    const Path& ring = At<FillPath>(scene, 1).path;
    EXPECT_EQ(ring.points.front(), (Point{12, 0}));
    for (const Point& p : CurvePoints(ring)) {
        const double cx = p.X < 50 ? 12 : 88, cy = p.Y < 30 ? 12 : 48;
        const double r = std::hypot(p.X - cx, p.Y - cy);
        EXPECT_TRUE(std::abs(r - 12) < 0.01 || std::abs(r - 8) < 0.01) << r;
    }
}

TEST(SceneBorder, CornersTooBigForAnEdgeShareItInProportion) {
    // Radii 30 and 10 on a 20 px high box without a border: the left edge is shared 3:1.
    const auto border = Parse(R"(<Border CornerRadius="30,0,0,10" Background="#FF000000"/>)");
    const Scene scene = SceneOf(Node(border, {0, 0, 100, 20}));
    ASSERT_EQ(scene.ops.size(), 1u);
    const Path& path = At<FillPath>(scene, 0).path;
    ExpectNear(Bounds(path), {0, 0, 100, 20});
    // The left edge's meeting point of the two corners: 30 / (30 + 10) of 20.
    bool found = false;
    for (const Point& p : path.points) found = found || (p.X == 0 && std::abs(p.Y - 15) < 1e-9);
    EXPECT_TRUE(found);
}

TEST(SceneBorder, NullBrushesAndEmptyBoxesPaintNothing) {
    const char* fragments[] = {
        R"(<Border BorderThickness="2" Background="{x:Null}" BorderBrush="{x:Null}" xmlns:x="http://schemas.microsoft.com/winfx/2006/xaml"/>)",
        R"(<Border BorderThickness="0" BorderBrush="#FF000000"/>)",
        R"(<Border Background="#00FF0000"/>)",
    };
    for (const char* fragment : fragments) {
        SCOPED_TRACE(fragment);
        const auto border = Parse(fragment);
        EXPECT_TRUE(SceneOf(Node(border, {0, 0, 50, 50})).ops.empty());
    }
    // A border thicker than its box is all border.
    const auto thick = Parse(R"(<Border BorderThickness="30" Background="#FFFF0000" BorderBrush="#FF000000"/>)");
    const Scene scene = SceneOf(Node(thick, {0, 0, 50, 50}));
    ASSERT_EQ(scene.ops.size(), 1u);
    EXPECT_EQ(Polygons(At<FillPath>(scene, 0).path).size(), 1u);
}

TEST(SceneShapes, EllipseAndRectangleStrokeInsideTheirBounds) {
    struct Case {
        const char* fragment;
        Rect outline;  // the geometry both fill and stroke follow
        std::size_t ops;
    };
    const Case cases[] = {
        {R"(<Ellipse Fill="#FFFF0000" Stroke="#FF000000" StrokeThickness="4"/>)", {12, 22, 36, 16}, 2},
        {R"(<Rectangle Fill="#FFFF0000" Stroke="#FF000000" StrokeThickness="4"/>)", {12, 22, 36, 16}, 2},
        {R"(<Rectangle Fill="#FFFF0000" Stroke="#FF000000"/>)", {10.5, 20.5, 39, 19}, 2},
        {R"(<Rectangle Fill="#FFFF0000" StrokeThickness="4"/>)", {10, 20, 40, 20}, 1},  // no pen: no inset
        // A negative thickness is drawn as its size, as the layout measures it.
        {R"(<Rectangle Fill="#FFFF0000" Stroke="#FF000000" StrokeThickness="-4"/>)", {12, 22, 36, 16}, 2},
        // A pen wider than the box: the outline shrinks to its centre, and has nothing to fill.
        {R"(<Rectangle Fill="#FFFF0000" Stroke="#FF000000" StrokeThickness="50"/>)", {35, 45, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fragment);
        const auto shape = Parse(c.fragment);
        const Scene scene = SceneOf(Node(shape, {10, 20, 40, 20}));
        ASSERT_EQ(scene.ops.size(), c.ops);
        const auto* fill = std::get_if<FillPath>(&scene.ops[0]);
        const auto* stroke = std::get_if<StrokePath>(&scene.ops.back());
        ASSERT_TRUE(fill || stroke);
        ExpectNear(Bounds(fill ? fill->path : stroke->path), c.outline, 1e-6);
        if (fill) {
            EXPECT_EQ(fill->paint, (Paint{0xFF, 0, 0, 1}));
        }
        if (stroke) {
            if (fill) {
                EXPECT_EQ(stroke->path, fill->path);
            }
            EXPECT_EQ(stroke->paint, (Paint{0, 0, 0, 1}));
            EXPECT_DOUBLE_EQ(stroke->width, 2 * (c.outline.X - 10));
        }
    }
}

TEST(SceneShapes, EllipseCurvesStayOnTheEllipse) {
    const auto ellipse = Parse(R"(<Ellipse Fill="#FF00FF00"/>)");
    const Scene scene = SceneOf(Node(ellipse, {0, 0, 80, 40}));
    ASSERT_EQ(scene.ops.size(), 1u);
    for (const Point& p : CurvePoints(At<FillPath>(scene, 0).path)) {
        const double x = (p.X - 40) / 40, y = (p.Y - 20) / 20;
        EXPECT_NEAR(x * x + y * y, 1, 0.001);
    }
}

TEST(SceneShapes, RoundedRectangleClampsItsRadiiToHalfTheBox) {
    const auto rect = Parse(R"(<Rectangle Fill="#FF000000" RadiusX="100" RadiusY="5"/>)");
    const Scene scene = SceneOf(Node(rect, {0, 0, 40, 20}));
    const Path& path = At<FillPath>(scene, 0).path;
    ExpectNear(Bounds(path), {0, 0, 40, 20});
    EXPECT_EQ(path.points.front(), (Point{20, 0}));  // the corners meet in the middle of the top
    for (const Point& p : CurvePoints(path)) {
        const double cx = 20, cy = p.Y < 10 ? 5 : 15;
        const double x = (p.X - cx) / 20, y = (p.Y - cy) / 5;
        EXPECT_NEAR(x * x + y * y, 1, 0.001);
    }
}

TEST(SceneShapes, LineIsStrokedCentredFromItsArrangedPosition) {
    const auto line = Parse(R"(<Line X1="0" Y1="5" X2="20" Y2="5" Stroke="#FF4A7EBB" StrokeThickness="3" Fill="#FFFF0000"/>)");
    const Scene scene = SceneOf(Node(line, {30, 40, 20, 10}));
    ASSERT_EQ(scene.ops.size(), 1u);  // a line has nothing to fill
    const StrokePath& stroke = At<StrokePath>(scene, 0);
    EXPECT_EQ(Polygons(stroke.path), (std::vector<std::vector<Point>>{{{30, 45}, {50, 45}}}));
    EXPECT_EQ(stroke.width, 3);
    EXPECT_EQ(stroke.paint, (Paint{0x4A, 0x7E, 0xBB, 1}));
    // Without a stroke a line paints nothing.
    const auto bare = Parse(R"(<Line X2="20"/>)");
    EXPECT_TRUE(SceneOf(Node(bare, {0, 0, 20, 1})).ops.empty());
}

TEST(SceneShapes, PathArcsAndRelativeCommandsBecomeAbsoluteCurves) {
    // A half circle over (10,10)-(30,10), drawn clockwise, then down and closed; at offset 5,5.
    const auto path = Parse(R"(<Path Data="M10,10 a10,10 0 0 1 20,0 l0,10 z" Fill="#FF000000" Stroke="#FFFF0000"/>)");
    const Scene scene = SceneOf(Node(path, {5, 5, 40, 40}));
    ASSERT_EQ(scene.ops.size(), 2u);
    const FillPath& fill = At<FillPath>(scene, 0);
    EXPECT_TRUE(fill.even_odd);  // the path language's default
    const std::vector<Path::Verb> verbs = {Path::Verb::Move, Path::Verb::Cubic, Path::Verb::Cubic, Path::Verb::Line,
                                           Path::Verb::Close};
    EXPECT_EQ(fill.path.verbs, verbs);
    EXPECT_EQ(fill.path.points.front(), (Point{15, 15}));
    // The first quarter ends at the top of the circle (y grows downwards, so clockwise goes up).
    EXPECT_NEAR(fill.path.points[3].X, 25, 1e-9);
    EXPECT_NEAR(fill.path.points[3].Y, 5, 1e-9);
    EXPECT_EQ(fill.path.points[6], (Point{35, 15}));
    EXPECT_EQ(fill.path.points[7], (Point{35, 25}));
    for (const Point& p : CurvePoints(fill.path)) EXPECT_NEAR(std::hypot(p.X - 25, p.Y - 15), 10, 0.01);
    EXPECT_EQ(At<StrokePath>(scene, 1).path, fill.path);

    const auto nonzero = Parse(R"(<Path Data="F1 M0,0 L10,0 10,10Z" Fill="#FF000000"/>)");
    EXPECT_FALSE(At<FillPath>(SceneOf(Node(nonzero, {0, 0, 10, 10})), 0).even_odd);
}

TEST(SceneShapes, ArcsFollowTheFlagsAndGrowRadiiThatCannotReach) {
    struct Case {
        const char* name;
        bool large, sweep;
        Point radius;
        Point centre;  // of the circle the arc lies on
        double r;
        Point through;  // a point the arc passes
    };
    // From (0,0) to (20,0).
    const Case cases[] = {
        {"small clockwise", false, true, {20, 20}, {10, 17.320508075688775}, 20, {10, 17.320508075688775 - 20}},
        {"small counter-clockwise", false, false, {20, 20}, {10, -17.320508075688775}, 20, {10, 20 - 17.320508075688775}},
        {"large clockwise", true, true, {20, 20}, {10, -17.320508075688775}, 20, {10, -17.320508075688775 - 20}},
        {"radius too small", false, true, {1, 1}, {10, 0}, 10, {10, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Path path;
        path.MoveTo({0, 0});
        AppendArc(path, {0, 0}, {20, 0}, c.radius, 0, c.large, c.sweep);
        EXPECT_EQ(path.points.back(), (Point{20, 0}));
        double nearest = INFINITY;
        for (const Point& p : CurvePoints(path)) {
            EXPECT_NEAR(std::hypot(p.X - c.centre.X, p.Y - c.centre.Y), c.r, 0.01);
            nearest = std::min(nearest, std::hypot(p.X - c.through.X, p.Y - c.through.Y));
        }
        EXPECT_LT(nearest, 2.0);  // sampled every eighth of a quarter at most
    }
    Path flat;
    flat.MoveTo({0, 0});
    AppendArc(flat, {0, 0}, {20, 5}, {0, 10}, 0, false, true);
    EXPECT_EQ(flat.verbs.back(), Path::Verb::Line);
}

TEST(SceneShapes, PolylineFillsItsClosedFigureAndStrokesTheOpenOne) {
    const auto line = Parse(R"(<Polyline Points="0,0 10,10 20,0" Fill="#FF00FF00" Stroke="#FF000000" StrokeThickness="2"/>)");
    const Scene scene = SceneOf(Node(line, {5, 5, 20, 10}));
    ASSERT_EQ(scene.ops.size(), 2u);
    const std::vector<std::vector<Point>> figure = {{{5, 5}, {15, 15}, {25, 5}}};
    EXPECT_EQ(Polygons(At<FillPath>(scene, 0).path), figure);
    EXPECT_TRUE(At<FillPath>(scene, 0).even_odd);
    EXPECT_EQ(Polygons(At<StrokePath>(scene, 1).path), figure);
    EXPECT_EQ(At<StrokePath>(scene, 1).path.verbs.back(), Path::Verb::Line);  // left open
}

class FixedText final : public ShapedText {};

std::shared_ptr<const ShapedText> TwoLines(int32_t decorations) {
    auto text = std::make_shared<FixedText>();
    text->Style.Decorations = decorations;
    text->Lines = {{"Hello", 40}, {"Hi", 16}};
    text->Width = 40;
    text->LineHeight = 12;
    text->Height = 24;
    text->Baseline = 9;
    text->UnderlinePosition = 1.5;
    text->UnderlineThickness = 0.75;
    text->StrikethroughPosition = 3;
    text->StrikethroughThickness = 0.5;
    return text;
}

TEST(SceneText, LinesAreAlignedInsideThePaddingAndDecoratedWithTheFontMetrics) {
    struct Case {
        const char* alignment;
        double x0, x1;  // each line's start
    };
    const Case cases[] = {{"Left", 4, 4}, {"Right", 96 - 40, 96 - 16}, {"Center", 30, 42}, {"Justify", 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        const auto block = Parse(std::string(R"(<TextBlock Padding="4,6,4,6" TextDecorations="Underline" TextAlignment=")") +
                                 c.alignment + R"("/>)");
        LayoutNode node = Node(block, {0, 10, 100, 36});
        SetText(node, TwoLines(markup::TextDecorations_Underline));
        const Scene scene = SceneOf(node);
        ASSERT_EQ(scene.ops.size(), 2u);
        const DrawText& first = At<DrawText>(scene, 0);
        const DrawText& second = At<DrawText>(scene, 1);
        EXPECT_EQ(first.origin, (Point{c.x0, 10 + 6 + 9}));
        EXPECT_EQ(second.origin, (Point{c.x1, 10 + 6 + 12 + 9}));
        EXPECT_EQ(first.line, 0u);
        EXPECT_EQ(second.line, 1u);
        EXPECT_EQ(first.paint, (Paint{0, 0, 0, 1}));  // black when no Foreground is set
        EXPECT_EQ(first.decoration, (Rect{c.x0, 25 + 1.5, 40, 0.75}));
        EXPECT_EQ(second.decoration, (Rect{c.x1, 37 + 1.5, 16, 0.75}));
    }
}

TEST(SceneText, EachDecorationSitsWhereTheFontPutsIt) {
    struct Case {
        const char* name;
        int32_t decorations;
        Rect bar;  // of the first line, baseline at 9
    };
    const Case cases[] = {
        {"Underline", markup::TextDecorations_Underline, {0, 10.5, 40, 0.75}},
        {"Strikethrough", markup::TextDecorations_Strikethrough, {0, 6, 40, 0.5}},
        {"OverLine", markup::TextDecorations_OverLine, {0, 0, 40, 0.75}},
        {"Baseline", markup::TextDecorations_Baseline, {0, 8.625, 40, 0.75}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto block = Parse(std::string(R"(<TextBlock Foreground="#FF0000FF" Background="#FFFFFF00" TextDecorations=")") +
                                 c.name + R"("/>)");
        LayoutNode node = Node(block, {0, 0, 50, 24});
        SetText(node, TwoLines(c.decorations));
        const Scene scene = SceneOf(node);
        ASSERT_EQ(scene.ops.size(), 3u);
        EXPECT_EQ(Bounds(At<FillPath>(scene, 0).path), (Rect{0, 0, 50, 24}));  // the background first
        EXPECT_EQ(At<DrawText>(scene, 1).decorations, c.decorations);
        EXPECT_EQ(At<DrawText>(scene, 1).decoration, c.bar);
        EXPECT_EQ(At<DrawText>(scene, 1).paint, (Paint{0, 0, 0xFF, 1}));
    }
    // A null Foreground draws no text.
    const auto unpainted = Parse(R"(<TextBlock Foreground="{x:Null}" xmlns:x="http://schemas.microsoft.com/winfx/2006/xaml"/>)");
    LayoutNode hidden = Node(unpainted, {0, 0, 50, 24});
    SetText(hidden, TwoLines(0));
    EXPECT_TRUE(SceneOf(hidden).ops.empty());
}

TEST(SceneGroups, OpacityAndClipWrapTheElementAndItsChildren) {
    const auto panel = Parse(R"(<Canvas Opacity="0.5" Background="#FFFF0000"/>)");
    const auto inner = Parse(R"(<Rectangle Fill="#FF0000FF"/>)");
    const auto plain = Parse(R"(<Rectangle Fill="#FF00FF00"/>)");
    LayoutNode root = Node(panel, {0, 0, 100, 100});
    root.clip = Rect{0, 0, 50, 50};
    root.children.push_back(Node(inner, {10, 10, 80, 80}));
    root.children.push_back(Node(plain, {0, 0, 10, 10}));
    const Scene scene = SceneOf(root, 2);
    ASSERT_EQ(scene.ops.size(), 7u);
    EXPECT_EQ(At<PushOpacity>(scene, 0).opacity, 0.5);
    EXPECT_EQ(At<PushClip>(scene, 1).rect, (Rect{0, 0, 100, 100}));  // device pixels at scale 2
    EXPECT_EQ(Bounds(At<FillPath>(scene, 2).path), (Rect{0, 0, 200, 200}));
    EXPECT_EQ(Bounds(At<FillPath>(scene, 3).path), (Rect{20, 20, 160, 160}));
    EXPECT_EQ(Bounds(At<FillPath>(scene, 4).path), (Rect{0, 0, 20, 20}));
    EXPECT_TRUE(std::holds_alternative<PopClip>(scene.ops[5]));
    EXPECT_TRUE(std::holds_alternative<PopOpacity>(scene.ops[6]));
}

TEST(SceneGroups, ASubtreeClippedAwayPaintsNothing) {
    const auto panel = Parse(R"(<Canvas Background="#FFFF0000"/>)");
    const auto inner = Parse(R"(<Rectangle Fill="#FF0000FF"/>)");
    const Rect clips[] = {{10, 10, 0, 50}, {10, 10, 50, 0}, {300, 0, 10, 10}, {0, -20, 10, 10}};
    for (const Rect& clip : clips) {
        SCOPED_TRACE(testing::Message() << clip.X << "," << clip.Y << " " << clip.Width << "x" << clip.Height);
        LayoutNode root = Node(panel, {0, 0, 100, 100});
        root.clip = clip;
        root.children.push_back(Node(inner, {10, 10, 80, 80}));
        EXPECT_TRUE(SceneOf(root).ops.empty());
    }
}

TEST(SceneGroups, OpaqueElementsNeedNoGroupAndInvisibleOnesNothing) {
    struct Case {
        const char* opacity;
        std::size_t ops;
    };
    const Case cases[] = {{"1", 1}, {"2", 1}, {"0", 0}, {"-1", 0}, {"0.25", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opacity);
        const auto rect = Parse(std::string(R"(<Rectangle Fill="#FF000000" Opacity=")") + c.opacity + R"("/>)");
        EXPECT_EQ(SceneOf(Node(rect, {0, 0, 10, 10})).ops.size(), c.ops);
    }
}

TEST(SceneBrushes, BrushOpacityMultipliesTheColoursAlpha) {
    auto brush = markup::GetMarkupContext().Create("SolidColorBrush");
    brush->Set("Color", static_cast<int32_t>(0x80332211u));  // alpha 0x80, red 0x11, green 0x22, blue 0x33
    brush->Set("Opacity", 0.5);
    auto rect = markup::GetMarkupContext().Create("Rectangle");
    rect->Set("Fill", brush);
    const Scene scene = SceneOf(Node(rect, {0, 0, 10, 10}));
    EXPECT_EQ(At<FillPath>(scene, 0).paint, (Paint{0x11, 0x22, 0x33, 128.0 / 255 * 0.5}));
}

TEST(SceneBadTrees, FarAwayAndUnboundedGeometryIsLeftOut) {
    // Boxes no layout gives (it refuses lengths beyond 1e7 px), but a scene must not draw them.
    const auto rect = Parse(R"(<Rectangle/>)");
    const Rect boxes[] = {{1e12, 0, 10, 10}, {-500, 0, 10, 10}, {0, 300, 10, 10}, {0, 0, 1e300, 10}};
    for (const Rect& box : boxes) {
        SCOPED_TRACE(box.X);
        LayoutNode node;
        node.element = rect.get();
        node.bounds = box;
        ShapeVisual shape;
        AppendRect(shape.geometry.emplace<Path>(), box);
        shape.fill = Paint{};
        node.visual = std::move(shape);
        EXPECT_TRUE(SceneOf(node).ops.empty());
    }
    const auto empty = Parse(R"(<Path Data="" Fill="#FF000000" Stroke="#FF000000"/>)");
    EXPECT_TRUE(SceneOf(Node(empty, {0, 0, 10, 10})).ops.empty());
}

TEST(PolylineSimplification, KeepsEachColumnsExtremesInOrder) {
    // 1024 points over 4 pixels: 32 to each column of an eighth of a pixel (exact binary
    // fractions, so that moving and scaling below lands on the same columns).
    std::vector<Point> points;
    for (int i = 0; i <= 1024; ++i) points.push_back({i / 256.0, (i % 7) * 3.0 + (i % 2 ? 0.5 : 0)});
    const std::vector<Point> kept = SimplifyPolyline(points);
    EXPECT_LE(kept.size(), 6u * 32 + 1);
    EXPECT_EQ(kept.front(), points.front());
    EXPECT_EQ(kept.back(), points.back());
    // Every column keeps its lowest and highest point, and X never goes back.
    for (int column = 0; column < 32; ++column) {
        double low = INFINITY, high = -INFINITY, kept_low = INFINITY, kept_high = -INFINITY;
        for (const Point& p : points)
            if (std::floor(p.X * 8) == column) low = std::min(low, p.Y), high = std::max(high, p.Y);
        for (const Point& p : kept)
            if (std::floor(p.X * 8) == column) kept_low = std::min(kept_low, p.Y), kept_high = std::max(kept_high, p.Y);
        EXPECT_EQ(kept_low, low) << column;
        EXPECT_EQ(kept_high, high) << column;
    }
    for (std::size_t i = 1; i < kept.size(); ++i) EXPECT_GE(kept[i].X, kept[i - 1].X);
    // Moved and scaled on the way, the same points are kept.
    std::vector<Point> moved;
    for (const Point& p : points) moved.push_back({p.X / 2 - 4, p.Y / 2});
    std::vector<Point> back = SimplifyPolyline(moved, {4, 0}, 2);
    ASSERT_EQ(back.size(), kept.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        EXPECT_NEAR(back[i].X, kept[i].X, 1e-9);
        EXPECT_NEAR(back[i].Y, kept[i].Y, 1e-9);
    }
}

// A thick line turning sharply into or out of a column draws a mitre in the direction of its
// neighbouring segment, so the points that set those directions stay, repeated points skipped.
TEST(PolylineSimplification, KeepsTheDirectionsInAndOutOfAColumn) {
    const std::vector<Point> column = {{-1, 5},   {0, 0},    {0, 0},    {0, 0},    {0.03, 2},
                                       {0.04, 9}, {0.05, 1}, {0.06, 4}, {0.07, 3}, {0.08, 5},
                                       {0.09, 3}, {0.09, 3}, {0.09, 3}, {0.2, 0}};
    EXPECT_EQ(SimplifyPolyline(column),
              (std::vector<Point>{{-1, 5}, {0, 0}, {0.03, 2}, {0.04, 9}, {0.08, 5}, {0.09, 3}, {0.2, 0}}));
}

// A long line is read in parts on several threads, cut only where a bucket starts whatever came
// before: the points kept must be those of one pass, for dense walks, lines that go back, repeated
// points and points within the tolerance of the last one kept across the cuts, and points that are
// not numbers.
TEST(PolylineSimplification, ALongLineReadInPartsKeepsWhatOnePassKeeps) {
    struct Case {
        const char* name;
        std::function<Point(int, double)> point;  // point i of 600,000, from a random number in [0, 1)
    };
    const Case cases[] = {
        {"a dense walk over 500 pixels", [](int i, double r) { return Point{i / 1200.0, 200 + 150 * std::sin(i / 9000.0) + r}; }},
        {"a sparse line", [](int i, double r) { return Point{i * 0.37, r * 300}; }},
        {"back and forth", [](int i, double r) { return Point{std::fmod(i * 0.011, 40.0), r * 3}; }},
        {"runs of one point and near ones", [](int i, double r) { return Point{(i / 64) * 0.125, (i / 64) % 3 + r * 0.05}; }},
        {"gaps", [](int i, double r) { return Point{i % 1000 == 0 ? std::nan("") : i / 1000.0, r}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Point> points;
        uint32_t state = 5u;
        for (int i = 0; i < 600000; ++i) {
            state = state * 1664525u + 1013904223u;
            points.push_back(c.point(i, static_cast<double>(state >> 8) / 16777216.0));
        }
        const std::vector<Point> one = SimplifyPolyline(points, {3, 1}, 1.5, 1);
        const std::vector<Point> parts = SimplifyPolyline(points, {3, 1}, 1.5, 8);
        ASSERT_EQ(parts.size(), one.size());
        // Bit for bit, a point that is not a number included.
        EXPECT_EQ(std::memcmp(parts.data(), one.data(), one.size() * sizeof(Point)), 0);
    }
}

TEST(PolylineSimplification, GoingBackKeepsEveryVisibleTurn) {
    // X goes back and forth over whole pixels: nothing may be merged across the turns.
    const std::vector<Point> zigzag = {{0, 0}, {5, 1}, {0, 2}, {5, 3}, {0, 4}, {5, 5}};
    EXPECT_EQ(SimplifyPolyline(zigzag), zigzag);
    // Points within a tenth of a pixel of the last kept one add nothing.
    const std::vector<Point> jitter = {{0, 0}, {3, 3}, {3.05, 2.95}, {0, 3.02}, {0.01, 3}, {0, 6}};
    EXPECT_EQ(SimplifyPolyline(jitter), (std::vector<Point>{{0, 0}, {3, 3}, {0, 3.02}, {0, 6}}));
}

TEST(PolylineSimplification, OnlyBigPolylinesAreSimplifiedAndOnlyWhenAsked) {
    std::string points;
    for (int i = 0; i < 20000; ++i) points += std::to_string(i / 200.0) + "," + std::to_string(i % 13) + " ";
    const auto line = Parse(R"(<Polyline Stroke="#FF000000" Points=")" + points + R"("/>)");
    const LayoutNode node = Node(line, {0, 0, 100, 13});
    const Scene simplified = BuildScene(node, {200, 200, 1, true, false});
    const Scene full = BuildScene(node, {200, 200, 1, false, false});
    EXPECT_LE(At<StrokePath>(simplified, 0).path.points.size(), 6u * 800 + 1);
    EXPECT_TRUE(At<StrokePath>(simplified, 0).in_runs);
    EXPECT_EQ(At<StrokePath>(full, 0).path.points.size(), 20000u);
    EXPECT_FALSE(At<StrokePath>(full, 0).in_runs);
    // Scaled up, the same points cover more pixels and fewer can go.
    const Scene scaled = BuildScene(node, {200, 200, 100, true, false});
    EXPECT_EQ(At<StrokePath>(scaled, 0).path.points.size(), 20000u);
}

}  // namespace
}  // namespace plotwick::render::details
