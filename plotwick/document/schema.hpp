#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include <plotwick/document/loader.hpp>

namespace plotwick::document {

// The JSON Schema (draft 2020-12) of chart documents, from the member tables: unknown members
// are not allowed, as the loader does not allow them.
nlohmann::ordered_json DocumentSchema();

// The reference of the document format in Markdown, from the same tables.
std::string DocumentReference(const Limits& limits = {});

}  // namespace plotwick::document
