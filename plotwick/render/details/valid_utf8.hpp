#pragma once

#include <string>
#include <string_view>

namespace plotwick::render::details {

// Text as pango and cairo take it: each maximal ill-formed subpart and each NUL becomes U+FFFD.
std::string ValidUtf8(std::string_view text);

}  // namespace plotwick::render::details
