#pragma once

#include <string>

#include <plotwick/document/export.hpp>
#include <plotwick/document/limits.hpp>

namespace plotwick::document {

// The JSON Schema (draft 2020-12) of chart documents, as JSON text, from the member tables:
// unknown members are not allowed, as the loader does not allow them.
PLOTWICK_DOCUMENT_API std::string DocumentSchema();

// The reference of the document format in Markdown, from the same tables.
PLOTWICK_DOCUMENT_API std::string DocumentReference(const Limits& limits = {});

}  // namespace plotwick::document
