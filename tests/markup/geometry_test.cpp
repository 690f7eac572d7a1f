#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <plotwick/markup/geometry.hpp>
#include <plotwick/markup/markup_context.hpp>
#include <plotwick/markup/markup_error.hpp>
#include <plotwick/markup/xaml_writer.hpp>

namespace plotwick::markup {
namespace {

TEST(PointList, ParsesBlankAndCommaSeparatedPairs) {
    struct Case {
        const char* text;
        std::vector<Point> points;
    };
    const Case cases[] = {
        {"", {}},
        {"  ", {}},
        {" 0 100,  50 75, ", {{0, 100}, {50, 75}}},
        {"1,2 3,4", {{1, 2}, {3, 4}}},
        {"-1.5e2,+.5\n\t2 -3", {{-150, 0.5}, {2, -3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const PointList list = ParsePoints(c.text);
        EXPECT_EQ(list.points, c.points);
        EXPECT_EQ(list.source, c.text);
    }
}

TEST(PointList, RejectsOddCountsAndStrayCharacters) {
    struct Case {
        const char* text;
        std::size_t offset;
    };
    const Case cases[] = {{"1 2 3", 5}, {"1,,2", 2}, {"1 2 x", 4}, {"1e999 0", 0}, {",1 2", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ParsePoints(c.text);
            ADD_FAILURE() << "no error";
        } catch (const ParseError& e) {
            EXPECT_EQ(e.Offset(), c.offset) << e.what();
            EXPECT_NE(std::string(e.what()).find("Polyline.Points"), std::string::npos);
        }
    }
}

TEST(PointList, SameResultThroughTheValueAndThroughAFragment) {
    const char* text = " 0 100,  50 75, -3.25 1e3, ";
    const ElementPtr set = GetMarkupContext().Create("Polyline");
    set->Set("Points", std::string(text));
    const ElementPtr parsed = GetMarkupContext().Parse(std::string("<Polyline Points='") + text + "' />");
    EXPECT_EQ(set->GetPoints("Points").points, parsed->GetPoints("Points").points);
    EXPECT_EQ(parsed->GetPoints("Points").source, text);
}

// A list made from points has no source: it is written " x y, " per point, in the numbers of the
// kit's other values, and reads back as the same points.
TEST(PointList, AListMadeFromPointsWritesItsPointsAndReadsBack) {
    struct Case {
        std::vector<Point> points;
        const char* text;
    };
    const Case cases[] = {
        {{}, ""},
        {{{0, 100}, {50, 75}}, " 0 100,  50 75, "},
        {{{-2147483648.0, 2147483647}, {2147483648.0, -2147483649.0}},
         " -2147483648 2147483647,  2147483648 -2147483649, "},
        {{{0.5, -0.0}, {1e20, 1e-7}}, " 0.5 -0,  1E+20 1E-07, "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto list = std::make_shared<PointList>();
        list->points = c.points;
        const ElementPtr polyline = GetMarkupContext().Create("Polyline");
        polyline->Set("Points", std::shared_ptr<const PointList>(list));
        const std::string xaml = ToXaml(polyline);
        const std::string expected = std::string("Points=\"") + c.text + "\"";
        EXPECT_NE(xaml.find(expected), std::string::npos) << xaml;
        const ElementPtr back = GetMarkupContext().Parse(xaml);
        EXPECT_EQ(back->GetPoints("Points").points, c.points);
        EXPECT_EQ(ToXaml(back), xaml);
    }
}

TEST(PathData, ResolvesRelativeAndShorthandCommands) {
    const PathGeometry g = ParsePathData(
        "F1 M 10,10 h 5 v 5 H 0 V 0 l 1 1 z m 2,2 c 1,0 2,0 3,3 s 1,1 2,2 q 1 1 2 0 t 2 0 A 5 5 30 1 0 9 9");
    EXPECT_EQ(g.fill_rule, FillRule::Nonzero);
    ASSERT_EQ(g.figures.size(), 2u);
    const PathFigure& first = g.figures[0];
    ASSERT_EQ(first.segments.size(), 5u);
    EXPECT_EQ(first.segments[0].End(), (Point{15, 10}));
    EXPECT_EQ(first.segments[1].End(), (Point{15, 15}));
    EXPECT_EQ(first.segments[2].End(), (Point{0, 15}));
    EXPECT_EQ(first.segments[3].End(), (Point{0, 0}));
    EXPECT_EQ(first.segments[4].End(), (Point{1, 1}));
    EXPECT_TRUE(first.closed);

    const PathFigure& second = g.figures[1];
    EXPECT_EQ(second.start, (Point{12, 12}));  // relative to the closed figure's start
    ASSERT_EQ(second.segments.size(), 5u);
    const PathSegment& smooth = second.segments[1];
    EXPECT_EQ(smooth.kind, PathSegment::Kind::Cubic);
    EXPECT_EQ(smooth.points[0], (Point{16, 18}));  // the previous control point (14,12) mirrored through (15,15)
    EXPECT_EQ(smooth.End(), (Point{17, 17}));
    const PathSegment& smooth_quadratic = second.segments[3];
    EXPECT_EQ(smooth_quadratic.points[0], (Point{20, 16}));  // (18,18) mirrored through (19,17)
    EXPECT_EQ(smooth_quadratic.End(), (Point{21, 17}));
    const PathSegment& arc = second.segments[4];
    EXPECT_EQ(arc.kind, PathSegment::Kind::Arc);
    EXPECT_EQ(arc.radius, (Point{5, 5}));
    EXPECT_DOUBLE_EQ(arc.rotation, 30);
    EXPECT_TRUE(arc.large_arc);
    EXPECT_FALSE(arc.sweep);
    EXPECT_EQ(arc.End(), (Point{9, 9}));
    EXPECT_FALSE(second.closed);
}

TEST(PathData, RepeatedPairsAfterMoveAreLines) {
    const PathGeometry g = ParsePathData("M0 0 1 1 2 0");
    ASSERT_EQ(g.figures.size(), 1u);
    ASSERT_EQ(g.figures[0].segments.size(), 2u);
    EXPECT_EQ(g.figures[0].segments[1].End(), (Point{2, 0}));
}

TEST(PathData, ErrorsNameTheFaultAndOffset) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"M 0,0 j 1,1", "Path.Data: unknown command 'j' at offset 6"},
        {"M 0,0 L 1", "Path.Data: a number is missing at the end at offset 9"},
        {"M 0,0 L 1,,2", "Path.Data: expected a number, found ',' at offset 10"},
        {"Z", "Path.Data: Z before any figure at offset 0"},
        {"M 0 0 A 1 1 0 2 0 3 3", "Path.Data: expected an arc flag 0 or 1 at offset 14"},
        {"F2 M 0 0", "Path.Data: the fill rule must be F0 or F1 at offset 1"},
        {"M 0 0 L 1 1,", "Path.Data: a number must follow the comma at offset 12"},
        // Finite numbers whose sums leave the range of doubles: the figure or segment is refused.
        {"M 1e308,0 l 1e308,0", "Path.Data: coordinate out of range at offset 10"},
        {"m 1e308,0 1e308,0", "Path.Data: coordinate out of range at offset 10"},
        {"M 0,-1e308 v -1e308", "Path.Data: coordinate out of range at offset 11"},
        {"M 1e308 0 m 1e308 0", "Path.Data: coordinate out of range at offset 10"},
        {"M0 0 C 0,0 1e308,0 1e308,0 S 0,0 0,0", "Path.Data: coordinate out of range at offset 27"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ParsePathData(c.text);
            ADD_FAILURE() << "no error";
        } catch (const ParseError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

}  // namespace
}  // namespace plotwick::markup
