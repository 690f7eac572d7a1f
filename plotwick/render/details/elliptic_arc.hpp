#pragma once

#include <optional>

#include <plotwick/render/geometry.hpp>

namespace plotwick::render::details {

// An elliptical arc of the path language turned from its end points into its centre form.
struct CenteredArc {
    Point center;
    double rx = 0, ry = 0;            // grown where the given radii cannot reach from one end to the other
    double cos_phi = 1, sin_phi = 0;  // the x axis's rotation
    double start = 0;                 // angle of the first end, in the ellipse's own frame
    double sweep = 0;                 // signed, positive in the direction of increasing angle

    // The point of the ellipse at that angle of its own frame.
    Point At(double angle) const;
    // The derivative of At at that angle.
    Point Tangent(double angle) const;
};

// The arc from `from` to `to` with those radii, rotation and flags, as SVG and XAML define it;
// nullopt where it is drawn as a straight line (a radius 0 or not finite, or no angle to sweep)
// and nothing at all when the ends are the same point (check that first).
std::optional<CenteredArc> CenterArc(Point from, Point to, Point radius,
                                     double rotation_degrees, bool large_arc, bool sweep);

}  // namespace plotwick::render::details
