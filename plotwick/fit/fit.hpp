#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <plotwick/bar/chart_single_bar.hpp>
#include <plotwick/fit/export.hpp>
#include <plotwick/line/chart_line.hpp>
#include <plotwick/pie/chart_pie.hpp>
#include <plotwick/render/render.hpp>

// Choosing what a chart leaves open, measured with the renderer: axes that fit the data, pixel
// sizes that fit a picture, and what the laid-out chart shows badly.
namespace plotwick::fit {

// What Fit may choose, and what it must leave as it is.
struct FitOptions {
    // The range, steps and caption format of each axis (MinValue, MaxValue, Steps, DisplayFormat).
    bool Axes = true;
    // The pixel sizes (the axes' MagnitudePx, DiameterPx, the bars' widths), so that the whole
    // chart fills a picture of Width x Height layout pixels.
    bool Size = true;
    double Width = 640;
    double Height = 400;
    // Members that stand as they are, named by their path from the chart as a chart document
    // names them ("/Axes/axis_X/MinValue", "/ValueAxis/Steps", "/DiameterPx",
    // "/BarAxis/Bars/MaxBarWidthPx"); a path fixes every member under it ("/Axes/axis_Y").
    std::vector<std::string> Fixed;
    // Axes, by me_Axis, whose values are OLE Automation dates (as read from ISO 8601 text): they get
    // calendar steps. The bar chart's value axis is axis_Y. An axis whose DisplayFormat is a date
    // format is a date axis as well.
    std::array<bool, 2> Dates{};
};

// The picture a chart is checked in; unset: the chart's own size on that side.
struct Picture {
    std::optional<double> Width;
    std::optional<double> Height;
};

enum class FindingKind {
    PointsOutside,    // data points (or bars) beyond an axis end: cut, or not shown
    CaptionsOverlap,  // captions that run into others
    CaptionsCut,      // captions cut by their step or cell
    LegendCut,        // a legend that its place cuts
    ChartCut,         // a chart larger than the picture
};

// Something a laid-out chart shows badly, with the member to change.
struct Finding {
    FindingKind Kind;
    // The member to change, as a path from the chart ("/Axes/axis_Y/MaxValue"); empty when no
    // single member is to blame.
    std::string Member;
    // What is wrong and what to do about it, one sentence without the member's path.
    std::string Message;
    // The points, bars or captions concerned; for ChartCut the parts cut.
    int64_t Count = 0;
};

// Sets the members the options leave open, then checks the chart in the options' picture. Every
// setting of the chart that fit does not choose is read as it is (fonts, margins, captions, and
// the texts a caption handler gives, which run for each trial layout). RuntimeError and
// render::RenderError of a chart that cannot be built or laid out pass through.
PLOTWICK_FIT_API std::vector<Finding> Fit(CChartLine& chart, const FitOptions& options = {});
PLOTWICK_FIT_API std::vector<Finding> Fit(CChartSingleBar& chart, const FitOptions& options = {});
PLOTWICK_FIT_API std::vector<Finding> Fit(CChartPie& chart, const FitOptions& options = {});

// What the chart, laid out in the picture, shows badly: points outside the axes, captions that
// overlap or are cut, a legend cut by its place, a chart larger than the picture. Changes nothing.
PLOTWICK_FIT_API std::vector<Finding> Diagnose(const CChartLine& chart, const Picture& picture = {});
PLOTWICK_FIT_API std::vector<Finding> Diagnose(const CChartSingleBar& chart, const Picture& picture = {});
PLOTWICK_FIT_API std::vector<Finding> Diagnose(const CChartPie& chart, const Picture& picture = {});

// The same for the tree the chart built (its ChartMarkup) and that tree's layout in the picture,
// from render::Layout or the drawing's RenderOptions::Bounds: a caller that draws the chart lays
// it out once. A layout of another tree is not used: then the chart is built and laid out anew.
PLOTWICK_FIT_API std::vector<Finding> Diagnose(const CChartLine& chart, const markup::ElementPtr& tree,
                                               const std::vector<render::ElementBounds>& layout, const Picture& picture = {});
PLOTWICK_FIT_API std::vector<Finding> Diagnose(const CChartSingleBar& chart, const markup::ElementPtr& tree,
                                               const std::vector<render::ElementBounds>& layout, const Picture& picture = {});
PLOTWICK_FIT_API std::vector<Finding> Diagnose(const CChartPie& chart, const markup::ElementPtr& tree,
                                               const std::vector<render::ElementBounds>& layout, const Picture& picture = {});

}  // namespace plotwick::fit
