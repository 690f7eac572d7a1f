#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <plotwick/core/axis.hpp>
#include <plotwick/fit/details/chart_parts.hpp>
#include <plotwick/fit/fit.hpp>

// The findings that the layout of a chart shows, and the words they are written in.
namespace plotwick::fit::details {

// "1 point", "3 points".
std::string Counted(int64_t count, std::string_view one, std::string_view many);
// A length in layout pixels, as whole pixels where it is whole.
std::string Px(double length);
// A value of the axis as a message shows it: a date as yyyy-mm-dd when the axis shows dates.
std::string AxisValue(const CAxis& axis, double value, bool dates);

// Captions that answer to one member.
struct CaptionGroup {
    std::vector<markup::ElementPtr> captions;
    std::string member;  // what to change: "/Axes/axis_X/Steps"
    std::string noun;    // "step captions"
    std::string cell;    // what each caption has room in, for the message: "40 px step"
    std::string advice;  // "give fewer Steps or a larger MagnitudePx, or use \"Fit\""
    // The untrimmed size of each caption, for captions that trim rather than overflow; empty:
    // the layout's clips tell what is cut.
    std::vector<render::Size> full;
};

// Captions that overlap other captions (of any group), and unless the chart is larger than the
// picture (which cuts them as it may) captions cut inside the picture.
void CaptionFindings(const std::vector<CaptionGroup>& groups, const LaidOut& layout, bool cuts, std::vector<Finding>& out);

// A legend whose texts its place cuts, inside the picture: too narrow (the advice `narrow`, the
// member `width_member`) or too low.
void LegendFinding(const ChartParts& parts, const LaidOut& layout, std::string_view width_member,
                   std::string_view narrow, std::string_view height_member, std::string_view low,
                   std::vector<Finding>& out);

// A part of the chart a picture can cut, and its name in a message ("the legend").
struct NamedPart {
    std::string name;
    std::vector<markup::ElementPtr> elements;
};

// An element and others, as one part.
std::vector<markup::ElementPtr> Joined(const markup::ElementPtr& first, const std::vector<markup::ElementPtr>& rest);

// The chart larger than the picture (its own size, `own`, from a layout without the picture's
// limits): which parts the picture cuts, and the member that makes the chart wide or high. Nothing
// and false when it fits.
std::optional<Finding> ChartCutFinding(const LaidOut& layout, const render::Rect& own,
                                       const std::vector<NamedPart>& named, std::string_view width_member,
                                       std::string_view height_member);

}  // namespace plotwick::fit::details
