#pragma once

#include <cstdint>
#include <memory>

#include <plotwick/core/legend.hpp>
#include <plotwick/core/page.hpp>
#include <plotwick/core/title.hpp>
#include <plotwick/pie/slices.hpp>

namespace plotwick::details {

// The settings and data of a pie chart, shared by the chart and its generators: the generator
// refers to this, not to the chart, so the two form no reference cycle and a generator kept on
// its own still builds.
struct PieChartState {
    int32_t diameter_px = 0;
    bool doughnut = false;
    std::shared_ptr<CSlices> slices;
    std::shared_ptr<CPage> page;
    std::shared_ptr<CTitle> title;
    std::shared_ptr<CLegend> legend;
};

}  // namespace plotwick::details
