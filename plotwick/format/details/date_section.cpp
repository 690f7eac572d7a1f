/*
 * Writes an OLE Automation date as text by walking the pieces of an already parsed format section.
 * SplitDate checks the serial value, rounds its time to whole seconds and works out the calendar
 * fields once. AppendParts then turns each piece into digits, symbols or names from the settings,
 * and calls itself for pieces that stand for a whole pattern of the settings. The text is added to
 * the end of the caller's string, and no state is kept between calls.
 */
#include <plotwick/format/details/write_section.hpp>

#include <charconv>
#include <cmath>

#include <plotwick/core/runtime_error.hpp>

namespace plotwick::details {
namespace {

// OLE Automation dates the classic function accepts: 1 January 100 to 31 December 9999.
constexpr double kFirstDay = -657434.0;
constexpr double kLastDay = 2958465.0;
constexpr int64_t kSecondsPerDay = 86400;
// Days from 1 January 1970 to 30 December 1899, day zero of OLE Automation dates.
constexpr int64_t kEpochOffset = -25569;

// The civil date of a day count from 1 January 1970 in the proleptic Gregorian calendar
// (Howard Hinnant's days-to-civil algorithm).
void CivilFromDays(int64_t days, int& year, int& month, int& day) noexcept {
    // Moves day zero to 1 March of year 0. With years starting in March the leap day comes last,
    // so it never shifts the months before it.
    days += 719468;
    // Division truncates toward zero, so a negative count is lowered first to get the floor;
    // day_of_era then stays within 0 to 146096.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t day_of_era = days - era * 146097;
    // Takes out the leap days passed so far before dividing by 365, so the last day of a leap year
    // doesn't spill into the next one.
    const int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    // Five months from March on have 153 days, which gives the month without a table. Day 306
    // gives 1532 / 153 = 10, which is January.
    const int64_t shifted_month = (5 * day_of_year + 2) / 153;
    day = static_cast<int>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
    month = static_cast<int>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
    // January and February close the year that began the March before, so they belong to the next
    // civil year.
    year = static_cast<int>(year_of_era + era * 400 + (month <= 2 ? 1 : 0));
}

// Day count from 1 January 1970 of a civil date; the inverse of CivilFromDays.
int64_t DaysFromCivil(int year, int month, int day) noexcept {
    const int64_t y = year - (month <= 2 ? 1 : 0);
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t year_of_era = y - era * 400;
    // Counts from 1 March, day 0. For 1 January it is (153 * 10 + 2) / 5 = 306.
    const int64_t day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

// 0 for Sunday.
int WeekdayOf(int64_t days_since_1970) noexcept {
    const int64_t weekday = (days_since_1970 + 4) % 7;  // 1 January 1970 was a Thursday
    // The remainder takes the sign of the dividend: day -5 gives -1, which becomes 6, a Saturday.
    return static_cast<int>(weekday < 0 ? weekday + 7 : weekday);
}

struct DateParts {
    int64_t serial_day = 0;  // whole days from 30 December 1899, after rounding the time
    int64_t seconds = 0;     // of the day, rounded to the nearest second
    int year = 0;
    int month = 0;
    int day = 0;
    int weekday = 0;  // 0 for Sunday
    int day_of_year = 0;
    int week = 0;  // the week holding 1 January is week 1; weeks start on Sunday
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The order matters: the range is checked, the time is rounded and may carry into the day, and
// only then are the calendar fields derived, so they all agree with the rounded time.
DateParts SplitDate(double value) {
    // Written as a negated test so that NaN fails too. The extra day on each side lets through
    // times within the first and last day, such as -657434.75, and the bounds keep the cast to
    // int64_t defined.
    if (!(value > kFirstDay - 1.0 && value < kLastDay + 1.0)) Raise(RuntimeError::InvalidProcedureCall);
    // The integer part counts the days; the fraction's magnitude is the time of day, also for
    // negative values (-1.25 is 29 December 1899, 06:00).
    const double whole = std::trunc(value);
    DateParts parts;
    parts.serial_day = static_cast<int64_t>(whole);
    parts.seconds = static_cast<int64_t>(std::floor(std::fabs(value - whole) * kSecondsPerDay + 0.5));
    // Rounding can reach a full day: 1.999999 gives 86400 seconds, which becomes day 2 at
    // midnight. Without the carry the hour would be 24.
    if (parts.seconds >= kSecondsPerDay) {
        parts.seconds -= kSecondsPerDay;
        ++parts.serial_day;
    }
    // Checked again because the carry can pass the last day, as 2958465.999999 does.
    if (parts.serial_day < static_cast<int64_t>(kFirstDay) || parts.serial_day > static_cast<int64_t>(kLastDay)) {
        Raise(RuntimeError::InvalidProcedureCall);
    }
    const int64_t days = parts.serial_day + kEpochOffset;
    CivilFromDays(days, parts.year, parts.month, parts.day);
    parts.weekday = WeekdayOf(days);
    const int64_t new_year = DaysFromCivil(parts.year, 1, 1);
    parts.day_of_year = static_cast<int>(days - new_year + 1);
    // The weekday of 1 January counts the days missing from week 1. If it is a Saturday (6), 2
    // January gives (1 + 6) / 7 + 1 = 2.
    parts.week = (parts.day_of_year - 1 + WeekdayOf(new_year)) / 7 + 1;
    parts.hour = static_cast<int>(parts.seconds / 3600);
    parts.minute = static_cast<int>(parts.seconds / 60 % 60);
    parts.second = static_cast<int>(parts.seconds % 60);
    return parts;
}

// Pads with zeros up to min_digits but never cuts, so a longer value is written whole.
void AppendInt(std::string& out, int value, int min_digits) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    for (auto written = result.ptr - buffer; written < min_digits; ++written) out += '0';
    out.append(buffer, result.ptr);
}

// Patterns of the settings may name other patterns of the settings; one level of that is
// followed, deeper ones write nothing, so no settings can recurse without end.
constexpr int kMaxDepth = 2;

void AppendParts(const Section& section, const DateParts& parts, const FormatSettings& settings, std::string& out,
                 int depth) {
    const FormatSymbols& symbols = settings.symbols;
    auto nested = [&](const Section& inner) {
        // The caller's section runs at depth 0, a settings pattern at 1 and a pattern named by
        // that one at 2, where further references are dropped.
        if (depth < kMaxDepth) AppendParts(inner, parts, settings, out, depth + 1);
    };
    // Hours 0 and 12 both show as 12, and 13 as 1. The flag is the current section's own, so a
    // nested pattern follows its own clock.
    const int hour = section.twelve_hour ? (parts.hour % 12 == 0 ? 12 : parts.hour % 12) : parts.hour;
    const bool morning = parts.hour < 12;
    for (const Piece& piece : section.pieces) {
        switch (piece.kind) {
            case PieceKind::Literal:
                out += section.TextOf(piece);
                break;
            case PieceKind::DateSeparator:
                out += symbols.DateSeparator;
                break;
            case PieceKind::TimeSeparator:
                out += symbols.TimeSeparator;
                break;
            case PieceKind::Day:
                AppendInt(out, parts.day, 1);
                break;
            case PieceKind::Day2:
                AppendInt(out, parts.day, 2);
                break;
            case PieceKind::DayAbbreviation:
                // The name tables are indexed from Sunday at 0, and the month tables from January
                // at 0.
                out += symbols.AbbreviatedDayNames[static_cast<size_t>(parts.weekday)];
                break;
            case PieceKind::DayName:
                out += symbols.DayNames[static_cast<size_t>(parts.weekday)];
                break;
            case PieceKind::ShortDate:
                nested(settings.short_date);
                break;
            case PieceKind::LongDate:
                nested(settings.long_date);
                break;
            case PieceKind::MediumDate:
                nested(settings.medium_date);
                break;
            case PieceKind::Month:
                AppendInt(out, parts.month, 1);
                break;
            case PieceKind::Month2:
                AppendInt(out, parts.month, 2);
                break;
            case PieceKind::MonthAbbreviation:
                out += symbols.AbbreviatedMonthNames[static_cast<size_t>(parts.month - 1)];
                break;
            case PieceKind::MonthName:
                out += symbols.MonthNames[static_cast<size_t>(parts.month - 1)];
                break;
            case PieceKind::Minute:
                AppendInt(out, parts.minute, 1);
                break;
            case PieceKind::Minute2:
                AppendInt(out, parts.minute, 2);
                break;
            case PieceKind::DayOfYear:
                AppendInt(out, parts.day_of_year, 1);
                break;
            case PieceKind::Year2:
                AppendInt(out, parts.year % 100, 2);
                break;
            case PieceKind::Year4:
                AppendInt(out, parts.year, 1);
                break;
            case PieceKind::Hour:
                AppendInt(out, hour, 1);
                break;
            case PieceKind::Hour2:
                AppendInt(out, hour, 2);
                break;
            case PieceKind::Second:
                AppendInt(out, parts.second, 1);
                break;
            case PieceKind::Second2:
                AppendInt(out, parts.second, 2);
                break;
            case PieceKind::AmPmText: {
                Piece half = piece;
                // Both texts lie side by side with the same length, so the afternoon one starts
                // text_size further on. The piece is copied because the section is const.
                if (!morning) half.text_begin += piece.text_size;
                out += section.TextOf(half);
                break;
            }
            case PieceKind::AmPmDesignator:
                out += morning ? symbols.AmDesignator : symbols.PmDesignator;
                break;
            case PieceKind::Quarter:
                AppendInt(out, (parts.month - 1) / 3 + 1, 1);
                break;
            case PieceKind::Weekday:
                AppendInt(out, parts.weekday + 1, 1);
                break;
            case PieceKind::Week:
                AppendInt(out, parts.week, 1);
                break;
            case PieceKind::GeneralDate: {
                // The date unless it is day zero, the time unless it is midnight of a real day.
                const bool date = parts.serial_day != 0;
                // Day zero at midnight still writes its time, so the result isn't blank. 2.0 gives
                // the date alone, 0.25 the time alone and 2.25 both.
                const bool time = parts.seconds != 0 || !date;
                if (date) nested(settings.short_date);
                if (date && time) out += ' ';
                if (time) nested(settings.long_time);
                break;
            }
            case PieceKind::LongTime:
                nested(settings.long_time);
                break;
            case PieceKind::MediumTime:
                nested(settings.medium_time);
                break;
            case PieceKind::ShortTime:
                nested(settings.short_time);
                break;
            // Kinds without a case above are skipped silently.
            default:
                break;
        }
    }
}

}  // namespace

// SplitDate runs before anything is written, so a value outside the range raises its error with
// out unchanged.
void AppendDate(const Section& section, double value, const FormatSettings& settings, std::string& out) {
    AppendParts(section, SplitDate(value), settings, out, 0);
}

}  // namespace plotwick::details
