#pragma once

#include <cstdint>

namespace plotwick {

enum me_Axis : int32_t { axis_X = 0, axis_Y = 1 };

enum me_BorderSide : int32_t { border_Top = 0, border_Right = 1, border_Bottom = 2, border_Left = 3 };

enum ArcUnits : int32_t { arcunits_Degrees = 0, arcunits_Radians = 1, arcunits_Percent = 2 };

// Declared for hosts; the library never raises it.
enum ChartError : int32_t { error_TooManyDegrees = 1 };

}  // namespace plotwick
