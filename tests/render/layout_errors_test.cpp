// Trees the layout cannot lay out are refused with a RenderError naming the element; odd but
// possible ones get a defined result.
#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include <plotwick/markup/geometry.hpp>
#include <plotwick/render/render.hpp>

#include "render/layout_test_support.hpp"

namespace plotwick::render::test {
namespace {

// The cases put NaN and infinity into elements from code, with Set or a constructed value, instead
// of writing them in the XAML text.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The message of the RenderError that laying out the tree raises, or "" when it raises none.
std::string ErrorOf(const markup::Element& root, double width = 100, double height = 100) {
    // Only a RenderError becomes a string here. Any other exception passes through and fails the
    // calling test, so a wrong exception type is not mistaken for a refusal.
    try {
        LayoutTree(root, width, height);
    } catch (const RenderError& error) {
        return error.what();
    }
    return "";
}

// Builds an element without XAML text, so a test can give it values directly, hold it in several
// places or link it into a cycle.
markup::ElementPtr Create(std::string_view type) {
    return markup::GetMarkupContext().Create(type);
}

TEST(LayoutErrors, ImpossibleValuesNameTheElementAndProperty) {
    // The tree is a function, so each one is built only when its case runs. The message is the
    // expected beginning of the error, which lets a case stop at "beyond" and leave out the
    // wording after it.
    struct Case {
        const char* name;
        std::function<markup::ElementPtr()> tree;
        const char* message;  // "": laid out
    } cases[] = {
        {"NaN Width",
         [] {
             // The path's index counts all children from 0, not those of the same type: the Border
             // is 0, so the only Rectangle is Rectangle[1].
             auto grid = Parse("<Grid><Border/><Rectangle Name='bar'/></Grid>");
             grid->Children().Item(1)->Set("Width", kNaN);
             return grid;
         },
         "Grid/Rectangle[1] (Name 'bar'): Width is NaN"},
        {"infinite Height",
         [] {
             auto e = Create("Rectangle");
             e->Set("Height", kInf);
             return e;
         },
         "Rectangle: Height is inf, beyond the 1e+07 px a layout can hold"},
        {"negative Width", [] { return Parse("<Border Width='-1'/>"); }, "Border: Width is negative (-1)"},
        {"huge MinHeight", [] { return Parse("<Border MinHeight='1e300'/>"); }, "Border: MinHeight is 1e+300, beyond"},
        {"the largest Width", [] { return Parse("<Border Width='10000000'/>"); }, ""},
        {"infinite MaxWidth is no maximum",
         [] {
             auto e = Create("Border");
             e->Set("MaxWidth", kInf);
             return e;
         },
         ""},
        // One rule for a NaN Opacity, of an element or of a brush: refused, as NaN lengths are.
        {"NaN Opacity",
         [] {
             auto e = Create("Rectangle");
             e->Set("Opacity", kNaN);
             return e;
         },
         "Rectangle: Opacity is NaN"},
        {"NaN brush Opacity",
         [] {
             // The brush is no step in the element path. The error names the Border that holds it,
             // then the property it was set on.
             auto brush = Create("SolidColorBrush");
             brush->Set("Opacity", kNaN);
             auto e = Create("Border");
             e->Set("Background", brush);
             return e;
         },
         "Border: Background: the brush's Opacity is NaN"},
        {"Opacity beyond 0 and 1", [] { return Parse("<Border Opacity='-2'><Border Opacity='7'/></Border>"); }, ""},
        {"NaN RadiusX",
         [] {
             auto e = Create("Rectangle");
             e->Set("RadiusX", kNaN);
             return e;
         },
         "Rectangle: RadiusX is NaN"},
        {"infinite CornerRadius",
         [] {
             auto e = Create("Border");
             // A Thickness lists left, top, right, bottom, so the second value is the one reported
             // as (top). The same order makes the -2 in '1,-2,1,1' below the top border.
             e->Set("CornerRadius", markup::Thickness{0, kInf, 0, 0});
             return e;
         },
         "Border: CornerRadius (top) is inf, beyond"},
        {"negative CornerRadius rounds nothing", [] { return Parse("<Border CornerRadius='-4'/>"); }, ""},
        {"negative border", [] { return Parse("<Border BorderThickness='1,-2,1,1'/>"); },
         "Border: BorderThickness (top) is negative (-2)"},
        {"negative padding", [] { return Parse("<TextBlock Padding='-1'/>"); }, "TextBlock: Padding (left) is negative"},
        {"Canvas child at 1e300",
         [] { return Parse("<Canvas><Rectangle/><Rectangle Canvas.Left='1e300'/></Canvas>"); },
         "Canvas/Rectangle[1]: Canvas.Left is 1e+300, beyond"},
        {"Canvas child far left", [] { return Parse("<Canvas><Rectangle Canvas.Left='-1e6'/></Canvas>"); }, ""},
        {"Polyline point at 1e300", [] { return Parse("<Polyline Points='0,0 1e300,5'/>"); },
         "Polyline: Points has a point beyond"},
        {"NaN in path data",
         [] {
             // The geometry is built by hand to get a NaN into it, and filled before it is handed
             // over as a pointer to const. A NaN coordinate gets the same "beyond" message as one
             // that is too large.
             auto path = Create("Path");
             auto geometry = std::make_shared<markup::PathGeometry>();
             geometry->figures.push_back({{0, kNaN}, {}, false});
             path->Set("Data", std::shared_ptr<const markup::PathGeometry>(geometry));
             return path;
         },
         "Path: Data has a point beyond"},
        {"empty path data", [] { return Parse("<Path Data=''/>"); }, ""},
        {"zero font size", [] { return Parse("<TextBlock FontSize='0'/>"); }, "TextBlock: FontSize must be more than 0"},
        {"negative Grid.Row", [] { return Parse("<Grid><Border Grid.Row='-1'/></Grid>"); },
         "Grid/Border[0]: Grid.Row is -1, less than 0"},
        {"zero RowSpan", [] { return Parse("<Grid><Border Grid.RowSpan='0'/></Grid>"); },
         "Grid/Border[0]: Grid.RowSpan is 0, less than 1"},
        {"negative pixel column",
         [] {
             // A definition is not a child in the path either: the error names the Grid, then the
             // collection, the index from 0 and the property.
             auto grid = Create("Grid");
             auto column = Create("ColumnDefinition");
             column->Set("Width", markup::GridLength::Pixels(-5));
             grid->ColumnDefinitions().Add(column);
             return grid;
         },
         "Grid: ColumnDefinitions[0].Width is negative (-5)"},
        {"NaN star",
         [] {
             auto grid = Create("Grid");
             auto row = Create("RowDefinition");
             row->Set("Height", markup::GridLength::Star(kNaN));
             grid->RowDefinitions().Add(row);
             return grid;
         },
         "Grid: RowDefinitions[0].Height: a star weight must be finite and not negative"},
        {"negative UniformGrid columns", [] { return Parse("<UniformGrid Columns='-3'/>"); },
         "UniformGrid: Columns is negative (-3)"},
        {"UniformGrid of the most columns",
         [] { return Parse("<UniformGrid Columns='2147483647' FirstColumn='2147483646'><Border/><Border/></UniformGrid>"); },
         ""},
        {"a brush is not laid out", [] { return Create("SolidColorBrush"); },
         "SolidColorBrush: a SolidColorBrush is not a visual element"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary pointer from c.tree() lives until the end of this statement, so the tree
        // outlasts its layout, and the message is kept as a copy.
        const std::string error = ErrorOf(*c.tree());
        // An empty message needs its own exact comparison: every string begins with "", so the
        // prefix check would pass whatever error was raised.
        if (std::string(c.message).empty()) EXPECT_EQ(error, "");
        else EXPECT_EQ(error.substr(0, std::string(c.message).size()), c.message) << error;
    }
}

TEST(LayoutErrors, BadSlotSizes) {
    // One Border with nothing set serves all cases, so a refusal can only come from the slot size.
    // The limits are inclusive: 0 and 1e7 are laid out, 2e7 is not.
    const auto root = Create("Border");
    struct Case {
        double width, height;
        bool fails;
    } cases[] = {{kNaN, 10, true}, {10, -3, true}, {10, kInf, true}, {2e7, 10, true}, {0, 0, false}, {1e7, 1e7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        FakeMeasurer measurer;
        // The options are filled in directly here, and a negative height must be refused. Other
        // tests pass -1 to the LayoutTree helper to get a tree at its own size.
        details::LayoutOptions options{c.width, c.height};
        if (c.fails) EXPECT_THROW(details::LayoutTree(*root, options, measurer), RenderError);
        else EXPECT_NO_THROW(details::LayoutTree(*root, options, measurer));
    }
}

// A chain of `depth` Borders.
markup::ElementPtr Chain(int depth) {
    auto root = Create("Border");
    auto last = root;
    // The root counts towards the depth, so the loop adds depth - 1 children and Chain(1) is a
    // single Border.
    for (int i = 1; i < depth; ++i) {
        auto child = Create("Border");
        // Only the left side is padded, and never the root's, so each level below the root adds 1
        // px to the width.
        child->Set("Padding", markup::Thickness{1, 0, 0, 0});
        last->Set("Child", child);
        last = child;
    }
    return root;
}

TEST(LayoutErrors, DeepTreesAreRefusedBeforeTheStackIs) {
    const auto deepest = Chain(256);
    // Laid out at its own size, the root's width is the sum of the paddings, which shows that all
    // 256 levels were reached. In a fixed slot it would show the slot's width instead.
    const auto node = LayoutTree(*deepest, -1, -1);
    EXPECT_EQ(node.bounds.Width, 255);  // 255 nested paddings of 1 px
    // One level more is the first depth refused, so together with the chain above this pins the
    // limit from both sides.
    const std::string error = ErrorOf(*Chain(257));
    EXPECT_NE(error.find("the tree is deeper than 256 elements"), std::string::npos) << error;
    EXPECT_NE(ErrorOf(*Chain(1000)), "");
}

// 41 Grids, each holding the next twice: 2^41 - 1 places, refused before a box is made instead
// of laid out for ever (the innermost grid's negative Width, which its box would refuse first,
// is never read).
TEST(LayoutErrors, ATreeOfSharedElementsIsRefusedAtTheWalkBound) {
    auto root = Create("Grid");
    auto last = root;
    for (int i = 1; i < 41; ++i) {
        auto child = Create("Grid");
        // Adding the same child twice doubles the places per level while only 41 elements exist.
        // Three levels make 1 + 2 + 4 = 7 places; 20 make 1048575, just within the bound, and 21
        // pass it. The depth of 41 stays far below 256, so the count is what refuses the tree.
        last->Children().Add(child);
        last->Children().Add(child);
        last = child;
    }
    last->Set("Width", -1.0);
    EXPECT_EQ(ErrorOf(*root),
              "Grid: the tree has more than 1048576 elements (an element held in several places counts in each)");

    // Held in a few places, an element is laid out in each.
    auto panel = Create("StackPanel");
    auto box = Create("Border");
    box->Set("Height", 10.0);
    // The one Border fills three places of 10 px each, and the panel's open height lets it report
    // the sum, 30.
    for (int i = 0; i < 3; ++i) panel->Children().Add(box);
    EXPECT_EQ(LayoutTree(*panel, 100, -1).bounds.Height, 30);
}

TEST(LayoutErrors, ATreeHoldingItselfIsRefused) {
    auto outer = Create("Border");
    auto inner = Create("Border");
    outer->Set("Child", inner);
    inner->Set("Child", outer);
    // The cycle is refused by the depth limit: outer and inner alternate down the walk until it is
    // too deep. EXPECT lets the test go on after a mismatch, so the Clear below still runs.
    EXPECT_NE(ErrorOf(*outer).find("deeper than"), std::string::npos);
    inner->Clear("Child");  // break the cycle so that the elements can be freed
}

}  // namespace
}  // namespace plotwick::render::test
