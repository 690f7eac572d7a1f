#include <plotwick/line/details/line_chart_state.hpp>

namespace plotwick::details {

LineChartState LineChartState::Defaults() {
    LineChartState state;
    state.Series = Make<CSeriesCollection>();
    state.Page = Make<CPage>();
    state.Title = Make<CTitle>();
    state.DataBorders = Make<CDataBorders>();
    state.Legend = Make<CLegend>();
    state.Axes[axis_X] = Make<CAxis>();
    state.Axes[axis_Y] = Make<CAxis>();
    return state;
}

LineChartState::~LineChartState() {
    if (Series) Series->Clear();
}

}  // namespace plotwick::details
