// What a laid-out chart shows badly, each with its member and its sentence: points outside the
// axes, captions that overlap or are cut, a legend cut by its place, a chart larger than its
// picture; and nothing for a chart that shows well.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <plotwick/fit/fit.hpp>
#include <plotwick/render/render.hpp>

namespace plotwick::fit {
namespace {

// One finding a test waits for, compared field by field with the Finding at the same place in the
// list, so that the order of the findings is tested as well as their wording.
struct Expected {
    FindingKind kind;
    std::string member;
    std::string message;
    // How many points, bars, captions or chart parts the finding speaks of: a cut chart that names
    // four parts counts 4, a cut legend counts 1.
    int64_t count;
};

// Returns void because ASSERT_EQ leaves the function with a plain return. Stopping there on
// unequal sizes keeps the loop from indexing past the end of the shorter list; the calling test
// itself goes on.
void ExpectFindings(const std::vector<Finding>& found, const std::vector<Expected>& expected) {
    // The lambda is called on the spot, and googletest evaluates what is streamed only when the
    // assertion fails, so the list of findings is put together just for a failing test.
    ASSERT_EQ(found.size(), expected.size()) << [&] {
        std::string all;
        for (const Finding& f : found) all += f.Member + ": " + f.Message + "\n";
        return all;
    }();
    for (std::size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(found[i].Kind, expected[i].kind);
        EXPECT_EQ(found[i].Member, expected[i].member);
        EXPECT_EQ(found[i].Message, expected[i].message);
        EXPECT_EQ(found[i].Count, expected[i].count);
    }
}

// A line chart of one series whose steps have room for their captions, in a font that every test
// machine has.
std::shared_ptr<CChartLine> Line(const std::vector<std::pair<double, double>>& points) {
    // Neither axis is given a range here, so both keep the one they are created with, 0 to 100 as
    // the expected messages show. The cases choose their points and sizes against that range.
    auto chart = CChartLine::Create();
    for (const me_Axis axis : {axis_X, axis_Y}) {
        chart->Axes(axis)->CaptionFont(StdFont::Create("DejaVu Sans", 8));
        chart->Axes(axis)->Steps(5);
    }
    // With 5 steps, 300 px gives each X step 60 px, and the 200 px below gives each Y step 40 px.
    // A case that raises Steps or changes MagnitudePx starts from these numbers.
    chart->Axes(axis_X)->MagnitudePx(300);
    chart->Axes(axis_Y)->MagnitudePx(200);
    chart->Legend()->Font(StdFont::Create("DejaVu Sans", 8));
    chart->Title()->Font(StdFont::Create("DejaVu Sans", 12));
    const auto series = chart->Series()->Add();
    for (const auto& [x, y] : points) series->DataPoints()->Add(x, y);
    return chart;
}

// The first and last points have X 0 and 100, exactly on the limits, so a point on a limit must
// count as inside. The chart must pass both with the picture left out and with one that has room
// for it.
TEST(Diagnose, ALineChartThatShowsWellHasNoFindings) {
    const auto chart = Line({{0, 10}, {50, 90}, {100, 40}});
    EXPECT_TRUE(Diagnose(*chart).empty());
    EXPECT_TRUE(Diagnose(*chart, {640, 400}).empty());
}

TEST(Diagnose, LineChartFindings) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> points;
        // Runs after the points are added and before the diagnosis, to bring about the one fault
        // the case is named for.
        std::function<void(CChartLine&)> set;
        Picture picture;
        std::vector<Expected> findings;
    };
    // The first case counts each axis on its own: Y 150 and 120 lie above 100, Y -5 below 0, X 120
    // after 100, giving 2, 1 and 1. X comes before Y, and MinValue before MaxValue. An axis has
    // one caption more than it has steps: 60 steps on 300 px are 5 px each with 61 captions, 50
    // steps on 200 px are 4 px each with 51.
    const Case cases[] = {
        {"points beyond both ends of Y and after X",
         {{10, 150}, {20, 120}, {30, -5}, {40, 50}, {120, 50}},
         [](CChartLine&) {},
         {},
         {{FindingKind::PointsOutside, "/Axes/axis_X/MaxValue",
           "1 of 5 points lies after MaxValue 100 and is cut; raise it, or use \"Fit\"", 1},
          {FindingKind::PointsOutside, "/Axes/axis_Y/MinValue",
           "1 of 5 points lies below MinValue 0 and is cut; lower it, or use \"Fit\"", 1},
          {FindingKind::PointsOutside, "/Axes/axis_Y/MaxValue",
           "2 of 5 points lie above MaxValue 100 and are cut; raise it, or use \"Fit\"", 2}}},
        {"dates before MinValue, shown as dates",
         {{45290, 10}, {45291, 10}, {45300, 20}},
         [](CChartLine& c) {
             // Serial 45292 is 2024-01-01, so 45290 and 45291 lie before it and 45300 lies inside.
             // The message writes the limit as a full date, not in the axis's own "mmm d" form.
             c.Axes(axis_X)->MinValue(45292);
             c.Axes(axis_X)->MaxValue(45302);
             c.Axes(axis_X)->Steps(2);
             c.Axes(axis_X)->DisplayFormat("mmm d");
         },
         {},
         {{FindingKind::PointsOutside, "/Axes/axis_X/MinValue",
           "2 of 3 points lie before MinValue 2024-01-01 and are cut; lower it, or use \"Fit\"", 2}}},
        {"captions wider than their steps",
         {{0, 0}},
         [](CChartLine& c) { c.Axes(axis_X)->Steps(60); },
         {},
         {{FindingKind::CaptionsCut, "/Axes/axis_X/Steps",
           "61 step captions are cut by their 5 px step; give fewer Steps or a larger MagnitudePx, or use \"Fit\"", 61}}},
        {"captions higher than their steps",
         {{0, 0}},
         [](CChartLine& c) { c.Axes(axis_Y)->Steps(50); },
         {},
         {{FindingKind::CaptionsCut, "/Axes/axis_Y/Steps",
           "51 step captions are cut by their 4 px step; give fewer Steps or a larger MagnitudePx, or use \"Fit\"", 51}}},
        {"the corner captions of both axes run into each other",
         {{0, 0}},
         [](CChartLine& c) {
             // Y steps no higher than the X axis: the Y axis's half step below the plot would
             // push the X axis's captions down.
             for (const me_Axis axis : {axis_X, axis_Y}) {
                 c.Axes(axis)->CaptionFont(StdFont::Create("DejaVu Sans", 14));
                 c.Axes(axis)->DisplayFormat("0.00");
                 // Equal lengths give X steps of 150 px and Y steps of 30 px, roomy enough that
                 // just the two captions at the origin meet. That one overlap is reported once for
                 // each axis, with count 1.
                 c.Axes(axis)->MagnitudePx(300);
             }
             c.Axes(axis_X)->Steps(2);
             c.Axes(axis_Y)->Steps(10);
         },
         {},
         {{FindingKind::CaptionsOverlap, "/Axes/axis_X/Steps",
           "1 step caption overlaps other captions; give fewer Steps or a larger MagnitudePx, or use \"Fit\"", 1},
          {FindingKind::CaptionsOverlap, "/Axes/axis_Y/Steps",
           "1 step caption overlaps other captions; give fewer Steps or a larger MagnitudePx, or use \"Fit\"", 1}}},
        {"a legend higher than the plot",
         {{0, 0}},
         [](CChartLine& c) {
             // Nine more series beside the one from Line make ten legend entries, against a plot
             // lowered to 100 px.
             for (int i = 0; i < 9; ++i) c.Series()->Add();
             c.Axes(axis_Y)->MagnitudePx(100);
             c.Axes(axis_Y)->Steps(2);
         },
         {},
         {{FindingKind::LegendCut, "/Axes/axis_Y/MagnitudePx",
           "the legend is cut: it is higher than the plot; give the Y axis a larger MagnitudePx, or use \"Fit\"", 1}}},
        {"a legend beside too wide a plot",
         {{0, 0}},
         [](CChartLine& c) {
             // Of the 640 px, 190 are left for all that stands beside the plot, which is too
             // little for the legend.
             c.Axes(axis_X)->MagnitudePx(450);
         },
         {640, 400},
         {{FindingKind::LegendCut, "/Axes/axis_X/MagnitudePx",
           "the legend is cut: the plot leaves it too little room beside it; give the X axis a smaller "
           "MagnitudePx, or use \"Fit\"",
           1}}},
        {"a chart larger than its picture",
         {{0, 0}},
         [](CChartLine& c) {
             // The plot alone, 400 x 300, is already larger than the picture. One ChartCut finding
             // names all the cut parts; no separate LegendCut is expected for the legend among
             // them.
             c.Axes(axis_X)->MagnitudePx(400);
             c.Axes(axis_Y)->MagnitudePx(300);
         },
         {300, 200},
         {{FindingKind::ChartCut, "/Axes/axis_X/MagnitudePx",
           "the chart is 580 x 431 px, larger than the 300 x 200 px picture: the legend, the plot area, the X axis's "
           "captions and the Y axis's captions are cut; make it smaller, or use \"Fit\"",
           4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new chart for each case, so that what one case sets cannot reach the next.
        const auto chart = Line(c.points);
        c.set(*chart);
        ExpectFindings(Diagnose(*chart, c.picture), c.findings);
    }
}

// Told from the tree and layout a picture was drawn from, a line chart's findings are those told
// from the chart alone: with few points or many, far beyond the axes or not, in a picture it fits
// or one it is too large for.
TEST(Diagnose, ALineChartTellsTheSameFromItsDrawnTree) {
    struct Case {
        const char* name;
        std::size_t points;
        double far;  // how far beyond the axes every other point lies
        Picture picture;
    };
    // Width 300 marks the pictures that are too small; the check at the end of the loop relies on
    // it.
    const Case cases[] = {
        {"a few points, too large a chart", 3, 0, {300, 200}},
        {"a few points far beyond the axes, too large a chart", 3, 1e4, {300, 200}},
        {"a few points far beyond the axes, room to spare", 3, 1e4, {900, 700}},
        {"many points far beyond the axes, too large a chart", 30'000, 1e4, {300, 200}},
        {"many points, room to spare", 30'000, 0, {900, 700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<double, double>> points;
        // X runs from 0 to 99 and so stays inside its axis. Y alternates around 50: with far at
        // 1e4, even points lie at -9950 and odd ones at 10050, while with far at 0 all lie at 50.
        for (std::size_t i = 0; i < c.points; ++i)
            points.emplace_back(static_cast<double>(i % 100), i % 2 ? 50 + c.far : 50 - c.far);
        const auto chart = Line(points);
        chart->Axes(axis_X)->MagnitudePx(400);
        chart->Axes(axis_Y)->MagnitudePx(300);
        // Taken after the last change to the chart, so that it shows the same state as the
        // diagnosis from the chart alone. The layout below must be made from this very tree, since
        // its bounds refer to elements by pointer, and at the size of the same picture.
        const markup::ElementPtr tree = chart->Xaml()->ChartMarkup();
        render::RenderOptions options;
        options.Width = c.picture.Width;
        options.Height = c.picture.Height;
        const std::vector<Finding> alone = Diagnose(*chart, c.picture);
        const std::vector<Finding> drawn = Diagnose(*chart, tree, render::Layout(*tree, options), c.picture);
        ASSERT_EQ(drawn.size(), alone.size());
        for (std::size_t i = 0; i < alone.size(); ++i) {
            EXPECT_EQ(drawn[i].Member, alone[i].Member);
            EXPECT_EQ(drawn[i].Message, alone[i].Message);
            EXPECT_EQ(drawn[i].Count, alone[i].Count);
        }
        // The larger picture has room for the chart; the smaller one has not.
        const bool cut = std::any_of(alone.begin(), alone.end(),
                                     [](const Finding& f) { return f.Kind == FindingKind::ChartCut; });
        // Keeps the comparison from passing on two empty lists: the 300 px picture must give a
        // ChartCut finding, and the 900 px one must not.
        EXPECT_EQ(cut, c.picture.Width == 300);
    }
}

TEST(Diagnose, BarChartFindings) {
    const auto chart = CChartSingleBar::Create();
    chart->ValueAxis()->CaptionFont(StdFont::Create("DejaVu Sans", 8));
    chart->ValueAxis()->MagnitudePx(200);
    chart->ValueAxis()->Steps(5);
    chart->BarAxis()->CaptionFont(StdFont::Create("DejaVu Sans", 8));
    const std::pair<const char*, double> bars[] = {
        {"Spring", 120}, {"Summer", -10}, {"Autumn", 60}, {"A long winter caption", 150}};
    for (const auto& [caption, value] : bars) {
        const auto bar = chart->BarAxis()->Bars()->Add();
        bar->Caption(caption);
        bar->Value(value);
    }
    // Bars 120 and 150 rise above 100 and -10 lies below 0. Here MaxValue is reported before
    // MinValue, the other way round from a line chart's axis. The four columns of 57.8 px take
    // about 231 of the 300 px.
    ExpectFindings(Diagnose(*chart, {300, 400}),
                   {{FindingKind::PointsOutside, "/ValueAxis/MaxValue",
                     "2 of 4 bars rise above MaxValue 100 and are cut; raise it, or use \"Fit\"", 2},
                    {FindingKind::PointsOutside, "/ValueAxis/MinValue",
                     "1 of 4 bars lies below MinValue 0 and does not show; lower it, or use \"Fit\"", 1},
                    {FindingKind::CaptionsCut, "/BarAxis/CaptionFont",
                     "1 bar caption is cut by its 57.8 px column; give shorter captions or a smaller CaptionFont, or a "
                     "wider picture",
                     1}});
    // Fitted, the same chart shows well: the axis covers the bars and the caption has room.
    FitOptions options;
    // Fit changes the chart itself and returns the findings that remain, so the empty list speaks
    // for the fitted chart.
    options.Width = 800;
    ExpectFindings(Fit(*chart, options), {});
}

TEST(Diagnose, PieChartFindings) {
    const auto chart = CChartPie::Create();
    chart->Legend()->Font(StdFont::Create("DejaVu Sans", 8));
    chart->Title()->Font(StdFont::Create("DejaVu Sans", 12));
    const std::pair<const char*, float> slices[] = {{"North", 50}, {"South", 30}, {"The southern coast", 20}};
    for (const auto& [caption, percent] : slices) {
        const auto slice = chart->Slices()->Add();
        slice->Caption(caption);
        slice->Percent(percent);
    }
    chart->DiameterPx(300);
    // The 300 px pie would just match the picture's height, but the whole chart needs 401 px. The
    // count is 2 for the two parts named.
    ExpectFindings(Diagnose(*chart, {500, 300}),
                   {{FindingKind::ChartCut, "/DiameterPx",
                     "the chart is 525 x 401 px, larger than the 500 x 300 px picture: the legend and the pie are cut; make it "
                     "smaller, or use \"Fit\"",
                     2}});
    // Fitted, the pie fits; the legend's column, half the picture, is still too narrow for it.
    FitOptions options;
    options.Width = 500;
    options.Height = 300;
    ExpectFindings(Fit(*chart, options),
                   {{FindingKind::LegendCut, "/Legend/Font",
                     "the legend is cut: its half of the picture is too narrow for it; give the slices shorter captions or "
                     "the legend a smaller Font, or use a wider picture",
                     1}});
    // Half the picture is now 400 px instead of 250, enough for the longest caption. The height
    // stays at 300, and the chart still carries the sizes of the fit before, which this one must
    // replace.
    options.Width = 800;
    ExpectFindings(Fit(*chart, options), {});
}

}  // namespace
}  // namespace plotwick::fit
