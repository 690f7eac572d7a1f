#pragma once

#include <string>
#include <string_view>

namespace plotwick::server::details {

// A strong entity tag, quoted: the SHA-256 of the parts (each length-prefixed, so that no two
// different lists of parts give the same input), in hexadecimal.
std::string EntityTag(std::initializer_list<std::string_view> parts);

// Whether an If-None-Match header names the tag ("*", or one of a comma-separated list; weak
// tags compare by their value, as the weak comparison of GET requires).
bool NoneMatchHas(std::string_view if_none_match, std::string_view tag);

}  // namespace plotwick::server::details
