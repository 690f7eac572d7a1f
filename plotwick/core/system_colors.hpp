#pragma once

#include <cstdint>

namespace plotwick {

// The current colour of a system colour index (red in the low byte); 0 for an index the table
// does not define. The table starts with the classic default colours.
int32_t GetSysColor(int32_t index);

// Changes one system colour for the calling program, as a user's colour scheme would.
void SetSysColor(int32_t index, int32_t color);

// Restores the classic default colours.
void ResetSysColors();

}  // namespace plotwick
