#pragma once

#include <optional>
#include <string_view>

namespace plotwick::document::details {

// An ISO 8601 calendar date, with an optional time of day ("2024-01-31", "2024-01-31T12:00",
// "2024-01-31 12:00:30.5", a trailing "Z" allowed), as an OLE Automation date: days since
// 1899-12-30 with the time as the fraction, so 2024-01-01 is 45292. Years 100 to 9999, as OLE
// dates have them. nullopt when the text is not such a date.
std::optional<double> ParseOleDate(std::string_view text);

}  // namespace plotwick::document::details
