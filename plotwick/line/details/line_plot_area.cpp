// The line chart's plot area: grid lines, series polylines and the plot-area borders.

#include <algorithm>  // std::clamp, std::find
#include <cstddef>    // std::ptrdiff_t
#include <cstring>    // std::memcpy
#include <functional>
#include <iterator>  // std::forward_iterator_tag
#include <span>
#include <thread>  // std::thread::hardware_concurrency
#include <vector>

#include <plotwick/core/checked.hpp>
#include <plotwick/core/details/axis_scale.hpp>
#include <plotwick/core/details/checked_inline.hpp>
#include <plotwick/core/details/helper_threads.hpp>
#include <plotwick/core/color.hpp>
#include <plotwick/line/details/line_chart_state.hpp>
#include <plotwick/line/details/line_markup.hpp>
#include <plotwick/line/details/polyline_text.hpp>
#include <plotwick/line/details/series_point_lists.hpp>
#include <plotwick/markup/enum_values.hpp>
#include <plotwick/markup/markup_context.hpp>

namespace plotwick::details {

using markup::ElementPtr;

ElementPtr LineMarkup::CreatePlotArea() const {
    markup::MarkupContext& context = markup::GetMarkupContext();
    const ElementPtr canvas = context.Create("Canvas");
    // Always opaque white, whatever the chart's own background.
    canvas->Set("Background", CreateSolidColorBrush(Rgb(255, 255, 255), 0));
    const int32_t width = chart_->axes[axis_X]->MagnitudePx();
    const int32_t height = chart_->axes[axis_Y]->MagnitudePx();
    canvas->Set("MinWidth", width);
    canvas->Set("MinHeight", height);
    canvas->Set("Width", width);
    canvas->Set("Height", height);
    canvas->Set("HorizontalAlignment", markup::HorizontalAlignment_Stretch);
    canvas->Set("VerticalAlignment", markup::VerticalAlignment_Stretch);
    canvas->Set("ClipToBounds", true);

    for (const me_Axis axis : {axis_X, axis_Y})
        for (ElementPtr& line : CreateGridLines(axis)) canvas->Children().Add(std::move(line));
    const int32_t count = chart_->series->Count();
    for (int32_t position = 1; position <= count; ++position) canvas->Children().Add(CreateSeriesPolyline(position));
    return canvas;
}

std::vector<ElementPtr> LineMarkup::CreateGridLines(me_Axis axis) const {
    std::vector<ElementPtr> lines;
    const CAxis& settings = *chart_->axes[axis];
    if (settings.GridLinePx() < 1) return lines;
    markup::MarkupContext& context = markup::GetMarkupContext();
    details::CheckStepCount(settings);
    const int32_t steps = settings.Steps();
    for (int64_t step = 0; step <= steps; ++step) {  // 64 bits: Steps may be the largest int32_t
        const auto i = static_cast<int32_t>(step);
        const ElementPtr line = context.Create("Line");
        if (axis == axis_X) {  // vertical lines
            const int32_t x = CheckedMul(PixelsPerStep(axis_X), i);
            line->Set("X1", x);
            line->Set("X2", x);
            line->Set("Y1", 0);
            line->Set("Y2", chart_->axes[axis_Y]->MagnitudePx());
        } else {  // horizontal lines
            const int32_t y = CheckedMul(PixelsPerStep(axis_Y), i);
            line->Set("X1", 0);
            line->Set("X2", chart_->axes[axis_X]->MagnitudePx());
            line->Set("Y1", y);
            line->Set("Y2", y);
        }
        line->Set("Stroke", settings.GridLineColor()->MarkupColorBrush());
        line->Set("StrokeThickness", settings.GridLinePx());
        lines.push_back(line);
    }
    return lines;
}

namespace {

// A series' values as its polyline's pixel points: x as the X axis maps it, y as the Y axis maps
// it subtracted from the plot's height, each raising what AxisOffsets and CheckedSubInline raise.
// The two coordinates of a point are mapped side by side in one vector of two doubles, by the same
// operations in the same order, so the points are the same to the last bit; a point that comes
// out of the 32-bit range (which a NaN, an infinity or a zero step value all lead to) is mapped
// again one coordinate at a time, which raises the error it raises.
class PointMapper {
public:
    PointMapper(const CAxis& x_axis, const CAxis& y_axis, int32_t height)
        : x_(x_axis), y_(y_axis), height_(height), min_{x_.MinValue(), y_.MinValue()}, step_{x_.Step(), y_.Step()},
          pixels_{static_cast<double>(x_.Pixels()), static_cast<double>(y_.Pixels())},
          base_{0, static_cast<double>(height)}, paired_(x_.Maps() && y_.Maps()) {}

    markup::Point operator()(const details::PointValue& value) const {
        if (!paired_) return OneByOne(value);
        constexpr Pair kRound = {0x1.8p52, 0x1.8p52}, kSign = {1, -1};
        constexpr Pair kLow = {-2147483648.0, -2147483648.0}, kHigh = {2147483647.0, 2147483647.0};
        Pair pair;
        std::memcpy(&pair, &value, sizeof pair);
        const Pair offset = (pair - min_) / step_ * pixels_;
        // Below 2^51 adding 1.5 * 2^52 leaves no bits under the units: rounded to nearest, halves
        // to even, as RoundToInt32Inline rounds; anything larger fails the range test below.
        const Pair rounded = (offset + kRound) - kRound;
        const Pair point = base_ + kSign * rounded;  // whole numbers below 2^33: exact
        const Flags fine = (rounded >= kLow) & (rounded <= kHigh) & (point >= kLow) & (point <= kHigh);
        if (!(fine[0] & fine[1])) return OneByOne(value);
        return {point[0], point[1]};
    }

private:
    typedef double Pair __attribute__((vector_size(16)));
    typedef long long Flags __attribute__((vector_size(16)));

