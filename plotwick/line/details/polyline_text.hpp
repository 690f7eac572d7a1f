#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <plotwick/markup/element.hpp>
#include <plotwick/markup/geometry.hpp>

namespace plotwick::details {

// The Polyline of a series line: Stroke and StrokeThickness as the kit's parser reads them from
// <Polyline Stroke='...' StrokeThickness='...'/>, the points as a list that the kit writes as
// " x y, " per point only when asked for the tree's XAML.
markup::ElementPtr SeriesPolyline(std::string_view stroke, int32_t thickness, std::vector<markup::Point> points);

}  // namespace plotwick::details
