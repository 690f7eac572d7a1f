// The search for an axis's steps. For numbers it is the extended Wilkinson search of Talbot, Lin
// and Hanrahan (2010), where a labelling is a step q x 10^z from the nice numbers Q, of which
// every j-th is shown, k labels long, and is scored by
//   simplicity  1 - i / (|Q| - 1) - j + v   (i: q's place in Q; v: 1 when 0 is a label),
//   coverage    how closely the labels' range fits the data's,
//   density     how close k is to the number of labels aimed at,
//   legibility  whether the captions can be read, measured with the real fonts by the caller.
// An axis here runs from its first label to its last, so only labellings that cover the data
// are taken. Instead of the paper's branch-and-bound, every labelling with a plausible step is
// scored (a few thousand, cheaply), and the caller measures them best first until one is legible:
// measuring is the expensive part, and the best few are nearly always legible.

#include <plotwick/fit/details/axis_steps.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include <plotwick/fit/details/date_steps.hpp>
#include <plotwick/fit/details/step_scores.hpp>
#include <plotwick/format/number_format.hpp>

namespace plotwick::fit::details {
namespace {

constexpr double kNice[] = {1, 5, 2, 2.5, 4, 3};
constexpr int kNiceCount = 6;
constexpr int kMaxSkip = 4;
constexpr int32_t kMaxLabels = 101;
// Labellings scoring this much below the best are not kept: legibility never reaches that far.
constexpr double kSlack = 1;
constexpr std::size_t kMaxCandidates = 100;  // measured, best first, before giving up on legibility
// The dates the format function can show: 1 January 100 to 31 December 9999.
constexpr double kFirstDate = -657434, kLastDate = 2958465;  // candidates measured before giving up on legibility

// n x 10^z with the power of ten exact: 3 / 10 is the double nearest 0.3, 3 x 0.1 is not.
double Scaled(double n, int z) {
    return z >= 0 ? n * std::pow(10.0, z) : n / std::pow(10.0, -z);
}

bool IsMultiple(double value, double step) {
    const double ratio = value / step;
    return std::fabs(ratio - std::nearbyint(ratio)) <= 1e-9 * std::max(1.0, std::fabs(ratio));
}

// Dates stepped by a number of days that is no calendar period (both ends fixed, say).
std::string DatePatternForStep(double days) {
    return days >= 365 ? "yyyy" : days >= 28 ? "mmm yyyy" : "mmm d";
}

double Simplicity(int nice_index, int skip, bool zero_label) {
    return 1 - static_cast<double>(nice_index) / (kNiceCount - 1) - skip + (zero_label ? 1 : 0);
}

bool ZeroIsLabel(double min, double max, double step) {
    return min <= 0 && max >= 0 && IsMultiple(-min, step);
}

// The simplicity of a step that was not chosen from Q (both ends fixed): as a nice step if it is
// one, and below every nice step otherwise.
double SimplicityOfStep(double step, bool zero_label) {
    double best = Simplicity(kNiceCount, 1, zero_label);
    for (int skip = 1; skip <= kMaxSkip; ++skip) {
        for (int i = 0; i < kNiceCount; ++i) {
            const double t = std::fabs(step) / (skip * kNice[i]);
            const double power = std::pow(10.0, std::round(std::log10(t)));
            if (std::fabs(t - power) <= 1e-9 * power) best = std::max(best, Simplicity(i, skip, zero_label));
        }
    }
    return best;
}

struct Search {
    const AxisRequest& request;
    double low, high;  // the data, widened when it is a single value
    double target_labels;
    std::vector<AxisSteps> found;
    double best = -std::numeric_limits<double>::infinity();

    // Scores a labelling that covers the data and keeps it when its pixels show the data.
    void Offer(double min, double max, int32_t steps, double simplicity) {
        if (!(std::isfinite(min) && std::isfinite(max)) || !(max > min)) return;
        const double tolerance = 1e-9 * (high - low);
        if (!request.Min && min > low + tolerance) return;
        if (!request.Max && max < high - tolerance) return;
        min += 0.0;  // no -0 in the settings
        max += 0.0;
        AxisSteps axis{min, max, steps, "", 0};  // formats are given to the few that are kept
        axis.Score = kSimplicityWeight * simplicity + kCoverageWeight * Coverage(low, high, min, max) +
                     kDensityWeight * Density(steps + 1, target_labels) + kLegibilityWeight;
        best = std::max(best, axis.Score);
        found.push_back(std::move(axis));
    }

