#pragma once

#include <vector>

#include <plotwick/markup/geometry.hpp>

// Fewer points for a polyline far denser than the pixels it is drawn on, that look the same.
namespace plotwick::render::details {

using markup::Point;

// The polyline's points to draw at device resolution: runs of increasing X keep, per column of an
// eighth of a pixel, their first, lowest, highest and last points in order, and the first point
// after the first and the last before the last that lie elsewhere (they set the mitres where the
// line enters and leaves the column); elsewhere points closer than a small fraction of a pixel to
// the last kept one are dropped. The ends are always kept. Each point
// is first moved by offset and scaled: (p + offset) * scale.
std::vector<Point> SimplifyPolyline(const std::vector<Point>& points, Point offset = {}, double scale = 1);

}  // namespace plotwick::render::details
