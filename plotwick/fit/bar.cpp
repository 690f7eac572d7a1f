// Fitting and checking a single-bar chart: the value axis from the bars' values, its length from
// the picture's height, the bars' widths from the columns the picture's width gives them.

#include <array>
#include <cmath>
#include <string>

#include <plotwick/fit/details/axis_fit.hpp>
#include <plotwick/fit/details/axis_steps.hpp>
#include <plotwick/fit/details/chart_parts.hpp>
#include <plotwick/fit/details/findings.hpp>
#include <plotwick/fit/fit.hpp>

namespace plotwick::fit {
namespace {

using namespace details;

constexpr std::string_view kValueAxis = "/ValueAxis";
constexpr int kRounds = 8;
// A bar takes this share of its column; the rest is space beside it.
constexpr double kBarShare = 0.6;

std::string Path(std::string_view member) {
    return std::string(kValueAxis).append("/").append(member);
}

DataRange Data(const CChartSingleBar& chart) {
    DataRange data;
    const CBars& bars = *chart.BarAxis()->Bars();
    for (int32_t i = 1; i <= bars.Count(); ++i) data.Add(bars.Bar(i)->Value());
    return data;
}

ChartParts Build(const CChartSingleBar& chart) {
    return BarParts(chart.Xaml()->ChartMarkup());
}

// Bars whose value lies beyond an end of the axis: cut at the top, or not shown.
void BarFindings(const CChartSingleBar& chart, const std::array<bool, 2>& dates, std::vector<Finding>& out) {
    const CAxis& axis = *chart.ValueAxis();
    const CBars& bars = *chart.BarAxis()->Bars();
    if (axis.Steps() <= 0 || axis.MaxValue() == axis.MinValue()) return;  // the chart cannot be built
    const AxisSteps steps{axis.MinValue(), axis.MaxValue(), axis.Steps(), "", 0};
    const int32_t pixels_per_step = PixelsPerStep(axis.MagnitudePx(), axis.Steps());
    int64_t below = 0, above = 0;
    for (int32_t i = 1; i <= bars.Count(); ++i) {
        const double value = bars.Bar(i)->Value();
        if (!std::isfinite(value)) continue;
        const double height = std::nearbyint(OffsetPx(steps, pixels_per_step, value));
        if (height < 0) ++below;
        else if (height > axis.MagnitudePx()) ++above;
    }
    const std::string of = " of " + std::to_string(bars.Count()) + " bars ";
    if (above > 0)
        out.push_back({FindingKind::PointsOutside, Path("MaxValue"),
                       std::to_string(above) + of + (above == 1 ? "rises" : "rise") + " above MaxValue " +
                           AxisValue(axis, axis.MaxValue(), dates[axis_Y]) + " and " + (above == 1 ? "is" : "are") +
                           " cut; raise it, or use \"Fit\"",
                       above});
    if (below > 0)
        out.push_back({FindingKind::PointsOutside, Path("MinValue"),
                       std::to_string(below) + of + (below == 1 ? "lies" : "lie") + " below MinValue " +
                           AxisValue(axis, axis.MinValue(), dates[axis_Y]) + " and " +
                           (below == 1 ? "does" : "do") + " not show; lower it, or use \"Fit\"",
                       below});
}

std::vector<Finding> DiagnoseBar(const CChartSingleBar& chart, const Picture& picture, const std::array<bool, 2>& dates,
                                 const Drawn* drawn = nullptr) {
    std::vector<Finding> findings;
    BarFindings(chart, dates, findings);
    const ChartParts parts = drawn ? BarParts(drawn->tree) : Build(chart);
    const LaidOut layout = drawn ? LaidOut(drawn->layout, picture) : LaidOut(*parts.root, picture);
    // Its own height; its width is the picture's, which the bars share.
    const std::optional<Finding> too_large =
        ChartCutFinding(layout, ChartExtent(parts, LaidOut(*parts.root, Picture{picture.Width, std::nullopt})),
                        {{"the title", {parts.title}},
                         {"the plot area", {parts.plot}},
                         {"the value axis's captions", parts.captions[axis_Y]},
                         {"the bar captions", parts.bar_captions}},
                        "", Path("MagnitudePx"));

    const CAxis& axis = *chart.ValueAxis();
    std::vector<CaptionGroup> groups;
    groups.push_back({parts.captions[axis_Y], Path("Steps"), "step captions",
                      Px(PixelsPerStep(axis.MagnitudePx(), axis.Steps())) + " step",
                      "give fewer Steps or a larger MagnitudePx, or use \"Fit\"", {}});
    // Bar captions end in an ellipsis where their column is too narrow: their own width tells.
    std::vector<std::string> texts;
    const CBars& bars = *chart.BarAxis()->Bars();
    for (int32_t i = 1; i <= bars.Count(); ++i) texts.push_back(bars.Bar(i)->Caption());
    std::vector<render::Size> full;
    if (const auto font = chart.BarAxis()->CaptionFont()) full = CaptionSizes().Measure(texts, *font);
    const double column = bars.Count() > 0 ? layout.Of(parts.plot).Bounds.Width / bars.Count() : 0;
    groups.push_back({parts.bar_captions, "/BarAxis/CaptionFont", "bar captions", Px(column) + " column",
                      "give shorter captions or a smaller CaptionFont, or a wider picture", std::move(full)});
    CaptionFindings(groups, layout, !too_large, findings);
    if (too_large) findings.push_back(*too_large);
    return findings;
}

}  // namespace

std::vector<Finding> Fit(CChartSingleBar& chart, const FitOptions& options) {
    const FixedMembers fixed(options.Fixed);
    const Picture picture{options.Width, options.Height};
    CaptionSizes sizes;
    CAxis& axis = *chart.ValueAxis();
    const AxisJob job{&axis, true, options.Dates[axis_Y], true, Data(chart), OpenMembers(options, fixed, kValueAxis), 50};

    // As high as it wants to be: in a lower slot the layout would squeeze the caption row.
    const auto height = [&] {
        const ChartParts parts = Build(chart);
        return ChartExtent(parts, LaidOut(*parts.root, Picture{options.Width, std::nullopt})).Height;
    };
    int32_t available = job.open.length ? std::max(20, static_cast<int32_t>(options.Height * 0.6)) : axis.MagnitudePx();
    for (int round = 0; round < kRounds; ++round) {
        FitAxis(job, available, sizes);
        if (!job.open.length) break;
        axis.MagnitudePx(WholeSteps(available, axis.Steps()));
        const double room = axis.MagnitudePx() + std::floor(options.Height - height());
        const auto next = static_cast<int32_t>(std::clamp(room, 1.0, 1e6));
        if (next == available) break;
        available = next;
    }
    for (int shrink = 0; job.open.length && shrink < kRounds && height() > options.Height + 0.5; ++shrink) {
        const int32_t step = std::max(axis.Steps(), 1);
        if (axis.MagnitudePx() <= step) break;
        axis.MagnitudePx(axis.MagnitudePx() - step);
    }

    // The bars share the plot's width; each takes its share of its column.
    CBars& bars = *chart.BarAxis()->Bars();
    const bool margin_open = options.Size && !fixed("/BarAxis/Bars/MarginLeftRightPx");
    const bool width_open = options.Size && !fixed("/BarAxis/Bars/MaxBarWidthPx");
    if (bars.Count() > 0 && (margin_open || width_open)) {
        const ChartParts parts = Build(chart);
        const double column = LaidOut(*parts.root, picture).Of(parts.plot).Bounds.Width / bars.Count();
        if (margin_open) bars.MarginLeftRightPx(static_cast<int32_t>(std::floor(column * (1 - kBarShare) / 2)));
        if (width_open)
            bars.MaxBarWidthPx(std::max(1, static_cast<int32_t>(std::floor(column - 2.0 * bars.MarginLeftRightPx()))));
    }
    return DiagnoseBar(chart, picture, options.Dates);
}

std::vector<Finding> Diagnose(const CChartSingleBar& chart, const Picture& picture) {
    return DiagnoseBar(chart, picture, {});
}

std::vector<Finding> Diagnose(const CChartSingleBar& chart, const markup::ElementPtr& tree,
                              const std::vector<render::ElementBounds>& layout, const Picture& picture) {
    if (!LayoutOf(tree, layout)) return Diagnose(chart, picture);
    const Drawn drawn{tree, layout};
    return DiagnoseBar(chart, picture, {}, &drawn);
}

}  // namespace plotwick::fit
