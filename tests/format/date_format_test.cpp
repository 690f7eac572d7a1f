#include <plotwick/format/number_format.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <plotwick/core/runtime_error.hpp>

#include "format/format_cases.hpp"

namespace plotwick {
namespace {

// An OLE Automation date: whole days from 30 December 1899, the time of day as the fraction's
// magnitude (so before day zero the time is subtracted).
double Serial(int days, int hour = 0, int minute = 0, int second = 0) {
    const double time = (hour * 3600 + minute * 60 + second) / 86400.0;
    return days < 0 ? days - time : days + time;
}

constexpr int kDecember7th1958 = 21526;  // a Sunday
constexpr int kJanuary27th1993 = 33996;  // a Wednesday

using testing_support::ExpectFormats;
using Case = testing_support::FormatCase;
using DateFormatTest = testing_support::FormatTest;

TEST_F(DateFormatTest, DocumentedExamples) {
    const double evening = Serial(kDecember7th1958, 20, 50, 35);
    ExpectFormats({
        {Serial(0, 17, 4, 23), "h:m:s", "17:4:23"},
        {Serial(0, 17, 4, 23), "hh:mm:ss AMPM", "05:04:23 PM"},
        {Serial(kJanuary27th1993), "dddd, mmm d yyyy", "Wednesday, Jan 27 1993"},
        {evening, "m/d/yy", "12/7/58"},
        {evening, "d-mmm", "7-Dec"},
        {evening, "d-mmmm-yy", "7-December-58"},
        {evening, "d mmmm", "7 December"},
        {evening, "mmmm yy", "December 58"},
        {evening, "hh:mm AM/PM", "08:50 PM"},
        {evening, "h:mm:ss a/p", "8:50:35 p"},
        {evening, "h:mm", "20:50"},
        {evening, "h:mm:ss", "20:50:35"},
        {evening, "m/d/yy h:mm", "12/7/58 20:50"},
    });
}

TEST_F(DateFormatTest, NamedFormats) {
    const double evening = Serial(kDecember7th1958, 20, 50, 35);
    const double morning = Serial(kDecember7th1958, 8, 5, 0);
    ExpectFormats({
        {evening, "General Date", "12/7/1958 8:50:35 PM"},
        {Serial(kDecember7th1958), "General Date", "12/7/1958"},
        {Serial(0, 8, 5, 0), "General Date", "8:05:00 AM"},
        {0, "General Date", "12:00:00 AM"},
        {evening, "Long Date", "Sunday, December 7, 1958"},
        {evening, "Medium Date", "07-Dec-58"},
        {evening, "Short Date", "12/7/1958"},
        {evening, "Long Time", "8:50:35 PM"},
        {evening, "Medium Time", "08:50 PM"},
        {morning, "Medium Time", "08:05 AM"},
        {evening, "Short Time", "20:50"},
        {morning, "Short Time", "08:05"},
        {evening, "general date", "12/7/1958 8:50:35 PM"},
        {evening, "SHORT DATE", "12/7/1958"},
    });
}

TEST_F(DateFormatTest, Tokens) {
    const double day = Serial(kJanuary27th1993, 9, 3, 7);
    ExpectFormats({
        {day, "d dd ddd dddd", "27 27 Wed Wednesday"},
        {Serial(kDecember7th1958), "d dd", "7 07"},
        {day, "ddddd", "1/27/1993"},
        {day, "dddddd", "Wednesday, January 27, 1993"},
        {day, "m mm mmm mmmm", "1 01 Jan January"},
        {day, "y yy yyyy", "27 93 1993"},
        {day, "yyy", "9327"},  // yy then y
        {day, "h hh n nn s ss", "9 09 3 03 7 07"},
        {day, "q w", "1 4"},
        {day, "ttttt", "9:03:07 AM"},
        {day, "c", "1/27/1993 9:03:07 AM"},
        {Serial(kJanuary27th1993), "c", "1/27/1993"},
        {day, "DD/MM/YYYY HH:NN", "27/01/1993 09:03"},
        {Serial(36585), "dddd d mmmm yyyy, \\da\\y y", "Tuesday 29 February 2000, day 60"},
        {Serial(36891), "y", "366"},
        {Serial(36891, 23, 59, 59), "q", "4"},
        {Serial(45477), "q", "3"},
    });
}

TEST_F(DateFormatTest, WeekOfYearCountsFromTheWeekOfJanuaryFirst) {
    ExpectFormats({
        {Serial(44927), "ww w", "1 1"},  // 1 January 2023, a Sunday
        {Serial(44933), "ww w", "1 7"},  // the Saturday after
        {Serial(44934), "ww w", "2 1"},
        {Serial(44562), "ww w", "1 7"},  // 1 January 2022, a Saturday
        {Serial(44563), "ww", "2"},
        {Serial(44926), "ww", "53"},
        {Serial(36891), "ww", "54"},  // 31 December 2000: a leap year starting on Saturday
    });
}

TEST_F(DateFormatTest, MinutesOrMonths) {
    const double day = Serial(kJanuary27th1993, 9, 3, 7);
    ExpectFormats({
        {day, "h:m", "9:3"},
        {day, "hh:mm", "09:03"},
        {day, "mm:ss", "03:07"},  // before seconds, minutes too
        {day, "m:s", "3:7"},
        {day, "m/d h:mm", "1/27 9:03"},
        {day, "mm", "01"},
        {day, "hh \\h mm", "09 h 03"},
        {day, "mmm h", "Jan 9"},  // names are always months
        {day, "h mmmm", "9 January"},
    });
}

TEST_F(DateFormatTest, TwelveHourClock) {
    ExpectFormats({
        {Serial(0, 0, 0, 0), "h AM/PM", "12 AM"},
        {Serial(0, 0, 30, 0), "h:nn am/pm", "12:30 am"},
        {Serial(0, 11, 59, 59), "h A/P", "11 A"},
        {Serial(0, 12, 0, 0), "h a/p", "12 p"},
        {Serial(0, 13, 0, 0), "hh AMPM", "01 PM"},
        {Serial(0, 13, 0, 0), "h Am/pM", "1 pM"},
        {Serial(0, 13, 0, 0), "h", "13"},  // without AM/PM the clock has 24 hours
        {Serial(0, 23, 0, 0), "AM/PM h", "PM 11"},
    });
}

TEST_F(DateFormatTest, DaysBeforeDayZero) {
    ExpectFormats({
        {-1, "m/d/yyyy", "12/29/1899"},
        {-1.25, "General Date", "12/29/1899 6:00:00 AM"},
        {-0.5, "General Date", "12:00:00 PM"},
        {Serial(-657434), "m/d/yyyy dddd", "1/1/100 Friday"},
        {Serial(-657434, 23, 59, 59), "yyyy yy h:nn:ss", "100 00 23:59:59"},
    });
}

TEST_F(DateFormatTest, SecondsRoundToTheNearest) {
    ExpectFormats({
        {1.5 + 0.4 / 86400, "h:nn:ss", "12:00:00"},
        {1.5 + 0.6 / 86400, "h:nn:ss", "12:00:01"},
        {0.99999999, "m/d/yyyy h:nn:ss", "12/31/1899 0:00:00"},  // up to the next midnight
        {-1.99999999, "m/d/yyyy h:nn:ss", "12/30/1899 0:00:00"},
        {Serial(2958465, 23, 59, 59), "m/d/yyyy h:nn:ss", "12/31/9999 23:59:59"},
    });
}

TEST_F(DateFormatTest, OutOfRangeIsError5) {
    const double values[] = {2958466, 2958465.999999999, -657435, -657435.5, 1e300, -1e300};
    for (const double value : values) {
        SCOPED_TRACE(value);
        try {
            FormatNumber(value, "yyyy");
            ADD_FAILURE() << "no error";
        } catch (const RuntimeError& error) {
            EXPECT_EQ(error.Number(), 5);
        }
    }
    EXPECT_THROW(FormatNumber(3e6, "General Date"), RuntimeError);
    EXPECT_EQ(FormatNumber(3e6, "0"), "3000000");
}

TEST_F(DateFormatTest, DatePatternsAreTokensWithoutDigitPlaceholders) {
    const double day = Serial(kDecember7th1958, 20, 50, 35);
    ExpectFormats({
        {5, "0 d", "5 d"},  // a digit placeholder makes a number pattern
        {5, "\\d0", "d5"},
        {day, "\\d d", "d 7"},
        {day, "\"day\" d", "day 7"},
        {day, "d \\of mmmm", "7 of December"},
        {day, "d.m.yyyy", "7.12.1958"},
        {day, "yyyy-mm-dd\"T\"hh:nn:ss", "1958-12-07T20:50:35"},
        {day, "d \xE2\x80\x93 mmm", "7 \xE2\x80\x93 Dec"},
        {day, "ttttt t", "8:50:35 PM t"},
        {5, "\\N\\i\\l", "Nil"},
        {-1, "yyyy;\\n\\e\\g", "neg"},  // sections apply to dates as to numbers
        {1, "m/d/yyyy;\\n\\e\\g", "12/31/1899"},
        {0, "0;0;m/d/yyyy", "12/30/1899"},
    });
}

TEST(IsDateFormat, GoesByTheFirstSectionAndTheNamedFormats) {
    const struct {
        const char* pattern;
        bool date;
    } cases[] = {
        {"mmm d", true}, {"yyyy", true}, {"hh:nn", true}, {"\\Qq yyyy", true}, {"Short Date", true},
        {"long time", true}, {"General Date", true}, {"m/d/yyyy;\\n\\e\\g", true},
        {"0", false}, {"#,##0.00", false}, {"0 d", false}, {"\\d0", false}, {"0;0;m/d/yyyy", false},
        {"", false}, {"General Number", false}, {"Yes/No", false}, {"\"mmm\"", false}, {"Percent", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(IsDateFormat(c.pattern), c.date);
    }
}

TEST_F(DateFormatTest, SymbolsOfTheSetting) {
    FormatSymbols symbols{.DateSeparator = ".",
                          .TimeSeparator = "h",
                          .AmDesignator = "vorm.",
                          .PmDesignator = "nachm.",
                          .ShortDatePattern = "dd/mm/yyyy",
                          .LongDatePattern = "dddd, d. mmmm yyyy",
                          .MediumDatePattern = "dd-mmm-yy",
                          .LongTimePattern = "hh:nn:ss",
                          .MediumTimePattern = "h:nn AMPM",
                          .ShortTimePattern = "hh:nn"};
    symbols.MonthNames[11] = "Dezember";
    symbols.AbbreviatedMonthNames[11] = "Dez";
    symbols.DayNames[0] = "Sonntag";
    symbols.AbbreviatedDayNames[0] = "So";
    SetFormatSymbols(symbols);
    const double day = Serial(kDecember7th1958, 20, 50, 35);
    ExpectFormats({
        {day, "d/m/yyyy h:nn", "7.12.1958 20h50"},
        {day, "mmmm mmm dddd ddd", "Dezember Dez Sonntag So"},
        {day, "h AMPM", "8 nachm."},
        {day, "h AM/PM", "8 PM"},  // the pattern's own halves
        {day, "General Date", "07.12.1958 20h50h35"},
        {day, "Long Date", "Sonntag, 7. Dezember 1958"},
        {day, "Medium Date", "07-Dez-58"},
        {day, "Medium Time", "8h50 nachm."},
        {day, "Short Time", "20h50"},
        {day, "ddddd", "07.12.1958"},
    });
}

TEST_F(DateFormatTest, PatternsOfTheSettingDoNotRecurse) {
    SetFormatSymbols(FormatSymbols{.ShortDatePattern = "ddddd c", .LongTimePattern = "ttttt"});
    const double day = Serial(kDecember7th1958, 20, 50, 35);
    EXPECT_NO_THROW(FormatNumber(day, "General Date"));
    EXPECT_NO_THROW(FormatNumber(day, "ddddd ttttt c"));
}

}  // namespace
}  // namespace plotwick
