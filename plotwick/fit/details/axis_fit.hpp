#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <plotwick/core/axis.hpp>
#include <plotwick/fit/details/caption_sizes.hpp>
#include <plotwick/fit/fit.hpp>

namespace plotwick::fit::details {

// The members the caller fixed, by path: a path fixes itself and everything under it.
class FixedMembers {
public:
    explicit FixedMembers(const std::vector<std::string>& paths) : paths_(&paths) {}
    bool operator()(std::string_view path) const;

private:
    const std::vector<std::string>* paths_;
};

// Which members of an axis fit may set.
struct AxisOpen {
    bool min = false, max = false, steps = false, format = false, length = false;
    bool AnyStep() const noexcept { return min || max || steps || format; }
};
AxisOpen OpenMembers(const FitOptions& options, const FixedMembers& fixed, std::string_view axis_path);

// The smallest and largest finite value seen.
struct DataRange {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    int64_t count = 0;
    void Add(double value) noexcept {
        if (!std::isfinite(value)) return;
        low = std::min(low, value);
        high = std::max(high, value);
        ++count;
    }
    bool Empty() const noexcept { return count == 0; }
};

// One axis of a chart to fit.
struct AxisJob {
    CAxis* axis = nullptr;
    bool vertical = false;   // captions stacked one above the other (a Y axis)
    bool dates = false;      // the values are dates, whatever the format
    bool from_zero = false;  // starts at 0 unless a value is negative
    DataRange data;
    AxisOpen open;
    double spacing_px = 60;  // the distance between captions aimed at
};

// Chooses the open range, steps and format of the axis for a length (the axis's length when it
// is fixed, else the length available, of which it will take Steps x PixelsPerStep) and sets them.
void FitAxis(const AxisJob& job, int32_t length_px, CaptionSizes& sizes);

// The captions the chart gives each step, in step order (a vertical axis counts from its top).
std::vector<std::string> StepCaptions(const CAxis& axis, bool vertical);

// The longest whole multiple of the axis's Steps up to length, and at least one pixel a step.
int32_t WholeSteps(int32_t length, int32_t steps);

}  // namespace plotwick::fit::details
