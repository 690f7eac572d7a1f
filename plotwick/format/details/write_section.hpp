#pragma once

// Writing values through compiled sections, and the settings they read.

#include <string>

#include <plotwick/format/details/pattern.hpp>
#include <plotwick/format/number_format.hpp>

namespace plotwick::details {

// The symbols with their date and time patterns compiled, replaced together.
struct FormatSettings {
    FormatSymbols symbols;
    Section short_date;
    Section long_date;
    Section medium_date;
    Section long_time;
    Section medium_time;
    Section short_time;
};

const FormatSettings& CurrentFormatSettings() noexcept;

// Appends a finite magnitude through a number section; `negative` asks for the automatic minus
// sign, which shows only when a shown digit is not zero.
void AppendNumber(const Section& section, double magnitude, bool negative, const FormatSymbols& symbols,
                  std::string& out);

// Appends a finite OLE Automation date through a date section; error 5 outside the years 100 to
// 9999.
void AppendDate(const Section& section, double value, const FormatSettings& settings, std::string& out);

}  // namespace plotwick::details
