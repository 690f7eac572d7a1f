// Fit on charts of every kind, each checked in the picture it was fitted to through the
// renderer's layout of the chart's real tree: no caption overlaps another, nothing is cut, every
// point lies inside the axes, and the chart lies within the picture and fills it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <plotwick/fit/fit.hpp>
#include <plotwick/format/number_format.hpp>
#include <plotwick/markup/geometry.hpp>
#include <plotwick/render/render.hpp>

namespace plotwick::fit {
namespace {

using markup::Element;
using markup::ElementPtr;

constexpr double kJanuary1st2024 = 45292;

// Every element of a tree, parents first, as the layout lists them.
void Walk(const ElementPtr& element, const std::function<void(const ElementPtr&)>& visit) {
    visit(element);
    if (element->Has("Child"))
        if (const ElementPtr child = element->GetElement("Child")) Walk(child, visit);
    for (const auto& collection : element->Collections())
        if (collection->Name() == "Children")
            for (const ElementPtr& child : *collection) Walk(child, visit);
}

// What a picture of the tree shows, laid out as the renderer lays it out.
class Picture {
public:
    Picture(const ElementPtr& tree, double width, double height) : tree_(tree), width_(width), height_(height) {
        render::RenderOptions options;
        options.Width = width;
        options.Height = height;
        for (const render::ElementBounds& bounds : render::Layout(*tree, options)) boxes_[bounds.Element] = bounds;
    }
    const render::ElementBounds& Of(const ElementPtr& element) const { return boxes_.at(element.get()); }

    // No text overlaps another, and none is cut by the picture or a clip.
    void ExpectTextsWhole() const {
        std::vector<std::pair<std::string, render::Rect>> texts;
        Walk(tree_, [&](const ElementPtr& element) {
            if (element->TypeName() != "TextBlock") return;
            const render::ElementBounds& box = Of(element);
            const std::string& text = element->GetText("Text");
            EXPECT_EQ(box.Visible, box.Bounds) << "cut: \"" << text << "\"";
            if (box.Bounds.Width > 0) texts.emplace_back(text, box.Bounds);
        });
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j) {
                const render::Rect &a = texts[i].second, &b = texts[j].second;
                const bool apart = a.X + a.Width <= b.X + 0.5 || b.X + b.Width <= a.X + 0.5 || a.Y + a.Height <= b.Y + 0.5 ||
                                   b.Y + b.Height <= a.Y + 0.5;
                EXPECT_TRUE(apart) << "\"" << texts[i].first << "\" overlaps \"" << texts[j].first << "\"";
            }
    }

    // The frame with its margins inside the picture, as wide or as high as most of it.
    void ExpectFillsThePicture() const {
        const ElementPtr frame = tree_->GetElement("Child");
        render::Rect box = Of(frame).Bounds;
        if (frame->Has("Margin")) {
            const markup::Thickness m = frame->GetThickness("Margin");
            box = {box.X - m.Left, box.Y - m.Top, box.Width + m.Left + m.Right, box.Height + m.Top + m.Bottom};
        }
        EXPECT_GE(box.X, 0);
        EXPECT_GE(box.Y, 0);
        EXPECT_LE(box.X + box.Width, width_);
        EXPECT_LE(box.Y + box.Height, height_);
        EXPECT_TRUE(box.Width >= 0.9 * width_ || box.Height >= 0.9 * height_)
            << box.Width << " x " << box.Height << " in " << width_ << " x " << height_;
    }

    // The part of the tree under the frame: the title box, then the chart's grid.
    ElementPtr Grid() const { return tree_->GetElement("Child")->GetElement("Child")->Children().Item(1); }

private:
    ElementPtr tree_;
    double width_, height_;
    std::map<const Element*, render::ElementBounds> boxes_;
};

struct Size {
    double width, height;
};
// Wide, small and tall. Below about 480 px a line chart's legend and its plot no longer both fit:
// the columns beside the plot get no more than an equal share of what it leaves.
const std::vector<Size> kPictures = {{640, 400}, {480, 300}, {400, 700}};

struct LineCase {
    const char* name;
    std::vector<std::vector<std::pair<double, double>>> series;
    bool dates = false;
    const char* title = "Measurements";
    std::vector<Size> pictures = kPictures;
};

std::vector<std::pair<double, double>> Wave(int count, double x0, double dx, double y0, double amplitude) {
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < count; ++i) points.emplace_back(x0 + i * dx, y0 + amplitude * std::sin(i * 0.3));
    return points;
}

