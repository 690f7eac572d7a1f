/*
 * Fits one chart axis: works out which of its settings are open, picks values for those and writes
 * them back. OpenMembers turns the caller's options and fixed paths into flags, which FitAxis
 * takes from its job together with the data range. FitAxis builds a request from them, and
 * ChooseSteps calls back into it to have candidates' captions formatted and measured. StepCaptions
 * goes through the same formatting, so it gives the texts that were measured for those settings.
 */
#include <plotwick/fit/details/axis_fit.hpp>

#include <algorithm>
#include <string>

#include <plotwick/core/runtime_error.hpp>
#include <plotwick/fit/details/axis_steps.hpp>
#include <plotwick/format/number_format.hpp>

namespace plotwick::fit::details {
namespace {

// Captions at the step values the chart computes: X from MinValue up, Y from MaxValue down.
std::vector<std::string> CaptionsOf(const AxisSteps& axis, bool vertical) {
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(axis.Steps) + 1);
    // Steps must be above zero, as it divides the range. Both ends get a caption: 0 to 100 in 4
    // steps gives 100, 75, 50, 25, 0 when vertical.
    const double step = (axis.Max - axis.Min) / axis.Steps;
    for (int32_t i = 0; i <= axis.Steps; ++i)
        texts.push_back(FormatNumber(vertical ? axis.Max - i * step : axis.Min + i * step, axis.Format));
    return texts;
}

}  // namespace

bool FixedMembers::operator()(std::string_view path) const {
    for (const std::string& fixed : *paths_) {
        if (path.substr(0, fixed.size()) != fixed) continue;
        // The match must end at a path boundary: fixing "Axes/Y" covers "Axes/Y/Steps" but not
        // "Axes/Y2".
        if (path.size() == fixed.size() || path[fixed.size()] == '/') return true;
    }
    return false;
}

AxisOpen OpenMembers(const FitOptions& options, const FixedMembers& fixed, std::string_view axis_path) {
    const auto open = [&](bool wanted, std::string_view member) {
        return wanted && !fixed(std::string(axis_path).append("/").append(member));
    };
    return {open(options.Axes, "MinValue"), open(options.Axes, "MaxValue"), open(options.Axes, "Steps"),
            open(options.Axes, "DisplayFormat"), open(options.Size, "MagnitudePx")};
}

std::vector<std::string> StepCaptions(const CAxis& axis, bool vertical) {
    if (axis.Steps() <= 0) return {};
    return CaptionsOf({axis.MinValue(), axis.MaxValue(), axis.Steps(), axis.DisplayFormat(), 0}, vertical);
}

int32_t WholeSteps(int32_t length, int32_t steps) {
    if (steps <= 0) return std::max(length, 1);
    // 250 pixels in 7 steps gives 35 each, so 245; 5 pixels in 7 steps gives 7, more than the
    // length passed in.
    return steps * std::max(length / steps, 1);
}

void FitAxis(const AxisJob& job, int32_t length_px, CaptionSizes& sizes) {
    CAxis& axis = *job.axis;
    if (!job.open.AnyStep() || !axis.CaptionFont()) return;
    AxisRequest request;
    // Without data the current range stands in, put in order because CandidateSteps returns
    // nothing when Low is above High.
    if (job.data.Empty()) {
        request.Low = std::min(axis.MinValue(), axis.MaxValue());
        request.High = std::max(axis.MinValue(), axis.MaxValue());
    } else {
        request.Low = job.data.low;
        request.High = job.data.high;
    }
    if (!job.open.min) request.Min = axis.MinValue();
    if (!job.open.max) request.Max = axis.MaxValue();
    if (!job.open.steps) request.Steps = axis.Steps();
    if (!job.open.format) request.Format = axis.DisplayFormat();
    // The current format can mark the axis as dates even when the format itself is open and about
    // to be replaced.
    request.Dates = job.dates || IsDateFormat(axis.DisplayFormat());
    request.FromZero = job.from_zero;
    request.LengthPx = length_px;
    request.LengthFixed = !job.open.length;
    request.SpacingPx = job.spacing_px;

    const StdFont& font = *axis.CaptionFont();
    const auto legible = [&](const AxisSteps& candidate, int32_t pixels_per_step) {
        std::vector<std::string> texts;
        try {
            texts = CaptionsOf(candidate, job.vertical);
        } catch (const RuntimeError&) {  // dates the format cannot show
            return false;
        }
        for (std::size_t i = 1; i < texts.size(); ++i)
            if (texts[i] == texts[i - 1]) return false;  // the steps must be told apart
        // With widest 40 and tallest 12, captions side by side need 40 + 9 = 49 pixels a step;
        // stacked, they need 18.
        double widest = 0, tallest = 0;
        for (const render::Size& size : sizes.Measure(texts, font)) {
            widest = std::max(widest, size.Width);
            tallest = std::max(tallest, size.Height);
        }
        // Side by side, captions keep most of a line's height between them; stacked, half of it.
        return job.vertical ? tallest * 1.5 <= pixels_per_step
                            : widest + std::max(6.0, 0.75 * tallest) <= pixels_per_step;
    };
    const std::optional<AxisSteps> chosen = ChooseSteps(request, legible);
    // With no candidate the axis keeps all its settings. Otherwise only open members are written,
    // the fixed ones having already constrained the request.
    if (!chosen) return;
    if (job.open.min) axis.MinValue(chosen->Min);
    if (job.open.max) axis.MaxValue(chosen->Max);
    if (job.open.steps) axis.Steps(chosen->Steps);
    if (job.open.format) axis.DisplayFormat(chosen->Format);
}

}  // namespace plotwick::fit::details
