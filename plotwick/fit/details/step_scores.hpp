#pragma once

#include <algorithm>
#include <cstdint>

// The scores of the search of Talbot, Lin and Hanrahan (2010) that numbers and dates share; a
// labelling's score is their weighted sum, with its simplicity and legibility.
namespace plotwick::fit::details {

inline constexpr double kSimplicityWeight = 0.25;
inline constexpr double kCoverageWeight = 0.2;
inline constexpr double kDensityWeight = 0.5;
inline constexpr double kLegibilityWeight = 0.05;

// How closely the labels' range [min, max] fits the data's [low, high] (1 for an exact fit).
inline double Coverage(double low, double high, double min, double max) {
    const double range = high - low;
    const double tenth = 0.1 * range;
    return 1 - 0.5 * ((high - max) * (high - max) + (low - min) * (low - min)) / (tenth * tenth);
}

// How close the number of labels is to the number aimed at (1 when equal), for labels that
// cover the data.
inline double Density(int32_t labels, double target_labels) {
    const double r = labels - 1.0, target = std::max(target_labels - 1.0, 0.5);
    return 2 - std::max(r / target, target / r);
}

}  // namespace plotwick::fit::details
