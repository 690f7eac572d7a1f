/*
 * Checks how the bars of a single-bar chart and the captions under them turn into markup elements:
 * sizes, margins, brushes, texts and the errors of impossible scales. A test sets up a chart
 * through its object model, asks for the markup and hands the root to BarTree, which finds the
 * plot, bars and captions by position. Changes to the chart are followed by a new call for the
 * markup, so the expectations look at a tree built after the last setting. The scaling cases use
 * no tree, since there the call itself has to fail.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include <plotwick/bar/chart_single_bar.hpp>
#include <plotwick/core/color.hpp>
#include <plotwick/markup/enum_values.hpp>
#include <plotwick/markup/xaml_writer.hpp>
#include <support/error_number.hpp>

#include "bar_tree.hpp"

namespace plotwick {
namespace {

using bar_test::BarTree;
using bar_test::BrushText;
using markup::Thickness;
using testing_support::ErrorNumber;

// The expected Fill of a bar that was given no colour. n counts from 1, so the bar at child index
// i is compared with Palette(i + 1).
std::string Palette(int32_t n) {
    return ColorString(PaletteColor(n), 0);
}

// "c1", "c2", ...: built by appending, which keeps GCC 12's -Wrestrict false alarm on
// literal + std::string quiet.
std::string CaptionOf(int32_t n) {
    return std::string("c").append(std::to_string(n));
}

// A chart of one bar over a value axis from min to max in the given steps.
std::shared_ptr<CChartSingleBar> ChartOfOneBar(double min, double max, int32_t steps, double value, int32_t border) {
    // The setters have to take even an empty range or zero steps without complaint: the error
    // cases call this outside ErrorNumber, which wraps only the markup call.
    const auto chart = CChartSingleBar::Create();
    chart->ValueAxis()->MinValue(min);
    chart->ValueAxis()->MaxValue(max);
    chart->ValueAxis()->Steps(steps);
    const auto bar = chart->BarAxis()->Bars()->Add();
    bar->Value(value);
    bar->BorderWidthPx(border);
    return chart;
}

TEST(BarMarkup, ADefaultBarAtFortyPixels) {
    const auto chart = CChartSingleBar::Create();
    chart->BarAxis()->Bars()->Add()->Value(40);
    BarTree tree(chart->Xaml()->ChartMarkup());
    // An assertion rather than an expectation, because the next line dereferences the first child.
    ASSERT_EQ(tree.bars->Children().Count(), 1);
    const auto& bar = *tree.bars->Children().Item(0);
    EXPECT_EQ(bar.TypeName(), "Rectangle");
    EXPECT_EQ(bar.GetInteger("VerticalAlignment"), markup::VerticalAlignment_Bottom);
    // 40 pixels for the value plus 2 for the outline. The bottom margin of -2 pushes the lower
    // outline out of the plot, where it is clipped, so 40 pixels stay in sight.
    EXPECT_EQ(bar.GetNumber("Height"), 42);
    EXPECT_EQ(bar.GetNumber("MaxWidth"), 50);
    EXPECT_EQ(BrushText(bar, "Stroke"), "#80000000");
    EXPECT_EQ(bar.GetNumber("StrokeThickness"), 2);
    EXPECT_EQ(BrushText(bar, "Fill"), Palette(1));
    EXPECT_EQ(bar.GetThickness("Margin"), (Thickness{10, 0, 10, -2}));
    EXPECT_FALSE(bar.Has("HorizontalAlignment"));
}

TEST(BarMarkup, PanelsComeFromFragmentsWithOneColumnPerBar) {
    for (const int32_t count : {0, 1, 12}) {
        SCOPED_TRACE(count);
        const auto chart = CChartSingleBar::Create();
        // With no bars, a zero step value must not matter: no height is computed.
        if (count == 0) chart->ValueAxis()->Steps(0);
        for (int32_t i = 0; i < count; ++i) chart->BarAxis()->Bars()->Add()->Caption(CaptionOf(i + 1));
        BarTree tree(chart->Xaml()->ChartMarkup());

        EXPECT_EQ(tree.bars->TypeName(), "UniformGrid");
        EXPECT_EQ(tree.bars->GetBoolean("ClipToBounds"), true);
        EXPECT_EQ(tree.bars->GetInteger("Rows"), 1);
        EXPECT_EQ(tree.bars->GetInteger("Columns"), count);
        EXPECT_EQ(tree.bars->GetInteger("HorizontalAlignment"), markup::HorizontalAlignment_Stretch);
        EXPECT_EQ(tree.bars->GetInteger("VerticalAlignment"), markup::VerticalAlignment_Stretch);
        EXPECT_EQ(tree.bars->Children().Count(), count);

        EXPECT_EQ(tree.captions->TypeName(), "UniformGrid");
        EXPECT_FALSE(tree.captions->Has("ClipToBounds"));
        EXPECT_EQ(tree.captions->GetInteger("Rows"), 1);
        EXPECT_EQ(tree.captions->GetInteger("Columns"), count);
        EXPECT_EQ(tree.captions->GetThickness("Margin"), (Thickness{0, 0, 0, 0}));
        EXPECT_EQ(tree.captions->GetInteger("HorizontalAlignment"), markup::HorizontalAlignment_Stretch);
        ASSERT_EQ(tree.captions->Children().Count(), count);
        // Bars and captions sit in two separate grids and are matched only by index, so both have
        // to keep the order in which the bars were added.
        for (int32_t i = 0; i < count; ++i) {
            EXPECT_EQ(tree.captions->Children().Item(i)->GetText("Text"), CaptionOf(i + 1));
            EXPECT_EQ(BrushText(*tree.bars->Children().Item(i), "Fill"), Palette(i + 1));
        }
    }
}

TEST(BarMarkup, HeightAndMarginFollowValueAndOutline) {
    struct Case {
        double min, max, value;
        int32_t border;
        double height;
        Thickness margin;
        // Last and with a default, so that only the row that needs another step count names one.
        int32_t steps = 10;
    };
    // The heights follow (value - min) / (max - min) × plot height, rounded, plus the outline, and
    // not below 0. For 2.25 on 0..10 over 100 pixels that is 22.5, so 22, while 2.75 gives 27.5,
    // so 28. Three steps of 33 pixels make a plot of 99. The reversed axis gives (25 - 100) / (0 -
    // 100) = 0.75, so 75. The bottom margin is the negated outline width.
    const Case cases[] = {
        {0, 100, 40, 2, 42, {10, 0, 10, -2}},
        {0, 10, 2.25, 0, 22, {10, 0, 10, 0}},  // halves round to even
        {0, 10, 2.75, 0, 28, {10, 0, 10, 0}},
        {0, 100, 100, 0, 99, {10, 0, 10, 0}, 3},  // MaxValue is Steps × PixelsPerStep high
        {0, 100, 0, 2, 2, {10, 0, 10, -2}},       // at MinValue only the hidden outline remains
        {0, 100, 40, 0, 40, {10, 0, 10, 0}},      // no outline: exactly the value
        {0, 100, 150, 2, 152, {10, 0, 10, -2}},   // above MaxValue: taller than the plot, clipped
        {20, 120, 70, 0, 50, {10, 0, 10, 0}},     // the scale starts at MinValue
        {0, 100, -1, 2, 1, {10, 0, 10, -2}},      // below MinValue, partly covered by the outline
        {0, 100, -30, 2, 0, {10, 0, 10, -2}},     // below MinValue: no height, nothing shows
        {0, 100, 40, -5, 35, {10, 0, 10, 5}},     // a negative outline is kept as it comes
        {100, 0, 25, 0, 75, {10, 0, 10, 0}},      // a reversed axis counts down from MinValue
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " value " << c.value << " border " << c.border);
        const auto chart = ChartOfOneBar(c.min, c.max, c.steps, c.value, c.border);
        BarTree tree(chart->Xaml()->ChartMarkup());
        const auto& rectangle = *tree.bars->Children().Item(0);
        // Exact comparison works here because heights are whole pixels.
        EXPECT_EQ(rectangle.GetNumber("Height"), c.height);
        EXPECT_EQ(rectangle.GetNumber("StrokeThickness"), c.border);
        EXPECT_EQ(rectangle.GetThickness("Margin"), c.margin);
    }
}

TEST(BarMarkup, WidthLimitSideMarginsAndColoursComeFromTheList) {
    const auto chart = CChartSingleBar::Create();
    const auto& bars = chart->BarAxis()->Bars();
    bars->Add()->Value(10);
    bars->Add()->Value(20);
    bars->FillColor(0x336699);
    bars->FillTransparencyPercent(50);
    bars->BorderColor(0x0000FF);
    bars->BorderTransparencyPercent(100);
    // Zero and a negative limit both mean no limit, shown by the property being absent rather than
    // set to 0.
    for (const int32_t limit : {0, -1}) {
        SCOPED_TRACE(limit);
        bars->MaxBarWidthPx(limit);
        bars->MarginLeftRightPx(0);
        BarTree tree(chart->Xaml()->ChartMarkup());
        for (const auto& bar : tree.bars->Children()) {
            EXPECT_FALSE(bar->Has("MaxWidth"));
            // The bottom margin stays at -2 although the outline is invisible: it follows the
            // outline's width, not its colour.
            EXPECT_EQ(bar->GetThickness("Margin"), (Thickness{0, 0, 0, -2}));
            // Colours keep red in the lowest byte, so 0x336699 is written as 996633; 50 percent
            // transparency becomes the alpha 80.
            EXPECT_EQ(BrushText(*bar, "Fill"), "#80996633");
            EXPECT_EQ(BrushText(*bar, "Stroke"), "none");  // fully transparent: no brush
        }
    }
    bars->MaxBarWidthPx(1);
    // The smallest limit that counts, read from the second bar to show that the list's setting
    // reaches more than the first.
    EXPECT_EQ(BarTree(chart->Xaml()->ChartMarkup()).bars->Children().Item(1)->GetNumber("MaxWidth"), 1);
}

TEST(BarMarkup, CaptionsUnderTheBars) {
    const auto chart = CChartSingleBar::Create();
    const auto& bar_axis = chart->BarAxis();
    bar_axis->Bars()->Add()->Caption("North & <South>");
    bar_axis->Bars()->Add();  // no caption: an empty text block keeps the pairs in step
    bar_axis->CaptionColor(0x0000FF);
    const auto font = bar_axis->CaptionFont();
    font->Italic(true);  // the font object itself is used, so this shows
    BarTree tree(chart->Xaml()->ChartMarkup());
    ASSERT_EQ(tree.captions->Children().Count(), 2);
    EXPECT_EQ(tree.captions->Children().Item(1)->GetText("Text"), "");
    const auto& caption = *tree.captions->Children().Item(0);
    EXPECT_EQ(caption.TypeName(), "TextBlock");
    EXPECT_EQ(caption.GetText("Text"), "North & <South>");
    EXPECT_EQ(caption.GetInteger("HorizontalAlignment"), markup::HorizontalAlignment_Center);
    EXPECT_EQ(caption.GetInteger("VerticalAlignment"), markup::VerticalAlignment_Top);
    // A caption wider than its column ends in an ellipsis instead of running under its neighbours.
    EXPECT_EQ(caption.GetInteger("TextTrimming"), markup::TextTrimming_CharacterEllipsis);
    EXPECT_EQ(BrushText(caption, "Foreground"), "#FFFF0000");
    EXPECT_EQ(caption.GetThickness("Margin"), (Thickness{0, 5, 0, 0}));
    EXPECT_EQ(caption.GetText("FontFamily"), "Trebuchet MS");
    // The font size is in points and the markup's in units of 1/96 inch: 8 points are 10.67 units,
    // not exact in binary, hence the tolerant comparison.
    EXPECT_DOUBLE_EQ(caption.GetNumber("FontSize"), 8 * 96.0 / 72);
    EXPECT_EQ(caption.GetInteger("FontStyle"), markup::FontStyle_Italic);
}

TEST(BarMarkup, BarsThatLeftTheChartDoNotShow) {
    const auto chart = CChartSingleBar::Create();
    const auto kept = chart->BarAxis()->Bars()->Add();
    chart->BarAxis()->Bars()->Add();
    // Remove counts from 1, unlike Item on the markup's children, so this takes out the bar held
    // in kept and leaves the one without a caption.
    chart->BarAxis()->Bars()->Remove(1);
    kept->Caption("gone");
    BarTree after_remove(chart->Xaml()->ChartMarkup());
    ASSERT_EQ(after_remove.captions->Children().Count(), 1);
    EXPECT_EQ(after_remove.captions->Children().Item(0)->GetText("Text"), "");

    chart->BarAxis()->Bars()->Clear();
    kept->Value(50);
    BarTree after_clear(chart->Xaml()->ChartMarkup());
    EXPECT_EQ(after_clear.bars->Children().Count(), 0);
    EXPECT_EQ(after_clear.captions->Children().Count(), 0);
    // A bar taken out of the chart lives on through the caller's pointer and keeps what was set on
    // it.
    EXPECT_EQ(kept->Caption(), "gone");
}

TEST(BarMarkup, ScalingErrorsComeBeforeAnyCaptionEvent) {
    struct Case {
        double min, max;
        int32_t steps;
        double value;
        int32_t border;
        int32_t error;
    };
    // A nonzero value over no steps is a division by zero, but 0 / 0 is reported as an overflow.
    // In the last two rows the height itself fits: 100 + INT32_MAX passes the 32-bit range, and
    // INT32_MIN has no positive counterpart for the margin.
    const Case cases[] = {
        {0, 100, 0, 5, 2, RuntimeError::DivisionByZero},  // no steps
        {0, 100, -1, 5, 2, RuntimeError::DivisionByZero},
        {7, 7, 10, 8, 2, RuntimeError::DivisionByZero},        // an empty range
        {0, 100, 0, 0, 2, RuntimeError::Overflow},             // 0 / 0
        {0, 100, 10, 1e12, 2, RuntimeError::Overflow},         // a height beyond 32 bits
        {0, 100, 10, 100, INT32_MAX, RuntimeError::Overflow},  // height plus outline
        {0, 100, 10, 0, INT32_MIN, RuntimeError::Overflow},    // the outline's negated margin
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.steps << " " << c.value << " " << c.border);
        const auto chart = ChartOfOneBar(c.min, c.max, c.steps, c.value, c.border);
        int raised = 0;
        const auto subscription =
            chart->BeforeAxisStepCaption().Subscribe([&](me_Axis, int32_t, std::string&) { ++raised; });
        EXPECT_EQ(ErrorNumber([&] { chart->Xaml()->ChartMarkup(); }), c.error);
        // The bars have to be scaled before the axis captions are raised, or a handler would run
        // for a chart that then fails.
        EXPECT_EQ(raised, 0);
        // The failed call leaves the chart's bar list as it was.
        EXPECT_EQ(chart->BarAxis()->Bars()->Count(), 1);
    }
}

}  // namespace
}  // namespace plotwick
