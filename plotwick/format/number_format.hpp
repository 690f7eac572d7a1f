#pragma once

// The Format function of the classic object model: numbers, named formats, dates and times, and the
// general text of single- and double-precision values.

#include <array>
#include <string>
#include <string_view>

#include <plotwick/export.hpp>

namespace plotwick {

// Decimal, grouping and date symbols of the format function; the classic US defaults.
struct PLOTWICK_API FormatSymbols {
    std::string DecimalSeparator = ".";
    std::string ThousandsSeparator = ",";
    std::string DateSeparator = "/";
    std::string TimeSeparator = ":";
    std::string CurrencySymbol = "$";
    std::string AmDesignator = "AM";
    std::string PmDesignator = "PM";
    std::array<std::string, 12> MonthNames = {"January", "February", "March",     "April",   "May",      "June",
                                              "July",    "August",   "September", "October", "November", "December"};
    std::array<std::string, 12> AbbreviatedMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Sunday first.
    std::array<std::string, 7> DayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                           "Thursday", "Friday", "Saturday"};
    std::array<std::string, 7> AbbreviatedDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    // Patterns of the named formats and of the c, ddddd, dddddd and ttttt tokens.
    std::string ShortDatePattern = "m/d/yyyy";
    std::string LongDatePattern = "dddd, mmmm d, yyyy";
    std::string MediumDatePattern = "dd-mmm-yy";
    std::string LongTimePattern = "h:mm:ss AM/PM";
    std::string MediumTimePattern = "hh:mm AM/PM";
    std::string ShortTimePattern = "hh:mm";
};

// The symbols in use: one setting for the whole program, the classic defaults until set. Not
// synchronised: set it before formatting from several threads.
PLOTWICK_API const FormatSymbols& CurrentFormatSymbols() noexcept;

// Replaces the symbols in use; for hosts and tests.
PLOTWICK_API void SetFormatSymbols(FormatSymbols symbols);

// Formats a value with a pattern of the classic Format/VarFormat language (numbers, named formats,
// dates); error 5 for a pattern it cannot apply. An empty pattern gives DoubleToText.
PLOTWICK_API std::string FormatNumber(double value, std::string_view pattern);

// Whether a pattern shows values as dates or times: its first section is a date section, or it
// is a named date or time format.
PLOTWICK_API bool IsDateFormat(std::string_view pattern);

// General text of a single-precision value: up to 7 significant digits, halves away from zero, no
// trailing zeros, "." as the decimal point; exponent form ("1.234568E+07", "1E-05") when the decimal
// exponent is 7 or more or below -4.
PLOTWICK_API std::string SingleToText(float value);

// General text of a double: up to 15 significant digits (what an empty pattern gives), exponent form
// when the decimal exponent is 15 or more or below -4 ("1E+20", "1.5E-07").
PLOTWICK_API std::string DoubleToText(double value);

}  // namespace plotwick
