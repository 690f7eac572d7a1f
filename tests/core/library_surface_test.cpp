#include <cstdint>
#include <type_traits>

#include <plotwick/plotwick.hpp>

// What a host sees of the library surface: the enumerations with their 32-bit values, and classes
// that only their owners create (CShared included, though nothing creates it).
namespace plotwick {
namespace {

template <class Enum>
constexpr bool kThirtyTwoBits = std::is_same_v<std::underlying_type_t<Enum>, int32_t>;

static_assert(kThirtyTwoBits<me_Axis> && kThirtyTwoBits<me_BorderSide> && kThirtyTwoBits<ArcUnits> &&
              kThirtyTwoBits<ChartError>);
static_assert(axis_X == 0 && axis_Y == 1);
static_assert(border_Top == 0 && border_Right == 1 && border_Bottom == 2 && border_Left == 3);
static_assert(arcunits_Degrees == 0 && arcunits_Radians == 1 && arcunits_Percent == 2);
static_assert(error_TooManyDegrees == 1);

static_assert(!std::is_default_constructible_v<CShared>);
static_assert(!std::is_default_constructible_v<CTransparentColor> && !std::is_default_constructible_v<CPage> &&
              !std::is_default_constructible_v<CTitle> && !std::is_default_constructible_v<CLegend> &&
              !std::is_default_constructible_v<CDataBorders> && !std::is_default_constructible_v<CDataBorder> &&
              !std::is_default_constructible_v<CAxis>);

}  // namespace
}  // namespace plotwick