TEST(FitCharts, LineChartsFillTheirPictureReadably) {
    const LineCase cases[] = {
        {"numbers", {Wave(50, 0, 1, 3, 5), Wave(50, 0, 1, 1, 2)}},
        {"months and hours", {{{1, 78}, {2, 61}, {3, 58}, {6, 70}, {12, 85}}, {{1, 62}, {7, 225}, {12, 50}}}},
        {"dates over a quarter", {Wave(91, kJanuary1st2024, 1, 110, 8)}, true},
        {"dates over three years", {Wave(1100, kJanuary1st2024, 1, 0.5, 0.4)}, true},
        {"negative values", {Wave(30, -15, 1, -260, 240)}},
        // Captions as wide as "5,000,000,000" need a wide picture: the columns beside the plot
        // get no more than an equal share of what the plot leaves.
        {"big values", {Wave(40, 0, 25'000, 3e9, 2e9)}, false, "Measurements", {{640, 400}, {900, 300}}},
        {"small values", {Wave(40, 0, 0.0001, 0.003, 0.0015)}},
        {"one point", {{{7, 42}}}},
        {"all points equal", {{{0, 42}, {1, 42}, {2, 42}, {3, 42}}}},
        // A legend as high as the plot: twelve entries, in pictures high enough for them.
        {"many series", std::vector<std::vector<std::pair<double, double>>>(12, Wave(10, 0, 1, 50, 40)), false,
         "Measurements", {{640, 400}, {400, 700}}},
        {"a long title", {Wave(20, 0, 1, 5, 1)}, false, "Rainfall and sunshine at the harbour station",
         {{640, 400}, {900, 400}}},
    };
    for (const LineCase& c : cases) {
        for (const Size& size : c.pictures) {
            SCOPED_TRACE(testing::Message() << c.name << " in " << size.width << " x " << size.height);
            const auto chart = CChartLine::Create();
            chart->Title()->Caption(c.title);
            chart->Axes(axis_Y)->GridLinePx(1);
            int n = 0;
            for (const auto& points : c.series) {
                const auto series = chart->Series()->Add();
                series->Caption("Series " + std::to_string(++n));
                for (const auto& [x, y] : points) series->DataPoints()->Add(x, y);
            }
            FitOptions options;
            options.Width = size.width;
            options.Height = size.height;
            options.Dates[axis_X] = c.dates;
            const std::vector<Finding> findings = Fit(*chart, options);
            for (const Finding& finding : findings) ADD_FAILURE() << finding.Member << ": " << finding.Message;
            EXPECT_EQ(IsDateFormat(chart->Axes(axis_X)->DisplayFormat()), c.dates);

            const ElementPtr tree = chart->Xaml()->ChartMarkup();
            const Picture picture(tree, size.width, size.height);
            picture.ExpectTextsWhole();
            picture.ExpectFillsThePicture();
            // Every point of every line inside the plot; the plot shown whole.
            const ElementPtr plot = picture.Grid()->Children().Item(1);
            EXPECT_EQ(picture.Of(plot).Visible, picture.Of(plot).Bounds);
            const double width = chart->Axes(axis_X)->MagnitudePx(), height = chart->Axes(axis_Y)->MagnitudePx();
            for (const ElementPtr& line : plot->Children()) {
                if (line->TypeName() != "Polyline") continue;
                for (const markup::Point& point : line->GetPoints("Points").points) {
                    EXPECT_TRUE(point.X >= 0 && point.X <= width && point.Y >= 0 && point.Y <= height)
                        << point.X << ", " << point.Y;
                }
            }
        }
    }
}

TEST(FitCharts, BarChartsFillTheirPictureReadably) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, double>> bars;
    };
    const Case cases[] = {
        {"quarters", {{"Q1", 1'245'000}, {"Q2", 1'870'500}, {"Q3", 1'530'250}, {"Q4", 2'310'000}}},
        {"negative values", {{"North", -12.5}, {"South", 30}, {"East", 7.25}, {"West", -3}}},
        {"all negative", {{"A", -5}, {"B", -35}}},
        {"one bar", {{"Only", 0.42}}},
        {"a dozen", {{"J", 3}, {"F", 4}, {"M", 6}, {"A", 9}, {"M", 13}, {"J", 16}, {"J", 18}, {"A", 17}, {"S", 14}, {"O", 10}, {"N", 6}, {"D", 4}}},
    };
    for (const Case& c : cases) {
        for (const Size& size : kPictures) {
            SCOPED_TRACE(testing::Message() << c.name << " in " << size.width << " x " << size.height);
            const auto chart = CChartSingleBar::Create();
            chart->Title()->Caption("Sales");
            for (const auto& [caption, value] : c.bars) {
                const auto bar = chart->BarAxis()->Bars()->Add();
                bar->Caption(caption);
                bar->Value(value);
            }
            FitOptions options;
            options.Width = size.width;
            options.Height = size.height;
            const std::vector<Finding> findings = Fit(*chart, options);
            for (const Finding& finding : findings) ADD_FAILURE() << finding.Member << ": " << finding.Message;
            // The value axis starts at 0 unless a value is negative.
            const CAxis& axis = *chart->ValueAxis();
            bool negative = false;
            for (const auto& bar : c.bars) negative = negative || bar.second < 0;
            EXPECT_EQ(axis.MinValue() < 0, negative);
            EXPECT_LE(axis.MinValue(), 0);

            const ElementPtr tree = chart->Xaml()->ChartMarkup();
            const Picture picture(tree, size.width, size.height);
            picture.ExpectTextsWhole();
            picture.ExpectFillsThePicture();
            // Every bar's top inside the plot.
            const ElementPtr plot = picture.Grid()->Children().Item(0);
            const render::Rect area = picture.Of(plot).Bounds;
            for (const ElementPtr& child : plot->Children()) {
                if (child->TypeName() != "UniformGrid") continue;
                for (const ElementPtr& bar : child->Children()) {
                    const render::Rect box = picture.Of(bar).Bounds;
                    EXPECT_GE(box.Y, area.Y - 0.5);
                    EXPECT_LE(box.Y, area.Y + area.Height + 0.5);
                }
            }
        }
    }
}

TEST(FitCharts, PieChartsFillTheirPictureReadably) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, float>> slices;
        bool doughnut = false;
    };
    const Case cases[] = {
        {"four slices", {{"Rent", 42}, {"Food", 23}, {"Travel", 10}, {"Savings", 25}}},
        {"a doughnut of many", {{"Aurora", 30}, {"Borealis", 21}, {"Cirrus", 15}, {"Delta", 8}, {"Ember", 6}, {"Fjord", 5},
                                {"Gale", 5}, {"Halo", 4}, {"Isle", 3}, {"Jade", 3}}, true},
        {"one slice", {{"Everything", 100}}},
    };
    for (const Case& c : cases) {
        // Landscape pictures: the pie's column and the legend's take no more than half the width
        // each, and the legend's three columns no more than a third of that each, so that a
        // caption of 60 px needs about 600 px, and a pie in a tall picture fills neither side.
        for (const Size& size : {Size{640, 400}, Size{800, 450}, Size{700, 300}}) {
            SCOPED_TRACE(testing::Message() << c.name << " in " << size.width << " x " << size.height);
            const auto chart = CChartPie::Create();
            chart->Title()->Caption("Budget");
            chart->Doughnut(c.doughnut);
            for (const auto& [caption, percent] : c.slices) {
                const auto slice = chart->Slices()->Add();
                slice->Caption(caption);
                slice->Percent(percent);
            }
            FitOptions options;
            options.Width = size.width;
            options.Height = size.height;
            const std::vector<Finding> findings = Fit(*chart, options);
            for (const Finding& finding : findings) ADD_FAILURE() << finding.Member << ": " << finding.Message;

            const ElementPtr tree = chart->Xaml()->ChartMarkup();
            const Picture picture(tree, size.width, size.height);
            picture.ExpectTextsWhole();
            picture.ExpectFillsThePicture();
            const ElementPtr pie = picture.Grid()->Children().Item(1);
            EXPECT_EQ(picture.Of(pie).Visible, picture.Of(pie).Bounds);
        }
    }
}

