#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace plotwick::document::details {

// Edit distance between two names, ignoring ASCII case.
std::size_t NameDistance(std::string_view a, std::string_view b);

// The closest of the names when it is close enough to be a likely typo of `name`, or empty.
// Names longer than kMaxSuggestedName are never compared: they are not typos of a member or
// a column, and comparing them would cost their length squared.
std::string_view Suggest(std::string_view name, std::span<const std::string_view> names);
inline constexpr std::size_t kMaxSuggestedName = 64;

// " (did you mean "X"?)" for the suggestion, or empty: the tail of an error about an unknown name.
std::string DidYouMean(std::string_view name, std::span<const std::string_view> names);

}  // namespace plotwick::document::details