    markup::Point OneByOne(const details::PointValue& value) const {
        return {static_cast<double>(x_(value.X)), static_cast<double>(CheckedSubInline(height_, y_(value.Y)))};
    }

    details::AxisOffsets x_, y_;
    int32_t height_;
    Pair min_, step_, pixels_, base_;
    bool paired_;
};

// A long series mapped in parts on up to 8 threads, into a list sized first. False, with the
// list empty, where the series is short, or where a point of it raises: then the mapping one
// point after the other raises at the first such point, as it would have.
bool MapInParts(const PointMapper& map, std::span<const details::PointValue> values, std::vector<markup::Point>& points) {
    constexpr std::size_t kPartPoints = std::size_t{1} << 17;  // the least a thread is worth
    const std::size_t n = values.size();
    const std::size_t parts = std::min<std::size_t>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u), n / kPartPoints);
    if (parts < 2) return false;
    points.resize(n);
    std::vector<char> failed(parts, 0);
    std::vector<std::function<void()>> tasks;
    tasks.reserve(parts);
    for (std::size_t k = 0; k < parts; ++k)
        tasks.emplace_back([&, k] {
            const std::size_t begin = n / parts * k, end = k + 1 == parts ? n : n / parts * (k + 1);
            try {
                for (std::size_t i = begin; i < end; ++i) points[i] = map(values[i]);
            } catch (...) {
                failed[k] = 1;
            }
        });
    std::vector<std::size_t> mine{0};  // the parts this thread maps: those no helper took
    {
        HelperThreads helpers;
        helpers.Reserve(parts);
        for (std::size_t k = 1; k < parts; ++k)
            if (!helpers.Start(tasks[k])) mine.push_back(k);
        for (std::size_t k : mine) tasks[k]();
    }
    if (std::find(failed.begin(), failed.end(), 1) == failed.end()) return true;
    points.clear();
    return false;
}

}  // namespace

ElementPtr LineMarkup::CreateSeriesPolyline(int32_t index) const {
    const std::shared_ptr<CSeries> series = chart_->series->Item(index);
    std::span<const details::PointValue> values = details::DataPointsAccess::Values(*series->DataPoints());
    if (!series_points_) values = {};
    std::vector<markup::Point> points;
    if (!values.empty()) {
        points = SeriesPointList(values.size());
        const PointMapper map(*chart_->axes[axis_X], *chart_->axes[axis_Y], chart_->axes[axis_Y]->MagnitudePx());
        // Each point made in its place as the list is filled: sizing the list first would write
        // every point twice, and a point put together first and then copied costs a stalled load
        // of what was just stored.
        struct Mapped {
            using iterator_category = std::forward_iterator_tag;
            using value_type = markup::Point;
            using difference_type = std::ptrdiff_t;
            using pointer = const markup::Point*;
            using reference = markup::Point;
            const details::PointValue* at;
            const PointMapper* map;
            markup::Point operator*() const { return (*map)(*at); }
            Mapped& operator++() {
                ++at;
                return *this;
            }
            Mapped operator++(int) {
                Mapped before = *this;
                ++at;
                return before;
            }
            bool operator==(const Mapped& other) const { return at == other.at; }
        };
        if (!MapInParts(map, values, points)) {
            const Mapped begin{values.data(), &map}, end{values.data() + values.size(), &map};
            points.clear();
            points.insert(points.end(), begin, end);
        }
    }
    return details::SeriesPolyline(series->LineColor()->MarkupColorString(), series->LinePx(), std::move(points));
}

ElementPtr LineMarkup::CreateDataBordersCanvas() const {
    const ElementPtr canvas = markup::GetMarkupContext().Create("Canvas");
    canvas->Set("HorizontalAlignment", markup::HorizontalAlignment_Stretch);
    canvas->Set("VerticalAlignment", markup::VerticalAlignment_Stretch);
    for (const me_BorderSide side : {border_Top, border_Right, border_Bottom, border_Left})
        if (ElementPtr line = CreateDataBorderLine(side)) canvas->Children().Add(std::move(line));
    return canvas;
}

// Only the coordinates that come from the plot size are set; the others stay at their default 0.
ElementPtr LineMarkup::CreateDataBorderLine(me_BorderSide side) const {
    const CDataBorder& border = *chart_->data_borders->DataBorder(side);
    if (!border.Visible()) return nullptr;
    const ElementPtr line = markup::GetMarkupContext().Create("Line");
    const int32_t width = chart_->axes[axis_X]->MagnitudePx();
    const int32_t height = chart_->axes[axis_Y]->MagnitudePx();
    switch (side) {
        case border_Top:
            line->Set("X2", width);
            break;
        case border_Right:
            line->Set("X1", width);
            line->Set("X2", width);
            line->Set("Y2", height);
            break;
        case border_Bottom:
            line->Set("Y1", height);
            line->Set("X2", width);
            line->Set("Y2", height);
            break;
        case border_Left:
            line->Set("Y2", height);
            break;
    }
    line->Set("Stroke", border.Color()->MarkupColorBrush());
    line->Set("StrokeThickness", border.WidthPx());
    return line;
}

}  // namespace plotwick::details
