#pragma once

#include <memory>

#include <plotwick/bar/bar_axis.hpp>
#include <plotwick/core/axis.hpp>
#include <plotwick/core/data_borders.hpp>
#include <plotwick/core/page.hpp>
#include <plotwick/core/title.hpp>

namespace plotwick::details {

// The settings and data of a single-bar chart, shared by the chart and its generators: the chart
// replaces the objects on Reset, and a generator reads them at every use, so a generator that a
// host keeps builds from the chart's current settings without holding the chart itself.
struct SingleBarChartState {
    std::shared_ptr<CPage> page;
    std::shared_ptr<CTitle> title;
    std::shared_ptr<CDataBorders> data_borders;
    std::shared_ptr<CAxis> value_axis;
    std::shared_ptr<CBarAxis> bar_axis;
};

}  // namespace plotwick::details
