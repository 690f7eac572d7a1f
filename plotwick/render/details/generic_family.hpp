#pragma once

#include <string_view>

namespace plotwick::render::details {

// The CSS generic family ("serif", "monospace", "sans-serif") nearest to a family name.
std::string_view GenericFamily(std::string_view family);

}  // namespace plotwick::render::details
