#pragma once

#include <plotwick/export.hpp>

// Marks fit's public API for export from a shared library built with hidden visibility. Fit is a
// library of its own: a platform whose exports differ per library can give it its own definition.
#define PLOTWICK_FIT_API PLOTWICK_API
