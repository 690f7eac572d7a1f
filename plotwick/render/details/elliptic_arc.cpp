/*
 * Turns an elliptical arc given by its end points into one given by its centre, start angle and
 * signed sweep. CenterArc shifts and rotates the ends into the ellipse's own frame, finds the
 * centre there and rotates it back; At and Tangent then evaluate the result at an angle of that
 * frame.
 */
#include <plotwick/render/details/elliptic_arc.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>  // std::numbers::pi

namespace plotwick::render::details {

Point CenteredArc::At(double angle) const {
    return {center.X + rx * cos_phi * std::cos(angle) - ry * sin_phi * std::sin(angle),
            center.Y + rx * sin_phi * std::cos(angle) + ry * cos_phi * std::sin(angle)};
}

Point CenteredArc::Tangent(double angle) const {
    return {-rx * cos_phi * std::sin(angle) - ry * sin_phi * std::cos(angle),
            -rx * sin_phi * std::sin(angle) + ry * cos_phi * std::cos(angle)};
}

std::optional<CenteredArc> CenterArc(Point from, Point to, Point radius,
                                     double rotation_degrees, bool large_arc, bool sweep) {
    CenteredArc arc;
    arc.rx = std::abs(radius.X);
    arc.ry = std::abs(radius.Y);
    if (arc.rx == 0 || arc.ry == 0 || !std::isfinite(arc.rx) || !std::isfinite(arc.ry)) return std::nullopt;
    // Endpoint to centre parameterisation, in the ellipse's own unrotated frame.
    const double phi = rotation_degrees * std::numbers::pi / 180;
    arc.cos_phi = std::cos(phi);
    arc.sin_phi = std::sin(phi);
    const double dx2 = (from.X - to.X) / 2, dy2 = (from.Y - to.Y) / 2;
    const double x1 = arc.cos_phi * dx2 + arc.sin_phi * dy2;
    const double y1 = -arc.sin_phi * dx2 + arc.cos_phi * dy2;
    double& rx = arc.rx;
    double& ry = arc.ry;
    // Radii too small for the chord grow until the arc just reaches.
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    // For radii of 1 and a chord of length 4, x1 is 2 in size and lambda is 4, so both radii
    // double to 2, half the chord.
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // Rounding can push num just below 0 when the ellipse barely reaches; den is 0 when the ends
    // coincide.
    double coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
    // Two centres fit; equal flags pick the one on the other side of the chord.
    if (large_arc == sweep) coef = -coef;
    const double cxp = coef * rx * y1 / ry, cyp = -coef * ry * x1 / rx;
    arc.center = {arc.cos_phi * cxp - arc.sin_phi * cyp + (from.X + to.X) / 2,
                  arc.sin_phi * cxp + arc.cos_phi * cyp + (from.Y + to.Y) / 2};
    arc.start = std::atan2((y1 - cyp) / ry, (x1 - cxp) / rx);
    double delta = std::atan2((-y1 - cyp) / ry, (-x1 - cxp) / rx) - arc.start;
    // A full turn is added or taken away where the sign disagrees with the flag: -90 degrees
    // becomes 270 when sweep is set.
    if (sweep && delta < 0) delta += 2 * std::numbers::pi;
    if (!sweep && delta > 0) delta -= 2 * std::numbers::pi;
    arc.sweep = delta;
    if (!std::isfinite(arc.start) || !std::isfinite(arc.sweep)) return std::nullopt;
    return arc;
}

}  // namespace plotwick::render::details
