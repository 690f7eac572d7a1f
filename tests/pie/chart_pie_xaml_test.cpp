/*
 * Checks the markup tree that ChartMarkup builds for a pie: nested boxes, slice paths, masking
 * rings, title, legend and hover handlers. A test sets up a pie, builds the tree, and reads
 * elements by type, name or position, or compares their ToXaml text with exact markup. A
 * successful build also registers the pie's generator in the shared markup context, so tests of
 * failing builds first build a good pie and check that its registration survives. Many expected
 * numbers rest on the default diameter of 100, hence radius 50. The format settings are shared
 * too, and the test that changes them puts them back.
 */
#include <plotwick/pie/chart_pie_xaml.hpp>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <plotwick/core/color.hpp>
#include <plotwick/format/number_format.hpp>
#include <plotwick/markup/enum_values.hpp>
#include <plotwick/markup/geometry.hpp>
#include <plotwick/markup/markup_context.hpp>
#include <plotwick/markup/markup_error.hpp>
#include <plotwick/markup/xaml_writer.hpp>
#include <plotwick/pie/chart_pie.hpp>
#include <plotwick/pie/convert_arc.hpp>
#include <plotwick/pie/details/display_slices.hpp>
#include <plotwick/pie/details/slice_path.hpp>

#include <support/error_number.hpp>

#include "pie_test_support.hpp"

namespace plotwick {
namespace {

using markup::ElementPtr;
using test::ChildrenOfType;
using test::Parts;
using test::PieOf;
using test::PieTree;
using testing_support::ErrorNumber;

// Runs a new build on each call, so a test that changes a setting must call it again to see the
// effect; a tree taken earlier keeps its old content. As a side effect the pie's generator becomes
// the registered handler object.
PieTree Build(CChartPie& pie) {
    return Parts(pie.Xaml()->ChartMarkup());
}

// Keeps the order of the canvas children, which is the display order. Index i therefore holds the
// path named "Slice" plus i + 1, and several tests rely on that.
std::vector<ElementPtr> Paths(const PieTree& tree) {
    return ChildrenOfType(*tree.canvas, "Path");
}
std::vector<ElementPtr> Ellipses(const PieTree& tree) {
    return ChildrenOfType(*tree.canvas, "Ellipse");
}

// Hands out a reference into the path's own data, so the element must stay alive while the text is
// used.
const std::string& DataOf(const ElementPtr& path) {
    return path->GetPathData("Data").source;
}

// A null brush reads as 0, which cannot be mistaken for opaque black: that is 0xFF000000. The
// table of ring colours uses 0 in this sense for a fill that is present but null.
int32_t ColorOf(const ElementPtr& brush) {
    if (!brush) return 0;  // no brush
    return brush->GetInteger("Color");
}

// ARGB of the kit from an opaque OLE colour.
int32_t Opaque(OleColor color) {
    // The three OLE bytes go under the alpha byte unchanged, so blue is high and red is low:
    // Rgb(40, 50, 60) becomes 0xFF3C3228. Markup text puts red first instead, as in #FFC80000 for
    // Rgb(200, 0, 0).
    return static_cast<int32_t>(0xFF000000u | static_cast<uint32_t>(color));
}

TEST(PieMarkup, PieWithoutSlicesFailsWith91AndKeepsTheHandlerObject) {
    // A successful build of another pie comes first, so that there is a registration the failing
    // build could overwrite.
    const auto other = PieOf({90});
    other->Xaml()->ChartMarkup();
    ASSERT_EQ(markup::GetMarkupContext().RegisteredHandlerObject(), other->Xaml());

    const auto pie = CChartPie::Create();
    // Declared outside the try block so that it can be checked afterwards. The throw happens
    // before the assignment, so it must still be null.
    ElementPtr tree;
    try {
        tree = pie->Xaml()->ChartMarkup();
        // FAIL leaves the test by a return, not by a throw, so the handler below cannot swallow
        // it.
        FAIL() << "a pie without slices built a tree";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.Number(), 91);
        EXPECT_STREQ(error.what(), "Object variable or With block variable not set");
    }
    EXPECT_EQ(tree, nullptr);
    EXPECT_EQ(markup::GetMarkupContext().RegisteredHandlerObject(), other->Xaml());
    // The failed build must leave the pie itself alone as well: the default diameter and an empty
    // slice list.
    EXPECT_EQ(pie->DiameterPx(), 100);
    EXPECT_EQ(pie->Slices()->Count(), 0);

