#include <plotwick/line/details/polyline_text.hpp>

#include <memory>
#include <string>
#include <utility>  // std::move

#include <plotwick/line/details/series_point_lists.hpp>
#include <plotwick/markup/markup_context.hpp>

namespace plotwick::details {

markup::ElementPtr SeriesPolyline(std::string_view stroke, int32_t thickness, std::vector<markup::Point> points) {
    std::string head = "<Polyline Stroke='";
    head += stroke;
    head += "' StrokeThickness='";
    head += std::to_string(thickness);
    head += "'/>";
    const markup::ElementPtr polyline = markup::GetMarkupContext().Parse(head);
    polyline->Set("Points", KeptPointList(std::move(points)));
    return polyline;
}

}  // namespace plotwick::details
