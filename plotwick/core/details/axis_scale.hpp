#pragma once

#include <cmath>  // std::isfinite
#include <cstdint>

#include <plotwick/core/axis.hpp>
#include <plotwick/core/details/checked_inline.hpp>
#include <plotwick/core/runtime_error.hpp>
#include <plotwick/markup/limits.hpp>

// The pixel grid of a numeric axis, shared by the line and bar charts so that ticks, captions,
// grid lines and data line up.
namespace plotwick::details {

// The value between two adjacent steps; 0 when Steps is 0 or less.
double StepValue(const CAxis& axis);

// MagnitudePx / Steps rounded half to even; 0 when Steps is 0 or less.
int32_t PixelsPerStep(const CAxis& axis);

// ((value - MinValue) / StepValue) * PixelsPerStep, rounded half to even: the distance of the
// value from the start of the axis. A zero step value raises error 11, or 6 when value equals
// MinValue as well; a result outside 32 bits raises 6.
int32_t ValueOffsetPx(const CAxis& axis, double value);

// ValueOffsetPx for many values of one axis, its settings read once; each value raises what
// ValueOffsetPx would.
class AxisOffsets {
public:
    explicit AxisOffsets(const CAxis& axis);
    // Inline: a series maps each of its points through it.
    int32_t operator()(double value) const {
        if (range_overflows_) Raise(RuntimeError::Overflow);
        const double distance = value - min_value_;
        // Floating-point division raises as the object model's arithmetic does: 0 / 0 overflows,
        // anything else over 0 divides by zero.
        if (step_ == 0) Raise(distance == 0 ? RuntimeError::Overflow : RuntimeError::DivisionByZero);
        const double steps = distance / step_;
        if (!std::isfinite(steps)) Raise(RuntimeError::Overflow);
        return RoundToInt32Inline(steps * pixels_per_step_);
    }

    // What operator() computes from, for a loop that maps several values at once: false when
    // every value raises (a zero step value or a range that overflows), as operator() tells.
    bool Maps() const noexcept { return !range_overflows_ && step_ != 0; }
    double MinValue() const noexcept { return min_value_; }
    double Step() const noexcept { return step_; }
    int32_t Pixels() const noexcept { return pixels_per_step_; }

private:
    double min_value_, step_ = 0;
    int32_t pixels_per_step_;
    bool range_overflows_ = false;
};

// The most steps an axis is built with. Each step makes up to four elements (tick, caption, row or
// column, grid line), so that one axis stays within the elements the kit builds for a tree.
inline constexpr int32_t kMaxAxisSteps = static_cast<int32_t>(markup::kMaxParsedElements / 4);

// MarkupError, before anything is built, when the axis has more steps than kMaxAxisSteps: a
// Steps of 2147483647 would otherwise grow a tree until memory runs out.
void CheckStepCount(const CAxis& axis);

}  // namespace plotwick::details
