/*
 * Checks the two axis grids of a line chart: a tick and a caption for each step, the row or column
 * that sizes the step, the margin that shifts the grid, and the event raised for each caption. The
 * X axis is built first and counts up from its minimum, then the Y axis counts down from its
 * maximum. CaptionRecorder collects the events, while Captions and DefinitionSizes read the built
 * grids back as plain lists. Handlers may change a caption or the axis settings in mid-build, so
 * the tests also fix which settings are read once and which again at every step. The last test
 * covers the limit on the number of steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <line/line_parts.hpp>
#include <plotwick/core/details/axis_scale.hpp>
#include <plotwick/line/chart_line.hpp>
#include <plotwick/markup/markup_error.hpp>
#include <plotwick/markup/xaml_writer.hpp>

namespace plotwick {
namespace {

using line_testing::CaptionRecorder;
using line_testing::Captions;
using line_testing::Parts;
using line_testing::StepEvent;
using line_testing::TypeNames;
using markup::ElementPtr;

// Lists one size for each row or column definition, in order, with -1 for a definition that has
// none. A real size of -1 would look the same, so no test here may use one.
std::vector<double> DefinitionSizes(markup::ElementCollection& definitions, const char* size) {
    std::vector<double> sizes;
    for (const ElementPtr& definition : definitions)
        sizes.push_back(definition->Has(size) ? definition->GetGridLength(size).Value : -1);  // -1: not set
    return sizes;
}

TEST(LineAxes, DefaultAxesHaveElevenStepsAndRaiseTwentyTwoEventsXFirst) {
    const auto chart = CChartLine::Create();
    CaptionRecorder recorder(*chart);
    const auto parts = Parts(chart->Xaml()->ChartMarkup());

    std::vector<StepEvent> expected;
    // The X captions come from 10 * i and the Y captions from 100 - 10 * i, so step 3 reads "30"
    // on X and "70" on Y. All X events come before the first Y event.
    for (int32_t i = 0; i <= 10; ++i) expected.push_back({axis_X, i, std::to_string(10 * i)});
    for (int32_t i = 0; i <= 10; ++i) expected.push_back({axis_Y, i, std::to_string(100 - 10 * i)});
    EXPECT_EQ(recorder.events, expected);

    const std::vector<std::string> ascending = {"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"};
    const std::vector<std::string> descending(ascending.rbegin(), ascending.rend());
    EXPECT_EQ(Captions(parts.x_axis), ascending);
    EXPECT_EQ(Captions(parts.y_axis), descending);

    const std::vector<double> unset_pair = {-1, -1};
    // Parentheses are needed: they give eleven entries of 10, while braces would give the two
    // entries 11 and 10.
    const std::vector<double> steps(11, 10);
    EXPECT_EQ(DefinitionSizes(parts.x_axis->RowDefinitions(), "Height"), unset_pair);
    EXPECT_EQ(DefinitionSizes(parts.x_axis->ColumnDefinitions(), "Width"), steps);
    EXPECT_EQ(DefinitionSizes(parts.y_axis->ColumnDefinitions(), "Width"), unset_pair);
    EXPECT_EQ(DefinitionSizes(parts.y_axis->RowDefinitions(), "Height"), steps);
    // Half of a 10 px step, negative. The first column then runs from -5 to 5, so its centered
    // tick falls on the start of the axis; the Y grid is moved up in the same way.
    EXPECT_EQ(parts.x_axis->GetThickness("Margin"), (markup::Thickness{-5, 0, 0, 0}));
    EXPECT_EQ(parts.y_axis->GetThickness("Margin"), (markup::Thickness{0, -5, 0, 0}));

    std::vector<std::string> alternating;
    for (int i = 0; i <= 10; ++i) alternating.insert(alternating.end(), {"Line", "TextBlock"});
    EXPECT_EQ(TypeNames(parts.x_axis->Children()), alternating);
    EXPECT_EQ(TypeNames(parts.y_axis->Children()), alternating);
    for (int32_t i = 0; i <= 10; ++i) {
        SCOPED_TRACE(i);
        // Ticks and captions alternate, so step i has its tick at 2 * i and its caption at 2 * i +
        // 1: step 3 is at 6 and 7.
        const ElementPtr x_tick = parts.x_axis->Children().Item(2 * i);
        const ElementPtr x_caption = parts.x_axis->Children().Item(2 * i + 1);
        EXPECT_EQ(x_tick->GetInteger("Grid.Column"), i);
        EXPECT_EQ(x_tick->GetInteger("Grid.Row"), 0);
        EXPECT_EQ(x_caption->GetInteger("Grid.Column"), i);
        EXPECT_EQ(x_caption->GetInteger("Grid.Row"), 1);
        const ElementPtr y_tick = parts.y_axis->Children().Item(2 * i);
        const ElementPtr y_caption = parts.y_axis->Children().Item(2 * i + 1);
        // On Y the captions take column 0 and the ticks column 1, so the ticks lie to the right of
        // the captions. On X the ticks take row 0, above the captions.
        EXPECT_EQ(y_tick->GetInteger("Grid.Column"), 1);
        EXPECT_EQ(y_tick->GetInteger("Grid.Row"), i);
        EXPECT_EQ(y_caption->GetInteger("Grid.Column"), 0);
        EXPECT_EQ(y_caption->GetInteger("Grid.Row"), i);
    }
}

// One step of each axis, written out: the order and values of every property.
TEST(LineAxes, WritesTicksAndCaptionsOfOneStep) {
    const auto chart = CChartLine::Create();
    for (const me_Axis axis : {axis_X, axis_Y}) {
        CAxis& a = *chart->Axes(axis);
        // Zero steps still give one tick and one caption, which keeps the complete grid short
        // enough to write out.
        a.Steps(0);
        a.TickMagnitudePx(4);
        a.TickPenPx(2);
        a.TickColor()->BaseColor(Rgb(0x11, 0x22, 0x33));
        a.CaptionColor(Rgb(0xAA, 0xBB, 0xCC));
        // Different signs and sizes show which end each axis starts from: X writes -3, its
        // minimum, and Y writes 7, its maximum.
        a.MinValue(-3);
        a.MaxValue(7);
    }
    const auto parts = Parts(chart->Xaml()->ChartMarkup());
    // The row definitions come first here and the column definitions first on Y: the fixed pair is
    // written before the list that grows with the steps. The tick length of 4 shows up as Y2 on X
    // and as X2 on Y.
    EXPECT_EQ(markup::ToXaml(parts.x_axis),
              "<Grid xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" Margin=\"0,0,0,0\" "
              "Grid.Column=\"1\" Grid.Row=\"1\" Grid.ColumnSpan=\"2\">\n"
              "  <Grid.RowDefinitions>\n"
              "    <RowDefinition />\n"
              "    <RowDefinition />\n"
              "  </Grid.RowDefinitions>\n"
              "  <Grid.ColumnDefinitions>\n"
              "    <ColumnDefinition Width=\"0\" />\n"
              "  </Grid.ColumnDefinitions>\n"
              "  <Line X1=\"1\" Y1=\"0\" X2=\"1\" Y2=\"4\" HorizontalAlignment=\"Center\" VerticalAlignment=\"Top\" "
              "Stroke=\"#FF112233\" StrokeThickness=\"2\" Grid.Column=\"0\" Grid.Row=\"0\" />\n"
              "  <TextBlock Text=\"-3\" FontFamily=\"Trebuchet MS\" FontSize=\"10.666666666666666\" "
              "FontWeight=\"Normal\" FontStyle=\"Normal\" TextDecorations=\"None\" Foreground=\"#FFAABBCC\" "
              "HorizontalAlignment=\"Center\" VerticalAlignment=\"Top\" Margin=\"0,5,0,0\" Grid.Column=\"0\" "
              "Grid.Row=\"1\" />\n"
              "</Grid>\n");
    // The span over two rows leaves room past the plot. With default settings eleven 10 px steps
    // less the 5 px margin end at 105 px, which is 5 px beyond the 100 px plot.
    EXPECT_EQ(markup::ToXaml(parts.y_axis),
              "<Grid xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" Margin=\"0,0,0,0\" "
              "Grid.Column=\"0\" Grid.Row=\"0\" Grid.RowSpan=\"2\">\n"
              "  <Grid.ColumnDefinitions>\n"
              "    <ColumnDefinition />\n"
              "    <ColumnDefinition />\n"
              "  </Grid.ColumnDefinitions>\n"
              "  <Grid.RowDefinitions>\n"
              "    <RowDefinition Height=\"0\" />\n"
              "  </Grid.RowDefinitions>\n"
              "  <Line X1=\"0\" Y1=\"1\" X2=\"4\" Y2=\"1\" HorizontalAlignment=\"Right\" VerticalAlignment=\"Center\" "
              "Stroke=\"#FF112233\" StrokeThickness=\"2\" Grid.Column=\"1\" Grid.Row=\"0\" />\n"
              "  <TextBlock Text=\"7\" FontFamily=\"Trebuchet MS\" FontSize=\"10.666666666666666\" "
              "FontWeight=\"Normal\" FontStyle=\"Normal\" TextDecorations=\"None\" Foreground=\"#FFAABBCC\" "
              "HorizontalAlignment=\"Right\" VerticalAlignment=\"Center\" Margin=\"0,0,5,0\" Grid.Column=\"0\" "
              "Grid.Row=\"0\" />\n"
              "</Grid>\n");
}

TEST(LineAxes, StepCountsShapeTheGrids) {
    struct Case {
        const char* name;
        int32_t steps, magnitude;
        double min, max;
        const char* format;
        std::vector<std::string> y_captions;
        double step_px, margin;
    };
    // Step size and margin are whole pixels: 100 over 3 steps is 33, and half of that is 16, not
    // 16.5. A negative length turns both signs: -100 over 2 steps is -50, and the margin becomes
    // +25. Zero steps leave one caption of size 0, and a negative count leaves no step at all.
    // Captions go down from the maximum: four steps from 1 to -1 differ by 0.5.
    const Case cases[] = {
        {"no steps shows the maximum", 0, 100, 0, 100, "0", {"100"}, 0, 0},
        {"three steps of 33 px", 3, 100, 0, 90, "0", {"90", "60", "30", "0"}, 33, -16},
        {"four steps around zero", 4, 100, -1, 1, "0.0", {"1.0", "0.5", "0.0", "-0.5", "-1.0"}, 25, -12},
        {"negative steps", -1, 100, 0, 100, "0", {}, 0, 0},
        {"negative length", 2, -100, 0, 100, "0", {"100", "50", "0"}, -50, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto chart = CChartLine::Create();
        CAxis& y = *chart->Axes(axis_Y);
        y.Steps(c.steps);
        y.MagnitudePx(c.magnitude);
        y.MinValue(c.min);
        y.MaxValue(c.max);
        y.DisplayFormat(c.format);
        CaptionRecorder recorder(*chart);
        const auto parts = Parts(chart->Xaml()->ChartMarkup());

        EXPECT_EQ(Captions(parts.y_axis), c.y_captions);
        const size_t count = c.y_captions.size();
        EXPECT_EQ(parts.y_axis->Children().Count(), static_cast<int32_t>(2 * count));
        // With no captions the expected list is empty, so the case of negative steps also proves
        // that no row is defined.
        EXPECT_EQ(DefinitionSizes(parts.y_axis->RowDefinitions(), "Height"), std::vector<double>(count, c.step_px));
        EXPECT_EQ(parts.y_axis->ColumnDefinitions().Count(), 2);
        EXPECT_EQ(parts.y_axis->GetThickness("Margin").Top, c.margin);
        // The X axis keeps its defaults and raises its 11 events first, so the Y events start at
        // index 11. The assertion must stop the test here, since the loop below indexes the list.
        ASSERT_EQ(recorder.events.size(), 11 + count);
        for (size_t i = 0; i < count; ++i)
            EXPECT_EQ(recorder.events[11 + i], (StepEvent{axis_Y, int32_t(i), c.y_captions[i]}));
    }
}

TEST(LineAxes, NoStepsOnXShowsTheMinimumInAColumnOfNoWidth) {
    const auto chart = CChartLine::Create();
    chart->Axes(axis_X)->Steps(0);
    chart->Axes(axis_X)->MinValue(42);
    CaptionRecorder recorder(*chart);
    const auto parts = Parts(chart->Xaml()->ChartMarkup());
    // With zero steps X shows its minimum, where Y shows its maximum.
    EXPECT_EQ(Captions(parts.x_axis), std::vector<std::string>{"42"});
    EXPECT_EQ(DefinitionSizes(parts.x_axis->ColumnDefinitions(), "Width"), std::vector<double>{0});
    EXPECT_EQ(recorder.events.front(), (StepEvent{axis_X, 0, "42"}));
    // One X event and the eleven of the unchanged Y axis.
    EXPECT_EQ(recorder.events.size(), 12u);
}

TEST(LineAxes, EmptiedCaptionsStayAsEmptyElements) {
    const auto chart = CChartLine::Create();
    const Subscription subscription =
        chart->BeforeAxisStepCaption().Subscribe([](me_Axis, int32_t step, std::string& caption) {
            // Clears the odd steps only, so that the even ones show that the handler of one step
            // does not affect the next.
            if (step % 2 == 1) caption.clear();
        });
    const auto parts = Parts(chart->Xaml()->ChartMarkup());
    EXPECT_EQ(Captions(parts.x_axis),
              (std::vector<std::string>{"0", "", "20", "", "40", "", "60", "", "80", "", "100"}));
    EXPECT_EQ(Captions(parts.y_axis),
              (std::vector<std::string>{"100", "", "80", "", "60", "", "40", "", "20", "", "0"}));
    // An emptied caption still has its TextBlock: 11 ticks and 11 captions, the same count as
    // without a handler. This keeps the 2 * i + 1 position of a caption valid.
    EXPECT_EQ(parts.y_axis->Children().Count(), 22);
}

// Settings that a handler changes apply from the next read on: the loop bound, the tick length
// and the half-step margin were read before the first step.
TEST(LineAxes, SettingsChangedByAHandlerApplyToTheRemainingSteps) {
    const auto chart = CChartLine::Create();
    CAxis& x = *chart->Axes(axis_X);
    const Subscription subscription =
        chart->BeforeAxisStepCaption().Subscribe([&](me_Axis axis, int32_t step, std::string&) {
            // The settings change once, during the event of X step 1. Step 0 is then complete,
            // step 1 is half built, and the later steps see only the new values.
            if (axis != axis_X || step != 1) return;
            x.DisplayFormat("0.0");
            x.MinValue(1000);
            x.MagnitudePx(200);
            x.Steps(2);
            x.TickMagnitudePx(9);
            x.TickPenPx(5);
            x.CaptionColor(Rgb(255, 0, 0));
        });
    const auto parts = Parts(chart->Xaml()->ChartMarkup());
    const std::vector<std::string> captions = Captions(parts.x_axis);
    // Steps was lowered to 2, but the loop keeps the bound it read before the first step and still
    // makes 11 captions.
    ASSERT_EQ(captions.size(), 11u);
    EXPECT_EQ(captions[0], "0");
    EXPECT_EQ(captions[1], "10");  // formatted before the handler ran
    // From step 2 on: 1000 + i * (100 - 1000) / 2.
    EXPECT_EQ(captions[2], "100.0");
    // Step 3 is beyond the new count of 2, so the value runs on past the maximum of 100: 1000 - 3
    // * 450 = -350.
    EXPECT_EQ(captions[3], "-350.0");

    const ElementPtr tick0 = parts.x_axis->Children().Item(0);
    const ElementPtr tick1 = parts.x_axis->Children().Item(2);
    const ElementPtr tick2 = parts.x_axis->Children().Item(4);
    EXPECT_EQ(tick0->GetNumber("StrokeThickness"), 1);
    // The tick of step 1 was made before the event, so it keeps the old pen width; the tick of
    // step 2 is the first to get 5.
    EXPECT_EQ(tick1->GetNumber("StrokeThickness"), 1);
    EXPECT_EQ(tick2->GetNumber("StrokeThickness"), 5);
    // The tick length stays at 2 although the handler set 9, because it was read before the loop.
    EXPECT_EQ(tick2->GetNumber("Y2"), 2);
    const std::vector<double> widths = DefinitionSizes(parts.x_axis->ColumnDefinitions(), "Width");
    // Step 0 has 100 / 10 = 10 px. After the change a step has 200 / 2 = 100 px, and that already
    // holds for step 1.
    EXPECT_EQ(widths[0], 10);
    EXPECT_EQ(widths[1], 100);  // the width is set after the event
    EXPECT_EQ(widths[2], 100);
    // Half of the old 10 px step: the margin does not follow the new step size.
    EXPECT_EQ(parts.x_axis->GetThickness("Margin").Left, -5);
    const ElementPtr caption1 = parts.x_axis->Children().Item(3);
    // The caption color is read after the event, so step 1 is already red, although its text was
    // formatted beforehand with the old settings.
    EXPECT_EQ(markup::ColorText(caption1->GetElement("Foreground")->GetInteger("Color")), "#FFFF0000");
}

}  // namespace
}  // namespace plotwick

namespace plotwick {
namespace {

// A Steps of 2147483647 once grew the tree until memory ran out: an axis of more steps than a
// tree can hold is refused before its first step is built, on either axis and for the grid lines.
TEST(LineAxes, AnAxisOfMoreStepsThanATreeHoldsIsRefusedBeforeItsFirstStep) {
    struct Case {
        me_Axis axis;
        int32_t steps;
        int32_t grid_line_px;
        std::size_t events;  // raised before the refusal: the grid lines come first, then X, then Y
    };
    // With a grid line width of 0 the axis itself meets the limit: X before any event, Y after the
    // 11 events of X. With a width of 1 the grid lines are built first and meet it, so not even X
    // raises an event when Y has too many steps.
    const Case cases[] = {
        {axis_X, details::kMaxAxisSteps + 1, 0, 0},
        {axis_X, INT32_MAX, 1, 0},
        {axis_Y, details::kMaxAxisSteps + 1, 0, 11},
        {axis_Y, INT32_MAX, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.axis) + " " + std::to_string(c.steps));
        const auto chart = CChartLine::Create();
        chart->Axes(c.axis)->Steps(c.steps);
        chart->Axes(c.axis)->GridLinePx(c.grid_line_px);
        CaptionRecorder recorder(*chart);
        // Catches the error by hand to compare its text. If the build returns, ADD_FAILURE marks
        // the case as failed, and an error of another type is not caught here.
        try {
            chart->Xaml()->ChartMarkup();
            ADD_FAILURE() << "built";
        } catch (const markup::MarkupError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "CAxis.Steps: more than 262144 steps, " + std::to_string(c.steps) + " asked for");
        }
        // The exact count shows that the refusal comes before the first step of the axis, not
        // somewhere along its loop.
        EXPECT_EQ(recorder.events.size(), c.events);
    }
    // The passing twin: the most steps an axis has.
    const auto chart = CChartLine::Create();
    chart->Axes(axis_X)->Steps(details::kMaxAxisSteps);
    const auto parts = Parts(chart->Xaml()->ChartMarkup());
    // n steps have n + 1 marks, both ends included, and each mark adds a tick and a caption.
    EXPECT_EQ(parts.x_axis->Children().Count(), 2 * (details::kMaxAxisSteps + 1));
}

}  // namespace
}  // namespace plotwick
