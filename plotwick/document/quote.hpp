#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <plotwick/document/export.hpp>

namespace plotwick::document {

/// Text from a document, a data file or a command line as a message shows it: in double quotes,
/// with quotes, backslashes, control characters, direction marks and bytes that are not UTF-8
/// escaped, so that nothing it holds acts on a terminal; cut at a character past `max_bytes`,
/// ending in "...". The faces quote what they echo with it, as the document library does.
PLOTWICK_DOCUMENT_API std::string QuoteText(std::string_view text, std::size_t max_bytes = 64);

}  // namespace plotwick::document
