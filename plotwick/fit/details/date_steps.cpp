#include <plotwick/fit/details/date_steps.hpp>

#include <chrono>
#include <cmath>
#include <string>
#include <string_view>

#include <plotwick/fit/details/step_scores.hpp>
#include <plotwick/format/number_format.hpp>

namespace plotwick::fit::details {
namespace {

using namespace std::chrono;

// OLE Automation dates count days from 30 December 1899.
constexpr double kOleDayOfUnixEpoch = 25569;
// The dates the format function can show: 1 January 100 to 31 December 9999.
constexpr double kFirstDate = -657434, kLastDate = 2958465;
constexpr int32_t kMaxSteps = 200;

sys_days DayOf(double ole) {
    return sys_days{days{static_cast<int64_t>(std::floor(ole - kOleDayOfUnixEpoch))}};
}

double OleOf(sys_days day) {
    return static_cast<double>(day.time_since_epoch().count()) + kOleDayOfUnixEpoch;
}

enum class Unit { Day, Month, Year };

struct Period {
    Unit unit;
    int count;          // days, months or years a step
    double simplicity;  // how plain a step it is, 0 to 1
};

// Steps of these periods, plainest first; weeks start on Mondays, months from January.
constexpr Period kPeriods[] = {
    {Unit::Day, 1, 1},      {Unit::Day, 7, 1},     {Unit::Month, 1, 1},   {Unit::Year, 1, 1},
    {Unit::Month, 3, 0.9},  {Unit::Year, 10, 0.9}, {Unit::Year, 5, 0.8},  {Unit::Year, 100, 0.8},
    {Unit::Day, 14, 0.7},   {Unit::Month, 6, 0.7}, {Unit::Year, 2, 0.7},  {Unit::Year, 50, 0.7},
    {Unit::Day, 2, 0.6},    {Unit::Month, 2, 0.6}, {Unit::Year, 20, 0.6}, {Unit::Year, 25, 0.6},
    {Unit::Year, 200, 0.5}, {Unit::Year, 500, 0.5}, {Unit::Year, 1000, 0.5},
};

// The period's first start on or before the day.
sys_days Floor(const Period& period, sys_days day) {
    switch (period.unit) {
        case Unit::Day: {
            if (period.count == 1 || period.count == 2) return day;
            // Mondays: weekday 0 is Sunday.
            const unsigned from_monday = (weekday{day}.c_encoding() + 6) % 7;
            return day - days{from_monday};
        }
        case Unit::Month: {
            const year_month_day ymd{day};
            const int month0 = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
            return sys_days{ymd.year() / month{static_cast<unsigned>(month0 - month0 % period.count + 1)} / 1};
        }
        case Unit::Year: {
            const int y = static_cast<int>(year_month_day{day}.year());
            const int start = y - ((y % period.count) + period.count) % period.count;
            return sys_days{year{start} / January / 1};
        }
    }
    return day;
}

sys_days Next(const Period& period, sys_days day) {
    switch (period.unit) {
        case Unit::Day: return day + days{period.count};
        case Unit::Month: return sys_days{year_month_day{day} + months{period.count}};
        case Unit::Year: return sys_days{year_month_day{day} + years{period.count}};
    }
    return day;
}

// The patterns that show one period's captions, the plainest first, and what each shows.
std::vector<std::string> Patterns(const Period& period, bool one_year) {
    switch (period.unit) {
        case Unit::Day: return {one_year ? "mmm d" : "mmm d, yyyy", "d mmm yy"};
        case Unit::Month:
            if (period.count == 3) return {"\\Qq yyyy", "mmm yyyy", "mmm yy"};
            return {"mmm yyyy", "mmm yy", "mmm"};
        case Unit::Year: return {"yyyy"};
    }
    return {};
}

// What a pattern tells apart: 0 days, 1 months, 2 years, 3 nothing finer than centuries.
int Resolution(std::string_view pattern) {
    const double day = OleOf(sys_days{year{2001} / January / 1});
    if (FormatNumber(day, pattern) != FormatNumber(day + 1, pattern)) return 0;
    if (FormatNumber(day, pattern) != FormatNumber(day + 31, pattern)) return 1;
    if (FormatNumber(day, pattern) != FormatNumber(day + 366, pattern)) return 2;
    return 3;
}

int ResolutionOf(const Period& period) {
    return period.unit == Unit::Day ? 0 : period.unit == Unit::Month ? 1 : 2;
}

}  // namespace

std::vector<AxisSteps> DateCandidates(const AxisRequest& request, double low, double high, double target_labels) {
    std::vector<AxisSteps> found;
    if (!(low >= kFirstDate && high <= kLastDate)) return found;
    // A fixed pattern takes the periods it can tell apart, and no finer ones than it shows: a
    // pattern with days is not stepped in months, whose captions lie a few days off the 1st.
    const int fixed_resolution = request.Format ? Resolution(*request.Format) : -1;
    for (const Period& period : kPeriods) {
        if (request.Format && ResolutionOf(period) < fixed_resolution) continue;
        if (request.Format && fixed_resolution == 0 && period.unit != Unit::Day) continue;
        // The periods covering the data, and the same from one period earlier, whose captions
        // may keep the first point inside when it lies on a period's start.
        const sys_days covering = Floor(period, DayOf(low));
        const bool exact = period.unit == Unit::Day;  // whole days: no caption lies off its day
        for (const sys_days first : {covering, Floor(period, covering - days{1})}) {
            if (exact && first != covering) break;
            std::vector<double> starts{OleOf(first)};
            for (sys_days at = first; starts.back() < high;) {
                at = Next(period, at);
                starts.push_back(OleOf(at));
                if (static_cast<int32_t>(starts.size()) > kMaxSteps + 1) break;
            }
            const auto steps = static_cast<int32_t>(starts.size() - 1);
            if (steps < 1 || steps > kMaxSteps || starts.front() < kFirstDate || starts.back() > kLastDate) continue;
            if (request.Steps && steps != *request.Steps) continue;
            // Equal steps from the first start: shifted so that none lies before its period.
            const double step = (starts.back() - starts.front()) / steps;
            double shift = 0;
            for (int32_t i = 0; i <= steps; ++i) shift = std::max(shift, starts[i] - (starts.front() + i * step));
            shift += 1e-7;  // a hundredth of a second: no rounding takes a caption to the day before
            bool in_their_periods = true;
            for (int32_t i = 0; i < steps; ++i)
                if (starts.front() + i * step + shift >= starts[i + 1]) in_their_periods = false;
            if (!in_their_periods) continue;
            const double min = period.unit == Unit::Day ? starts.front() : starts.front() + shift;
            const double max = period.unit == Unit::Day ? starts.back() : starts.back() + shift;
            if ((request.Min && *request.Min != min) || (request.Max && *request.Max != max)) continue;
            const bool one_year = year_month_day{DayOf(min)}.year() == year_month_day{DayOf(max)}.year();
            const std::vector<std::string> patterns =
                request.Format ? std::vector<std::string>{*request.Format} : Patterns(period, one_year);
            for (std::size_t p = 0; p < patterns.size(); ++p) {
                const double plainness = 1 - 0.2 * static_cast<double>(p);
                AxisSteps axis{min, max, steps, patterns[p], 0};
                axis.Score = kSimplicityWeight * period.simplicity + kCoverageWeight * Coverage(low, high, min, max) +
                             kDensityWeight * Density(steps + 1, target_labels) + kLegibilityWeight * plainness;
                found.push_back(std::move(axis));
            }
        }
    }
    return found;
}

}  // namespace plotwick::fit::details
