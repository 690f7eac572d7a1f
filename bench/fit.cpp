// Fitting charts to a 640 x 400 picture, with the fonts already loaded: the axes from the data
// and the sizes from trial layouts. A million-point series costs its scans of the data on top of
// a chart of a few points, since the trial trees leave the points out; the target is under 20 ms
// for Fit on top of rendering the chart.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include <plotwick/bar/chart_single_bar.hpp>
#include <plotwick/fit/fit.hpp>
#include <plotwick/line/chart_line.hpp>
#include <plotwick/pie/chart_pie.hpp>
#include <plotwick/render/render.hpp>

namespace {

using plotwick::CChartLine;
namespace fit = plotwick::fit;

// A series that wanders as measured data does, one point a second from a date on.
std::shared_ptr<CChartLine> Line(int64_t points) {
    auto chart = CChartLine::Create();
    chart->Title()->Caption("Sensor readings");
    auto& data = *chart->Series()->Add()->DataPoints();
    uint32_t state = 12345u;
    double value = 0;
    for (int64_t i = 0; i < points; ++i) {
        state = state * 1664525u + 1013904223u;
        value += static_cast<double>(state >> 24) / 64.0 - 2.0;
        data.Add(45292 + static_cast<double>(i) / 86400, value);
    }
    return chart;
}

fit::FitOptions Options(bool dates) {
    fit::FitOptions options;
    options.Dates[plotwick::axis_X] = dates;
    return options;
}

// Fit itself: on a chart already fitted once, so that every round does the same work.
void FitLine(benchmark::State& state) {
    const auto chart = Line(state.range(0));
    const fit::FitOptions options = Options(true);
    fit::Fit(*chart, options);  // the fonts and the captions' sizes of a first fit
    for (auto _ : state) benchmark::DoNotOptimize(fit::Fit(*chart, options));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FitLine)->Arg(10)->Arg(1'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// What Fit adds to: the fitted chart rendered as a PNG.
void RenderFittedLine(benchmark::State& state) {
    const auto chart = Line(state.range(0));
    const fit::FitOptions options = Options(true);
    fit::Fit(*chart, options);
    plotwick::render::RenderOptions render_options;
    render_options.Width = options.Width;
    render_options.Height = options.Height;
    for (auto _ : state) benchmark::DoNotOptimize(plotwick::render::RenderPng(*chart->Xaml()->ChartMarkup(), render_options));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(RenderFittedLine)->Arg(10)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// Checking a chart without fitting it: the warnings of a render.
void DiagnoseLine(benchmark::State& state) {
    const auto chart = Line(state.range(0));
    fit::Fit(*chart, Options(true));
    for (auto _ : state) benchmark::DoNotOptimize(fit::Diagnose(*chart, {640, 400}));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(DiagnoseLine)->Arg(10)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void FitBars(benchmark::State& state) {
    const auto chart = plotwick::CChartSingleBar::Create();
    for (int64_t i = 0; i < state.range(0); ++i) chart->BarAxis()->Bars()->Add()->Value(std::sin(static_cast<double>(i)) * 1000);
    fit::Fit(*chart);
    for (auto _ : state) benchmark::DoNotOptimize(fit::Fit(*chart));
}
BENCHMARK(FitBars)->Arg(4)->Arg(100)->Unit(benchmark::kMillisecond);

void FitPie(benchmark::State& state) {
    const auto chart = plotwick::CChartPie::Create();
    for (int64_t i = 0; i < state.range(0); ++i) chart->Slices()->Add()->Percent(100.0f / static_cast<float>(state.range(0)));
    fit::Fit(*chart);
    for (auto _ : state) benchmark::DoNotOptimize(fit::Fit(*chart));
}
BENCHMARK(FitPie)->Arg(4)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
