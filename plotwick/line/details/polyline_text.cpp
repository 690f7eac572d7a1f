#include <plotwick/line/details/polyline_text.hpp>

#include <memory>
#include <string>
#include <utility>  // std::move

#include <plotwick/markup/markup_context.hpp>

namespace plotwick::details {

markup::ElementPtr SeriesPolyline(std::string_view stroke, int32_t thickness, std::vector<markup::Point> points) {
    std::string head = "<Polyline Stroke='";
    head += stroke;
    head += "' StrokeThickness='";
    head += std::to_string(thickness);
    head += "'/>";
    const markup::ElementPtr polyline = markup::GetMarkupContext().Parse(head);
    auto list = std::make_shared<markup::PointList>();
    list->points = std::move(points);
    polyline->Set("Points", std::shared_ptr<const markup::PointList>(std::move(list)));
    return polyline;
}

}  // namespace plotwick::details
