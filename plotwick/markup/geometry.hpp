#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <plotwick/export.hpp>
#include <plotwick/markup/point.hpp>

namespace plotwick::markup {

enum class FillRule : uint8_t { EvenOdd, Nonzero };

// One piece of a figure, from the end of the previous one. Relative and shorthand commands of the
// path language are resolved while parsing, so a segment holds absolute points only.
struct PLOTWICK_API PathSegment {
    enum class Kind : uint8_t { Line, Cubic, Quadratic, Arc };
    Kind kind = Kind::Line;
    // Line: {end}; Cubic: {c1, c2, end}; Quadratic: {c, end}; Arc: {end}.
    Point points[3] = {};
    // Arc only: radii, x-axis rotation in degrees and the two flags.
    Point radius = {};
    double rotation = 0;
    bool large_arc = false;
    bool sweep = false;

    const Point& End() const noexcept;
};

// Connected segments from a start point; a closed figure ends with a line back to the start.
struct PLOTWICK_API PathFigure {
    Point start;
    std::vector<PathSegment> segments;
    bool closed = false;
};

// The value of Path.Data: the figures for drawing and the text they came from, for writing back.
struct PLOTWICK_API PathGeometry {
    std::string source;
    FillRule fill_rule = FillRule::EvenOdd;
    std::vector<PathFigure> figures;
};

// The value of Polyline.Points. A parsed list keeps the text it came from, for writing back; a list
// made from points leaves source empty and is written as " x y, " per point.
struct PLOTWICK_API PointList {
    std::string source;
    std::vector<Point> points;
};

// Parses the path mini-language (M L H V C S Q T A Z in both cases, an optional leading F0/F1).
// ParseError names the fault and its byte offset in text.
PLOTWICK_API PathGeometry ParsePathData(std::string_view text);
// Parses a point list: numbers in pairs, separated by blanks and single commas; a trailing comma
// is allowed.
PLOTWICK_API PointList ParsePoints(std::string_view text);

}  // namespace plotwick::markup
