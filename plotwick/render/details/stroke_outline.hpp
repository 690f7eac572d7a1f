#pragma once

#include <vector>

#include <plotwick/markup/geometry.hpp>
#include <plotwick/render/details/coverage.hpp>

// A stroke as filled pieces, for the coverage sum.
namespace plotwick::render::details {

using markup::Point;

// Adds the edges of a stroke of the polyline with flat caps and mitred joins, as cairo draws one:
// a box for each segment and, on the outer side of each corner, the mitre where it is no longer
// than miter_limit half-widths, else the bevel. Every piece winds the same way, so that the stroke
// is their union under the nonzero rule. closed: the last point joins the first. No point may repeat the one before it: cairo turns
// a corner on the segments that have length.
void AddStrokeOutline(const std::vector<Point>& points, bool closed, double width, double miter_limit,
                      CoverageSum& sum);

}  // namespace plotwick::render::details
