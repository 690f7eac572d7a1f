#include <plotwick/core/details/axis_scale.hpp>

#include <cmath>  // std::isfinite

#include <string>

#include <plotwick/core/checked.hpp>
#include <plotwick/core/runtime_error.hpp>
#include <plotwick/markup/markup_error.hpp>

namespace plotwick::details {

void CheckStepCount(const CAxis& axis) {
    if (axis.Steps() > kMaxAxisSteps)
        throw markup::MarkupError("CAxis.Steps: more than " + std::to_string(kMaxAxisSteps) + " steps, " +
                                  std::to_string(axis.Steps()) + " asked for");
}

double StepValue(const CAxis& axis) {
    const int32_t steps = axis.Steps();
    if (steps <= 0) return 0;
    // A range beyond the double range overflows, as the object model's arithmetic does.
    const double range = axis.MaxValue() - axis.MinValue();
    if (!std::isfinite(range)) Raise(RuntimeError::Overflow);
    return range / steps;
}

int32_t PixelsPerStep(const CAxis& axis) {
    const int32_t steps = axis.Steps();
    if (steps <= 0) return 0;
    return RoundToInt32(static_cast<double>(axis.MagnitudePx()) / steps);
}

int32_t ValueOffsetPx(const CAxis& axis, double value) {
    return AxisOffsets(axis)(value);
}

// A range beyond the double range raises when a value is placed, as StepValue would then.
AxisOffsets::AxisOffsets(const CAxis& axis) : min_value_(axis.MinValue()), pixels_per_step_(PixelsPerStep(axis)) {
    const int32_t steps = axis.Steps();
    const double range = axis.MaxValue() - axis.MinValue();
    range_overflows_ = steps > 0 && !std::isfinite(range);
    step_ = steps <= 0 || range_overflows_ ? 0 : range / steps;
}

}  // namespace plotwick::details
