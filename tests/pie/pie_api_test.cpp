// The pie chart's classes as a host program sees them through the public header: names, value
// types, enumeration values and which classes a host can create.

#include <plotwick/plotwick.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include <gtest/gtest.h>

namespace plotwick {
namespace {

// Strips the reference and const from a return type, so a check through Plain holds whether the
// accessor returns by value or by const reference. Checks without Plain pin the exact return type.
template <class T>
using Plain = std::remove_cvref_t<T>;
// Has no definition, so a use outside decltype would fail at link time. Returning T& lets a check
// name an object of a class that cannot be default constructed. With a const T only const members
// can be called, so each getter checked through Ref<const ...> must also be const.
template <class T>
T& Ref();  // unevaluated operands only

// An unscoped enumeration without a fixed underlying type leaves its size to the compiler. Fixing
// int32_t and the three numbers keeps values that a host stores or passes as plain integers valid,
// so a reordered enumerator stops the build.
static_assert(std::is_same_v<std::underlying_type_t<ArcUnits>, int32_t>);
static_assert(arcunits_Degrees == 0 && arcunits_Radians == 1 && arcunits_Percent == 2);
static_assert(std::is_same_v<std::underlying_type_t<ChartError>, int32_t> && error_TooManyDegrees == 1);
// Taking the address without a cast compiles only while ConvertArc has a single overload. The two
// unit parameters have the same type, so swapping their order would pass this check unnoticed.
static_assert(std::is_same_v<decltype(&ConvertArc), float (*)(float, ArcUnits, ArcUnits)>);

// CSlice
static_assert(std::is_same_v<decltype(Ref<const CSlice>().AddedID()), int32_t>);
// The argument only selects the one-argument overload and is never evaluated. A void result means
// that setters do not chain.
static_assert(std::is_void_v<decltype(Ref<CSlice>().AddedID(int32_t{}))>);
static_assert(std::is_same_v<Plain<decltype(Ref<const CSlice>().Caption())>, std::string>);
static_assert(std::is_void_v<decltype(Ref<CSlice>().Caption(std::string{}))>);
static_assert(std::is_same_v<Plain<decltype(Ref<const CSlice>().FillColor())>, std::shared_ptr<CTransparentColor>>);
static_assert(std::is_same_v<decltype(Ref<const CSlice>().Degrees()), float>);
static_assert(std::is_same_v<decltype(Ref<const CSlice>().Radians()), float>);
static_assert(std::is_same_v<decltype(Ref<const CSlice>().Percent()), float>);
static_assert(std::is_void_v<decltype(Ref<CSlice>().Degrees(float{}))>);
static_assert(std::is_void_v<decltype(Ref<CSlice>().Radians(float{}))>);
static_assert(std::is_void_v<decltype(Ref<CSlice>().Percent(float{}))>);

// CSliceBorders
static_assert(std::is_same_v<Plain<decltype(Ref<const CSliceBorders>().Color())>, std::shared_ptr<CTransparentColor>>);
static_assert(std::is_same_v<decltype(Ref<const CSliceBorders>().WidthPx()), int32_t>);
static_assert(std::is_void_v<decltype(Ref<CSliceBorders>().WidthPx(int32_t{}))>);

// CSlices
static_assert(std::is_same_v<Plain<decltype(Ref<const CSlices>().Borders())>, std::shared_ptr<CSliceBorders>>);
// Slice, OtherSlice and Add are looked up on a non-const list, so these checks hold whether or not
// the members are const.
static_assert(std::is_same_v<Plain<decltype(Ref<CSlices>().Slice(int32_t{}))>, std::shared_ptr<CSlice>>);
static_assert(std::is_same_v<Plain<decltype(Ref<CSlices>().OtherSlice())>, std::shared_ptr<CSliceOther>>);
static_assert(std::is_same_v<Plain<decltype(Ref<CSlices>().Add())>, std::shared_ptr<CSlice>>);
static_assert(std::is_void_v<decltype(Ref<CSlices>().Remove(int32_t{}))>);
static_assert(std::is_void_v<decltype(Ref<CSlices>().Clear())>);
static_assert(std::is_same_v<decltype(Ref<const CSlices>().Count()), int32_t>);
static_assert(std::is_same_v<decltype(Ref<const CSlices>().TotalDegrees()), float>);

// CSliceOther
static_assert(std::is_same_v<decltype(Ref<const CSliceOther>().MinimumNonCombinedSlices()), int32_t>);
static_assert(std::is_void_v<decltype(Ref<CSliceOther>().MinimumNonCombinedSlices(int32_t{}))>);
static_assert(std::is_same_v<decltype(Ref<const CSliceOther>().Enabled()), bool>);
static_assert(std::is_void_v<decltype(Ref<CSliceOther>().Enabled(bool{}))>);
// Value and unit go in through one call, while Threshold and ThresholdUnits read them back
// separately.
static_assert(std::is_void_v<decltype(Ref<CSliceOther>().SetThreshold(float{}, arcunits_Percent))>);
static_assert(std::is_same_v<decltype(Ref<const CSliceOther>().Threshold()), float>);
static_assert(std::is_same_v<decltype(Ref<const CSliceOther>().ThresholdUnits()), ArcUnits>);
static_assert(
    std::is_same_v<Plain<decltype(Ref<const CSliceOther>().FillColor())>, std::shared_ptr<CTransparentColor>>);
static_assert(std::is_same_v<Plain<decltype(Ref<const CSliceOther>().Caption())>, std::string>);
static_assert(std::is_void_v<decltype(Ref<CSliceOther>().Caption(std::string{}))>);

// CChartPie and its generator
static_assert(std::is_same_v<decltype(CChartPie::Create()), std::shared_ptr<CChartPie>>);
static_assert(std::is_same_v<decltype(Ref<const CChartPie>().DiameterPx()), int32_t>);
static_assert(std::is_void_v<decltype(Ref<CChartPie>().DiameterPx(int32_t{}))>);
static_assert(std::is_same_v<decltype(Ref<const CChartPie>().Doughnut()), bool>);
static_assert(std::is_void_v<decltype(Ref<CChartPie>().Doughnut(bool{}))>);
static_assert(std::is_same_v<Plain<decltype(Ref<const CChartPie>().Xaml())>, std::shared_ptr<CChartPieXaml>>);
static_assert(std::is_same_v<Plain<decltype(Ref<const CChartPie>().Slices())>, std::shared_ptr<CSlices>>);
static_assert(std::is_same_v<Plain<decltype(Ref<const CChartPie>().Page())>, std::shared_ptr<CPage>>);
static_assert(std::is_same_v<Plain<decltype(Ref<const CChartPie>().Title())>, std::shared_ptr<CTitle>>);
static_assert(std::is_same_v<Plain<decltype(Ref<const CChartPie>().Legend())>, std::shared_ptr<CLegend>>);
static_assert(std::is_void_v<decltype(Ref<CChartPie>().Reset())>);
// Without Plain, the element pointer must come back by value. Returning a reference would fail
// here.
static_assert(std::is_same_v<decltype(Ref<CChartPieXaml>().ChartMarkup()), markup::ElementPtr>);
// Ref yields modifiable lvalues, so the handlers may take their arguments by value, by const
// reference or by non-const reference.
static_assert(std::is_void_v<decltype(Ref<CChartPieXaml>().SliceOver(Ref<markup::ElementPtr>(),
                                                                     Ref<markup::RoutedEventArgs>()))>);
static_assert(
    std::is_void_v<decltype(Ref<CChartPieXaml>().SliceOut(Ref<markup::ElementPtr>(), Ref<markup::RoutedEventArgs>()))>);

// Only the chart is created by the host, and only through Create.
static_assert(!std::is_default_constructible_v<CChartPie>);
// The trait is false for an inaccessible constructor and also for one that needs arguments, so
// these checks do not tell the two apart.
static_assert(!std::is_default_constructible_v<CChartPieXaml>);
static_assert(!std::is_default_constructible_v<CSlices>);
static_assert(!std::is_default_constructible_v<CSlice>);
static_assert(!std::is_default_constructible_v<CSliceBorders>);
static_assert(!std::is_default_constructible_v<CSliceOther>);

// Comparing two shared_ptr values compares addresses, so a getter that built a new object on each
// call would fail even if the contents were equal.
TEST(PieApi, ObjectPropertiesReturnTheLiveObjects) {
    const auto pie = CChartPie::Create();
    // The reference owns nothing. The list stays alive because pie holds it until the end of the
    // test.
    CSlices& slices = *pie->Slices();
    EXPECT_EQ(slices.Borders(), slices.Borders());
    EXPECT_EQ(slices.Borders()->Color(), slices.Borders()->Color());
    EXPECT_EQ(slices.OtherSlice(), slices.OtherSlice());
    EXPECT_EQ(slices.OtherSlice()->FillColor(), slices.OtherSlice()->FillColor());
    EXPECT_EQ(pie->Page(), pie->Page());
    EXPECT_EQ(pie->Title(), pie->Title());
    EXPECT_EQ(pie->Legend(), pie->Legend());

    // What the host changes through the returned objects is what the chart has.
    const auto slice = slices.Add();
    slice->Degrees(90);
    slices.Borders()->WidthPx(4);
    slices.OtherSlice()->Caption("Rest");
    // Reads start again from pie instead of using the local reference, so a chart that handed out
    // copies would still show the old values here.
    EXPECT_EQ(pie->Slices()->Slice(1)->Degrees(), 90);
    EXPECT_EQ(pie->Slices()->Borders()->WidthPx(), 4);
    EXPECT_EQ(pie->Slices()->OtherSlice()->Caption(), "Rest");
}

}  // namespace
}  // namespace plotwick