TEST(FitCharts, WhatTheCallerFixedStands) {
    const auto line = CChartLine::Create();
    const auto series = line->Series()->Add();
    for (const auto& [x, y] : Wave(30, 0, 1, 20, 10)) series->DataPoints()->Add(x, y);
    CAxis& x = *line->Axes(axis_X);
    CAxis& y = *line->Axes(axis_Y);
    x.MinValue(-5);
    x.MagnitudePx(250);
    y.Steps(4);
    y.DisplayFormat("0.0");
    FitOptions options;
    options.Fixed = {"/Axes/axis_X/MinValue", "/Axes/axis_X/MagnitudePx", "/Axes/axis_Y/Steps", "/Axes/axis_Y/DisplayFormat"};
    Fit(*line, options);
    EXPECT_EQ(x.MinValue(), -5);
    EXPECT_EQ(x.MagnitudePx(), 250);
    EXPECT_EQ(y.Steps(), 4);
    EXPECT_EQ(y.DisplayFormat(), "0.0");
    EXPECT_GE(x.MaxValue(), 29);  // the open members were chosen
    EXPECT_NE(y.MagnitudePx(), 100);

    // A path fixes everything under it; axes alone leave every pixel size as it was.
    const auto bar = CChartSingleBar::Create();
    bar->BarAxis()->Bars()->Add()->Value(1234);
    options = {};
    options.Fixed = {"/ValueAxis", "/BarAxis/Bars/MaxBarWidthPx"};
    Fit(*bar, options);
    EXPECT_EQ(bar->ValueAxis()->MaxValue(), 100);
    EXPECT_EQ(bar->ValueAxis()->MagnitudePx(), 100);
    EXPECT_EQ(bar->BarAxis()->Bars()->MaxBarWidthPx(), 50);
    EXPECT_NE(bar->BarAxis()->Bars()->MarginLeftRightPx(), 10);

    const auto pie = CChartPie::Create();
    pie->Slices()->Add()->Percent(50);
    options = {};
    options.Size = false;
    Fit(*pie, options);
    EXPECT_EQ(pie->DiameterPx(), 100);
    options.Size = true;
    options.Fixed = {"/DiameterPx"};
    Fit(*pie, options);
    EXPECT_EQ(pie->DiameterPx(), 100);
    options.Fixed = {"/Diameter"};  // another member, not a prefix of this one
    Fit(*pie, options);
    EXPECT_NE(pie->DiameterPx(), 100);
}

