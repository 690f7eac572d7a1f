/*
 * Checks the settings that the object model stores: the defaults of a new page, title, legend, set
 * of data borders and axis, and what their setters change. Each test makes its own objects with
 * details::Make, so no setting passes from one test to the next. Margins and Paddings gather four
 * getters into one Sides value, so that a single comparison covers a whole box. The group setters
 * are called one after another on the same object, where a later call overwrites the sides it
 * covers and leaves the rest, so the order of the calls is part of what is checked.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include <plotwick/core/axis.hpp>
#include <plotwick/core/data_borders.hpp>
#include <plotwick/core/details/construct.hpp>
#include <plotwick/core/legend.hpp>
#include <plotwick/core/page.hpp>
#include <plotwick/core/runtime_error.hpp>
#include <plotwick/core/title.hpp>
#include <plotwick/markup/xaml_writer.hpp>

namespace plotwick {
namespace {

// The four sides in pixels, in the order left, top, right, bottom. Sides{0, 5, 5, 5} therefore
// differs from an even box in its left side alone. The defaulted comparison needs all four to be
// equal.
struct Sides {
    int32_t left, top, right, bottom;
    friend bool operator==(const Sides&, const Sides&) = default;
};

// For the title and the legend, whose getters share these names.
template <class Box>
Sides Margins(const Box& box) {
    return {box.MarginLeftPx(), box.MarginTopPx(), box.MarginRightPx(), box.MarginBottomPx()};
}
template <class Box>
Sides Paddings(const Box& box) {
    return {box.PaddingLeftPx(), box.PaddingTopPx(), box.PaddingRightPx(), box.PaddingBottomPx()};
}
// The page's getters carry a Chart prefix, so the template above would not compile for it. Given a
// CPage, overload resolution prefers this plain function to the template.
Sides Margins(const CPage& page) {
    return {page.ChartMarginLeftPx(), page.ChartMarginTopPx(), page.ChartMarginRightPx(), page.ChartMarginBottomPx()};
}
Sides Paddings(const CPage& page) {
    return {page.ChartPaddingLeftPx(), page.ChartPaddingTopPx(), page.ChartPaddingRightPx(),
            page.ChartPaddingBottomPx()};
}

TEST(Page, Defaults) {
    const auto page = details::Make<CPage>();
    EXPECT_EQ(Margins(*page), (Sides{10, 10, 10, 10}));
    EXPECT_EQ(Paddings(*page), (Sides{10, 10, 10, 10}));
    EXPECT_EQ(page->PageBackcolor()->MarkupColorString(), "#FFFFFFFF");
    EXPECT_EQ(page->ChartBorderColor()->MarkupColorString(), "#FF000000");
    EXPECT_EQ(page->ChartBackcolor()->MarkupColorString(), "#FFFFFFFF");
    // Compares the two pointers, not the colours, which are both white. If they were one object, a
    // host that recoloured the page would recolour the chart area too.
    EXPECT_NE(page->PageBackcolor(), page->ChartBackcolor());
    EXPECT_EQ(page->ChartBorderPx(), 1);
    EXPECT_EQ(page->ChartBorderRoundnessPx(), 0);
}

TEST(Page, GroupSettersSetTheirSides) {
    const auto page = details::Make<CPage>();
    // The group setter comes first and the single side second: 5 goes to all four, then only the
    // left becomes 0. In the other order the 0 would be lost.
    page->ChartMarginPx(5);
    page->ChartMarginLeftPx(0);
    EXPECT_EQ(Margins(*page), (Sides{0, 5, 5, 5}));
    // Overwrites the 0 on the left and the 5 on the right, and leaves top and bottom at 5. A
    // negative margin is stored as given.
    page->ChartMarginLeftRightPx(-3);
    EXPECT_EQ(Margins(*page), (Sides{-3, 5, -3, 5}));
    page->ChartMarginTopBottomPx(7);
    EXPECT_EQ(Margins(*page), (Sides{-3, 7, -3, 7}));
    page->ChartPaddingPx(1);
    page->ChartPaddingLeftRightPx(2);
    page->ChartPaddingTopBottomPx(3);
    EXPECT_EQ(Paddings(*page), (Sides{2, 3, 2, 3}));
    // The padding setters above must not have touched the margins, which still hold their last
    // values.
    EXPECT_EQ(Margins(*page), (Sides{-3, 7, -3, 7}));
}

TEST(Title, Defaults) {
    const auto title = details::Make<CTitle>();
    EXPECT_EQ(title->BorderPx(), 0);
    EXPECT_EQ(title->BorderColor()->MarkupColorString(), "#FF000000");
    EXPECT_EQ(title->BorderRoundnessPx(), 0);
    EXPECT_EQ(title->Backcolor()->BaseColor(), 0);
    // Black at 100 percent transparency is how a title without a background is stored; its brush
    // is then null instead of a colour string.
    EXPECT_EQ(title->Backcolor()->TransparencyPercent(), 100);
    EXPECT_EQ(title->Backcolor()->MarkupColorBrush(), nullptr);  // no background
    EXPECT_EQ(title->Caption(), "New Chart");
    EXPECT_EQ(title->FontColor(), 0);
    EXPECT_EQ(title->Font()->Name(), "Trebuchet MS");
    EXPECT_EQ(title->Font()->Size(), 14);
    EXPECT_TRUE(title->Font()->Bold());
    EXPECT_FALSE(title->Font()->Italic() || title->Font()->Underline() || title->Font()->Strikethrough());
    EXPECT_EQ(Margins(*title), (Sides{10, 10, 10, 10}));
    EXPECT_EQ(Paddings(*title), (Sides{10, 10, 10, 10}));
}

TEST(Legend, Defaults) {
    const auto legend = details::Make<CLegend>();
    EXPECT_EQ(legend->Font()->Name(), "Trebuchet MS");
    EXPECT_EQ(legend->Font()->Size(), 8);
    EXPECT_FALSE(legend->Font()->Bold());
    EXPECT_EQ(legend->BorderPx(), 0);
    EXPECT_EQ(legend->BorderColor()->MarkupColorString(), "#FF000000");
    EXPECT_EQ(legend->BorderRoundnessPx(), 0);
    EXPECT_EQ(legend->Backcolor()->MarkupColorString(), "#FFFFFFFF");  // opaque white
    EXPECT_TRUE(legend->Visible());
    EXPECT_EQ(Margins(*legend), (Sides{10, 10, 10, 10}));
    EXPECT_EQ(Paddings(*legend), (Sides{10, 10, 10, 10}));
}

TEST(BoxSpacing, GroupSettersOfTitleAndLegend) {
    const auto title = details::Make<CTitle>();
    title->MarginPx(5);
    title->MarginLeftPx(0);
    EXPECT_EQ(Margins(*title), (Sides{0, 5, 5, 5}));
    const auto legend = details::Make<CLegend>();
    legend->PaddingLeftRightPx(-1);
    legend->PaddingTopBottomPx(2);
    EXPECT_EQ(Paddings(*legend), (Sides{-1, 2, -1, 2}));
    legend->MarginLeftRightPx(4);
    legend->MarginTopBottomPx(6);
    EXPECT_EQ(Margins(*legend), (Sides{4, 6, 4, 6}));
    // Replaces all four sides, the -1 on the left and right included.
    legend->PaddingPx(0);
    EXPECT_EQ(Paddings(*legend), (Sides{0, 0, 0, 0}));
}

TEST(Settings, FontsAreSharedWithTheHost) {
    const auto title = details::Make<CTitle>();
    const auto font = StdFont::Create();
    EXPECT_EQ(font->Name(), "Arial");
    EXPECT_FALSE(font->Bold() || font->Italic() || font->Underline() || font->Strikethrough());
    // The title keeps this very font object, not a copy, so the size set on the next line through
    // the host's pointer is seen through the title.
    title->Font(font);
    font->Size(20);
    EXPECT_EQ(title->Font(), font);
    EXPECT_EQ(title->Font()->Size(), 20);

    // A font bound by reference stays that font when the property is set again.
    const auto& held = title->Font();
    title->Font(StdFont::Create());
    // Would fail if the getter handed out a reference to the title's own pointer, because held
    // would then follow the set above to the new font.
    EXPECT_EQ(held, font);
    EXPECT_NE(title->Font(), font);
}

TEST(DataBorders, DefaultsShowBottomAndLeft) {
    const auto borders = details::Make<CDataBorders>();
    struct Case {
        me_BorderSide side;
        bool visible;
    };
    const Case cases[] = {{border_Top, false}, {border_Right, false}, {border_Bottom, true}, {border_Left, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        const auto& border = borders->DataBorder(c.side);
        EXPECT_EQ(border->Visible(), c.visible);
        EXPECT_EQ(border->WidthPx(), 1);
        EXPECT_EQ(border->Color()->BaseColor(), 0);
        EXPECT_EQ(border->Color()->TransparencyPercent(), 0);
    }
    // The sides start with equal colours but separate colour objects, so that colouring one side
    // leaves the others alone.
    EXPECT_NE(borders->DataBorder(border_Top)->Color(), borders->DataBorder(border_Left)->Color());
}

TEST(DataBorders, GroupSettersApplyToAllAndRememberNothing) {
    const auto borders = details::Make<CDataBorders>();
    // Turns on top and right, which start hidden. The next call then hides top alone, and the
    // group value set here does not bring it back.
    borders->Visible(true);
    borders->DataBorder(border_Top)->Visible(false);
    EXPECT_FALSE(borders->DataBorder(border_Top)->Visible());
    EXPECT_TRUE(borders->DataBorder(border_Right)->Visible());
    EXPECT_TRUE(borders->DataBorder(border_Bottom)->Visible());
    EXPECT_TRUE(borders->DataBorder(border_Left)->Visible());

    borders->WidthPx(3);
    borders->Color(0x00FF00);
    borders->TransparencyPercent(150);  // stored; only a brush made of it fails
    // 0 to 3 are the numbers DataBorder takes, so this loop reaches every side; the next test
    // shows that -1 and 4 are refused.
    for (int32_t side = 0; side < 4; ++side) {
        const auto& border = borders->DataBorder(side);
        EXPECT_EQ(border->WidthPx(), 3);
        EXPECT_EQ(border->Color()->BaseColor(), 0x00FF00);
        EXPECT_EQ(border->Color()->TransparencyPercent(), 150);
    }
}

TEST(DataBorders, SideOutsideTheFourIsError5) {
    const auto borders = details::Make<CDataBorders>();
    // One step past each end of the range 0 to 3, and the smallest integer.
    for (const int32_t side : {-1, 4, INT32_MIN}) {
        try {
            borders->DataBorder(side);
            // Reached only when the call returns without throwing, which would otherwise pass
            // unnoticed.
            ADD_FAILURE() << side;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.Number(), 5);
        }
    }
}

TEST(Axis, DefaultsAndDistinctColours) {
    const auto axis = details::Make<CAxis>();
    EXPECT_EQ(axis->MinValue(), 0);
    EXPECT_EQ(axis->MaxValue(), 100);
    EXPECT_EQ(axis->Steps(), 10);
    EXPECT_EQ(axis->MagnitudePx(), 100);
    EXPECT_EQ(axis->TickMagnitudePx(), 2);
    EXPECT_EQ(axis->TickPenPx(), 1);
    EXPECT_EQ(axis->TickColor()->MarkupColorString(), "#FF000000");
    EXPECT_EQ(axis->GridLinePx(), 0);
    EXPECT_EQ(axis->GridLineColor()->MarkupColorString(), "#FF000000");
    EXPECT_EQ(axis->DisplayFormat(), "0");
    EXPECT_EQ(axis->CaptionFont()->Name(), "Trebuchet MS");
    EXPECT_EQ(axis->CaptionFont()->Size(), 8);
    EXPECT_EQ(axis->CaptionColor(), 0);

    // Changes one colour object in place. The grid lines of the same axis and the ticks of a
    // second axis must stay black, so default colours are shared neither within an axis nor
    // between axes.
    axis->TickColor()->BaseColor(0xFF);
    EXPECT_EQ(axis->GridLineColor()->BaseColor(), 0);
    const auto other = details::Make<CAxis>();
    EXPECT_EQ(other->TickColor()->BaseColor(), 0);
}

TEST(Axis, StoresOddValuesUnchanged) {
    const auto axis = details::Make<CAxis>();
    // A minimum above the maximum, no steps and a negative length: the setters neither check, swap
    // nor clamp. Steps of 0 become an error only when a chart that places values on the axis is
    // built.
    axis->MinValue(50);
    axis->MaxValue(10);
    axis->Steps(0);
    axis->MagnitudePx(-5);
    EXPECT_EQ(axis->MinValue(), 50);
    EXPECT_EQ(axis->MaxValue(), 10);
    EXPECT_EQ(axis->Steps(), 0);
    EXPECT_EQ(axis->MagnitudePx(), -5);
}

}  // namespace
}  // namespace plotwick
