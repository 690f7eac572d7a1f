#pragma once

#include <plotwick/export.hpp>

namespace plotwick::markup {

// A point in the pixels of the tree, the y axis pointing down.
struct PLOTWICK_API Point {
    double X = 0, Y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

}  // namespace plotwick::markup
