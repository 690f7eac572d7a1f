/*
 * Checks the complete tree that a line chart's generator assembles: frame, title, legend, plot
 * area, axes and borders, and the grid that places them. The tests change settings through the
 * chart, build with ChartMarkup, and look either at single properties through Parts or at the
 * whole text from markup::ToXaml, which lets two builds be compared as strings. The later tests
 * put a fault into a setting or a handler and show that a failed build gives no tree, while the
 * same chart builds the same text as before once the fault is taken out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <line/line_parts.hpp>
#include <plotwick/core/runtime_error.hpp>
#include <plotwick/line/chart_line.hpp>
#include <plotwick/markup/xaml_writer.hpp>
#include <support/error_number.hpp>

namespace plotwick {
namespace {

using line_testing::CaptionRecorder;
using line_testing::Parts;
using line_testing::TypeNames;
using markup::ElementPtr;

TEST(LineAssembly, ANewChartHasTheFullFrameAroundAnEmptyPlot) {
    const auto chart = CChartLine::Create();
    CaptionRecorder recorder(*chart);
    const ElementPtr root = chart->Xaml()->ChartMarkup();
    const auto parts = Parts(root);

    EXPECT_EQ(root->TypeName(), "Border");
    EXPECT_EQ(parts.frame->TypeName(), "Border");
    EXPECT_EQ(TypeNames(parts.column->Children()), (std::vector<std::string>{"Border", "Grid"}));
    EXPECT_EQ(parts.title_text->GetText("Text"), "New Chart");
    // Child order matters as well as presence, since a XAML panel draws later children over
    // earlier ones where they overlap.
    EXPECT_EQ(TypeNames(parts.layout->Children()),
              (std::vector<std::string>{"Border", "Canvas", "Grid", "Grid", "Canvas"}));
    EXPECT_EQ(parts.legend->GetElement("Child")->Children().Count(), 0);
    EXPECT_EQ(parts.plot_area->Children().Count(), 0);
    // Eleven steps, each with a tick and a caption, make 22 children on each axis.
    EXPECT_EQ(parts.x_axis->Children().Count(), 22);
    EXPECT_EQ(parts.y_axis->Children().Count(), 22);
    EXPECT_EQ(parts.borders->Children().Count(), 2);
    EXPECT_EQ(parts.borders->Children().Item(0)->GetNumber("Y1"), 100);  // bottom, then left
    // The left border leaves Y1 unset instead of writing a number, which Has can tell apart from a
    // stored zero.
    EXPECT_FALSE(parts.borders->Children().Item(1)->Has("Y1"));
    EXPECT_EQ(recorder.events.size(), 22u);

    // The layout grid: the plot column and row take the axis lengths.
    EXPECT_FALSE(parts.layout->ColumnDefinitions().Item(0)->Has("Width"));
    EXPECT_EQ(parts.layout->ColumnDefinitions().Item(1)->GetGridLength("Width").Value, 100);
    EXPECT_FALSE(parts.layout->ColumnDefinitions().Item(2)->Has("Width"));
    EXPECT_EQ(parts.layout->RowDefinitions().Item(0)->GetGridLength("Height").Value, 100);
    EXPECT_FALSE(parts.layout->RowDefinitions().Item(1)->Has("Height"));
    EXPECT_EQ(parts.layout->RowDefinitions().Count(), 2);
}

TEST(LineAssembly, TheLegendListsTheSeriesInOrder) {
    const auto chart = CChartLine::Create();
    for (int s = 0; s < 2; ++s) {
        const auto series = chart->Series()->Add();
        // The first series runs through (0,0), (10,10), (20,20) and the second lies one higher, at
        // (0,1), (10,11), (20,21).
        for (int p = 0; p < 3; ++p) series->DataPoints()->Add(10 * p, 10 * p + s);
    }
    // Series are counted from 1, so Item(2) is the second one, whereas the element collections of
    // the tree count from 0.
    chart->Series()->Item(2)->Caption("second & last");
    chart->Series()->Item(2)->LinePx(5);
    const auto parts = Parts(chart->Xaml()->ChartMarkup());
    // Comparing the full text also fixes the order of the properties. The second row shows that
    // the line width comes from the series, 5 against the first one's 3, and that the ampersand in
    // the caption is escaped.
    EXPECT_EQ(
        markup::ToXaml(parts.legend->GetElement("Child")),
        "<StackPanel xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" Orientation=\"Vertical\">\n"
        "  <StackPanel Orientation=\"Horizontal\">\n"
        "    <Line VerticalAlignment=\"Center\" X2=\"20\" Stroke=\"#FF4A7EBB\" StrokeThickness=\"3\" "
        "Margin=\"0,0,10,0\" />\n"
        "    <TextBlock FontFamily=\"Trebuchet MS\" FontSize=\"10.666666666666666\" FontWeight=\"Normal\" "
        "FontStyle=\"Normal\" TextDecorations=\"None\" Text=\"Series1\" />\n"
        "  </StackPanel>\n"
        "  <StackPanel Orientation=\"Horizontal\">\n"
        "    <Line VerticalAlignment=\"Center\" X2=\"20\" Stroke=\"#FFBE4B48\" StrokeThickness=\"5\" "
        "Margin=\"0,0,10,0\" />\n"
        "    <TextBlock FontFamily=\"Trebuchet MS\" FontSize=\"10.666666666666666\" FontWeight=\"Normal\" "
        "FontStyle=\"Normal\" TextDecorations=\"None\" Text=\"second &amp; last\" />\n"
        "  </StackPanel>\n"
        "</StackPanel>\n");
    EXPECT_EQ(TypeNames(parts.plot_area->Children()), (std::vector<std::string>{"Polyline", "Polyline"}));
}

TEST(LineAssembly, SettingsTheLineChartDoesNotReadChangeNothing) {
    const auto chart = CChartLine::Create();
    chart->Series()->Add()->DataPoints()->Add(1, 1);
    const std::string before = markup::ToXaml(chart->Xaml()->ChartMarkup());
    // A legend set to invisible is still written, and the title's color and roundness have no
    // effect on the output.
    chart->Legend()->Visible(false);
    chart->Title()->FontColor(Rgb(255, 0, 0));
    chart->Title()->BorderRoundnessPx(9);
    EXPECT_EQ(markup::ToXaml(chart->Xaml()->ChartMarkup()), before);

    chart->Title()->Caption("");
    const std::string after = markup::ToXaml(chart->Xaml()->ChartMarkup());
    // The expected text is the earlier output with only the caption replaced, so any other
    // difference fails. An empty caption keeps its element, with Text=\"\".
    std::string expected = before;
    const std::string old_text = "Text=\"New Chart\"";
    expected.replace(expected.find(old_text), old_text.size(), "Text=\"\"");
    EXPECT_EQ(after, expected);
}

TEST(LineAssembly, EveryBuildIsANewTreeWithItsOwnEvents) {
    const auto chart = CChartLine::Create();
    CaptionRecorder recorder(*chart);
    const ElementPtr first = chart->Xaml()->ChartMarkup();
    const ElementPtr second = chart->Xaml()->ChartMarkup();
    EXPECT_NE(first, second);
    // Unequal pointers with equal text: the second build makes its own elements and does not hand
    // out parts of the first tree.
    EXPECT_NE(Parts(first).plot_area, Parts(second).plot_area);
    EXPECT_EQ(markup::ToXaml(first), markup::ToXaml(second));
    EXPECT_EQ(recorder.events.size(), 44u);
}

TEST(LineAssembly, AnErrorInABuildLeavesTheSettingsForTheNextBuild) {
    const auto chart = CChartLine::Create();
    const std::string good = markup::ToXaml(chart->Xaml()->ChartMarkup());
    // The setter accepts 101; the error comes only when a build reads the color.
    chart->Legend()->BorderColor()->TransparencyPercent(101);
    EXPECT_THROW(chart->Xaml()->ChartMarkup(), RuntimeError);
    chart->Legend()->BorderColor()->TransparencyPercent(0);
    EXPECT_EQ(markup::ToXaml(chart->Xaml()->ChartMarkup()), good);
}

// An error part way through the axes ends the build where it happens: no tree, no later event,
// and the settings stay as they were, so that the next build after mending the fault is whole.
TEST(LineAssembly, AnErrorAmongTheAxesStopsTheEventsWhereItHappens) {
    // Each case has one function that brings in the fault and one that takes it out, so the same
    // chart can be built before, during and after it.
    struct Case {
        const char* name;
        void (*spoil)(CChartLine&);
        void (*mend)(CChartLine&);
        size_t events;  // raised before the error
    };
    // In the first case all 11 X steps are done and the first Y step fails on its tick color,
    // before its own event: 11 events. In the second the handler sees X steps 0, 1, 2 and 3 and
    // fails in the last: 4 events.
    const Case cases[] = {
        {"Y ticks of an invalid transparency",
         [](CChartLine& c) { c.Axes(axis_Y)->TickColor()->TransparencyPercent(150); },
         [](CChartLine& c) { c.Axes(axis_Y)->TickColor()->TransparencyPercent(0); }, 11},
        {"a handler that fails at X step 3", [](CChartLine& c) { c.Title()->Caption("fail"); },
         [](CChartLine& c) { c.Title()->Caption("New Chart"); }, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto chart = CChartLine::Create();
        chart->Series()->Add()->DataPoints()->Add(30, 40);
        // Built before the handler is subscribed, so these events are not in the list that is
        // counted below.
        const std::string good = markup::ToXaml(chart->Xaml()->ChartMarkup());
        std::vector<line_testing::StepEvent> events;
        const Subscription subscription =
            chart->BeforeAxisStepCaption().Subscribe([&](me_Axis axis, int32_t step, std::string& caption) {
                // Recorded before the error is raised, so the failing step counts too.
                events.push_back({axis, step, caption});
                if (chart->Title()->Caption() == "fail" && axis == axis_X && step == 3)
                    Raise(RuntimeError::InvalidProcedureCall);
            });
        c.spoil(*chart);
        ElementPtr tree;
        EXPECT_EQ(testing_support::ErrorNumber([&] { tree = chart->Xaml()->ChartMarkup(); }), 5);
        // The assignment never takes place when the build throws, so the pointer keeps its initial
        // null.
        EXPECT_EQ(tree, nullptr);
        ASSERT_EQ(events.size(), c.events);
        EXPECT_EQ(events.back().axis, axis_X);
        EXPECT_EQ(chart->Series()->Item(1)->DataPoints()->DataPoint(1)->X(), 30);
        c.mend(*chart);
        // The list still holds the events of the failed build; without clearing it the count below
        // would be more than 22.
        events.clear();
        EXPECT_EQ(markup::ToXaml(chart->Xaml()->ChartMarkup()), good);
        EXPECT_EQ(events.size(), 22u);
    }
}

}  // namespace
}  // namespace plotwick