    // A pie whose slices are all gone fails the same way.
    const auto emptied = PieOf({90, 90});
    emptied->Slices()->Clear();
    EXPECT_EQ(ErrorNumber([&] { emptied->Xaml()->ChartMarkup(); }), 91);
}

TEST(PieMarkup, TreeShape) {
    const auto pie = PieOf({90, 270});
    const ElementPtr page = pie->Xaml()->ChartMarkup();
    ASSERT_EQ(page->TypeName(), "Border");
    const PieTree tree = Parts(page);
    EXPECT_EQ(tree.frame->TypeName(), "Border");
    EXPECT_EQ(tree.stack->TypeName(), "StackPanel");
    EXPECT_EQ(tree.stack->GetInteger("Orientation"), markup::Orientation_Vertical);
    ASSERT_EQ(tree.stack->Children().Count(), 2);
    EXPECT_EQ(tree.title->TypeName(), "Border");
    EXPECT_EQ(tree.title->GetElement("Child")->TypeName(), "TextBlock");
    EXPECT_EQ(tree.grid->TypeName(), "Grid");
    EXPECT_EQ(tree.grid->RowDefinitions().Count(), 1);
    EXPECT_EQ(tree.grid->ColumnDefinitions().Count(), 2);
    // Definitions without properties carry no widths of their own; they exist so that the canvas
    // and the legend have columns 0 and 1 to sit in.
    for (const auto& definition : tree.grid->ColumnDefinitions()) EXPECT_TRUE(definition->Properties().empty());
    EXPECT_TRUE(tree.grid->RowDefinitions().Item(0)->Properties().empty());
    ASSERT_EQ(tree.grid->Children().Count(), 2);
    EXPECT_EQ(tree.legend->TypeName(), "Border");
    EXPECT_EQ(tree.legend->GetInteger("Grid.Column"), 1);
    EXPECT_EQ(tree.legend->GetInteger("Grid.Row"), 0);
    EXPECT_EQ(tree.canvas->TypeName(), "Canvas");
    EXPECT_EQ(tree.canvas->GetInteger("Grid.Column"), 0);
    EXPECT_EQ(tree.canvas->GetInteger("Grid.Row"), 0);
    // Clipping is needed because children reach beyond the canvas: at diameter 100 a ring spans
    // -50 to 150, and slice corners lie up to 100 from the centre.
    EXPECT_TRUE(tree.canvas->GetBoolean("ClipToBounds"));
    EXPECT_EQ(tree.canvas->GetNumber("Width"), 100);
    EXPECT_EQ(tree.canvas->GetNumber("Height"), 100);

    // Slices first, in display order, then the rings and the rim.
    const auto& children = tree.canvas->Children();
    // Two slice paths, three rings and the rim make six. The order matters because later children
    // of a canvas are painted over earlier ones, so the rings cover the parts of the slices
    // outside the circle.
    ASSERT_EQ(children.Count(), 6);
    EXPECT_EQ(children.Item(0)->GetText("Name"), "Slice1");
    EXPECT_EQ(children.Item(1)->GetText("Name"), "Slice2");
    for (int32_t i = 2; i < 6; ++i) EXPECT_EQ(children.Item(i)->TypeName(), "Ellipse");
}

// The four ellipses of a plain pie are three rings and the rim. A doughnut adds three filled discs
// and an outline for the hole, which makes eight; the number of slice paths does not change.
TEST(PieMarkup, CanvasHoldsRingsAndForADoughnutTheHole) {
    const auto pie = PieOf({90});
    PieTree tree = Build(*pie);
    EXPECT_EQ(Paths(tree).size(), 1u);
    EXPECT_EQ(Ellipses(tree).size(), 4u);
    pie->Doughnut(true);
    tree = Build(*pie);
    EXPECT_EQ(Paths(tree).size(), 1u);
    EXPECT_EQ(Ellipses(tree).size(), 8u);
}

// The offset of an ellipse is the radius less half its size. At radius 50 a ring of size 200
// starts at 50 - 100 = -50, the rim of size 100 at 0, and the hole's outline of size 50 at 25. The
// hole's discs are the border width smaller, 50 - 1 = 49, and start at 25.5 before rounding.
TEST(PieMarkup, RingsRimAndHoleAreCentredOnThePie) {
    const auto pie = PieOf({90});
    pie->Doughnut(true);
    pie->Page()->PageBackcolor()->BaseColor(Rgb(10, 20, 30));
    // Half transparency makes the layers tell apart: the page colour gets alpha 0x80, and the
    // white beneath it shows why three layers are stacked instead of one.
    pie->Page()->PageBackcolor()->TransparencyPercent(50);
    pie->Page()->ChartBackcolor()->BaseColor(Rgb(40, 50, 60));
    pie->Slices()->Borders()->Color()->BaseColor(Rgb(200, 0, 0));
    const auto ellipses = Ellipses(Build(*pie));
    ASSERT_EQ(ellipses.size(), 8u);

    // One offset serves for left and top, as the shapes are centred both ways. The fill is
    // compared just where has_fill is true, and a fill of 0 there means a property that is present
    // with a null brush.
    struct Case {
        double size, left, stroke_thickness;
        int32_t stroke;
        bool has_fill;
        int32_t fill;
    };
    // White is the lowest layer, then the page colour, then the chart colour. The page value is
    // alpha 0x80 over 0x1E140A, the OLE form of Rgb(10, 20, 30).
    const int32_t white = Opaque(0xFFFFFF), page = 0x801E140A, chart = Opaque(Rgb(40, 50, 60));
    const int32_t border = Opaque(Rgb(200, 0, 0)), black = Opaque(0);
    const Case cases[] = {
        {200, -50, 50, white, false, 0},
        {200, -50, 50, page, false, 0},
        {200, -50, 50, chart, false, 0},
        {100, 0, 1, border, false, 0},
        // 25.5 rounds to the even 26.
        {49, 26, 0, black, true, white},
        {49, 26, 0, black, true, page},
        {49, 26, 0, black, true, chart},
        {50, 25, 1, border, true, 0},
    };
    for (size_t i = 0; i < ellipses.size(); ++i) {
        SCOPED_TRACE(i);
        const ElementPtr& e = ellipses[i];
        const Case& c = cases[i];
        EXPECT_EQ(e->GetNumber("Width"), c.size);
        EXPECT_EQ(e->GetNumber("Height"), c.size);
        EXPECT_EQ(e->GetNumber("Canvas.Left"), c.left);
        EXPECT_EQ(e->GetNumber("Canvas.Top"), c.left);
        EXPECT_EQ(e->GetNumber("StrokeThickness"), c.stroke_thickness);
        EXPECT_EQ(ColorOf(e->GetElement("Stroke")), c.stroke);
        // Has tells a missing property from one set to null. The rings and the rim have no Fill at
        // all, while the hole's outline has one that is null.
        EXPECT_EQ(e->Has("Fill"), c.has_fill);
        if (c.has_fill) {
            EXPECT_EQ(ColorOf(e->GetElement("Fill")), c.fill);
        }
    }
    // The hole's outline has a fully transparent fill: no brush.
    EXPECT_EQ(ellipses[7]->GetElement("Fill"), nullptr);
    // The null fill must be written out as {x:Null}, and this is what brings the second namespace
    // declaration into the text; the slice paths, which have no null property, do without it.
    const std::string xaml = markup::ToXaml(*ellipses[7]);
    EXPECT_EQ(xaml,
              "<Ellipse xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" "
              "xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\" Width=\"50\" Height=\"50\" "
              "Stroke=\"#FFC80000\" StrokeThickness=\"1\" Fill=\"{x:Null}\" Canvas.Left=\"25\" "
              "Canvas.Top=\"25\" />\n");
}

// The corners lie at distance 100 from the centre, twice the radius, and the rings hide the
// excess. The 90 degrees are drawn as two steps of 45: 50 + 100 x cos 45° = 120.71068 for both
// coordinates, then 50,150. The next step starts again from whole numbers, hence the extra point
// 121,121.
TEST(PieMarkup, FirstSlicePathAtDiameter100) {
    const auto pie = PieOf({90});
    const auto paths = Paths(Build(*pie));
    ASSERT_EQ(paths.size(), 1u);
    // The text is compared exactly, with its double space and five decimals. The single slice is
    // also the last one, so the data ends in Z.
    EXPECT_EQ(markup::ToXaml(*paths[0]),
              "<Path xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" Name=\"Slice1\" "
              "Stroke=\"#FF000000\" StrokeThickness=\"1\" Fill=\"#FF4A7EBB\" Data=\"M 50,50 L 150,50 "
              "L 120.71068,120.71068  L 121,121 L 50.00000,150.00000 Z\" />\n");
}

// The first slice loses its outline once the total reaches 360 degrees: 180 + 180 and 200 + 200
// do, while 180 + 179.99 does not. The slices after it keep theirs in all the cases.
TEST(PieMarkup, OutlineOfTheFirstSliceDependsOnTheTotal) {
    struct Case {
        const char* name;
        std::vector<float> degrees;
        bool first_outlined;
    };
    const Case cases[] = {
        {"a full circle", {360}, false},
        {"two halves", {180, 180}, false},
        {"more than a full circle", {200, 200}, false},
        {"270 degrees", {90, 90, 90}, true},
        {"just below 360", {180, 179.99f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pie = PieOf(c.degrees);
        pie->Slices()->Borders()->WidthPx(3);
        pie->Slices()->Borders()->Color()->BaseColor(Rgb(0, 0, 255));
        const auto paths = Paths(Build(*pie));
        ASSERT_EQ(paths.size(), c.degrees.size());
        // The properties must be missing, not null or zero, which is why Has is used here and not
        // the brush colour.
        EXPECT_EQ(paths[0]->Has("Stroke"), c.first_outlined);
        EXPECT_EQ(paths[0]->Has("StrokeThickness"), c.first_outlined);
        for (size_t i = 1; i < paths.size(); ++i) {
            EXPECT_EQ(ColorOf(paths[i]->GetElement("Stroke")), Opaque(Rgb(0, 0, 255)));
            EXPECT_EQ(paths[i]->GetNumber("StrokeThickness"), 3);
        }
    }
}

// With a threshold of 10 degrees the arcs 5 and 8 are combined into 13, leaving 200, 100, 47 and
// the combined slice: four paths from five slices.
TEST(PieMarkup, OnlyTheLastDisplayedSliceIsClosed) {
    const auto pie = PieOf({5, 200, 8, 100, 47});
    pie->Slices()->OtherSlice()->Enabled(true);
    pie->Slices()->OtherSlice()->SetThreshold(10, arcunits_Degrees);
    const auto paths = Paths(Build(*pie));
    ASSERT_EQ(paths.size(), 4u);
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(i);
        // Names follow the position on display, not in the list: "Slice1" is here the list's
        // second slice, because the first one is combined.
        EXPECT_EQ(paths[i]->GetText("Name"), "Slice" + std::to_string(i + 1));
        // The closing is checked twice, in the source text and in the figure parsed from it, so
        // that the two cannot drift apart.
        EXPECT_EQ(DataOf(paths[i]).back() == 'Z', i == 3);
        EXPECT_EQ(paths[i]->GetPathData("Data").figures.at(0).closed, i == 3);
    }
    // The combined slice is drawn last, in the Other colour.
    EXPECT_EQ(ColorOf(paths[3]->GetElement("Fill")), Opaque(65280));
}

// Each slice's path as it is with its start summed afresh from the display list.
TEST(PieMarkup, SlicesStartWhereTheDisplayedArcsBeforeThemEnd) {
    const auto pie = CChartPie::Create();
    // Five arcs repeat twelve times: 0.1, 7.4, 14.7, 22 and 29.3 degrees. They are awkward in
    // binary, so rounding differences in the running start would build up over the many slices and
    // show in the path text.
    for (int i = 0; i < 60; ++i) pie->Slices()->Add()->Degrees(0.1f + 7.3f * static_cast<float>(i % 5));
    // Slices given in percent and radians bring the unit conversions into the sums. Neither is one
    // of the 0.1 degree slices, so both stay on display.
    pie->Slices()->Slice(7)->Percent(3.3f);
    pie->Slices()->Slice(9)->Radians(0.21f);
    pie->Slices()->OtherSlice()->Enabled(true);
    // The threshold equals the smallest arc exactly, and an arc at the threshold is combined. The
    // twelve slices of 0.1 degrees therefore end up in the combined slice.
    pie->Slices()->OtherSlice()->SetThreshold(0.1f, arcunits_Degrees);
    pie->Slices()->Slice(2)->FillColor()->TransparencyPercent(30);
    const auto paths = Paths(Build(*pie));

    // A second display list is made for the comparison. Its combined slice is another object than
    // the one drawn, but has the same arc and colour.
    const auto display = details::DisplaySlices(*pie->Slices());
    ASSERT_EQ(paths.size(), display.size());
    // This and the next check guard the set-up: without a combined slice at the end and a total of
    // at least 360 degrees, the expectations below would be wrong.
    ASSERT_EQ(display.back()->Caption(), "Other");
    ASSERT_GE(pie->Slices()->TotalDegrees(), 360);
    for (size_t k = 1; k <= display.size(); ++k) {
        SCOPED_TRACE(k);
        // The sum is formed in double and cut back to single after each slice. Summing in double
        // throughout could give a slightly different start and other digits in the path.
        float start = 0;
        for (size_t j = 1; j < k; ++j)
            start = static_cast<float>(static_cast<double>(start) + display[j - 1]->Degrees());
        details::SliceFigure figure;
        figure.position = static_cast<int32_t>(k);
        figure.start_degrees = start;
        figure.segments = details::SegmentsOf(display[k - 1]->Degrees());
        figure.diameter_px = 100;
        // The slices total more than 360 degrees: the first one has no outline.
        if (k != 1) figure.outline = details::SliceOutline("#FF000000", 1);
        figure.fill_color = display[k - 1]->FillColor()->MarkupColorString();
        figure.closed = k == display.size();
        // The expected markup goes through the same parser and writer as the tree, so that
        // differences of mere spelling do not count.
        const ElementPtr expected = markup::GetMarkupContext().Parse(details::SliceXaml(figure));
        EXPECT_EQ(markup::ToXaml(*paths[k - 1]), markup::ToXaml(*expected));
    }
}

TEST(PieMarkup, FirstSliceReportsHoveringToItsGenerator) {
    const auto pie = PieOf({90, 90});
    const PieTree tree = Build(*pie);
    markup::MarkupContext& context = markup::GetMarkupContext();
    // The registration made by the build is what lets the raised events below find SliceOver and
    // SliceOut on this pie's generator.
    EXPECT_EQ(context.RegisteredHandlerObject(), pie->Xaml());

    const ElementPtr first = tree.page->FindName("Slice1");
    ASSERT_NE(first, nullptr);
    using Registration = std::pair<markup::RoutedEvent, std::string>;
    EXPECT_EQ(first->Handlers(), (std::vector<Registration>{{markup::RoutedEvent::MouseEnter, "SliceOver"},
                                                            {markup::RoutedEvent::MouseLeave, "SliceOut"}}));
    EXPECT_TRUE(tree.page->FindName("Slice2")->Handlers().empty());

    // Both names reach a method of the generator; a name it lacks fails.
    EXPECT_NO_THROW(context.RaiseMouseEnter(first));
    EXPECT_NO_THROW(context.RaiseMouseLeave(first));
    // The handler is added to the element itself, beside SliceOver. Raising the event then fails
    // on the unknown name, which shows that names are looked up when the event is raised.
    first->AddHandler(markup::RoutedEvent::MouseEnter, "SliceMissing");
    EXPECT_THROW(context.RaiseMouseEnter(first), markup::MarkupError);

    markup::RoutedEventArgs args{markup::RoutedEvent::MouseEnter, first};
    EXPECT_TRUE(pie->Xaml()->InvokeHandler("SliceOver", first, args));
    EXPECT_TRUE(pie->Xaml()->InvokeHandler("SliceOut", first, args));
    // Handler names are case-sensitive: false means that the generator has no method of that name.
    EXPECT_FALSE(pie->Xaml()->InvokeHandler("sliceover", first, args));
    EXPECT_FALSE(args.Handled);
}

// The handlers accept an element from outside the pie's tree, a null element, and arguments whose
// event does not match the method, and they leave both the element and the next build unchanged.
TEST(PieMarkup, HoverHandlersCalledDirectlyChangeNothing) {
    const auto pie = PieOf({90, 90});
    const std::string before = markup::ToXaml(pie->Xaml()->ChartMarkup());
    const ElementPtr slice = markup::GetMarkupContext().Parse("<Path Name='Slice1' />");
    markup::RoutedEventArgs args{markup::RoutedEvent::MouseLeave, slice};
    pie->Xaml()->SliceOver(slice, args);
    pie->Xaml()->SliceOut(nullptr, args);
    EXPECT_EQ(markup::ToXaml(slice),
              "<Path xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" "
              "Name=\"Slice1\" />\n");
    EXPECT_EQ(markup::ToXaml(pie->Xaml()->ChartMarkup()), before);
}

// The trees differ as objects but not as text. A third slice added later must not appear in the
// first tree, which still has two paths even after another build.
TEST(PieMarkup, EachBuildIsANewTree) {
    const auto pie = PieOf({90, 90});
    const ElementPtr first = pie->Xaml()->ChartMarkup();
    const ElementPtr second = pie->Xaml()->ChartMarkup();
    EXPECT_NE(first, second);
    EXPECT_EQ(markup::ToXaml(first), markup::ToXaml(second));
    pie->Slices()->Add()->Degrees(90);
    pie->Xaml()->ChartMarkup();
    EXPECT_EQ(ChildrenOfType(*Parts(first).canvas, "Path").size(), 2u);
}

TEST(PieMarkup, ChartFrameFollowsThePageButNotItsMargins) {
    const auto pie = PieOf({90});
    const std::string plain = markup::ToXaml(pie->Xaml()->ChartMarkup());
    pie->Page()->ChartMarginPx(37);
    EXPECT_EQ(markup::ToXaml(pie->Xaml()->ChartMarkup()), plain);

    CPage& page = *pie->Page();
    // Four different values show the order of the sides in the markup: left, top, right, bottom.
    page.ChartPaddingLeftPx(1);
    page.ChartPaddingTopPx(2);
    page.ChartPaddingRightPx(3);
    page.ChartPaddingBottomPx(4);
    page.ChartBorderPx(5);
    page.ChartBorderRoundnessPx(6);
    page.ChartBorderColor()->BaseColor(Rgb(1, 2, 3));
    page.ChartBackcolor()->BaseColor(Rgb(4, 5, 6));
    // A fully transparent page colour gives a null Background on the outer border, while the frame
    // inside keeps its own opaque one.
    page.PageBackcolor()->TransparencyPercent(100);
    const PieTree tree = Build(*pie);
    EXPECT_EQ(tree.page->GetElement("Background"), nullptr);
    const std::string frame = markup::ToXaml(*tree.frame);
    // Comparing up to the first line break checks the opening tag alone, without the whole chart
    // inside the frame.
    EXPECT_EQ(frame.substr(0, frame.find('\n')),
              "<Border xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" "
              "xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\" Padding=\"1,2,3,4\" "
              "CornerRadius=\"6,6,6,6\" VerticalAlignment=\"Center\" HorizontalAlignment=\"Center\" "
              "BorderBrush=\"#FF010203\" BorderThickness=\"5,5,5,5\" Background=\"#FF040506\">");
}

TEST(PieMarkup, TitleBox) {
    const auto pie = PieOf({90});
    CTitle& title = *pie->Title();
    title.FontColor(Rgb(255, 0, 0));
    title.BorderRoundnessPx(12);
    title.MarginPx(5);
    title.PaddingLeftPx(1);
    title.PaddingTopPx(2);
    title.PaddingRightPx(3);
    title.PaddingBottomPx(4);
    title.BorderPx(2);
    // An empty caption does not drop the text block: it is still written, with Text="".
    title.Caption("");
    const ElementPtr box = Build(*pie).title;
    // The margin appears on both the border and the text block, whereas the padding goes to the
    // text block alone.
    EXPECT_EQ(markup::ToXaml(*box),
              "<Border xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" "
              "xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\" Background=\"{x:Null}\" "
              "BorderBrush=\"#FF000000\" BorderThickness=\"2,2,2,2\" Margin=\"5,5,5,5\">\n"
              "  <TextBlock Text=\"\" Foreground=\"#FFFF0000\" FontFamily=\"Trebuchet MS\" "
              "FontSize=\"18.666666666666668\" FontWeight=\"Bold\" FontStyle=\"Normal\" TextDecorations=\"None\" "
              "HorizontalAlignment=\"Center\" VerticalAlignment=\"Center\" Margin=\"5,5,5,5\" Padding=\"1,2,3,4\" />\n"
              "</Border>\n");
}

// The three cells of one legend line, all pointing into the built tree.
struct LegendRow {
    ElementPtr swatch, caption, percent;
};

std::vector<LegendRow> LegendRows(const PieTree& tree) {
    const ElementPtr grid = test::LegendGrid(tree);
    std::vector<LegendRow> rows;
    // The grid holds its cells in one flat list, three to a row. The bound i + 2 keeps the three
    // reads inside the list, so an incomplete group at the end would be left out.
    for (int32_t i = 0; i + 2 < grid->Children().Count(); i += 3)
        rows.push_back({grid->Children().Item(i), grid->Children().Item(i + 1), grid->Children().Item(i + 2)});
    return rows;
}

// The share is of 360 degrees, not of the pie's total: 100 of {100, 80, 90} gives 100 / 360 =
// 27.77778 %, though the slices add up to just 270.
TEST(PieMarkup, LegendRowsShowCaptionAndShareOfTheFullCircle) {
    struct Case {
        const char* name;
        std::vector<float> degrees;
        std::vector<const char*> percents;
    };
    const Case cases[] = {
        {"quarters and a half", {90, 180, 90}, {"25 %", "50 %", "25 %"}},
        {"thirds and eighths", {120, 45}, {"33.33333 %", "12.5 %"}},
        {"270 degrees add up to 75", {100, 80, 90}, {"27.77778 %", "22.22222 %", "25 %"}},
        {"zero", {0, 360}, {"0 %", "100 %"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pie = PieOf(c.degrees);
        const auto rows = LegendRows(Build(*pie));
        ASSERT_EQ(rows.size(), c.percents.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].caption->GetText("Text"), "Slice " + std::to_string(i + 1));
            EXPECT_EQ(rows[i].percent->GetText("Text"), c.percents[i]);
        }
    }
}

TEST(PieMarkup, LegendRowLayout) {
    const auto pie = PieOf({90, 180});
    pie->Slices()->Borders()->Color()->BaseColor(Rgb(9, 8, 7));
    // The width is set to 4 to show that the swatch takes the colour of the slice borders but not
    // their width: its own border stays 1.
    pie->Slices()->Borders()->WidthPx(4);
    pie->Slices()->Slice(2)->FillColor()->TransparencyPercent(50);
    // Font sizes are in points and the markup is in units of 1/96 inch, so 12 becomes 12 x 96 / 72
    // = 16.
    pie->Legend()->Font(StdFont::Create("Georgia", 12));
    pie->Legend()->Font()->Italic(true);
    pie->Legend()->Visible(false);
    const PieTree tree = Build(*pie);
    const ElementPtr grid = test::LegendGrid(tree);
    EXPECT_EQ(grid->ColumnDefinitions().Count(), 3);
    EXPECT_EQ(grid->RowDefinitions().Count(), 2);
    const auto rows = LegendRows(tree);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(
        markup::ToXaml(*rows[1].swatch),
        "<Border xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" VerticalAlignment=\"Center\" "
        "Width=\"10\" Height=\"10\" Background=\"#80BE4B48\" BorderBrush=\"#FF090807\" "
        "BorderThickness=\"1,1,1,1\" Margin=\"0,0,10,0\" Grid.Column=\"0\" Grid.Row=\"1\" />\n");
    EXPECT_EQ(markup::ToXaml(*rows[1].caption),
              "<TextBlock xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" FontFamily=\"Georgia\" "
              "FontSize=\"16\" FontWeight=\"Normal\" FontStyle=\"Italic\" TextDecorations=\"None\" Text=\"Slice 2\" "
              "Margin=\"0,0,10,0\" Grid.Column=\"1\" Grid.Row=\"1\" />\n");
    // Bold whatever the font says, right-aligned, no margin.
    EXPECT_EQ(markup::ToXaml(*rows[1].percent),
              "<TextBlock xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" FontFamily=\"Georgia\" "
              "FontSize=\"16\" FontWeight=\"Bold\" FontStyle=\"Italic\" TextDecorations=\"None\" Text=\"50 %\" "
              "TextAlignment=\"Right\" Grid.Column=\"2\" Grid.Row=\"1\" />\n");
}

TEST(PieMarkup, LegendBoxFollowsTheLegendSettings) {
    const auto pie = PieOf({90});
    CLegend& legend = *pie->Legend();
    legend.BorderPx(2);
    legend.BorderColor()->BaseColor(Rgb(1, 2, 3));
    legend.BorderRoundnessPx(7);
    legend.MarginLeftPx(1);
    legend.MarginTopPx(2);
    legend.MarginRightPx(3);
    legend.MarginBottomPx(4);
    legend.PaddingPx(6);
    const std::string xaml = markup::ToXaml(*Build(*pie).legend);
    EXPECT_EQ(xaml.substr(0, xaml.find('\n')),
              "<Border xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" BorderBrush=\"#FF010203\" "
              "BorderThickness=\"2,2,2,2\" Background=\"#FFFFFFFF\" Margin=\"1,2,3,4\" Padding=\"6,6,6,6\" "
              "CornerRadius=\"7,7,7,7\" VerticalAlignment=\"Center\" Grid.Column=\"1\" Grid.Row=\"0\">");
    EXPECT_NE(xaml.find("<StackPanel Orientation=\"Vertical\">"), std::string::npos);
}

// The arcs 5 and 8 are combined, so the first row is the list's second slice and the fourth row is
// the combined one, with the caption and colour of the Other settings.
TEST(PieMarkup, LegendEndsWithTheCombinedSlice) {
    const auto pie = PieOf({5, 200, 8, 100, 47});
    CSliceOther& other = *pie->Slices()->OtherSlice();
    other.Enabled(true);
    other.SetThreshold(10, arcunits_Degrees);
    other.Caption("Small ones");
    other.FillColor()->BaseColor(Rgb(1, 2, 3));
    const auto rows = LegendRows(Build(*pie));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].caption->GetText("Text"), "Slice 2");
    EXPECT_EQ(rows[3].caption->GetText("Text"), "Small ones");
    EXPECT_EQ(ColorOf(rows[3].swatch->GetElement("Background")), Opaque(Rgb(1, 2, 3)));
    // 13 degrees of a full circle.
    EXPECT_EQ(rows[3].percent->GetText("Text"),
              SingleToText(ConvertArc(13, arcunits_Degrees, arcunits_Percent)) + " %");
}

