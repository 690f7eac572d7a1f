// Fitting and checking a line chart: two axes from the series' points, the plot's width and
// height from the picture.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include <plotwick/fit/details/axis_fit.hpp>
#include <plotwick/fit/details/axis_steps.hpp>
#include <plotwick/fit/details/chart_parts.hpp>
#include <plotwick/fit/details/findings.hpp>
#include <plotwick/fit/fit.hpp>
#include <plotwick/line/data_points.hpp>

namespace plotwick::fit {
namespace {

using namespace details;

constexpr std::string_view kAxisPath[2] = {"/Axes/axis_X", "/Axes/axis_Y"};
constexpr std::string_view kAxisName[2] = {"the X axis's", "the Y axis's"};
// Captions side by side want more room than captions stacked.
constexpr double kSpacingPx[2] = {80, 50};
constexpr int kRounds = 8;

std::string Path(me_Axis axis, std::string_view member) {
    return std::string(kAxisPath[axis]).append("/").append(member);
}

template <class Fn>
void ForEachPoint(const CChartLine& chart, Fn&& fn) {
    const CSeriesCollection& series = *chart.Series();
    const int32_t count = series.Count();
    for (int32_t i = 1; i <= count; ++i)
        for (const plotwick::details::PointValue& point :
             plotwick::details::DataPointsAccess::Values(*series.Item(i)->DataPoints()))
            fn(point);
}

// How many points the chart's series hold, all together.
std::size_t PointCount(const CChartLine& chart) {
    const CSeriesCollection& series = *chart.Series();
    std::size_t points = 0;
    for (int32_t i = 1; i <= series.Count(); ++i)
        points += plotwick::details::DataPointsAccess::Values(*series.Item(i)->DataPoints()).size();
    return points;
}

// Up to this many points, the drawn tree lays out at its own size sooner than a tree without
// its points is built and laid out.
constexpr std::size_t kPointsLaidOutAgain = 20'000;

std::array<DataRange, 2> Data(const CChartLine& chart) {
    // A tight loop first, which skips NaN (no comparison holds for it) but not infinities; the
    // careful one only when there are some.
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    double low[2] = {kInfinity, kInfinity}, high[2] = {-kInfinity, -kInfinity};
    ForEachPoint(chart, [&](const plotwick::details::PointValue& point) {
        low[0] = point.X < low[0] ? point.X : low[0];
        high[0] = point.X > high[0] ? point.X : high[0];
        low[1] = point.Y < low[1] ? point.Y : low[1];
        high[1] = point.Y > high[1] ? point.Y : high[1];
    });
    std::array<DataRange, 2> data;
    if (std::isfinite(low[0]) && std::isfinite(high[0]) && std::isfinite(low[1]) && std::isfinite(high[1])) {
        for (const me_Axis a : {axis_X, axis_Y}) {
            data[a].Add(low[a]);
            data[a].Add(high[a]);
        }
        return data;
    }
    ForEachPoint(chart, [&data](const plotwick::details::PointValue& point) {
        data[axis_X].Add(point.X);
        data[axis_Y].Add(point.Y);
    });
    return data;
}

ChartParts Build(const CChartLine& chart) {
    return LineParts(chart.Xaml()->ChartMarkupWithoutPoints());
}

// Points the chart maps outside its plot, beyond either end of an axis. The mapping keeps the
// values' order: when the smallest and the largest lie inside, every point does.
void PointFindings(const CChartLine& chart, const std::array<DataRange, 2>& data, const std::array<bool, 2>& dates,
                   std::vector<Finding>& out) {
    struct Mapping {
        AxisSteps steps;
        int32_t pixels_per_step = 0, length = 0;
        bool usable = false;
        int64_t before = 0, after = 0;
    };
    std::array<Mapping, 2> axes;
    for (const me_Axis a : {axis_X, axis_Y}) {
        const CAxis& axis = *chart.Axes(a);
        Mapping& m = axes[a];
        m.steps = {axis.MinValue(), axis.MaxValue(), axis.Steps(), "", 0};
        m.pixels_per_step = PixelsPerStep(axis.MagnitudePx(), axis.Steps());
        m.length = axis.MagnitudePx();
        // An axis without a step value cannot map a point: building the chart fails instead.
        m.usable = axis.Steps() > 0 && axis.MaxValue() != axis.MinValue();
        const auto inside = [&m](double value) {
            const double offset = std::nearbyint(OffsetPx(m.steps, m.pixels_per_step, value));
            return offset >= 0 && offset <= m.length;
        };
        if (m.usable && !data[a].Empty() && inside(data[a].low) && inside(data[a].high)) m.usable = false;
    }
    if (!axes[axis_X].usable && !axes[axis_Y].usable) return;
    int64_t total = 0;
    ForEachPoint(chart, [&](const plotwick::details::PointValue& point) {
        ++total;
        const double values[2] = {point.X, point.Y};
        for (int a = 0; a < 2; ++a) {
            Mapping& m = axes[a];
            if (!m.usable || !std::isfinite(values[a])) continue;
            const double offset = std::nearbyint(OffsetPx(m.steps, m.pixels_per_step, values[a]));
            if (offset < 0) ++m.before;
            else if (offset > m.length) ++m.after;
        }
    });
    for (const me_Axis a : {axis_X, axis_Y}) {
        const CAxis& axis = *chart.Axes(a);
        const Mapping& m = axes[a];
        const auto report = [&](int64_t count, const char* member, const char* where, double value, const char* advice) {
            if (count == 0) return;
            out.push_back({FindingKind::PointsOutside, Path(a, member),
                           std::to_string(count) + " of " + Counted(total, "point", "points") +
                               (count == 1 ? " lies " : " lie ") + where + " " + member + " " +
                               AxisValue(axis, value, dates[a]) + " and " + (count == 1 ? "is" : "are") + " cut; " +
                               advice + ", or use \"Fit\"",
                           count});
        };
        report(m.before, "MinValue", a == axis_X ? "before" : "below", axis.MinValue(), "lower it");
        report(m.after, "MaxValue", a == axis_X ? "after" : "above", axis.MaxValue(), "raise it");
    }
}

std::vector<Finding> DiagnoseLine(const CChartLine& chart, const std::array<DataRange, 2>& data, const Picture& picture,
                                  const std::array<bool, 2>& dates, const Drawn* drawn = nullptr) {
    std::vector<Finding> findings;
    PointFindings(chart, data, dates, findings);
    const ChartParts parts = drawn ? LineParts(drawn->tree) : Build(chart);
    const LaidOut layout = drawn ? LaidOut(drawn->layout, picture) : LaidOut(*parts.root, picture);
    // The chart at its own size: the points change no part's size, so a drawn tree with many
    // gives way to one built without them, as a million would take long to lay out.
    const bool rebuilt = drawn && PointCount(chart) > kPointsLaidOutAgain;
    const ChartParts bare = rebuilt ? Build(chart) : ChartParts{};
    const ChartParts& own = rebuilt ? bare : parts;
    const std::optional<Finding> too_large =
        ChartCutFinding(layout, ChartExtent(own, LaidOut(*own.root, Picture{})),
                        {{"the title", {parts.title}},
                         {"the legend", Joined(parts.legend, parts.legend_texts)},
                         {"the plot area", {parts.plot}},
                         {std::string(kAxisName[axis_X]) + " captions", parts.captions[axis_X]},
                         {std::string(kAxisName[axis_Y]) + " captions", parts.captions[axis_Y]}},
                        Path(axis_X, "MagnitudePx"), Path(axis_Y, "MagnitudePx"));

    std::vector<CaptionGroup> groups;
    for (const me_Axis a : {axis_X, axis_Y}) {
        const CAxis& axis = *chart.Axes(a);
        groups.push_back({parts.captions[a], Path(a, "Steps"), "step captions",
                          Px(PixelsPerStep(axis.MagnitudePx(), axis.Steps())) + " step",
                          "give fewer Steps or a larger MagnitudePx, or use \"Fit\"", {}});
    }
    CaptionFindings(groups, layout, !too_large, findings);
    // The legend stands beside the plot, in the plot's row.
    if (!too_large)
        LegendFinding(parts, layout, Path(axis_X, "MagnitudePx"),
                      "the plot leaves it too little room beside it; give the X axis a smaller MagnitudePx, or use \"Fit\"",
                      Path(axis_Y, "MagnitudePx"),
                      "it is higher than the plot; give the Y axis a larger MagnitudePx, or use \"Fit\"", findings);
    if (too_large) findings.push_back(*too_large);
    return findings;
}

}  // namespace

std::vector<Finding> Fit(CChartLine& chart, const FitOptions& options) {
    const FixedMembers fixed(options.Fixed);
    const std::array<DataRange, 2> data = Data(chart);
    const Picture picture{options.Width, options.Height};
    const double picture_size[2] = {options.Width, options.Height};
    CaptionSizes sizes;

    std::array<AxisJob, 2> jobs;
    std::array<int32_t, 2> available{};
    for (const me_Axis a : {axis_X, axis_Y}) {
        jobs[a] = {chart.Axes(a).get(), a == axis_Y, options.Dates[a], false, data[a],
                   OpenMembers(options, fixed, kAxisPath[a]), kSpacingPx[a]};
        // A first guess at the plot's share of the picture; the rounds below correct it.
        available[a] = jobs[a].open.length ? std::max(20, static_cast<int32_t>(picture_size[a] * 0.7))
                                           : chart.Axes(a)->MagnitudePx();
    }
    const bool sized = jobs[axis_X].open.length || jobs[axis_Y].open.length;

    // Axes for the length available, the plot's lengths from what the layout leaves: until the
    // lengths stay.
    // The plot's height is what the picture leaves of the chart's own height, and at least the
    // legend's (which stands in the plot's row).
    const auto height_for = [&] {
        const ChartParts parts = Build(chart);
        const LaidOut layout(*parts.root, Picture{});
        const render::ElementBounds& legend = layout.Of(parts.legend);
        const markup::Thickness margin = parts.legend->GetThickness("Margin");
        const double room = chart.Axes(axis_Y)->MagnitudePx() + std::floor(options.Height - ChartExtent(parts, layout).Height);
        // Whole steps at least as high as the legend.
        const double steps = std::max(chart.Axes(axis_Y)->Steps(), 1);
        const double legend_height = steps * std::ceil((legend.Bounds.Height + margin.Top + margin.Bottom) / steps);
        return static_cast<int32_t>(std::clamp(std::max(room, legend_height), 1.0, 1e6));
    };
    // The plot's width: at most what the picture leaves of the chart's own width. The columns
    // beside the plot (the Y axis's, the legend's) and the Y axis's own have no width, and in a
    // picture each of them takes no more than an equal share of what is left: too wide a plot
    // squeezes them, cutting captions. Smaller plots squeeze less; the widest that squeezes
    // nothing is searched for.
    CAxis& x_axis = *chart.Axes(axis_X);
    const auto squeezed = [&](int32_t width) {
        x_axis.MagnitudePx(width);
        const ChartParts parts = Build(chart);
        const LaidOut layout(*parts.root, picture);
        const auto cut = [&layout](const std::vector<markup::ElementPtr>& texts) {
            return std::any_of(texts.begin(), texts.end(), [&layout](const markup::ElementPtr& text) {
                const render::ElementBounds& box = layout.Of(text);
                return box.Visible.Width < box.Bounds.Width - 0.5;
            });
        };
        return cut(parts.captions[axis_Y]) || cut(parts.legend_texts);
    };
    // A plot narrower than a third of what the frame holds shows too little: below that, the
    // squeeze is taken (and reported) instead.
    const auto width_for = [&] {
        // What the frame leaves inside the picture, of which the grid under the title may take all.
        const ChartParts parts = Build(chart);
        const LaidOut own(*parts.root, Picture{});
        const double inside = options.Width - (ChartExtent(parts, own).Width - own.Of(parts.frame->GetElement("Child")).Bounds.Width);
        const double grid = own.Of(parts.grid).Bounds.Width;
        const int32_t steps = std::max(x_axis.Steps(), 1);
        const int32_t natural = std::max(1, static_cast<int32_t>((x_axis.MagnitudePx() + std::floor(inside - grid)) / steps));
        int32_t most = natural;
        if (squeezed(most * steps)) {
            // Pixels a step: `least` squeezes nothing (or is none), `most` squeezes.
            int32_t least = std::max(0, static_cast<int32_t>(inside / 3 / steps) - 1);
            if (squeezed(std::max(least, 1) * steps)) {
                most = natural;
            } else {
                while (most - least > 1) {
                    const int32_t middle = least + (most - least) / 2;
                    (squeezed(middle * steps) ? most : least) = middle;
                }
                most = std::max(least, 1);
            }
        }
        x_axis.MagnitudePx(most * steps);
        return most * steps;
    };
    // Axes for the lengths available, the lengths from what the layout leaves: until they stay.
    // The layout is not quite linear in the lengths (a Y axis's half step below the plot can
    // push the X axis down), so lengths may come back: then the smaller ones are kept.
    std::vector<std::array<int32_t, 2>> seen;
    for (int round = 0; round < kRounds && sized; ++round) {
        for (const me_Axis a : {axis_X, axis_Y}) FitAxis(jobs[a], available[a], sizes);
        for (const me_Axis a : {axis_X, axis_Y})
            if (jobs[a].open.length) chart.Axes(a)->MagnitudePx(WholeSteps(available[a], chart.Axes(a)->Steps()));
        std::array<int32_t, 2> next = available;
        if (jobs[axis_Y].open.length) next[axis_Y] = height_for();
        if (jobs[axis_X].open.length) next[axis_X] = width_for();
        if (next == available) break;
        seen.push_back(available);
        const bool again = std::find(seen.begin(), seen.end(), next) != seen.end();
        available = {std::min(next[0], again ? available[0] : next[0]), std::min(next[1], again ? available[1] : next[1])};
        if (again || round + 1 == kRounds) {  // the lengths found last, for the axes chosen last
            for (const me_Axis a : {axis_X, axis_Y})
                if (jobs[a].open.length) chart.Axes(a)->MagnitudePx(WholeSteps(available[a], chart.Axes(a)->Steps()));
            break;
        }
    }
    if (!sized)
        for (const me_Axis a : {axis_X, axis_Y}) FitAxis(jobs[a], available[a], sizes);

    // The first X caption reaches left of the plot by half its width, the last Y caption below it
    // by half its height: in a font whose line is high enough they meet in the corner. Longer X
    // ticks take the X captions down past it, and the plot gives up what they take.
    if (options.Size && !fixed(Path(axis_X, "TickMagnitudePx"))) {
        const ChartParts parts = Build(chart);
        const LaidOut layout(*parts.root, Picture{});
        if (!parts.captions[axis_X].empty() && !parts.captions[axis_Y].empty()) {
            const render::Rect x = layout.Of(parts.captions[axis_X].front()).Bounds;
            const render::Rect y = layout.Of(parts.captions[axis_Y].back()).Bounds;
            const double across = std::min(x.X + x.Width, y.X + y.Width) - std::max(x.X, y.X);
            const double down = y.Y + y.Height - x.Y;
            if (across > 0 && down > 0) {
                CAxis& axis = *chart.Axes(axis_X);
                axis.TickMagnitudePx(axis.TickMagnitudePx() + static_cast<int32_t>(std::ceil(down)) + 1);
                if (jobs[axis_Y].open.length)
                    chart.Axes(axis_Y)->MagnitudePx(WholeSteps(height_for(), chart.Axes(axis_Y)->Steps()));
            }
        }
    }
    return DiagnoseLine(chart, data, picture, options.Dates);
}

std::vector<Finding> Diagnose(const CChartLine& chart, const Picture& picture) {
    return DiagnoseLine(chart, Data(chart), picture, {});
}

std::vector<Finding> Diagnose(const CChartLine& chart, const markup::ElementPtr& tree,
                              const std::vector<render::ElementBounds>& layout, const Picture& picture) {
    if (!LayoutOf(tree, layout)) return Diagnose(chart, picture);
    const Drawn drawn{tree, layout};
    return DiagnoseLine(chart, Data(chart), picture, {}, &drawn);
}

}  // namespace plotwick::fit
