#pragma once

#include <cstdint>

#include <plotwick/core/axis.hpp>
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
    int32_t operator()(double value) const;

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
