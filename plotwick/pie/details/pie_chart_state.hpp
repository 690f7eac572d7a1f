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
    int32_t DiameterPx = 0;
    bool Doughnut = false;
    std::shared_ptr<CSlices> Slices;
    std::shared_ptr<CPage> Page;
    std::shared_ptr<CTitle> Title;
    std::shared_ptr<CLegend> Legend;
};

}  // namespace plotwick::details