// The slice paths keep their points whatever the separator: a comma there would split coordinates.
TEST(PieMarkup, PercentagesUseTheDecimalSeparatorOfTheFormatSettingsButPathsDoNot) {
    const FormatSymbols saved = CurrentFormatSymbols();
    FormatSymbols symbols = saved;
    symbols.DecimalSeparator = ",";
    SetFormatSymbols(symbols);
    // The temporary pie is gone after this statement, but the tree holds its elements itself and
    // can still be read.
    const PieTree tree = Build(*PieOf({120}));
    // The symbols are restored before the first assertion, because a failing ASSERT returns at
    // once and would leave the comma in force for later tests.
    SetFormatSymbols(saved);
    const auto rows = LegendRows(tree);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].percent->GetText("Text"), "33,33333 %");
    // The first 39 characters end after the first step of 60 degrees: 50 + 100 x cos 60° = 100 and
    // 50 + 100 x sin 60° = 136.60254.
    EXPECT_EQ(DataOf(Paths(tree).at(0)).substr(0, 39), "M 50,50 L 150,50 L 100.00000,136.60254 ");
}

// A case spoils one setting of a pie of two quarters and names the error that the build must
// raise: 5 for a percentage outside 0 to 100, 6 for overflow, 11 for division by zero and 91 for a
// missing object.
TEST(PieMarkup, ErrorsOfTheSettingsEndTheBuild) {
    struct Case {
        const char* name;
        void (*spoil)(CChartPie&);
        int32_t error;
    };
    const Case cases[] = {
        {"slice transparency", [](CChartPie& p) { p.Slices()->Slice(2)->FillColor()->TransparencyPercent(150); }, 5},
        {"border transparency", [](CChartPie& p) { p.Slices()->Borders()->Color()->TransparencyPercent(-1); }, 5},
        {"title transparency", [](CChartPie& p) { p.Title()->Backcolor()->TransparencyPercent(101); }, 5},
        {"Other transparency",
         [](CChartPie& p) {
             p.Slices()->OtherSlice()->Enabled(true);
             // At 100 degrees both quarters count as small, and a minimum of 0 keeps them from
             // being taken back. Otherwise there would be no combined slice, and its bad
             // transparency would not be read.
             p.Slices()->OtherSlice()->SetThreshold(100, arcunits_Degrees);
             p.Slices()->OtherSlice()->MinimumNonCombinedSlices(0);
             p.Slices()->OtherSlice()->FillColor()->TransparencyPercent(200);
         },
         5},
        {"no legend font", [](CChartPie& p) { p.Legend()->Font(nullptr); }, 91},
        {"arc beyond the integer range", [](CChartPie& p) { p.Slices()->Slice(1)->Degrees(3e9f); }, 6},
        {"arc that gives no segments", [](CChartPie& p) { p.Slices()->Slice(1)->Degrees(-100); }, 11},
        {"arc beyond the single range", [](CChartPie& p) { p.Slices()->Slice(1)->Percent(1e38f); }, 6},
        // Corners reach r + D: 750000000 + 1500000000 does not fit.
        {"corners beyond the integer range", [](CChartPie& p) { p.DiameterPx(1500000000); }, 6},
        // 2 x 1100000000 does not fit; the corners at 1650000000 still do.
        {"rings beyond the integer range", [](CChartPie& p) { p.DiameterPx(1100000000); }, 6},
        {"hole beyond the integer range",
         [](CChartPie& p) {
             // The hole's size is the radius less the border width, and 50 less INT32_MIN does not
             // fit. Without the doughnut this subtraction is not made.
             p.Doughnut(true);
             p.Slices()->Borders()->WidthPx(INT32_MIN);
         },
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A good pie is built first in each round, so that the registered object is known and a
        // failed build that replaced it would be noticed.
        const auto kept = PieOf({90});
        kept->Xaml()->ChartMarkup();
        const auto pie = PieOf({90, 90});
        c.spoil(*pie);
        EXPECT_EQ(ErrorNumber([&] { pie->Xaml()->ChartMarkup(); }), c.error);
        EXPECT_EQ(markup::GetMarkupContext().RegisteredHandlerObject(), kept->Xaml());
    }

    // Their passing twins.
    const auto wide = PieOf({90});
    // Here 2 x 1000000000 still fits a 32-bit integer, as do the corners at 1500000000.
    wide->DiameterPx(1000000000);
    EXPECT_EQ(ErrorNumber([&] { wide->Xaml()->ChartMarkup(); }), 0);
    wide->Slices()->Borders()->WidthPx(INT32_MIN);  // read by the hole only
    EXPECT_EQ(ErrorNumber([&] { wide->Xaml()->ChartMarkup(); }), 0);
}

TEST(PieMarkup, UnvalidatedSizesAreUsedAsTheyCome) {
    const auto pie = PieOf({90});
    // Halving -7 drops the fraction and gives -3. The ring is then 2 x -7 = -14 wide and starts at
    // -3 + 7 = 4, the hole is -3 - 60 = -63 wide and starts at -3 + 31.5 = 28.5 before rounding,
    // and the first corner is at -3 - 7 = -10.
    pie->DiameterPx(-7);  // radius -3
    pie->Slices()->Borders()->WidthPx(60);
    pie->Doughnut(true);
    const PieTree tree = Build(*pie);
    EXPECT_EQ(tree.canvas->GetNumber("Width"), -7);
    const auto ellipses = Ellipses(tree);
    ASSERT_EQ(ellipses.size(), 8u);
    EXPECT_EQ(ellipses[0]->GetNumber("Width"), -14);
    EXPECT_EQ(ellipses[0]->GetNumber("Canvas.Left"), 4);
    EXPECT_EQ(ellipses[4]->GetNumber("Width"), -63);
    EXPECT_EQ(ellipses[4]->GetNumber("Canvas.Left"), 28);  // 28.5 to even
    EXPECT_EQ(DataOf(Paths(tree)[0]).substr(0, 16), "M -3,-3 L -10,-3");
}

}  // namespace
}  // namespace plotwick