    void Numbers() {
        // Beyond three times the labels aimed at, density rules a labelling out.
        const int32_t most = std::clamp(static_cast<int32_t>(3 * target_labels), 2, kMaxLabels - 1);
        const int32_t first = request.Steps ? *request.Steps : 1;
        const int32_t last = request.Steps ? *request.Steps : most;
        // The densest first, so that the bound below soon leaves out what cannot compete.
        std::vector<int32_t> order;
        for (int32_t steps = first; steps <= last; ++steps) order.push_back(steps);
        std::stable_sort(order.begin(), order.end(), [this](int32_t a, int32_t b) {
            return Density(a + 1, target_labels) > Density(b + 1, target_labels);
        });
        for (const int32_t steps : order) {
            if (request.Min && request.Max) {
                const double step = (*request.Max - *request.Min) / steps;
                Offer(*request.Min, *request.Max, steps, SimplicityOfStep(step, ZeroIsLabel(*request.Min, *request.Max, step)));
            } else if (request.Min || request.Max) {
                OneEndFixed(steps);
            } else {
                BothEndsOpen(steps);
            }
        }
    }

    // The smallest power z with steps x skip x q x 10^z at least the range.
    int LeastPower(int32_t steps, double unit) const {
        return static_cast<int>(std::floor(std::log10((high - low) / (steps * unit))));
    }

    void OneEndFixed(int32_t steps) {
        const double end = request.Min ? *request.Min : *request.Max;
        const double range = request.Min ? high - end : end - low;
        for (int i = 0; i < kNiceCount; ++i) {
            const int z0 = range > 0 ? static_cast<int>(std::floor(std::log10(range / (steps * kNice[i])))) : LeastPower(steps, kNice[i]);
            for (int z = z0; z <= z0 + 2; ++z) {
                const double span = Scaled(steps * kNice[i], z);
                if (range > 0 && span > 3 * range) break;
                const double min = request.Min ? end : end - span, max = request.Min ? end + span : end;
                Offer(min, max, steps, Simplicity(i, 1, ZeroIsLabel(min, max, span / steps)));
            }
        }
    }

