// The charts as Chromium shows our SVG and as pdftoppm shows our PDF, against our PNG, and the
// charts' shapes at the pixels their trees put them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include <plotwick/plotwick.hpp>

#include "bar/bar_tree.hpp"
#include "line/line_parts.hpp"
#include "render/browser_support.hpp"

namespace plotwick::render::test {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

struct PieSlice {
    const char* caption;
    float percent;
};

std::shared_ptr<CChartPie> Pie(std::initializer_list<PieSlice> slices, int32_t diameter = 160) {
    auto chart = CChartPie::Create();
    chart->Title()->Caption("Monthly budget");
    chart->DiameterPx(diameter);
    for (const PieSlice& item : slices) {
        auto slice = chart->Slices()->Add();
        slice->Caption(item.caption);
        slice->Percent(item.percent);
    }
    return chart;
}

const std::initializer_list<PieSlice> kBudget = {{"Rent", 45}, {"Food", 25}, {"Transport", 15}, {"Savings", 15}};

// The pie's square: the clipping Canvas of the diameter's size that holds the slices.
Rect PieSquare(const Renderings& pictures, int32_t diameter) {
    for (const ElementBounds& canvas : OfType(pictures.layout, "Canvas"))
        if (canvas.Bounds.Width == diameter && canvas.Bounds.Height == diameter) return canvas.Bounds;
    ADD_FAILURE() << "no Canvas of " << diameter << " x " << diameter << " in the layout";
    return {};
}

class ChartPictures : public BrowserTest {
protected:
    // Slices go clockwise from three o'clock in the order added; each one's colour (painted over
    // backdrop) is checked half way along its arc near the centre (or the hole), half way out and
    // near the rim, and backdrop shows just outside the rim and inside the hole.
    void CheckPie(markup::Element& root, std::initializer_list<PieSlice> slices, int32_t diameter,
                  double hole_fraction, uint32_t backdrop, const Renderings& pictures) {
        const Rect square = PieSquare(pictures, diameter);
        const double cx = square.X + square.Width / 2, cy = square.Y + square.Height / 2, radius = diameter / 2.0;
        double start = 0;
        int index = 1;
        for (const PieSlice& slice : slices) {
            const double middle = (start + slice.percent / 2) * 3.6 * std::numbers::pi / 180;
            start += slice.percent;
            const markup::ElementPtr path = root.FindName("Slice" + std::to_string(index++));
            ASSERT_NE(path, nullptr);
            const uint32_t fill = Over(BrushColour(*path, "Fill"), backdrop);
            for (const double fraction : {hole_fraction + 0.15, (hole_fraction + 1) / 2, 0.92}) {
                const double r = fraction * radius;
                ExpectPixel(pictures, cx + r * std::cos(middle), cy + r * std::sin(middle), fill,
                            std::string(slice.caption) + " at " + std::to_string(fraction) + " of the radius");
            }
        }
        for (int degrees = 0; degrees < 360; degrees += 45) {
            const double angle = degrees * std::numbers::pi / 180, r = radius + 3;
            ExpectPixel(pictures, cx + r * std::cos(angle), cy + r * std::sin(angle), backdrop,
                        "just outside the pie at " + std::to_string(degrees) + " degrees");
        }
        if (hole_fraction > 0) {
            for (int degrees = 0; degrees < 360; degrees += 45) {
                const double angle = degrees * std::numbers::pi / 180, r = hole_fraction * radius - 3;
                ExpectPixel(pictures, cx + r * std::cos(angle), cy + r * std::sin(angle), backdrop,
                            "just inside the hole at " + std::to_string(degrees) + " degrees");
            }
        }
    }
};

// The chart of examples/pie_chart.cpp.
TEST_F(ChartPictures, DefaultPie) {
    const auto chart = Pie(kBudget);
    const markup::ElementPtr root = chart->Xaml()->ChartMarkup();
    const Renderings pictures = RenderEverywhere(*root);
    ExpectSameAwayFromEdgesAndText(pictures);
    ExpectTextInPlace(pictures);
    CheckPie(*root, kBudget, 160, 0, kWhite, pictures);
}

TEST_F(ChartPictures, TextAsOutlinesLandsWhereTheTextIs) {
    const auto chart = Pie(kBudget);
    const markup::ElementPtr root = chart->Xaml()->ChartMarkup();
    RenderOptions options;
    options.TextAsPaths = true;
    const Renderings pictures = RenderEverywhere(*root, options);
    ExpectSameAwayFromEdgesAndText(pictures);
    // Every glyph's outline is in the SVG, where the PNG draws the glyph.
    ExpectTextInPlace(pictures);
}

TEST_F(ChartPictures, PieAtTwiceTheScale) {
    const auto chart = Pie(kBudget);
    const markup::ElementPtr root = chart->Xaml()->ChartMarkup();
    RenderOptions options;
    options.Scale = 2;
    const Renderings pictures = RenderEverywhere(*root, options);
    EXPECT_EQ(pictures.ours.width, 2 * static_cast<int>(std::ceil(pictures.layout.front().Bounds.Width)));
    ExpectSameAwayFromEdgesAndText(pictures);
    ExpectTextInPlace(pictures);
    CheckPie(*root, kBudget, 160, 0, kWhite, pictures);
}

TEST_F(ChartPictures, DoughnutWithATransparentSliceOnAColouredChart) {
    const std::initializer_list<PieSlice> slices = {{"Kept", 60}, {"Spent", 40}};
    const auto chart = Pie(slices, 120);
    chart->Doughnut(true);
    chart->Slices()->Slice(1)->FillColor()->TransparencyPercent(50);
    chart->Page()->ChartBackcolor()->SetRGBA(250, 240, 200, 255);
    const markup::ElementPtr root = chart->Xaml()->ChartMarkup();
    const Renderings pictures = RenderEverywhere(*root);
    ExpectSameAwayFromEdgesAndText(pictures);
    ExpectTextInPlace(pictures);
    CheckPie(*root, slices, 120, 0.5, BrushColour(*root->GetElement("Child"), "Background"), pictures);
}

TEST_F(ChartPictures, PageAndLegendColoursAndRoundedFrames) {
    const auto chart = Pie(kBudget, 100);
    CPage& page = *chart->Page();
    page.PageBackcolor()->SetRGBA(200, 220, 240, 255);
    page.ChartBackcolor()->SetRGBA(250, 240, 200, 255);
    page.ChartBorderColor()->SetRGBA(120, 40, 40, 255);
    page.ChartBorderPx(3);
    page.ChartBorderRoundnessPx(12);
    page.ChartMarginPx(20);
    CLegend& legend = *chart->Legend();
    legend.BorderPx(2);
    legend.BorderRoundnessPx(10);
    legend.BorderColor()->SetRGBA(40, 40, 160, 255);
    legend.Backcolor()->SetRGBA(230, 255, 230, 255);
    const markup::ElementPtr root = chart->Xaml()->ChartMarkup();
    const Renderings pictures = RenderEverywhere(*root);
    ExpectSameAwayFromEdgesAndText(pictures);
    ExpectTextInPlace(pictures);

    const markup::ElementPtr frame = root->GetElement("Child");
    const markup::ElementPtr legend_box = frame->GetElement("Child")->Children().Item(1)->Children().Item(0);
    const uint32_t page_colour = BrushColour(*root, "Background"), chart_colour = BrushColour(*frame, "Background");
    ExpectPixel(pictures, 1, 1, page_colour, "the page");
    CheckPie(*root, kBudget, 100, 0, chart_colour, pictures);
    // A box's corner pixel lies outside its rounding and shows what is behind; a pixel wholly
    // within the straight part of an edge shows the border; inside, the box's own colour.
    const struct {
        const markup::Element* box;
        const char* name;
        double thickness;
        uint32_t behind;
    } boxes[] = {{frame.get(), "chart frame", 3, page_colour}, {legend_box.get(), "legend", 2, chart_colour}};
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.name);
        const Rect bounds = BoundsOf(pictures.layout, *box.box);
        const uint32_t border = BrushColour(*box.box, "BorderBrush"), inside = BrushColour(*box.box, "Background");
        const double right = bounds.X + bounds.Width, bottom = bounds.Y + bounds.Height;
        const double middle_x = bounds.X + bounds.Width / 2, middle_y = bounds.Y + bounds.Height / 2;
        ExpectPixel(pictures, bounds.X + 1.5, bounds.Y + 1.5, box.behind, "the top left corner");
        ExpectPixel(pictures, right - 1.5, bottom - 1.5, box.behind, "the bottom right corner");
        ExpectPixel(pictures, std::ceil(bounds.X), middle_y, border, "the left edge");
        ExpectPixel(pictures, std::floor(right) - 1, middle_y, border, "the right edge");
        ExpectPixel(pictures, middle_x, std::ceil(bounds.Y), border, "the top edge");
        ExpectPixel(pictures, bounds.X + box.thickness + 4, middle_y, inside, "inside the left edge");
    }
    const Rect legend_bounds = BoundsOf(pictures.layout, *legend_box);
    ExpectPixel(pictures, legend_bounds.X - 2, legend_bounds.Y + legend_bounds.Height / 2, chart_colour, "left of the legend");
}

