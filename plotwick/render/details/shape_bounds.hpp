#pragma once

#include <optional>
#include <span>
#include <vector>

#include <plotwick/markup/geometry.hpp>
#include <plotwick/render/geometry.hpp>

// The bounds of a shape's outline as it is painted: the geometry, widened by a pen of flat caps
// and mitred joins (miter limit 10) when there is one.
namespace plotwick::render::details {

// One figure as straight pieces: curves and arcs flattened.
struct FlatFigure {
    std::vector<markup::Point> points;
    bool closed = false;
};

// The figures of a path, with curves and arcs flattened finely enough for bounds (within a
// thousandth of the radius).
std::vector<FlatFigure> Flatten(const markup::PathGeometry& geometry);

// The bounds of the figures stroked with a pen of that width (0: no pen); nullopt when there are no points.
std::optional<Rect> StrokedBounds(std::span<const FlatFigure> figures, double pen);
// The same for one figure given as its points (a polyline's, without copying them).
std::optional<Rect> StrokedBounds(std::span<const markup::Point> points, bool closed, double pen);

// Whether every coordinate is a number within `limit` of 0; a long list is read in parts on up to
// `threads` threads (at most 8, and the processors).
bool AllWithin(std::span<const markup::Point> points, double limit, unsigned threads = 8);

}  // namespace plotwick::render::details
