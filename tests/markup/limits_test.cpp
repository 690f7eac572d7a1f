#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <plotwick/markup/geometry.hpp>
#include <plotwick/markup/limits.hpp>
#include <plotwick/markup/markup_context.hpp>
#include <plotwick/markup/markup_error.hpp>
#include <plotwick/markup/xaml_writer.hpp>

namespace plotwick::markup {
namespace {

std::string Repeated(std::string_view piece, std::size_t count) {
    std::string text;
    text.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i) text += piece;
    return text;
}

// `count` Borders, each the Child of the one before.
std::string NestedBorders(std::size_t count) {
    return Repeated("<Border>", count) + Repeated("</Border>", count);
}

// `levels` Grids, each holding the next twice: one walk of it meets 2^levels - 1 elements.
ElementPtr DoublingGrids(int levels) {
    ElementPtr root = GetMarkupContext().Create("Grid");
    ElementPtr last = root;
    for (int i = 1; i < levels; ++i) {
        ElementPtr child = GetMarkupContext().Create("Grid");
        last->Children().Add(child);
        last->Children().Add(child);
        last = child;
    }
    return root;
}

// A Canvas holding one Line `count` times.
ElementPtr CanvasOfLines(std::size_t count) {
    ElementPtr canvas = GetMarkupContext().Create("Canvas");
    const ElementPtr line = GetMarkupContext().Create("Line");
    for (std::size_t i = 0; i < count; ++i) canvas->Children().Add(line);
    return canvas;
}

ElementPtr BuiltNestedBorders(int count) {
    ElementPtr root = GetMarkupContext().Create("Border");
    ElementPtr inner = root;
    for (int i = 1; i < count; ++i) {
        ElementPtr child = GetMarkupContext().Create("Border");
        inner->Set("Child", child);
        inner = child;
    }
    return root;
}

// Every limit on every surface that meets it: the error kind, its message and, for text, where.
TEST(Limits, EachLimitGivesItsErrorOnEverySurface) {
    constexpr std::size_t kNoOffset = std::string::npos;
    struct Case {
        const char* name;
        std::function<void()> run;
        bool parse_error;  // else a MarkupError that is no ParseError
        std::string message;
        std::size_t offset;
    };
    const MarkupContext& context = GetMarkupContext();
    const std::string long_text(kMaxTextBytes + 1, 'x');
    const std::string deep = NestedBorders(kMaxDepth + 1);
    const Case cases[] = {
        {"XAML text", [&] { context.Parse(std::string(kMaxXamlBytes + 1, ' ')); }, true,
         "XAML: text longer than 134217728 bytes at offset 134217728", kMaxXamlBytes},
        {"nesting through content", [&] { context.Parse(deep); }, true,
         "XAML: elements nested deeper than 256 at offset 2049", 256 * 8 + 1},
        {"nesting through children",
         [&] { context.Parse(Repeated("<Grid>", 256) + "<Rectangle />" + Repeated("</Grid>", 256)); }, true,
         "XAML: elements nested deeper than 256 at offset 1537", 256 * 6 + 1},
        {"nesting through property elements",
         [&] { context.Parse(Repeated("<Border><Border.Child>", 257) + Repeated("</Border.Child></Border>", 257)); },
         true, "XAML: elements nested deeper than 256 at offset 5633", 256 * 22 + 1},
        {"elements of one fragment",
         [&] { context.Parse("<Canvas>" + Repeated("<Line />", kMaxParsedElements) + "</Canvas>"); }, true,
         "XAML: more than 1048576 elements at offset 8388609", 8 + (kMaxParsedElements - 1) * 8 + 1},
        {"text attribute", [&] { context.Parse("<TextBlock Text='" + long_text + "' />"); }, true,
         "TextBlock.Text: text longer than 1048576 bytes at offset 17", 17},
        {"text content", [&] { context.Parse("<TextBlock>" + long_text + "</TextBlock>"); }, true,
         "TextBlock.Text: text longer than 1048576 bytes at offset 11", 11},
        {"text set", [&] { context.Create("TextBlock")->Set("Text", long_text); }, false,
         "TextBlock.Text: text longer than 1048576 bytes", kNoOffset},
        {"name set", [&] { context.Create("Grid")->Set("Name", long_text); }, false,
         "Grid.Name: text longer than 1048576 bytes", kNoOffset},
        {"point list", [&] { ParsePoints(Repeated("0 0 ", kMaxPoints + 1)); }, true,
         "Polyline.Points: more than 16777216 points at offset 67108864", kMaxPoints * 4},
        {"points of a fragment",
         [&] { context.Parse("<Polyline Points='" + Repeated("0 0 ", kMaxPoints + 1) + "' />"); }, true,
         "Polyline.Points: more than 16777216 points at offset 67108864 (offset 67108882 of the fragment)",
         18 + kMaxPoints * 4},
        {"point list set",
         [&] {
             auto list = std::make_shared<PointList>();
             list->points.resize(kMaxPoints + 1);
             context.Create("Polyline")->Set("Points", std::shared_ptr<const PointList>(std::move(list)));
         },
         false, "Polyline.Points: more than 16777216 points", kNoOffset},
        {"figures of a path", [&] { ParsePathData(Repeated("M0 0", kMaxPathPieces + 1)); }, true,
         "Path.Data: more than 1048576 figures and segments at offset 4194304", kMaxPathPieces * 4},
        {"segments of a path", [&] { ParsePathData("M0 0" + Repeated(" 1 1", kMaxPathPieces)); }, true,
         "Path.Data: more than 1048576 figures and segments at offset 4194305", kMaxPathPieces * 4 + 1},
        {"path data set", [&] { context.Create("Path")->Set("Data", "M0 0" + Repeated("L1 1", kMaxPathPieces)); }, true,
         "Path.Data: more than 1048576 figures and segments at offset 4194304", kMaxPathPieces * 4},
        {"written nesting", [&] { ToXaml(BuiltNestedBorders(kMaxDepth + 1)); }, false,
         "ToXaml: elements nested deeper than 256", kNoOffset},
        {"searched nesting", [&] { BuiltNestedBorders(kMaxDepth + 1)->FindName("none"); }, false,
         "FindName: elements nested deeper than 256", kNoOffset},
        {"written elements", [&] { ToXaml(DoublingGrids(41)); }, false, "ToXaml: more than 1048576 elements",
         kNoOffset},
        {"written elements, one too many", [&] { ToXaml(CanvasOfLines(kMaxWalkedElements)); }, false,
         "ToXaml: more than 1048576 elements", kNoOffset},
        {"searched elements", [&] { DoublingGrids(41)->FindName("none"); }, false,
         "FindName: more than 1048576 elements", kNoOffset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.run();
            ADD_FAILURE() << "no error";
        } catch (const ParseError& e) {
            EXPECT_TRUE(c.parse_error) << e.what();
            EXPECT_EQ(e.what(), c.message);
            EXPECT_EQ(e.Offset(), c.offset);
        } catch (const MarkupError& e) {
            EXPECT_FALSE(c.parse_error) << e.what();
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

TEST(Limits, WhatReachesALimitStillWorks) {
    const MarkupContext& context = GetMarkupContext();
    const std::string deepest = NestedBorders(kMaxDepth);
    EXPECT_EQ(ToXaml(context.Parse(ToXaml(context.Parse(deepest)))), ToXaml(context.Parse(deepest)));
    EXPECT_EQ(BuiltNestedBorders(kMaxDepth)->FindName("none"), nullptr);

    // The most elements ToXaml writes, Parse reads back.
    const std::string most = ToXaml(CanvasOfLines(kMaxWalkedElements - 1));
    EXPECT_EQ(ToXaml(context.Parse(most)), most);
    EXPECT_EQ(CanvasOfLines(kMaxWalkedElements - 1)->FindName("none"), nullptr);

    const std::string longest(kMaxTextBytes, 'x');
    EXPECT_EQ(context.Parse("<TextBlock Text='" + longest + "' />")->GetText("Text"), longest);
    EXPECT_EQ(context.Parse("<TextBlock>" + longest + "</TextBlock>")->GetText("Text"), longest);

    EXPECT_EQ(ParsePoints(Repeated("0 0 ", kMaxPoints)).points.size(), kMaxPoints);
    auto list = std::make_shared<PointList>();
    list->points.resize(kMaxPoints);
    const ElementPtr polyline = context.Create("Polyline");
    polyline->Set("Points", std::shared_ptr<const PointList>(std::move(list)));
    EXPECT_EQ(polyline->GetPoints("Points").points.size(), kMaxPoints);
    EXPECT_EQ(ParsePathData(Repeated("M0 0", kMaxPathPieces)).figures.size(), kMaxPathPieces);
    EXPECT_EQ(ParsePathData("M0 0" + Repeated(" 1 1", kMaxPathPieces - 1)).figures[0].segments.size(),
              kMaxPathPieces - 1);
}

// What a line chart of a million points hands to Parse: one Polyline of whole pixels, of which
// some are far out; it reads and writes back unchanged.
TEST(Limits, AMillionPointPolylineParsesAndWritesBack) {
    std::string points;
    for (int i = 0; i < 1'000'000; ++i) {
        points += std::to_string(i % 2 ? -2'000'000'000 + i : i);
        points += ',';
        points += std::to_string(1'999'999'999 - i);
        points += ' ';
    }
    const std::string xaml =
        "<Polyline xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" "
        "Stroke=\"#FF000000\" StrokeThickness=\"1\" Points=\"" +
        points + "\" />\n";
    const ElementPtr polyline = GetMarkupContext().Parse(xaml);
    EXPECT_EQ(polyline->GetPoints("Points").points.size(), 1'000'000u);
    EXPECT_EQ(ToXaml(polyline), xaml);
}

// XML nested far beyond the limit, and a tree that holds itself, end in errors, not in a
// stack overflow or an endless walk.
TEST(Limits, RunawayNestingEndsInAnError) {
    EXPECT_THROW(GetMarkupContext().Parse(NestedBorders(200'000)), ParseError);

    const ElementPtr outer = GetMarkupContext().Create("Border");
    const ElementPtr inner = GetMarkupContext().Create("Border");
    outer->Set("Child", inner);
    inner->Set("Child", outer);
    EXPECT_THROW(ToXaml(outer), MarkupError);
    EXPECT_THROW(outer->FindName("none"), MarkupError);
    inner->Clear("Child");  // ends the ownership cycle
}

// An element put into itself would never be freed: the kit refuses it. Held in several places
// of a tree, an element is written in each.
TEST(Limits, AnElementCannotHoldItself) {
    const MarkupContext& context = GetMarkupContext();
    const ElementPtr border = context.Create("Border");
    const ElementPtr grid = context.Create("Grid");
    struct Case {
        const char* name;
        std::function<void()> run;
        const char* message;
    };
    const Case cases[] = {
        {"content", [&] { border->Set("Child", border); }, "Border.Child: an element cannot hold itself"},
        {"children", [&] { grid->Children().Add(grid); }, "Grid.Children: an element cannot hold itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.run();
            ADD_FAILURE() << "no error";
        } catch (const MarkupError& e) {
            EXPECT_EQ(e.what(), std::string(c.message));
        }
    }
    EXPECT_FALSE(border->Has("Child"));
    EXPECT_EQ(grid->Children().Count(), 0);

    const ElementPtr line = context.Create("Line");
    grid->Children().Add(line);
    grid->Children().Add(line);
    border->Set("Child", grid);
    EXPECT_EQ(ToXaml(border),
              "<Border xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\">\n"
              "  <Grid>\n"
              "    <Line />\n"
              "    <Line />\n"
              "  </Grid>\n"
              "</Border>\n");
}

}  // namespace
}  // namespace plotwick::markup
