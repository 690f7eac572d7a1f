// The search for an axis's steps, on plain numbers: which labelling it prefers, what the fixed
// members and the pixels allow, dates stepped by the calendar, and the caption formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <plotwick/fit/details/axis_steps.hpp>
#include <plotwick/format/number_format.hpp>

namespace plotwick::fit::details {
namespace {

// Checks the labellings that CandidateSteps proposes for a data range and a pixel length, and the
// one that ChooseSteps takes from them. Tests build an AxisRequest, mostly through Request, fix
// some of its members and read the first candidate as the preferred one. Captions turns a
// labelling into the texts along the axis, so that one comparison covers its ends, step count and
// format: n steps give n + 1 captions, and Steps must not be 0. Each position is computed from Min
// rather than added up, which keeps rounding errors from piling up. Other tests walk through the
// whole candidate list, where a rule must hold for each entry and not just the best.
std::vector<std::string> Captions(const AxisSteps& axis) {
    std::vector<std::string> texts;
    const double step = (axis.Max - axis.Min) / axis.Steps;
    for (int32_t i = 0; i <= axis.Steps; ++i) texts.push_back(FormatNumber(axis.Min + i * step, axis.Format));
    return texts;
}

// The defaults of 300 px and 50 px between labels aim at about 300 / 50 = 6 steps. Members not set
// here keep the defaults of AxisRequest, and a test changes them afterwards.
AxisRequest Request(double low, double high, int32_t length = 300, double spacing = 50) {
    AxisRequest request;
    request.Low = low;
    request.High = high;
    request.LengthPx = length;
    request.SpacingPx = spacing;
    return request;
}

// The spacing is an aim, not a rule: 3 to 97 over 300 px gets five steps of 60 px, and 0 to 7600
// gets four of 75 px, because round steps that cover the data come first. Doubling the length to
// 600 px turns the five steps of 20 into ten of 10.
TEST(AxisSteps, PrefersRoundStepsThatCoverTheDataWithAboutTheLabelsAimedAt) {
    struct Case {
        const char* name;
        AxisRequest request;
        std::vector<std::string> captions;
    };
    AxisRequest bars = Request(0, 2'310'000);
    // FromZero makes zero part of the axis even when the data lie away from it: 120 to 180 is
    // labelled from 0 to 180, and -35 to -5 from -40 to 0.
    bars.FromZero = true;
    // Low equals High, so the data have no extent to divide; the axis must still get a range with
    // a step above 0.
    AxisRequest one = Request(42, 42);
    AxisRequest positive_bars = Request(120, 180);
    positive_bars.FromZero = true;
    AxisRequest negative_bars = Request(-35, -5);
    negative_bars.FromZero = true;
    const Case cases[] = {
        {"percentages", Request(3, 97), {"0", "20", "40", "60", "80", "100"}},
        {"around zero", Request(-3.7, 8.2), {"-5.0", "-2.5", "0.0", "2.5", "5.0", "7.5", "10.0"}},
        {"small", Request(0.0012, 0.0047), {"0.001", "0.002", "0.003", "0.004", "0.005"}},
        {"thousands grouped from 10,000", bars,
         {"0", "400,000", "800,000", "1,200,000", "1,600,000", "2,000,000", "2,400,000"}},
        {"below 10,000 not grouped", Request(0, 7600), {"0", "2000", "4000", "6000", "8000"}},
        {"one value: a range around it", one, {"32", "36", "40", "44", "48", "52"}},
        {"bars start at zero", positive_bars, {"0", "30", "60", "90", "120", "150", "180"}},
        {"negative bars end at zero", negative_bars, {"-40", "-30", "-20", "-10", "0"}},
        {"a longer axis, more labels", Request(3, 97, 600), {"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<AxisSteps> candidates = CandidateSteps(c.request);
        ASSERT_FALSE(candidates.empty());
        // The candidates come best first, so the front one is the labelling preferred.
        EXPECT_EQ(Captions(candidates.front()), c.captions);
    }
}

// Checks properties rather than exact captions, over 300 random ranges of very different sizes.
TEST(AxisSteps, EveryBestLabellingCoversItsDataWithDistinctCaptionsOnWholePixels) {
    // The fixed seed repeats the same engine sequence on each run, so a failure can be reproduced.
    std::mt19937 random(20240601);
    std::uniform_real_distribution<double> exponent(-6, 9), fraction(0, 1);
    for (int i = 0; i < 300; ++i) {
        // Drawing the exponent rather than the scale spreads the ranges evenly over the magnitudes
        // from 0.000001 to a billion; a uniform scale would leave nearly all of them large.
        const double scale = std::pow(10.0, exponent(random));
        // Low lies between -scale and scale, and high at most one scale above it, so ranges below,
        // above and across zero all occur.
        const double low = (fraction(random) * 2 - 1) * scale, high = low + fraction(random) * scale;
        AxisRequest request = Request(low, high, 100 + static_cast<int32_t>(fraction(random) * 600));
        // Alternates between an axis whose pixel length is given and one whose length may still
        // shrink to whole steps.
        request.LengthFixed = i % 2 == 0;
        SCOPED_TRACE(testing::Message() << low << " .. " << high << " over " << request.LengthPx << " px");
        const std::vector<AxisSteps> candidates = CandidateSteps(request);
        ASSERT_FALSE(candidates.empty());
        const AxisSteps& best = candidates.front();
        EXPECT_LE(best.Min, low);
        EXPECT_GE(best.Max, high);
        const std::vector<std::string> captions = Captions(best);
        // Equal neighbours would mean that the format has too few decimals for the step.
        for (std::size_t k = 1; k < captions.size(); ++k) EXPECT_NE(captions[k], captions[k - 1]);
        // A fixed length rounds the pixels per step to the nearest whole number, which may
        // overshoot the end and is checked below. A free length divides downwards, so its steps
        // cannot pass the length.
        const int32_t pixels = request.LengthFixed ? PixelsPerStep(request.LengthPx, best.Steps) : request.LengthPx / best.Steps;
        EXPECT_GE(pixels, 1);
        if (request.LengthFixed) {
            EXPECT_LE(pixels * best.Steps, request.LengthPx);
        }
        // A step is a nice number: 1, 2, 2.5, 3, 4 or 5 times a power of ten, or up to 4 times that.
        const double step = (best.Max - best.Min) / best.Steps;
        // Scales the step to a number from 1 up to 10: a step of 250 gives 2.5. The small addition
        // keeps a power of ten from dropping to the exponent below when its logarithm comes out a
        // hair too low.
        const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
        // The list also holds the multiples of the basic numbers, scaled back: 3 x 4 = 12 appears
        // as 1.2, 3 x 5 = 15 as 1.5 and 3 x 2.5 as 7.5. The comparison allows for the rounding
        // error of the divisions.
        bool nice = false;
        for (const double q : {1.0, 1.2, 1.5, 1.6, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 7.5, 8.0, 9.0, 10.0})
            nice = nice || std::fabs(mantissa - q) < 1e-6;
        EXPECT_TRUE(nice) << step;
    }
}

TEST(AxisSteps, FixedMembersStandAndNarrowTheSearch) {
    // 280 px: 7 steps of 40 px fit it (300 px would round them to 43, beyond the end).
    AxisRequest min_fixed = Request(95.3, 118.9, 280);
    min_fixed.Min = 90.0;
    // Each request copies an earlier one and fixes more, so this one keeps the minimum of 90, and
    // all_fixed below keeps both ends. From 90 to 125 in 7 steps is 5 a step.
    AxisRequest both_fixed = min_fixed;
    both_fixed.Max = 125.0;
    AxisRequest steps_fixed = Request(3, 97);
    steps_fixed.Steps = 4;
    AxisRequest all_fixed = both_fixed;
    all_fixed.Steps = 7;
    all_fixed.Format = "0.00";
    AxisRequest format_fixed = Request(3, 97);
    format_fixed.Format = "0.0%";
    struct Case {
        const char* name;
        AxisRequest request;
        std::vector<std::string> captions;
    };
    // With only the minimum fixed, three steps of 10 run from 90 to 120, just past the data's
    // 118.9. A fixed format changes the texts and not the steps: under 0.0% the value 20 reads
    // 2000.0%, as a percent format multiplies by 100.
    const Case cases[] = {
        {"MinValue", min_fixed, {"90", "100", "110", "120"}},
        {"MinValue and MaxValue", both_fixed, {"90", "95", "100", "105", "110", "115", "120", "125"}},
        {"Steps", steps_fixed, {"0", "25", "50", "75", "100"}},
        {"everything", all_fixed, {"90.00", "95.00", "100.00", "105.00", "110.00", "115.00", "120.00", "125.00"}},
        {"DisplayFormat", format_fixed, {"0.0%", "2000.0%", "4000.0%", "6000.0%", "8000.0%", "10000.0%"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<AxisSteps> candidates = CandidateSteps(c.request);
        ASSERT_FALSE(candidates.empty());
        EXPECT_EQ(Captions(candidates.front()), c.captions);
        // Fixed members bind the whole list, since ChooseSteps may settle on a later candidate.
        // The comparisons are exact: a fixed value must come back unchanged, not recomputed from
        // the steps.
        for (const AxisSteps& axis : candidates) {
            if (c.request.Min) {
            EXPECT_EQ(axis.Min, *c.request.Min);
        }
            if (c.request.Max) {
            EXPECT_EQ(axis.Max, *c.request.Max);
        }
            if (c.request.Steps) {
            EXPECT_EQ(axis.Steps, *c.request.Steps);
        }
            if (c.request.Format) {
            EXPECT_EQ(axis.Format, *c.request.Format);
        }
        }
    }
}

TEST(AxisSteps, AFixedLengthTakesOnlyStepsWhoseLastEndsInsideIt) {
    // 300 px in 8 steps rounds to 38 px a step, so that 100 would be drawn at 304 px.
    AxisRequest request = Request(0, 100, 300);
    // Request leaves LengthFixed at its default, and this loop relies on that default meaning a
    // fixed length.
    for (const AxisSteps& axis : CandidateSteps(request)) {
        SCOPED_TRACE(axis.Steps);
        EXPECT_LE(PixelsPerStep(300, axis.Steps) * axis.Steps, 300);
        EXPECT_NE(axis.Steps, 8);
    }
    // The same steps over a length still to be chosen: it will be 8 x 37 px.
    request.LengthFixed = false;
    // One candidate with 8 steps is enough, wherever it stands in the list; this test says nothing
    // of its rank.
    bool eight = false;
    for (const AxisSteps& axis : CandidateSteps(request)) eight = eight || axis.Steps == 8;
    EXPECT_TRUE(eight);
}

// Dates are day numbers, so adding 1 moves a day on. The last caption must reach the data's end:
// 90 days after January 1st is March 31st, so fortnights run on to April 8th, 98 days after the
// start.
TEST(AxisSteps, DatesGetCalendarStepsWhoseCaptionsNameTheirPeriod) {
    constexpr double kJanuary1st2024 = 45292;
    struct Case {
        const char* name;
        double low, high;
        int32_t length;
        std::vector<std::string> captions;
    };
    // 2024 is a leap year, so 365 days after its first day is December 31st and the months must
    // run on to January 2025. The single day has no extent, and gets a day on either side.
    const Case cases[] = {
        {"a quarter: fortnights from a Monday", kJanuary1st2024, kJanuary1st2024 + 90, 500,
         {"Jan 1", "Jan 15", "Jan 29", "Feb 12", "Feb 26", "Mar 11", "Mar 25", "Apr 8"}},
        {"a week: days", kJanuary1st2024 + 3, kJanuary1st2024 + 9, 500,
         {"Jan 4", "Jan 5", "Jan 6", "Jan 7", "Jan 8", "Jan 9", "Jan 10"}},
        {"a year: months", kJanuary1st2024, kJanuary1st2024 + 365, 500,
         {"Jan 2024", "Mar 2024", "May 2024", "Jul 2024", "Sep 2024", "Nov 2024", "Jan 2025"}},
        {"three years: half years", kJanuary1st2024 + 10, kJanuary1st2024 + 1000, 500,
         {"Jan 2024", "Jul 2024", "Jan 2025", "Jul 2025", "Jan 2026", "Jul 2026", "Jan 2027"}},
        {"a century: twenty years", 2, 36500, 500, {"1900", "1920", "1940", "1960", "1980", "2000"}},
        {"one day", kJanuary1st2024, kJanuary1st2024, 300, {"Dec 31, 2023", "Jan 1, 2024", "Jan 2, 2024"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AxisRequest request = Request(c.low, c.high, c.length, 80);
        request.Dates = true;
        // Leaves the length free, so the pixels per step are the whole-number division below: 500
        // px in 7 steps gives 71.
        request.LengthFixed = false;
        const std::vector<AxisSteps> candidates = CandidateSteps(request);
        ASSERT_FALSE(candidates.empty());
        const AxisSteps& best = candidates.front();
        EXPECT_EQ(Captions(best), c.captions);
        // Inside the axis's pixels, which a caption's shift of a fraction of a day cannot leave.
        const int32_t pixels = c.length / best.Steps;
        // Tests pixels rather than Min and Max, because month captions may lie slightly off the
        // month's start. Rounding to whole pixels first lets a value pass that falls outside by
        // less than half a pixel.
        EXPECT_GE(std::nearbyint(OffsetPx(best, pixels, c.low)), 0);
        EXPECT_LE(std::nearbyint(OffsetPx(best, pixels, c.high)), pixels * best.Steps);
    }
}

TEST(AxisSteps, MonthStepsKeepEveryCaptionInsideItsMonthOverCenturies) {
    // Months differ in length, steps do not: each caption is placed a few days after its month's
    // start, never before it, so that the captions name months an equal number of months apart.
    for (const double low : {-600000.0, 367.0, 45292.0, 2'900'000.0}) {
        for (const double span : {200.0, 800.0, 3000.0}) {
            // 2000 px at 80 px a label aims at about 25 steps, enough to meet months of different
            // lengths and, on the longer spans, leap years.
            AxisRequest request = Request(low, low + span, 2000, 80);
            request.Dates = true;
            request.LengthFixed = false;
            for (const AxisSteps& axis : CandidateSteps(request)) {
                if (axis.Format.find('d') != std::string::npos) continue;  // day steps are exact
                SCOPED_TRACE(testing::Message() << low << " + " << span << ": " << axis.Steps << " " << axis.Format);
                const double step = (axis.Max - axis.Min) / axis.Steps;
                // Numbers the months in one unbroken count, so that differences work across a
                // year's end: December 2023 is 2023 x 12 + 12 = 24288 and January 2024 is 24289.
                const auto month = [](double date) {
                    return std::stoi(FormatNumber(date, "yyyy")) * 12 + std::stoi(FormatNumber(date, "m"));
                };
                // The first step sets how many months each step must cover; caption i must then
                // lie exactly i times as many months after the first.
                const int months = month(axis.Min + step) - month(axis.Min);
                for (int32_t i = 0; i <= axis.Steps; ++i) {
                    const double at = axis.Min + i * step;
                    EXPECT_EQ(month(at) - month(axis.Min), i * months) << FormatNumber(at, "yyyy-mm-dd");
                    // A caption late in its month could slip into the next one further along the
                    // axis, so it must stay within the first seven days.
                    EXPECT_LE(std::stoi(FormatNumber(at, "d")), 7) << FormatNumber(at, "yyyy-mm-dd");
                }
            }
        }
    }
}

TEST(AxisSteps, AFixedDatePatternKeepsStepsItCanTellApart) {
    AxisRequest request = Request(45292, 45292 + 1000, 500, 80);
    request.Dates = true;
    request.Format = "mmm d";  // shows days: no month steps, whose captions lie a day or two off
    for (const AxisSteps& axis : CandidateSteps(request)) {
        const double step = (axis.Max - axis.Min) / axis.Steps;
        // Equal to its floor means a whole number of days. Steps of months fail this when they
        // average out uneven months, as a twelfth of a year is about 30.4 days.
        EXPECT_EQ(step, std::floor(step)) << axis.Steps;
    }
    request.Format = "yyyy";  // shows years only: no steps finer than a year
    const std::vector<AxisSteps> years = CandidateSteps(request);
    // Without this, an empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(years.empty());
    // 365 days is the shortest year, so a smaller step could show the same year in two
    // neighbouring captions.
    for (const AxisSteps& axis : years) EXPECT_GE((axis.Max - axis.Min) / axis.Steps, 365) << axis.Steps;
}

// ChooseSteps asks the caller's predicate whether a labelling is legible at its pixels per step,
// and takes the best candidate that passes. Over 300 px, five steps get 60 px and fail the limit
// of 70, while four get 75 px and pass.
TEST(AxisSteps, ChoosesTheBestLegibleAndFallsBackToTheFewestSteps) {
    const AxisRequest request = Request(3, 97, 300);
    // Captions that need 70 px a step: 0, 25, ... 100 (75 px) rather than 20 by 20 (50 px).
    const auto roomy = [](const AxisSteps&, int32_t pixels) { return pixels >= 70; };
    const std::optional<AxisSteps> chosen = ChooseSteps(request, roomy);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(Captions(*chosen), (std::vector<std::string>{"0", "25", "50", "75", "100"}));
    // When nothing is legible the result is still a labelling, the one with the fewest steps and
    // so the most room for each caption.
    const std::optional<AxisSteps> none = ChooseSteps(request, [](const AxisSteps&, int32_t) { return false; });
    ASSERT_TRUE(none);
    int32_t fewest = 1000;
    for (const AxisSteps& axis : CandidateSteps(request)) fewest = std::min(fewest, axis.Steps);
    EXPECT_EQ(none->Steps, fewest);
    EXPECT_LE(none->Steps, 2);
    // No axis can have 0 steps, so there is no candidate to fall back to and the result is empty.
    AxisRequest impossible = request;
    impossible.Steps = 0;
    EXPECT_FALSE(ChooseSteps(impossible, roomy));
}

// The decimals must suit the start as well as the step: 0.15 by 0.2 needs two, though the step
// alone needs one. A third has no exact decimal form and gets three. Grouping follows the larger
// end by size, whatever its sign: -20000 to 0 is grouped, 0 to 7500 is not, and 9000 to 10001 is
// grouped although it starts below 10,000.
TEST(AxisSteps, FormatsHaveJustEnoughDecimals) {
    struct Case {
        double min, step, max;
        const char* format;
    };
    const Case cases[] = {
        {0, 20, 100, "0"},        {0, 0.25, 1, "0.00"},       {-0.5, 0.1, 0.5, "0.0"},
        {0.15, 0.2, 0.95, "0.00"}, {0, 2500, 7500, "0"},       {0, 5000, 20000, "#,##0"},
        {-20000, 5000, 0, "#,##0"}, {0, 1.0 / 3, 1, "0.000"},  {0, 0.0005, 0.002, "0.0000"},
        {1e6, 1e6, 5e6, "#,##0"},  {9000, 0.5, 10001, "#,##0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << " by " << c.step);
        EXPECT_EQ(NumberFormatFor(c.min, c.step, c.max), c.format);
    }
}

}  // namespace
}  // namespace plotwick::fit::details
