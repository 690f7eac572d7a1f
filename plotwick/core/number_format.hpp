#pragma once

// Deprecated: the format function moved to <plotwick/format/number_format.hpp>. This header only
// includes that one, so that hosts which include the old path keep building; include the new one.

#include <plotwick/format/number_format.hpp>