    void BothEndsOpen(int32_t steps) {
        for (int skip = 1; skip <= kMaxSkip; ++skip) {
            for (int i = 0; i < kNiceCount; ++i) {
                const double q = kNice[i];
                const int z0 = LeastPower(steps, skip * q);
                for (int z = z0; z <= z0 + 1; ++z) {
                    // Labels every skip x q x 10^z from a multiple of q x 10^z.
                    const double unit = Scaled(q, z);
                    const double span = Scaled(steps * skip * q, z);
                    if (span < (high - low) * (1 - 1e-9) || span > 3 * (high - low)) continue;
                    // The best any start can score: zero among the labels, the data centred.
                    const double spare = (span - (high - low)) / 2, tenth = 0.1 * (high - low);
                    const double bound = kSimplicityWeight * Simplicity(i, skip, true) +
                                         kCoverageWeight * (1 - spare * spare / (tenth * tenth)) +
                                         kDensityWeight * Density(steps + 1, target_labels) + kLegibilityWeight;
                    if (bound < best - kSlack) continue;
                    const double first = std::ceil((high - span) / unit - 1e-9), last = std::floor(low / unit + 1e-9);
                    if (last - first > 10'000) continue;
                    for (double start = first; start <= last; ++start) {
                        const double min = Scaled(start * q, z);
                        const double max = Scaled((start + static_cast<double>(steps) * skip) * q, z);
                        Offer(min, max, steps, Simplicity(i, skip, ZeroIsLabel(min, max, Scaled(skip * q, z))));
                    }
                }
            }
        }
    }
};

// Whether the values lie inside the axis's pixels, and its steps are whole pixels.
bool ShowsData(const AxisRequest& request, const AxisSteps& axis, double low, double high) {
    if (axis.Steps <= 0) return false;
    const int32_t pps = request.LengthFixed ? PixelsPerStep(request.LengthPx, axis.Steps)
                                            : static_cast<int32_t>(request.LengthPx / axis.Steps);
    if (pps < 1) return false;
    const int32_t length = request.LengthFixed ? request.LengthPx : pps * axis.Steps;
    // The steps chosen: the last must not lie beyond the axis's end.
    if (!request.Steps && static_cast<int64_t>(pps) * axis.Steps > length) return false;
    if (!request.Min && std::nearbyint(OffsetPx(axis, pps, low)) < 0) return false;
    if (!request.Max && std::nearbyint(OffsetPx(axis, pps, high)) > length) return false;
    return true;
}

// A flat range, one value, becomes a range around it of its own magnitude.
void Widen(const AxisRequest& request, double& low, double& high) {
    if (high > low) return;
    if (request.Dates) {
        low -= 1;
        high += 1;
        return;
    }
    const double magnitude = low == 0 ? 1 : std::pow(10.0, std::floor(std::log10(std::fabs(low))));
    if (request.FromZero && low != 0) {
        (low > 0 ? low : high) = 0;
        return;
    }
    low -= magnitude;
    high += magnitude;
}

}  // namespace

int32_t PixelsPerStep(int32_t length_px, int32_t steps) {
    if (steps <= 0) return 0;
    return static_cast<int32_t>(std::nearbyint(static_cast<double>(length_px) / steps));
}

double OffsetPx(const AxisSteps& axis, int32_t pixels_per_step, double value) {
    if (axis.Steps <= 0) return std::numeric_limits<double>::quiet_NaN();
    const double step_value = (axis.Max - axis.Min) / axis.Steps;
    return (value - axis.Min) / step_value * pixels_per_step;
}

std::vector<AxisSteps> CandidateSteps(const AxisRequest& given) {
    AxisRequest request = given;
    double low = request.Low, high = request.High;
    if (!(std::isfinite(low) && std::isfinite(high)) || low > high) return {};
    if (request.Steps && *request.Steps <= 0) return {};
    // Bars stand on zero: it is part of what they show.
    if (request.FromZero) {
        if (!request.Min && low >= 0) request.Min = 0.0;
        if (!request.Max && high <= 0 && low < 0) request.Max = 0.0;
        low = std::min(low, 0.0);
        high = std::max(high, 0.0);
    }
    // Dates the format function cannot show are stepped as numbers.
    if (request.Dates && !request.Format && !(low >= kFirstDate && high <= kLastDate)) request.Dates = false;
    Widen(request, low, high);
    if (!std::isfinite(high - low)) return {};
    const double target_labels = 1 + std::max(1.0, request.LengthPx / std::max(1.0, request.SpacingPx));

    std::vector<AxisSteps> found;
    if (request.Min && request.Max && request.Steps) {
        // Nothing left to choose but, perhaps, the format.
        found.push_back({*request.Min, *request.Max, *request.Steps, "", 1});
    } else {
        if (request.Dates) found = DateCandidates(request, low, high, target_labels);
        if (found.empty()) {
            Search search{request, low, high, target_labels, {}};
            search.Numbers();
            found = std::move(search.found);
        }
    }
    std::erase_if(found, [&](const AxisSteps& axis) { return !ShowsData(request, axis, low, high); });
    // The best, each labelling once (several steps and skips reach the same one, dates have
    // several patterns), with their formats.
    const auto better = [](const AxisSteps& a, const AxisSteps& b) {
        return a.Score != b.Score ? a.Score > b.Score : std::tie(a.Steps, a.Min, a.Format) < std::tie(b.Steps, b.Min, b.Format);
    };
    std::sort(found.begin(), found.end(), better);
    std::vector<AxisSteps> kept;
    for (AxisSteps& axis : found) {
        if (kept.size() == kMaxCandidates) break;
        if (axis.Format.empty()) {
            const double step = (axis.Max - axis.Min) / axis.Steps;
            axis.Format = request.Format  ? *request.Format
                          : request.Dates ? DatePatternForStep(step)
                                          : NumberFormatFor(axis.Min, step, axis.Max);
        }
        const auto same = [&axis](const AxisSteps& other) { return other == axis; };
        if (std::none_of(kept.begin(), kept.end(), same)) kept.push_back(std::move(axis));
    }
    return kept;
}

std::optional<AxisSteps> ChooseSteps(const AxisRequest& request, const LegibleFn& legible) {
    const std::vector<AxisSteps> candidates = CandidateSteps(request);
    if (candidates.empty()) return std::nullopt;
    const auto pixels = [&](const AxisSteps& axis) {
        return request.LengthFixed ? PixelsPerStep(request.LengthPx, axis.Steps)
                                   : static_cast<int32_t>(request.LengthPx / axis.Steps);
    };
    for (const AxisSteps& candidate : candidates)
        if (legible(candidate, pixels(candidate))) return candidate;
    // None reads well: the fewest steps leave each caption the most room.
    const auto fewest = std::min_element(candidates.begin(), candidates.end(),
                                         [](const AxisSteps& a, const AxisSteps& b) { return a.Steps < b.Steps; });
    return *fewest;
}

std::string NumberFormatFor(double min, double step, double max) {
    step = std::fabs(step);
    int decimals = 0;
    if (step > 0 && std::isfinite(step)) {
        // The first count of decimals at which the step and the first label are whole, to a
        // millionth of the step; a step that is no short decimal (a third) gets two digits more
        // than its first.
        const int most = std::clamp(2 - static_cast<int>(std::floor(std::log10(step))), 0, 15);
        for (; decimals < most; ++decimals) {
            const double scale = std::pow(10.0, decimals);
            const double s = step * scale, m = min * scale;
            if (std::fabs(s - std::nearbyint(s)) <= 1e-6 * s && std::fabs(m - std::nearbyint(m)) <= 1e-6 * s) break;
        }
    }
    std::string format = std::max(std::fabs(min), std::fabs(max)) >= 10'000 ? "#,##0" : "0";
    if (decimals > 0) format.append(".").append(static_cast<std::size_t>(decimals), '0');
    return format;
}

}  // namespace plotwick::fit::details
