// ParseOleDate: ISO 8601 dates and date-times as OLE Automation dates.

#include <plotwick/document/details/ole_date.hpp>

#include <cmath>
#include <cstdint>

namespace plotwick::document::details {
namespace {

// Reads exactly `digits` decimal digits at text[pos].
bool Digits(std::string_view text, std::size_t pos, std::size_t digits, int& value) {
    // The length is tested before a byte is read, so a position at or past the end simply fails. A
    // failure later in the loop leaves the digits read so far in value.
    if (pos + digits > text.size()) return false;
    value = 0;
    for (std::size_t i = pos; i < pos + digits; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, since it indexes the table.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to a proleptic Gregorian date (H. Hinnant's days_from_civil).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // The year is counted from March, so January and February belong to the year before and a leap
    // day comes last.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Day of that year from 0: 1 March gives 0 and 1 January gives (153 * 10 + 2) / 5 + 1 - 1 =
    // 306.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years hold 146097 days, and 719468 moves day 0 to 1970-01-01.
    return era * 146097 + doe - 719468;
}

}  // namespace

std::optional<double> ParseOleDate(std::string_view text) {
    int year = 0, month = 0, day = 0;
    // The size test must stay ahead of text[4] and text[7], which Digits does not cover.
    if (!Digits(text, 0, 4, year) || text.size() < 10 || text[4] != '-' || !Digits(text, 5, 2, month) ||
        text[7] != '-' || !Digits(text, 8, 2, day))
        return std::nullopt;
    // The month is checked before DaysInMonth uses it.
    if (year < 100 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;

    double seconds_of_day = 0;
    std::size_t pos = 10;
    if (pos < text.size() && (text[pos] == 'T' || text[pos] == ' ')) {
        int hour = 0, minute = 0, second = 0;
        // A separator makes hour and minute mandatory; seconds stay optional.
        if (!Digits(text, pos + 1, 2, hour) || pos + 3 >= text.size() || text[pos + 3] != ':' ||
            !Digits(text, pos + 4, 2, minute))
            return std::nullopt;
        pos += 6;
        double fraction = 0;
        if (pos < text.size() && text[pos] == ':') {
            if (!Digits(text, pos + 1, 2, second)) return std::nullopt;
            pos += 3;
            if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
                double scale = 0.1;
                std::size_t digits = 0;
                for (++pos; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos, ++digits) {
                    fraction += (text[pos] - '0') * scale;
                    scale /= 10;
                }
                if (digits == 0) return std::nullopt;
            }
        }
        // 24:00 and a leap second of 60 are refused.
        if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
        seconds_of_day = hour * 3600.0 + minute * 60.0 + second + fraction;
        if (pos < text.size() && text[pos] == 'Z') ++pos;
    }
    // Whatever is left over fails the whole text, such as an offset "+01:00", or a "Z" straight
    // after the date.
    if (pos != text.size()) return std::nullopt;

    // Day 0 of OLE dates is 1899-12-30. Before it the whole days count down while the time of
    // day still counts forward: -1.25 is 1899-12-29 06:00.
    const int64_t days = DaysFromCivil(year, month, day) - DaysFromCivil(1899, 12, 30);
    // 2024-01-01T12:00 is 43200 seconds, so 45292.5.
    const double time = seconds_of_day / 86400.0;
    return days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time;
}

}  // namespace plotwick::document::details
