#pragma once

#include <optional>
#include <span>
#include <vector>

#include <plotwick/render/details/path.hpp>
#include <plotwick/render/geometry.hpp>

// Fewer points for a polyline far denser than the pixels it is drawn on, or far beyond them,
// that look the same.
namespace plotwick::render::details {

// The polyline's points to draw at device resolution: runs of increasing X keep, per column of an
// eighth of a pixel, their first, lowest, highest and last points in order, and the first point
// after the first and the last before the last that lie elsewhere (they set the mitres where the
// line enters and leaves the column); elsewhere points closer than a small fraction of a pixel to
// the last kept one are dropped. The ends are always kept. Each point
// is first moved by offset and scaled: (p + offset) * scale. A long line is read on up to
// `threads` threads (no more than the processors), with the same points out.
std::vector<Point> SimplifyPolyline(std::span<const Point> points, Point offset = {}, double scale = 1,
                                    unsigned threads = 8);

// A long line of straight segments (Move and Line only) without the segments that lie wholly
// beyond one side of `clip` by more than `reach`, the distance its stroke reaches from a point
// (the longest mitre, and the anti-aliasing beyond): neither they nor the corners at their ends
// touch a pixel inside, so every picture stays the same. The line is broken where they went.
// nullopt where that would leave more than half the segments, or the path is short or curved:
// then it is not worth a copy.
std::optional<Path> WithoutFarSegments(const Path& path, const Rect& clip, double reach);

// The scene's stroke of a long polyline of which most lies far beyond `clip`, made without the
// whole line in memory: what WithoutFarSegments leaves of the path of its device points, (p +
// offset) * scale, simplified as SimplifyPolyline simplifies them when `simplify`, stroked `width`
// wide; an empty path where the scene would draw nothing of it (it lies wholly outside `picture`).
// nullopt where the line is drawn whole (it is short, or mostly near) or dropped for a point
// beyond any picture: the scene makes the whole path then, and comes to the same.
std::optional<Path> NearPolyline(std::span<const Point> source, Point offset, double scale, bool simplify,
                                 const Rect& picture, const Rect& clip, double width);

}  // namespace plotwick::render::details
