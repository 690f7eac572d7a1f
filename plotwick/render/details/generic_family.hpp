#pragma once

#include <string>
#include <string_view>

namespace plotwick::render::details {

// The CSS generic family ("serif", "monospace", "sans-serif") nearest to a family name.
std::string_view GenericFamily(std::string_view family);

// The family list as fontconfig is asked for it, with the fallback every picture is drawn with.
std::string FamiliesToAsk(const std::string& asked);

}  // namespace plotwick::render::details
