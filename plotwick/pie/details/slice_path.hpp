#pragma once

#include <cstdint>
#include <string>

// The geometry of a pie slice and the Path fragment that draws it. A slice is a polygon from the
// pie's centre through corners on a circle of twice the radius, in segments of less than 90
// degrees; rings laid over the pie hide what lies beyond its rim.
namespace plotwick::details {

// A point of the pie canvas in single precision.
struct SlicePoint {
    float x = 0, y = 0;
};

// The point at that angle and distance from the origin. Angles are degrees, clockwise on screen
// from the positive x axis.
SlicePoint PolarPoint(float p_Degrees, int32_t p_DistancePx);

// The corners of a slice: `count` segments of `degrees` each. The count is the arc rounded (halves to
// even) integer-divided by 90, plus 1: error 6 for an arc beyond the integer range, error 11 for
// arcs whose count comes to 0 (from about -90 to -179.5 degrees).
struct SliceSegments {
    int32_t count = 0;
    float degrees = 0;
};
SliceSegments SegmentsOf(float arc_degrees);

// What the Path fragment of one displayed slice says.
struct SliceFigure {
    int32_t position = 1;     // 1-based display position: the element is named "Slice" and this
    float start_degrees = 0;  // where the slice starts
    SliceSegments segments;   // from SegmentsOf of its arc
    int32_t diameter_px = 0;
    std::string outline;     // the Stroke and StrokeThickness attributes, or empty
    std::string outline_color;  // the outline's parts: #AARRGGBB, and its width
    int32_t outline_px = 0;
    std::string fill_color;  // #AARRGGBB
    bool closed = false;     // the last displayed slice closes back to the centre
};

// The outline attributes of a slice: Stroke='#AARRGGBB' StrokeThickness='1px'.
std::string SliceOutline(const std::string& color, int32_t width_px);

// The Path fragment, ending in a carriage return and a line feed. The centre and the start
// corners are whole pixels, the end corners carry five decimals.
std::string SliceXaml(const SliceFigure& figure);
// The fragment's Data: "M" from the centre, "L" to each corner, "Z" when closed.
std::string SlicePathData(const SliceFigure& figure);

// "0.00000": five decimals rounded half away from zero, a point whatever the locale, and no
// minus sign on a value that rounds to zero.
void AppendFixed5(std::string& out, float value);

}  // namespace plotwick::details
