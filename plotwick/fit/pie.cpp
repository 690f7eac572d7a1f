// Fitting and checking a pie chart: its diameter from the picture.

#include <algorithm>
#include <cmath>

#include <plotwick/fit/details/axis_fit.hpp>
#include <plotwick/fit/details/chart_parts.hpp>
#include <plotwick/fit/details/findings.hpp>
#include <plotwick/fit/fit.hpp>

namespace plotwick::fit {
namespace {

using namespace details;

constexpr int kRounds = 8;

ChartParts Build(const CChartPie& chart) {
    return PieParts(chart.Xaml()->ChartMarkup());
}

std::vector<Finding> DiagnosePie(const CChartPie& chart, const Picture& picture, const Drawn* drawn = nullptr) {
    std::vector<Finding> findings;
    const ChartParts parts = drawn ? PieParts(drawn->tree) : Build(chart);
    const LaidOut layout = drawn ? LaidOut(drawn->layout, picture) : LaidOut(*parts.root, picture);
    const std::optional<Finding> too_large =
        ChartCutFinding(layout, ChartExtent(parts, LaidOut(*parts.root, Picture{})),
                        {{"the title", {parts.title}}, {"the legend", Joined(parts.legend, parts.legend_texts)}, {"the pie", {parts.plot}}},
                        "/DiameterPx", "/DiameterPx");
    if (!too_large)
        // The legend's column gets half the picture's width, whatever the pie's size.
        LegendFinding(parts, layout, "/Legend/Font",
                      "its half of the picture is too narrow for it; give the slices shorter captions or the legend a "
                      "smaller Font, or use a wider picture",
                      "/Legend/Font", "its place is lower than it; give the legend a smaller Font", findings);
    if (too_large) findings.push_back(*too_large);
    return findings;
}

}  // namespace

std::vector<Finding> Fit(CChartPie& chart, const FitOptions& options) {
    const Picture picture{options.Width, options.Height};
    if (options.Size && !FixedMembers(options.Fixed)("/DiameterPx")) {
        // The pie stands beside the legend, in a row as high as the taller of them: its diameter
        // is the half of the picture's width its column gets, or the height below the title.
        for (int round = 0; round < kRounds; ++round) {
            // At its own size: in a smaller slot the layout would squeeze the legend. The pie's and
            // the legend's columns have no width: in the picture each takes at most half of it.
            const ChartParts parts = Build(chart);
            const LaidOut layout(*parts.root, Picture{});
            const render::Rect extent = ChartExtent(parts, layout);
            const render::ElementBounds& legend = layout.Of(parts.legend);
            const markup::Thickness margin = parts.legend->GetThickness("Margin");
            const double frame = extent.Width - layout.Of(parts.frame->GetElement("Child")).Bounds.Width;
            const double row = std::max<double>(chart.DiameterPx(), legend.Bounds.Height + margin.Top + margin.Bottom);
            const double by_width = std::floor((options.Width - frame) / 2);
            const double by_height = std::floor(options.Height - (extent.Height - row));
            const auto next = static_cast<int32_t>(std::clamp(std::min(by_width, by_height), 1.0, 1e6));
            if (next == chart.DiameterPx()) break;
            chart.DiameterPx(next);
        }
    }
    return DiagnosePie(chart, picture);
}

std::vector<Finding> Diagnose(const CChartPie& chart, const Picture& picture) {
    return DiagnosePie(chart, picture);
}

std::vector<Finding> Diagnose(const CChartPie& chart, const markup::ElementPtr& tree,
                              const std::vector<render::ElementBounds>& layout, const Picture& picture) {
    if (!LayoutOf(tree, layout)) return Diagnose(chart, picture);
    const Drawn drawn{tree, layout};
    return DiagnosePie(chart, picture, &drawn);
}

}  // namespace plotwick::fit
