#pragma once

#include <array>
#include <memory>

#include <plotwick/core/axis.hpp>
#include <plotwick/core/data_borders.hpp>
#include <plotwick/core/legend.hpp>
#include <plotwick/core/page.hpp>
#include <plotwick/core/title.hpp>
#include <plotwick/line/series_collection.hpp>

namespace plotwick::details {

// The settings and data of a line chart, shared by the chart and its generators so that neither
// holds the other: the chart replaces the members on Reset, a generator reads them at each use.
struct LineChartState {
    // The members of a new chart, with their defaults, created in the chart's order.
    static LineChartState Defaults();

    LineChartState() = default;
    LineChartState(LineChartState&&) = default;
    LineChartState& operator=(LineChartState&&) = default;
    // Clears the series first, as a chart does when it is torn down.
    ~LineChartState();

    std::shared_ptr<CSeriesCollection> series;
    std::shared_ptr<CPage> page;
    std::shared_ptr<CTitle> title;
    std::shared_ptr<CDataBorders> data_borders;
    std::shared_ptr<CLegend> legend;
    std::array<std::shared_ptr<CAxis>, 2> axes;  // indexed by me_Axis
};

}  // namespace plotwick::details
