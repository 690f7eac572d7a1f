#pragma once

#include <plotwick/markup/point.hpp>

namespace plotwick::render {

// The kit's point: one point type from the tree to the painters.
using markup::Point;

// A width and a height in pixels.
struct Size {
    double Width = 0, Height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// A rectangle in pixels, from its top-left corner.
struct Rect {
    double X = 0, Y = 0, Width = 0, Height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace plotwick::render
