#pragma once

#include <vector>

#include <plotwick/fit/details/axis_steps.hpp>

namespace plotwick::fit::details {

// The calendar ways of stepping a date axis over [low, high] (OLE Automation dates, low < high),
// scored, in no order: days, weeks (from Mondays), months, quarters and years, each with the
// date patterns that show its captions. Steps of months and years are not all equally long, but
// an axis's steps are: their captions lie up to a few days after each period's start (never
// before it), so that a pattern without days names the right month or year.
std::vector<AxisSteps> DateCandidates(const AxisRequest& request, double low, double high, double target_labels);

}  // namespace plotwick::fit::details
