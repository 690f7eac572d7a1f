// Fits a chart built against the installed package: fit's headers are found, and it links with
// the renderer it measures with.
#include <plotwick/fit/fit.hpp>
#include <plotwick/plotwick.hpp>

int main() {
    auto chart = plotwick::CChartLine::Create();
    auto series = chart->Series()->Add();
    for (int i = 0; i < 30; ++i) series->DataPoints()->Add(i, i * i);
    plotwick::fit::FitOptions options;
    options.Width = 640;
    options.Height = 400;
    const bool fitted = plotwick::fit::Fit(*chart, options).empty() && chart->Axes(plotwick::axis_Y)->MaxValue() >= 841 &&
                        chart->Axes(plotwick::axis_X)->MagnitudePx() > 100;
    return fitted ? 0 : 1;
}
