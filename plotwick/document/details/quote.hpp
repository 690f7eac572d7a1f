#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plotwick::document::details {

// Text from a document or a data file as a message shows it: in double quotes, with quotes,
// backslashes, control characters, invisible direction marks and bytes that are not UTF-8
// escaped (\", \\, \n, \u001B, \xFF), so that nothing it holds acts on a terminal; longer than
// max_bytes, it is cut at a character and ends in "...".
std::string Quote(std::string_view text, std::size_t max_bytes = 64);
// The same without the quotes: how a JSON pointer segment shows in a message.
std::string Escape(std::string_view text, std::size_t max_bytes = 64);

}  // namespace plotwick::document::details
