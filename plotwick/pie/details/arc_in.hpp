#pragma once

#include <plotwick/core/enumerations.hpp>
#include <plotwick/pie/slice.hpp>

namespace plotwick::details {

// The slice's arc in any units: the stored value converted from the units it was given in, and
// unchanged for units outside the enumeration. Error 6 when the result does not fit a single.
float ArcIn(const CSlice& slice, ArcUnits p_Units);

}  // namespace plotwick::details