// How much of a pixel's colour is black, 0 to 1, on white.
double Darkness(uint32_t pixel) {
    const double grey = (((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF)) / 3.0;
    return 1 - grey / 255;
}

struct InkAcross {
    double amount = 0;  // in pixels of full black
    double centre = 0;  // in pixels from the picture's edge
};

// The ink of a thin black line across the column (or row) at position, within 4 pixels of near.
InkAcross Ink(const Image& image, bool vertical_line, int position, double near) {
    InkAcross ink;
    double weighted = 0;
    for (int offset = static_cast<int>(std::floor(near)) - 4; offset <= static_cast<int>(std::floor(near)) + 4; ++offset) {
        const int x = vertical_line ? offset : position, y = vertical_line ? position : offset;
        if (!image.Contains(x, y)) continue;
        const double dark = Darkness(image.At(x, y));
        ink.amount += dark;
        weighted += dark * (offset + 0.5);
    }
    if (ink.amount > 0) ink.centre = weighted / ink.amount;
    return ink;
}

// Frame and grid lines are 1 px black strokes of a Line: whatever the anti-aliasing, a column
// across a horizontal line holds one pixel's worth of ink centred on the line.
void ExpectThinLine(const Renderings& pictures, const markup::Element& line, const Rect& bounds) {
    const auto coordinate = [&](const char* name) { return line.Has(name) ? line.GetNumber(name) : 0.0; };
    const double x1 = bounds.X + coordinate("X1"), y1 = bounds.Y + coordinate("Y1");
    const double x2 = bounds.X + coordinate("X2"), y2 = bounds.Y + coordinate("Y2");
    const bool vertical = x1 == x2;
    ASSERT_TRUE(vertical || y1 == y2) << "the line is slanted";
    const double across = vertical ? x1 : y1;
    // Poppler's stroke adjustment moves thin lines to whole pixels, so the PDF's line may sit up to
    // half a pixel off.
    const struct {
        const Image* image;
        const char* whose;
        double off;
    } all[] = {{&pictures.ours, "our PNG", 0.2}, {&pictures.browser, "Chromium", 0.2}, {&pictures.pdf, "the PDF", 0.5}};
    for (const auto& picture : all) {
        // At 35 and 65 pixels of 100, between the ticks of 10 and of 4 steps and clear of the other
        // line.
        for (const double along : {0.35, 0.65}) {
            const double at = vertical ? y1 + (y2 - y1) * along : x1 + (x2 - x1) * along;
            const InkAcross ink = Ink(*picture.image, vertical, static_cast<int>(std::floor(at)), across);
            SCOPED_TRACE(std::string(picture.whose) + (vertical ? ", vertical line at x " : ", horizontal line at y ") +
                         std::to_string(across));
            EXPECT_NEAR(ink.amount, 1, 0.15);
            EXPECT_NEAR(ink.centre, across, picture.off);
        }
    }
}

std::shared_ptr<CChartLine> RainfallChart() {
    auto chart = CChartLine::Create();
    auto rain = chart->Series()->Add();
    rain->Caption("Rainfall");
    rain->DataPoints()->Add(0, 20);
    rain->DataPoints()->Add(50, 62.5);
    rain->DataPoints()->Add(100, 40);
    return chart;
}

class LinePictures : public ChartPictures {
protected:
    // The series: a 3 px polyline through its points; the pixel holding a corner or the middle of
    // a segment lies wholly inside the stroke. Well off the line, the plot area's own background.
    void CheckSeries(const Renderings& pictures, const line_testing::LineParts& parts) {
        markup::ElementPtr polyline;
        for (const markup::ElementPtr& child : parts.plot_area->Children())
            if (child->TypeName() == "Polyline") polyline = child;
        ASSERT_NE(polyline, nullptr);
        const Rect origin = BoundsOf(pictures.layout, *polyline);
        const auto& points = polyline->GetPoints("Points").points;
        ASSERT_EQ(points.size(), 3u);
        const uint32_t colour = BrushColour(*polyline, "Stroke");
        ExpectPixel(pictures, origin.X + points[1].X, origin.Y + points[1].Y, colour, "the series' corner");
        for (std::size_t i = 0; i + 1 < points.size(); ++i)
            ExpectPixel(pictures, origin.X + (points[i].X + points[i + 1].X) / 2,
                        origin.Y + (points[i].Y + points[i + 1].Y) / 2, colour, "the middle of segment " + std::to_string(i));
        const Rect plot = BoundsOf(pictures.layout, *parts.plot_area);
        ExpectPixel(pictures, plot.X + 62, plot.Y + 88, BrushColour(*parts.plot_area, "Background"),
                    "the plot area below the line");
    }
};

TEST_F(LinePictures, DefaultLine) {
    const auto chart = RainfallChart();
    const markup::ElementPtr root = chart->Xaml()->ChartMarkup();
    const Renderings pictures = RenderEverywhere(*root);
    ExpectSameAwayFromEdgesAndText(pictures);
    ExpectTextInPlace(pictures);
    const line_testing::LineParts parts = line_testing::Parts(root);
    CheckSeries(pictures, parts);
    // Both frame lines stay clear of the captions: the Y captions keep 5 px before their ticks
    // instead of reaching across the left line.
    ASSERT_EQ(parts.borders->Children().Count(), 2);
    for (const markup::ElementPtr& line : parts.borders->Children())
        ExpectThinLine(pictures, *line, BoundsOf(pictures.layout, *line));
}

TEST_F(LinePictures, BothFrameLinesWithoutCaptions) {
    const auto chart = RainfallChart();
    const auto no_captions =
        chart->BeforeAxisStepCaption().Subscribe([](me_Axis, int32_t, std::string& caption) { caption.clear(); });
    const markup::ElementPtr root = chart->Xaml()->ChartMarkup();
    const Renderings pictures = RenderEverywhere(*root);
    ExpectSameAwayFromEdgesAndText(pictures);
    ExpectTextInPlace(pictures);
    const line_testing::LineParts parts = line_testing::Parts(root);
    CheckSeries(pictures, parts);
    ASSERT_EQ(parts.borders->Children().Count(), 2);
    for (const markup::ElementPtr& line : parts.borders->Children())
        ExpectThinLine(pictures, *line, BoundsOf(pictures.layout, *line));
}

TEST_F(LinePictures, GridLines) {
    auto chart = CChartLine::Create();
    auto flat = chart->Series()->Add();
    flat->Caption("Level");
    flat->DataPoints()->Add(0, 90);  // 10 px below the top, clear of the grid lines
    flat->DataPoints()->Add(100, 90);
    for (const me_Axis axis : {axis_X, axis_Y}) {
        chart->Axes(axis)->GridLinePx(1);
        chart->Axes(axis)->Steps(4);
    }
    const markup::ElementPtr root = chart->Xaml()->ChartMarkup();
    const Renderings pictures = RenderEverywhere(*root);
    ExpectSameAwayFromEdgesAndText(pictures);
    ExpectTextInPlace(pictures);
    // The inner grid lines, at 25, 50 and 75 px; those at 0 and 100 lie under the frame.
    const line_testing::LineParts parts = line_testing::Parts(root);
    int inner = 0;
    for (const markup::ElementPtr& line : parts.plot_area->Children()) {
        if (line->TypeName() != "Line") continue;
        const double at = line->GetNumber(line->GetNumber("X1") == line->GetNumber("X2") ? "X1" : "Y1");
        if (at == 0 || at == 100) continue;
        ++inner;
        SCOPED_TRACE("grid line at " + std::to_string(at));
        ExpectThinLine(pictures, *line, BoundsOf(pictures.layout, *line));
    }
    EXPECT_EQ(inner, 6);
}

// The rows of a column that the series covers nearly fully (nine tenths of the way from the
// background to its colour, so not the anti-aliased fringe): first and last, -1 when none.
std::pair<int, int> SeriesRows(const Image& image, int column, int top, int bottom, uint32_t colour, uint32_t background) {
    // The channel in which the colour stands out most from the background.
    int shift = 0, contrast = 0;
    for (int s = 0; s < 24; s += 8) {
        const int c = static_cast<int>((colour >> s) & 0xFF) - static_cast<int>((background >> s) & 0xFF);
        if (std::abs(c) > std::abs(contrast)) shift = s, contrast = c;
    }
    std::pair<int, int> rows{-1, -1};
    for (int y = std::max(top, 0); y < std::min(bottom, image.height); ++y) {
        const int moved = static_cast<int>((image.At(column, y) >> shift) & 0xFF) - static_cast<int>((background >> shift) & 0xFF);
        if (contrast == 0 || static_cast<double>(moved) / contrast < 0.9) continue;
        if (rows.first < 0) rows.first = y;
        rows.second = y;
    }
    return rows;
}

// A line chart of 100,000 points of a random walk across 300 px, far more points than pixels.
std::shared_ptr<CChartLine> RandomWalkChart(float transparency_percent = 0) {
    auto chart = CChartLine::Create();
    chart->Axes(axis_X)->MagnitudePx(300);
    chart->Axes(axis_X)->MaxValue(100000);
    chart->Axes(axis_Y)->MagnitudePx(200);
    chart->Axes(axis_Y)->MinValue(-400);
    chart->Axes(axis_Y)->MaxValue(400);
    auto walk = chart->Series()->Add();
    walk->Caption("Walk");
    walk->LineColor()->TransparencyPercent(transparency_percent);
    uint32_t state = 12345;
    double y = 0;
    for (int i = 0; i < 100000; ++i) {
        state = state * 1664525u + 1013904223u;
        y += (state >> 31) ? 1 : -1;
        walk->DataPoints()->Add(i, y);
    }
    return chart;
}

class BigSeriesPictures : public LinePictures {
protected:
    // Expects each pixel column of the plot to show the series' band over the same rows, within
    // a pixel, in every picture as in reference.
    void ExpectSameBands(const markup::ElementPtr& root, const Renderings& pictures, const Image& reference,
                         const char* reference_name) {
        const line_testing::LineParts parts = line_testing::Parts(root);
        const Rect plot = BoundsOf(pictures.layout, *parts.plot_area);
        markup::ElementPtr polyline;
        for (const markup::ElementPtr& child : parts.plot_area->Children())
            if (child->TypeName() == "Polyline") polyline = child;
        ASSERT_NE(polyline, nullptr);
        const uint32_t background = BrushColour(*parts.plot_area, "Background");
        const uint32_t colour = Over(BrushColour(*polyline, "Stroke"), background);
        // Rows clear of the frame lines along the plot's edges.
        const int top = static_cast<int>(std::ceil(plot.Y)) + 1, bottom = static_cast<int>(std::floor(plot.Y + plot.Height)) - 1;
        const std::vector<ElementBounds> texts = OfType(pictures.layout, "TextBlock");
        const struct {
            const Image* image;
            const char* whose;
        } all[] = {{&pictures.ours, "our PNG"}, {&pictures.browser, "Chromium"}, {&pictures.pdf, "the PDF"}};
        int with_ink = 0;
        for (int column = static_cast<int>(std::ceil(plot.X)) + 2; column < static_cast<int>(plot.X + plot.Width) - 2;
             ++column) {
            // The Y captions reach into the plot's first columns.
            const bool under_text = std::any_of(texts.begin(), texts.end(), [&](const ElementBounds& text) {
                return text.Bounds.X <= column + 1 && column <= text.Bounds.X + text.Bounds.Width &&
                       text.Bounds.Y < plot.Y + plot.Height && plot.Y < text.Bounds.Y + text.Bounds.Height;
            });
            if (under_text) continue;
            const auto expected = SeriesRows(reference, column, top, bottom, colour, background);
            with_ink += expected.first >= 0;
            for (const auto& picture : all) {
                if (picture.image == &reference) continue;
                const auto rows = SeriesRows(*picture.image, column, top, bottom, colour, background);
                SCOPED_TRACE(std::string(picture.whose) + " against " + reference_name + ", column " + std::to_string(column));
                EXPECT_NEAR(rows.first, expected.first, 1);
                EXPECT_NEAR(rows.second, expected.second, 1);
            }
        }
        EXPECT_GT(with_ink, 280);
    }
};

TEST_F(BigSeriesPictures, EveryPointDrawnIsTheSameBandInEveryFormat) {
    const auto chart = RandomWalkChart();
    const markup::ElementPtr root = chart->Xaml()->ChartMarkup();
    RenderOptions options;
    options.Simplify = false;
    const Renderings pictures = RenderEverywhere(*root, options);
    ExpectSameAwayFromEdgesAndText(pictures);
    ExpectSameBands(root, pictures, pictures.ours, "our PNG");
}

// A simplified polyline, drawn piecewise in pixels and whole in vectors, is one band everywhere.
TEST_F(BigSeriesPictures, SimplifiedSeriesIsTheSameBandInEveryFormat) {
    const auto chart = RandomWalkChart();
    const markup::ElementPtr root = chart->Xaml()->ChartMarkup();
    const Renderings pictures = RenderEverywhere(*root);
    ExpectSameBands(root, pictures, pictures.ours, "our PNG");
}

// A translucent line is blended once where it crosses itself, in every format.
TEST_F(BigSeriesPictures, TranslucentSeriesIsBlendedOnceEverywhere) {
    const auto chart = RandomWalkChart(50);
    const markup::ElementPtr root = chart->Xaml()->ChartMarkup();
    const Renderings pictures = RenderEverywhere(*root);
    ExpectSameAwayFromEdgesAndText(pictures);
    ExpectSameBands(root, pictures, pictures.ours, "our PNG");
}

// The chart puts the points on whole pixels, so each column is a vertical zigzag, and the line,
// 3 px thick, turns sharply where it steps to the next column: the mitres there reach 4 px up or
// down, so the simplified line must turn there as every point does.
TEST_F(BigSeriesPictures, SimplifiedSeriesShowsTheBandOfEveryPoint) {
    const auto chart = RandomWalkChart();
    const markup::ElementPtr root = chart->Xaml()->ChartMarkup();
    const Renderings pictures = RenderEverywhere(*root);
    RenderOptions every_point;
    every_point.Background = static_cast<int32_t>(kWhite);
    every_point.Simplify = false;
    const Image reference = DecodePng(RenderPng(*root, every_point));
    WritePng(reference, scratch_->Path() / "every-point.png");
    ExpectSameBands(root, pictures, reference, "every point drawn");
}

// The colour of a pixel row at the top of a bar: the Rectangle fills its box less half the pen and
// strokes along that edge, so from the top a pen width of stroke over the page, then stroke over
// fill, then fill; each layer covers the row by the part of the row it spans.
uint32_t BarRow(int row, double top, double pen, uint32_t fill, uint32_t stroke, uint32_t page) {
    const auto covered = [row](double from, double to) {
        return std::clamp(std::min<double>(row + 1, to) - std::max<double>(row, from), 0.0, 1.0);
    };
    const auto mix = [](uint32_t a, uint32_t b, double a_part) {
        uint32_t result = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const double value = ((a >> shift) & 0xFF) * a_part + ((b >> shift) & 0xFF) * (1 - a_part);
            result |= static_cast<uint32_t>(std::lround(value)) << shift;
        }
        return result;
    };
    const uint32_t filled = mix(fill, page, covered(top + pen / 2, top + 1000));
    const double stroke_alpha = static_cast<double>(stroke >> 24) / 255 * covered(top, top + pen);
    return mix(stroke | 0xFF000000u, filled, stroke_alpha);
}

