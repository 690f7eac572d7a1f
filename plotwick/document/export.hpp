#pragma once

#include <plotwick/export.hpp>

// Marks the document library's public API for export from a shared library built with hidden
// visibility. The document library is a library of its own: a platform whose exports differ per
// library can give it its own definition here.
#define PLOTWICK_DOCUMENT_API PLOTWICK_API
