#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Choosing an axis's range, steps and caption format for the values it must show.
namespace plotwick::fit::details {

// One way to step an axis, as the axis settings hold it.
struct AxisSteps {
    double Min = 0, Max = 0;
    int32_t Steps = 0;
    std::string Format;
    double Score = 0;  // the search's score: higher is better
    friend bool operator==(const AxisSteps& a, const AxisSteps& b) {
        return a.Min == b.Min && a.Max == b.Max && a.Steps == b.Steps && a.Format == b.Format;
    }
};

// What is known of an axis whose steps are chosen. Fixed members narrow the search.
struct AxisRequest {
    // The smallest and largest value the axis must show (finite, Low <= High).
    double Low = 0, High = 100;
    std::optional<double> Min, Max;
    std::optional<int32_t> Steps;
    std::optional<std::string> Format;
    bool Dates = false;     // OLE Automation dates: calendar steps
    bool FromZero = false;  // starts at 0 unless a value is negative (a bar chart's value axis)
    // The axis length; unless fixed, the chart will be given Steps x PixelsPerStep.
    int32_t LengthPx = 100;
    bool LengthFixed = true;
    double SpacingPx = 60;  // the distance between captions aimed at
};

// PixelsPerStep as the charts compute it: the length over the steps, rounded half to even.
int32_t PixelsPerStep(int32_t length_px, int32_t steps);

// The distance of a value from the axis start as the charts map it, unrounded: values map in
// steps of PixelsPerStep; NaN for an axis without a step value.
double OffsetPx(const AxisSteps& axis, int32_t pixels_per_step, double value);

// Whether an axis stepped so, PixelsPerStep apart, shows readable captions.
using LegibleFn = std::function<bool(const AxisSteps& axis, int32_t pixels_per_step)>;

// The best hundred ways of stepping the axis that the request allows and that show the values
// inside the axis's pixels, best first: for numbers the search of Talbot, Lin and Hanrahan ("An Extension of
// Wilkinson's Algorithm for Positioning Tick Labels on Axes", 2010) over simplicity, coverage and
// density; for dates calendar units (days, weeks, months, quarters, years).
std::vector<AxisSteps> CandidateSteps(const AxisRequest& request);

// The best candidate whose captions are legible; when none is, the legible-looking fallback of
// the fewest steps. Nothing when the request allows no candidate at all.
std::optional<AxisSteps> ChooseSteps(const AxisRequest& request, const LegibleFn& legible);

// The pattern with just enough decimals to tell steps of that size apart, from Min to Max,
// thousands grouped from 10,000 up: "0", "0.25" needs "0.00", "#,##0".
std::string NumberFormatFor(double min, double step, double max);

}  // namespace plotwick::fit::details
