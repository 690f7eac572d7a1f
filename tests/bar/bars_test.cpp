/*
 * Pins the public types and the behaviour of the bar list, its bars and the bar axis. The static
 * assertions fix the types at compile time. The tests below them build real objects through
 * CBars::Create, Add and details::Make, change them through setters and read them back. Positions
 * run from 1 to Count. Bars, colours, fonts and lists are handed out as shared pointers, so an
 * equality check between two of them asks for the same object, not for equal contents.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include <plotwick/bar/bar_axis.hpp>
#include <plotwick/bar/bars.hpp>
#include <plotwick/core/color.hpp>
#include <plotwick/core/details/construct.hpp>
#include <plotwick/core/font.hpp>
#include <plotwick/core/runtime_error.hpp>
#include <support/error_number.hpp>

namespace plotwick {
namespace {

using testing_support::ErrorNumber;

// The return type is std::monostate rather than void, so a caller can take the result as a value.
// Changing it to void would stop this file compiling.
static_assert(std::is_same_v<decltype(std::declval<CBars&>().Remove(1)), std::monostate>);
static_assert(std::is_same_v<decltype(std::declval<CBars&>().Clear()), std::monostate>);
static_assert(!std::is_default_constructible_v<CBar>);
static_assert(!std::is_default_constructible_v<CBarAxis>);
// Bars, lists and axes have identity: hosts share them by reference, never by copy.
static_assert(!std::is_copy_constructible_v<CBar> && !std::is_copy_assignable_v<CBar>);
static_assert(!std::is_copy_constructible_v<CBars> && !std::is_copy_assignable_v<CBars>);
static_assert(!std::is_copy_constructible_v<CBarAxis> && !std::is_copy_assignable_v<CBarAxis>);

// The members with the types that hosts compile against.
static_assert(std::is_same_v<decltype(&CBars::Create), std::shared_ptr<CBars> (*)()>);
static_assert(std::is_same_v<decltype(std::declval<CBars&>().Add()), std::shared_ptr<CBar>>);
// A const list still hands out a mutable CBar: constness covers the list, not the bars in it.
static_assert(std::is_same_v<decltype(std::declval<const CBars&>().Bar(int32_t{1})), std::shared_ptr<CBar>>);
static_assert(std::is_same_v<decltype(std::declval<const CBars&>().Count()), int32_t>);
static_assert(std::is_same_v<decltype(std::declval<const CBars&>().MaxBarWidthPx()), int32_t>);
static_assert(std::is_same_v<decltype(std::declval<const CBars&>().MarginLeftRightPx()), int32_t>);
// Each typed member pointer selects the overload that takes exactly this parameter and returns
// void. A changed parameter type fails here even if ordinary calls would still compile through
// implicit conversion.
[[maybe_unused]] constexpr void (CBars::*kBorderTransparency)(float) = &CBars::BorderTransparencyPercent;
[[maybe_unused]] constexpr void (CBars::*kFillTransparency)(float) = &CBars::FillTransparencyPercent;
[[maybe_unused]] constexpr void (CBars::*kBorderColor)(OleColor) = &CBars::BorderColor;
[[maybe_unused]] constexpr void (CBars::*kFillColor)(OleColor) = &CBars::FillColor;
[[maybe_unused]] constexpr void (CBars::*kBorderWidth)(int32_t) = &CBars::BorderWidthPx;
static_assert(std::is_same_v<decltype(std::declval<const CBar&>().Value()), double>);
static_assert(std::is_same_v<decltype(std::declval<const CBar&>().BorderWidthPx()), int32_t>);
// remove_cvref_t leaves the accessor free to return a value or a const reference. Without it, as
// for Value above, the return type must match exactly.
static_assert(std::is_same_v<std::remove_cvref_t<decltype(std::declval<const CBar&>().Caption())>, std::string>);
static_assert(std::is_same_v<std::remove_cvref_t<decltype(std::declval<const CBar&>().BorderColor())>,
                             std::shared_ptr<CTransparentColor>>);
static_assert(std::is_same_v<std::remove_cvref_t<decltype(std::declval<const CBar&>().FillColor())>,
                             std::shared_ptr<CTransparentColor>>);
static_assert(std::is_same_v<decltype(std::declval<const CBarAxis&>().CaptionColor()), OleColor>);
static_assert(std::is_same_v<std::remove_cvref_t<decltype(std::declval<const CBarAxis&>().CaptionFont())>,
                             std::shared_ptr<StdFont>>);
static_assert(
    std::is_same_v<std::remove_cvref_t<decltype(std::declval<const CBarAxis&>().Bars())>, std::shared_ptr<CBars>>);

// Collects the base fill colours in list order, so one comparison checks both the colours and the
// order. The loop includes Count because positions start at 1.
std::vector<OleColor> Fills(const CBars& bars) {
    std::vector<OleColor> fills;
    for (int32_t i = 1; i <= bars.Count(); ++i) fills.push_back(bars.Bar(i)->FillColor()->BaseColor());
    return fills;
}

TEST(Bars, NewListAndNewBar) {
    const auto bars = CBars::Create();
    EXPECT_EQ(bars->Count(), 0);
    EXPECT_EQ(bars->MaxBarWidthPx(), 50);
    EXPECT_EQ(bars->MarginLeftRightPx(), 10);

    const auto bar = bars->Add();
    EXPECT_EQ(bars->Count(), 1);
    // Bar returns the very object that Add returned, so changes made through either pointer show
    // in both.
    EXPECT_EQ(bars->Bar(1), bar);
    EXPECT_EQ(bar->Value(), 0);
    EXPECT_EQ(bar->Caption(), "");
    EXPECT_EQ(bar->BorderWidthPx(), 2);
    EXPECT_EQ(bar->BorderColor()->BaseColor(), 0);
    EXPECT_EQ(bar->BorderColor()->TransparencyPercent(), 50);
    EXPECT_EQ(bar->FillColor()->BaseColor(), PaletteColor(1));
    EXPECT_EQ(bar->FillColor()->TransparencyPercent(), 0);
    // Border and fill are separate colour objects. If they were shared, their transparencies of 50
    // and 0 could not both hold.
    EXPECT_NE(bar->BorderColor(), bar->FillColor());
}

// The setters neither clamp nor reject: a width of -7 and a transparency of 150 percent read back
// unchanged.
TEST(Bars, BarsStoreAnyValueAndKeepTheirColourObjects) {
    // The list is a temporary here, and the bar goes on working through its own shared pointer.
    const auto bar = CBars::Create()->Add();
    const auto border = bar->BorderColor();
    const auto fill = bar->FillColor();
    bar->Value(-1e300);
    bar->Caption("Ünïcode & <text>");
    bar->BorderWidthPx(-7);
    bar->FillColor()->TransparencyPercent(150);
    EXPECT_EQ(bar->Value(), -1e300);
    EXPECT_EQ(bar->Caption(), "Ünïcode & <text>");
    EXPECT_EQ(bar->BorderWidthPx(), -7);
    EXPECT_EQ(bar->FillColor()->TransparencyPercent(), 150);
    // Colour changes go into the existing object, so a pointer taken before the setters ran is
    // still the bar's colour.
    EXPECT_EQ(bar->BorderColor(), border);
    EXPECT_EQ(bar->FillColor(), fill);
}

// Add picks the palette colour from the new bar's position, and later removals do not recolour the
// bars that stay.
TEST(Bars, FillComesFromThePositionAtTheMomentOfAdd) {
    const auto bars = CBars::Create();
    for (int i = 0; i < 9; ++i) bars->Add();
    // The ninth bar repeats the first one's fill, so a fill colour does not identify a bar.
    EXPECT_EQ(bars->Bar(9)->FillColor()->BaseColor(), bars->Bar(1)->FillColor()->BaseColor());

    const auto three = CBars::Create();
    for (int i = 0; i < 3; ++i) three->Add();
    three->Remove(1);
    const auto added = three->Add();
    EXPECT_EQ(three->Bar(3), added);
    // Bars 1, 2 and 3 are added and the first is removed, which leaves colours 2 and 3. The next
    // bar lands at position 3 and takes colour 3 again, hence the duplicate.
    EXPECT_EQ(Fills(*three), (std::vector<OleColor>{PaletteColor(2), PaletteColor(3), PaletteColor(3)}));
}

TEST(Bars, GroupSettersWriteIntoTheBarsPresentAndAreNotRemembered) {
    const auto bars = CBars::Create();
    // With no bars in the list these setters have nothing to write to. The bar added next still
    // has width 2 and the palette fill.
    bars->BorderWidthPx(9);
    bars->FillColor(0x123456);
    const auto first = bars->Add();
    EXPECT_EQ(first->BorderWidthPx(), 2);
    EXPECT_EQ(first->FillColor()->BaseColor(), PaletteColor(1));

    const auto second = bars->Add();
    bars->BorderWidthPx(5);
    bars->BorderColor(0x0000FF);
    bars->BorderTransparencyPercent(25);
    bars->FillColor(0x00FF00);
    bars->FillTransparencyPercent(75);
    for (const auto& bar : {first, second}) {
        EXPECT_EQ(bar->BorderWidthPx(), 5);
        EXPECT_EQ(bar->BorderColor()->BaseColor(), 0x0000FF);
        EXPECT_EQ(bar->BorderColor()->TransparencyPercent(), 25);
        EXPECT_EQ(bar->FillColor()->BaseColor(), 0x00FF00);
        EXPECT_EQ(bar->FillColor()->TransparencyPercent(), 75);
    }
    // A bar added after the group setters starts from the defaults, with the fill of position 3,
    // not with the values just given to its neighbours.
    const auto third = bars->Add();
    EXPECT_EQ(third->BorderWidthPx(), 2);
    EXPECT_EQ(third->BorderColor()->TransparencyPercent(), 50);
    EXPECT_EQ(third->FillColor()->BaseColor(), PaletteColor(3));
    EXPECT_EQ(third->FillColor()->TransparencyPercent(), 0);
}

TEST(Bars, RemoveMovesTheBarsBehindUp) {
    const auto bars = CBars::Create();
    // The declarators run from left to right, so a, b and c take positions 1, 2 and 3.
    const auto a = bars->Add(), b = bars->Add(), c = bars->Add();
    bars->Remove(2);
    EXPECT_EQ(bars->Count(), 2);
    EXPECT_EQ(bars->Bar(1), a);
    EXPECT_EQ(bars->Bar(2), c);
    // The back goes first. After Remove(1) only one bar would be left, and position 2 would be out
    // of range.
    bars->Remove(2);
    bars->Remove(1);
    EXPECT_EQ(bars->Count(), 0);
    // A removed bar stays usable by whoever holds it.
    b->Value(3);
    EXPECT_EQ(b->Value(), 3);
}

// Clear resets the width and margin settings as well as dropping the bars.
TEST(Bars, ClearRestoresTheInitialSettings) {
    const auto bars = CBars::Create();
    const auto kept = bars->Add();
    bars->Add();
    bars->MaxBarWidthPx(80);
    bars->MarginLeftRightPx(-4);
    bars->Clear();
    EXPECT_EQ(bars->Count(), 0);
    EXPECT_EQ(bars->MaxBarWidthPx(), 50);
    EXPECT_EQ(bars->MarginLeftRightPx(), 10);
    kept->Caption("still mine");
    EXPECT_EQ(kept->Caption(), "still mine");
    // Position counting starts over, so the next bar gets the first palette colour.
    EXPECT_EQ(bars->Add()->FillColor()->BaseColor(), PaletteColor(1));
}

TEST(Bars, PositionsOutsideTheListAreError9) {
    const auto bars = CBars::Create();
    for (int i = 0; i < 3; ++i) bars->Add();
    // 0 and 4 lie just outside the valid 1 to 3. INT32_MIN would overflow in a plain position - 1
    // done before the range check.
    for (const int32_t position : {0, -1, 4, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(position);
        EXPECT_EQ(ErrorNumber([&] { bars->Bar(position); }), RuntimeError::SubscriptOutOfRange);
        EXPECT_EQ(ErrorNumber([&] { bars->Remove(position); }), RuntimeError::SubscriptOutOfRange);
        // A refused Remove leaves the list as it was.
        EXPECT_EQ(bars->Count(), 3);
    }
    // ErrorNumber yields 0 when the call raises nothing, here at both ends of the valid range.
    EXPECT_EQ(ErrorNumber([&] { bars->Bar(1); }), 0);
    EXPECT_EQ(ErrorNumber([&] { bars->Bar(3); }), 0);
    EXPECT_EQ(ErrorNumber([&] { CBars::Create()->Bar(1); }), RuntimeError::SubscriptOutOfRange);
}

TEST(BarAxis, Defaults) {
    const auto axis = details::Make<CBarAxis>();
    // ASSERT ends the test on a null font before the lines below dereference it.
    ASSERT_TRUE(axis->CaptionFont());
    EXPECT_EQ(axis->CaptionFont()->Name(), "Trebuchet MS");
    EXPECT_EQ(axis->CaptionFont()->Size(), 8);
    EXPECT_FALSE(axis->CaptionFont()->Bold());
    EXPECT_FALSE(axis->CaptionFont()->Italic());
    EXPECT_FALSE(axis->CaptionFont()->Underline());
    EXPECT_FALSE(axis->CaptionFont()->Strikethrough());
    EXPECT_EQ(axis->CaptionColor(), 0);
    ASSERT_TRUE(axis->Bars());
    EXPECT_EQ(axis->Bars()->Count(), 0);
    EXPECT_EQ(axis->Bars()->MaxBarWidthPx(), 50);
    EXPECT_EQ(axis->Bars()->MarginLeftRightPx(), 10);
}

// The axis keeps the caller's font object, so the size changed from 11 to 20 after the assignment
// shows through the axis.
TEST(BarAxis, CaptionFontIsStoredByReference) {
    const auto axis = details::Make<CBarAxis>();
    const auto bars = axis->Bars();
    const auto font = StdFont::Create("Georgia", 11);
    axis->CaptionFont(font);
    font->Size(20);
    EXPECT_EQ(axis->CaptionFont(), font);
    EXPECT_EQ(axis->CaptionFont()->Size(), 20);
    // Clear empties the list in place, and the axis goes on holding the same CBars.
    axis->Bars()->Clear();
    EXPECT_EQ(axis->Bars(), bars);
}

}  // namespace
}  // namespace plotwick
