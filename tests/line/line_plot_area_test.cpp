/*
 * Builds line charts through their object model and checks two canvases of the resulting tree: the
 * plot area with its grid lines and series, and the one that holds the borders. A test makes its
 * settings first, then calls ChartMarkup and picks the canvas with Parts. Straight lines are
 * compared by their end points through Ends, the rest by point lists or whole XAML text. Pixel Y
 * runs downwards, so a series value higher on the axis has a smaller pixel Y.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <line/line_parts.hpp>
#include <plotwick/line/chart_line.hpp>
#include <plotwick/line/details/polyline_text.hpp>
#include <plotwick/markup/enum_values.hpp>
#include <plotwick/markup/geometry.hpp>
#include <plotwick/markup/markup_context.hpp>
#include <plotwick/markup/xaml_writer.hpp>
#include <support/error_number.hpp>

namespace plotwick {
namespace {

using line_testing::Parts;
using line_testing::TypeNames;
using markup::ElementPtr;
using testing_support::ErrorNumber;

// The four coordinates compare exactly, without a tolerance, which works because the expected
// positions are whole pixels.
struct LineEnds {
    double x1, y1, x2, y2;
    friend bool operator==(const LineEnds&, const LineEnds&) = default;
    friend void PrintTo(const LineEnds& l, std::ostream* os) {
        *os << "(" << l.x1 << "," << l.y1 << ")-(" << l.x2 << "," << l.y2 << ")";
    }
};

// A Line leaves out coordinates that are zero, and XAML takes a missing one as 0, so an absent
// attribute is read as 0 here.
double Coordinate(const ElementPtr& line, const char* name) {
    return line->Has(name) ? line->GetNumber(name) : 0;
}

// Keeps child order and skips elements that are not a Line, so a series polyline in the same
// canvas would not show up in the result.
std::vector<LineEnds> Ends(markup::ElementCollection& lines) {
    std::vector<LineEnds> ends;
    for (const ElementPtr& line : lines)
        if (line->TypeName() == "Line")
            ends.push_back(
                {Coordinate(line, "X1"), Coordinate(line, "Y1"), Coordinate(line, "X2"), Coordinate(line, "Y2")});
    return ends;
}

TEST(LinePlotArea, ANewChartHasAnEmptyWhitePlotAreaOfTheAxisLengths) {
    const auto chart = CChartLine::Create();
    chart->Axes(axis_X)->MagnitudePx(300);
    chart->Axes(axis_Y)->MagnitudePx(200);
    // The page gets a colour other than white, so the white expected below cannot have come from
    // the page.
    chart->Page()->ChartBackcolor()->BaseColor(Rgb(1, 2, 3));
    const auto plot_area = Parts(chart->Xaml()->ChartMarkup()).plot_area;
    EXPECT_EQ(markup::ToXaml(plot_area),
              "<Canvas xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" Background=\"#FFFFFFFF\" "
              "MinWidth=\"300\" MinHeight=\"200\" Width=\"300\" Height=\"200\" HorizontalAlignment=\"Stretch\" "
              "VerticalAlignment=\"Stretch\" ClipToBounds=\"True\" Grid.Column=\"1\" Grid.Row=\"0\" />\n");
}

// Both ends of the axis get a line, so n steps give n + 1 lines: 4 steps over 80 px put them at 0,
// 20, 40, 60 and 80. Zero steps still leave the line at 0, while a negative step count or a
// thickness below 1 draws nothing.
TEST(LinePlotArea, GridLinesSitAtEveryStep) {
    struct Case {
        const char* name;
        me_Axis axis;
        int32_t steps, grid_line_px;
        std::vector<LineEnds> lines;
    };
    // The plot area is 100 px wide (10 steps) and 80 px high (10 steps of 8 px) unless changed.
    const Case cases[] = {
        {"vertical lines",
         axis_X,
         10,
         1,
         {{0, 0, 0, 80},
          {10, 0, 10, 80},
          {20, 0, 20, 80},
          {30, 0, 30, 80},
          {40, 0, 40, 80},
          {50, 0, 50, 80},
          {60, 0, 60, 80},
          {70, 0, 70, 80},
          {80, 0, 80, 80},
          {90, 0, 90, 80},
          {100, 0, 100, 80}}},
        {"horizontal lines",
         axis_Y,
         4,
         1,
         {{0, 0, 100, 0}, {0, 20, 100, 20}, {0, 40, 100, 40}, {0, 60, 100, 60}, {0, 80, 100, 80}}},
        {"no steps", axis_X, 0, 2, {{0, 0, 0, 80}}},
        {"negative steps", axis_Y, -3, 2, {}},
        {"thickness below one", axis_X, 10, 0, {}},
        {"negative thickness", axis_Y, 10, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto chart = CChartLine::Create();
        chart->Axes(axis_Y)->MagnitudePx(80);
        CAxis& axis = *chart->Axes(c.axis);
        axis.Steps(c.steps);
        axis.GridLinePx(c.grid_line_px);
        axis.GridLineColor()->BaseColor(Rgb(0, 0, 255));
        const auto plot_area = Parts(chart->Xaml()->ChartMarkup()).plot_area;
        EXPECT_EQ(Ends(plot_area->Children()), c.lines);
        // No series was added, so the children are the grid lines alone and each must have the
        // thickness and colour set above.
        for (const ElementPtr& line : plot_area->Children()) {
            EXPECT_EQ(line->GetNumber("StrokeThickness"), c.grid_line_px);
            EXPECT_EQ(markup::ColorText(line->GetElement("Stroke")->GetInteger("Color")), "#FF0000FF");
        }
    }
}

// A line's position is its step times the rounded step length. Half of 2147483647 is 1073741823.5,
// which rounds to 1073741824, so the line at step 2 would sit at 2147483648, one more than a
// signed 32-bit integer holds.
TEST(LinePlotArea, GridLinePositionsBeyond32BitsRaiseError6) {
    const auto chart = CChartLine::Create();
    CAxis& x = *chart->Axes(axis_X);
    x.GridLinePx(1);
    x.MagnitudePx(2147483647);
    x.Steps(1);  // one step of 2147483647 px: the last line still fits
    // ErrorNumber gives 0 when the call raises nothing.
    EXPECT_EQ(ErrorNumber([&] { chart->Xaml()->ChartMarkup(); }), 0);
    x.Steps(2);  // 1073741824 px a step: the line at step 2 does not
    EXPECT_EQ(ErrorNumber([&] { chart->Xaml()->ChartMarkup(); }), 6);
}

// One step on X gives two lines and two steps on Y give three, so the series start at index 5.
// Later children are painted over earlier ones, which keeps the series above the grid.
TEST(LinePlotArea, ChildrenAreXLinesThenYLinesThenTheSeriesInOrder) {
    const auto chart = CChartLine::Create();
    chart->Axes(axis_X)->Steps(1);
    chart->Axes(axis_X)->GridLinePx(1);
    chart->Axes(axis_Y)->Steps(2);
    chart->Axes(axis_Y)->GridLinePx(1);
    const auto first = chart->Series()->Add();
    first->DataPoints()->Add(0, 0);
    const auto second = chart->Series()->Add();
    second->LinePx(7);
    second->DataPoints()->Add(100, 100);
    const auto plot_area = Parts(chart->Xaml()->ChartMarkup()).plot_area;
    EXPECT_EQ(TypeNames(plot_area->Children()),
              (std::vector<std::string>{"Line", "Line", "Line", "Line", "Line", "Polyline", "Polyline"}));
    // Index 1 is the last X line, at the full width of 100 px, and index 2 is the first Y line, at
    // the top.
    EXPECT_EQ(plot_area->Children().Item(1)->GetNumber("X1"), 100);
    EXPECT_EQ(plot_area->Children().Item(2)->GetNumber("Y1"), 0);
    const ElementPtr last = plot_area->Children().Item(6);
    EXPECT_EQ(last->GetNumber("StrokeThickness"), 7);
    // The value (100, 100) is the top right corner, 100 - 100 = 0 px down, and (0, 0) of the first
    // series is the bottom left one, 100 px down.
    EXPECT_EQ(last->GetPoints("Points").points, (std::vector<markup::Point>{{100, 0}}));
    EXPECT_EQ(plot_area->Children().Item(5)->GetPoints("Points").points, (std::vector<markup::Point>{{0, 100}}));
}

// A series line is the tree that its fragment, points included, parses to, and writes the same XAML.
TEST(LinePlotArea, ASeriesPolylineIsTheTreeOfItsFragment) {
    struct Case {
        const char* stroke;
        int32_t thickness;
        std::vector<markup::Point> points;
        const char* fragment;
    };
    // The cases cover a zero and a negative thickness, the ends of the 32-bit range, and a series
    // without points, whose fragment still has its Polyline.Points element. In a fragment a space
    // comes before each point and a comma and a space after it, the last one included.
    const Case cases[] = {
        {"#FF3366CC",
         3,
         {{0, 100}, {50, 75}},
         "<Polyline Stroke='#FF3366CC' StrokeThickness='3'><Polyline.Points> 0 100,  50 75, "
         "</Polyline.Points></Polyline>"},
        {"#80000000",
         -2,
         {},
         "<Polyline Stroke='#80000000' StrokeThickness='-2'><Polyline.Points></Polyline.Points></Polyline>"},
        {"#00FFFFFF", 0, {{7, -7}}, "<Polyline Stroke='#00FFFFFF' StrokeThickness='0'><Polyline.Points> 7 -7, "
                                    "</Polyline.Points></Polyline>"},
        {"#FF000000",
         2147483647,
         {{-2147483648.0, 2147483647}, {-1, 0}, {1000000, 123456789}},
         "<Polyline Stroke='#FF000000' StrokeThickness='2147483647'><Polyline.Points> -2147483648 2147483647,  -1 0, "
         " 1000000 123456789, </Polyline.Points></Polyline>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fragment);
        const ElementPtr built = details::SeriesPolyline(c.stroke, c.thickness, c.points);
        const ElementPtr parsed = markup::GetMarkupContext().Parse(c.fragment);
        EXPECT_EQ(markup::ToXaml(built), markup::ToXaml(parsed));
        // Equal XAML text does not prove that equal values are stored, so the points, colour and
        // thickness are also read back from both trees.
        EXPECT_EQ(built->GetPoints("Points").points, parsed->GetPoints("Points").points);
        EXPECT_EQ(built->GetElement("Stroke")->GetInteger("Color"), parsed->GetElement("Stroke")->GetInteger("Color"));
        EXPECT_EQ(built->GetNumber("StrokeThickness"), parsed->GetNumber("StrokeThickness"));
    }
}

// The points are written in the fragment's own spacing, trailing comma included. The value (50,
// 25) becomes 50 75, since 100 - 25 = 75.
TEST(LinePlotArea, ASeriesIsDrawnFromItsFragment) {
    const auto chart = CChartLine::Create();
    const auto series = chart->Series()->Add();
    series->LineColor()->BaseColor(Rgb(0x33, 0x66, 0xCC));
    series->DataPoints()->Add(0, 0);
    series->DataPoints()->Add(50, 25);
    const auto empty = chart->Series()->Add();
    empty->LineColor()->TransparencyPercent(50);
    const auto plot_area = Parts(chart->Xaml()->ChartMarkup()).plot_area;
    EXPECT_EQ(markup::ToXaml(plot_area->Children().Item(0)),
              "<Polyline xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" Stroke=\"#FF3366CC\" "
              "StrokeThickness=\"3\" Points=\" 0 100,  50 75, \" />\n");
    EXPECT_EQ(plot_area->Children().Item(0)->GetPoints("Points").points,
              (std::vector<markup::Point>{{0, 100}, {50, 75}}));
    // A series without points still gets its Polyline, with an empty list. Half of 255 is 127.5,
    // which appears as the alpha 80 in hexadecimal, or 128; the colour after it is the one the
    // second series was given when it was added.
    EXPECT_EQ(markup::ToXaml(plot_area->Children().Item(1)),
              "<Polyline xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" Stroke=\"#80BE4B48\" "
              "StrokeThickness=\"3\" Points=\"\" />\n");
}

TEST(LinePlotArea, BordersFollowTheirSidesSettings) {
    struct Case {
        const char* name;
        bool top, right, bottom, left;
        std::vector<LineEnds> lines;  // W 300, H 200
    };
    // Lines come in the order top, right, bottom, left, and a hidden side has no element at all,
    // so the last case gives right before left.
    const Case cases[] = {
        {"all four, top first",
         true,
         true,
         true,
         true,
         {{0, 0, 300, 0}, {300, 0, 300, 200}, {0, 200, 300, 200}, {0, 0, 0, 200}}},
        {"none", false, false, false, false, {}},
        {"only the bottom", false, false, true, false, {{0, 200, 300, 200}}},
        {"right and left", false, true, false, true, {{300, 0, 300, 200}, {0, 0, 0, 200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto chart = CChartLine::Create();
        chart->Axes(axis_X)->MagnitudePx(300);
        chart->Axes(axis_Y)->MagnitudePx(200);
        // All four sides are set, shown or hidden, because a new chart does not start with all of
        // them hidden: the next test gets its bottom line without asking for it.
        CDataBorders& borders = *chart->DataBorders();
        borders.DataBorder(border_Top)->Visible(c.top);
        borders.DataBorder(border_Right)->Visible(c.right);
        borders.DataBorder(border_Bottom)->Visible(c.bottom);
        borders.DataBorder(border_Left)->Visible(c.left);
        const auto canvas = Parts(chart->Xaml()->ChartMarkup()).borders;
        EXPECT_EQ(Ends(canvas->Children()), c.lines);
        EXPECT_EQ(canvas->GetInteger("HorizontalAlignment"), markup::HorizontalAlignment_Stretch);
        // The canvas takes its size from the grid cell. It shares that cell with the plot area and
        // comes after it among the children, so a background here would cover the grid lines and
        // the series.
        EXPECT_FALSE(canvas->Has("Width"));
        EXPECT_FALSE(canvas->Has("Background"));
    }
}

TEST(LinePlotArea, WritesABorderLineWithItsOwnColourAndWidth) {
    const auto chart = CChartLine::Create();
    chart->DataBorders()->DataBorder(border_Left)->Visible(false);
    const auto bottom = chart->DataBorders()->DataBorder(border_Bottom);
    bottom->WidthPx(2);
    bottom->Color()->BaseColor(Rgb(0x10, 0x20, 0x30));
    const auto canvas = Parts(chart->Xaml()->ChartMarkup()).borders;
    // With the left side hidden only the bottom line is left. It runs along Y 100, the default
    // height, and its X1 is not written because it is 0.
    EXPECT_EQ(markup::ToXaml(canvas),
              "<Canvas xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" "
              "HorizontalAlignment=\"Stretch\" VerticalAlignment=\"Stretch\" Grid.Column=\"1\" Grid.Row=\"0\">\n"
              "  <Line Y1=\"100\" X2=\"100\" Y2=\"100\" Stroke=\"#FF102030\" StrokeThickness=\"2\" />\n"
              "</Canvas>\n");
}

// What measures a chart's layout: the same tree and the same caption events, the series lines
// without their points.
TEST(LinePlotArea, AChartWithoutItsPointsIsTheSameTreeWithEmptySeriesLines) {
    const auto chart = CChartLine::Create();
    // Two series with different points, so the emptying loop below has more than one list to go
    // through.
    for (int s = 0; s < 2; ++s) {
        const auto series = chart->Series()->Add();
        for (int i = 0; i < 5; ++i) series->DataPoints()->Add(i * 20, 10 * s + i * 7);
    }
    chart->Axes(axis_X)->GridLinePx(1);
    std::vector<std::string> events;
    const auto subscription = chart->BeforeAxisStepCaption().Subscribe([&](me_Axis axis, int32_t step, std::string& text) {
        // The text is recorded before it is changed, so the entry for step 3 holds the chart's own
        // caption in both builds.
        events.push_back(std::to_string(axis) + ":" + std::to_string(step) + ":" + text);
        // The new caption is part of the tree, so the two trees match only if the build without
        // points also takes over what the handlers write.
        if (step == 3) text = "three";
    });
    const std::string full = markup::ToXaml(chart->Xaml()->ChartMarkup());
    // Moves the first build's events out and leaves the list empty for the second build.
    const std::vector<std::string> full_events = std::exchange(events, {});
    const std::string measured = markup::ToXaml(chart->Xaml()->ChartMarkupWithoutPoints());
    EXPECT_EQ(events, full_events);
    // The full tree's point lists, emptied, give the measured tree.
    std::string emptied = full;
    // The opening Points=" is 8 characters long. After skipping it, at stands on the first
    // character of the list, and the erase removes everything up to the closing quote, so Points="
    // 0 100, " becomes Points="". The next search goes on from that quote.
    for (std::size_t at = 0; (at = emptied.find("Points=\"", at)) != std::string::npos;) {
        at += 8;
        emptied.erase(at, emptied.find('"', at) - at);
    }
    // Makes sure that the loop removed something; otherwise the comparison below could hold for a
    // full tree that had no points either.
    EXPECT_NE(emptied, full);
    EXPECT_EQ(measured, emptied);
    EXPECT_EQ(chart->Series()->Item(2)->DataPoints()->Count(), 5);  // the data stays as it was
}

}  // namespace
}  // namespace plotwick