TEST(FitCharts, ACaptionHandlersTextsAreWhatIsMeasured) {
    // Month names in place of the numbers 1 to 12, as a document's step captions give them: the
    // axis is fitted to the names the chart will show.
    static const char* const kMonths[] = {"January", "February", "March", "April", "May", "June", "July",
                                          "August", "September", "October", "November", "December"};
    const auto chart = CChartLine::Create();
    const auto series = chart->Series()->Add();
    for (int month = 1; month <= 12; ++month) series->DataPoints()->Add(month, month * month);
    CAxis& x = *chart->Axes(axis_X);
    x.MinValue(1);
    x.MaxValue(12);
    x.Steps(11);
    const auto subscription = chart->BeforeAxisStepCaption().Subscribe([](me_Axis axis, int32_t step, std::string& text) {
        if (axis == axis_X && step >= 0 && step < 12) text = kMonths[step];
    });
    FitOptions options;
    options.Fixed = {"/Axes/axis_X/MinValue", "/Axes/axis_X/MaxValue", "/Axes/axis_X/Steps"};
    options.Width = 1100;
    const std::vector<Finding> findings = Fit(*chart, options);
    for (const Finding& finding : findings) ADD_FAILURE() << finding.Member << ": " << finding.Message;
    Picture(chart->Xaml()->ChartMarkup(), 1100, 400).ExpectTextsWhole();
    // Too narrow a picture for twelve month names: fit says so.
    options.Width = 500;
    const std::vector<Finding> narrow = Fit(*chart, options);
    ASSERT_FALSE(narrow.empty());
    EXPECT_EQ(narrow.front().Kind, FindingKind::CaptionsCut);
    EXPECT_EQ(narrow.front().Member, "/Axes/axis_X/Steps");
}

}  // namespace
}  // namespace plotwick::fit