TEST_F(ChartPictures, DefaultBarTops) {
    const auto chart = CChartSingleBar::Create();
    const struct {
        double value;
        const char* caption;
    } items[] = {{40, "Q1"}, {75, "Q2"}, {20, "Q3"}};
    for (const auto& item : items) {
        auto bar = chart->BarAxis()->Bars()->Add();
        bar->Value(item.value);
        bar->Caption(item.caption);
    }
    const markup::ElementPtr root = chart->Xaml()->ChartMarkup();
    const Renderings pictures = RenderEverywhere(*root);
    ExpectSameAwayFromEdgesAndText(pictures);
    ExpectTextInPlace(pictures);

    const bar_test::BarTree tree(root);
    const uint32_t page = BrushColour(*tree.plot, "Background");
    ASSERT_EQ(tree.bars->Children().Count(), 3);
    for (const markup::ElementPtr& bar : tree.bars->Children()) {
        const Rect box = BoundsOf(pictures.layout, *bar);
        const uint32_t fill = BrushColour(*bar, "Fill"), stroke = BrushColour(*bar, "Stroke");
        const double pen = bar->GetNumber("StrokeThickness");
        const double x = box.X + box.Width / 2;
        SCOPED_TRACE("bar " + PixelText(fill) + " with its top at " + std::to_string(box.Y));
        // Rows wholly above the bar or wholly in its fill show their colour exactly; a row the
        // stroke's edges cross depends on how each renderer anti-aliases (poppler moves thin strokes
        // to whole pixels), so it is held to the blend only loosely.
        const int above = static_cast<int>(std::floor(box.Y)) - 1, filled = static_cast<int>(std::ceil(box.Y + pen));
        ExpectPixel(pictures, x, above, page, "the row above the bar");
        for (int row = above + 1; row < filled; ++row)
            ExpectPixel(pictures, x, row, BarRow(row, box.Y, pen, fill, stroke, page),
                        "row " + std::to_string(row) + " in the bar's top stroke", 24);
        for (int row = filled; row < filled + 3; ++row)
            ExpectPixel(pictures, x, row, fill, "row " + std::to_string(row) + " inside the bar");
    }
}

}  // namespace
}  // namespace plotwick::render::test
