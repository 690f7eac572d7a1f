#include <plotwick/line/details/line_chart_state.hpp>

namespace plotwick::details {

LineChartState LineChartState::Defaults() {
    LineChartState state;
    state.series = Make<CSeriesCollection>();
    state.page = Make<CPage>();
    state.title = Make<CTitle>();
    state.data_borders = Make<CDataBorders>();
    state.legend = Make<CLegend>();
    state.axes[axis_X] = Make<CAxis>();
    state.axes[axis_Y] = Make<CAxis>();
    return state;
}

LineChartState::~LineChartState() {
    if (series) series->Clear();
}

}  // namespace plotwick::details
