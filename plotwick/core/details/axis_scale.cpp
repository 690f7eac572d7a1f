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
    const double min_value = axis.MinValue();
    const double step = StepValue(axis);
    const int32_t pixels_per_step = PixelsPerStep(axis);
    const double distance = value - min_value;
    // Floating-point division raises as the object model's arithmetic does: 0 / 0 overflows,
    // anything else over 0 divides by zero.
    if (step == 0) Raise(distance == 0 ? RuntimeError::Overflow : RuntimeError::DivisionByZero);
    const double steps = distance / step;
    if (!std::isfinite(steps)) Raise(RuntimeError::Overflow);
    return RoundToInt32(steps * pixels_per_step);
}

}  // namespace plotwick::details
