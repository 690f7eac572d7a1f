#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <plotwick/markup/geometry.hpp>

namespace plotwick::details {

// The pixel points of long series, in lists that a tree lets go of kept a moment for the next
// chart's series (see spare_buffers.hpp): a million points take 16 MB, faulted in and zeroed
// anew for every chart otherwise.

// A list with room for n points: a kept one, still holding what it last held (to be overwritten
// or cleared), else a new empty one.
std::vector<markup::Point> SeriesPointList(std::size_t n);
// The points as a tree's list, which keeps its memory as a spare when the tree lets go of it.
std::shared_ptr<const markup::PointList> KeptPointList(std::vector<markup::Point> points);

}  // namespace plotwick::details
