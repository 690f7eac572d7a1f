// Charts built and rendered on several threads at once, as the service's workers and Python
// threads do: each thread makes its own chart, builds its tree and draws it. With nothing shared
// between them, the charts a second grow with the threads up to the cores free.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <plotwick/line/chart_line.hpp>
#include <plotwick/pie/chart_pie.hpp>
#include <plotwick/render/render.hpp>

namespace {

namespace render = plotwick::render;

enum Format { kSvg, kPng };

std::shared_ptr<plotwick::CChartLine> Line(int32_t points) {
    auto chart = plotwick::CChartLine::Create();
    chart->Title()->Caption("Rainfall");
    auto& x = *chart->Axes(plotwick::axis_X);
    x.MaxValue(points);
    x.MagnitudePx(500);
    x.Steps(5);
    auto& y = *chart->Axes(plotwick::axis_Y);
    y.MinValue(-100);
    y.MaxValue(100);
    y.MagnitudePx(300);
    y.Steps(4);
    std::vector<double> xs(points), ys(points);
    uint32_t seed = 12345u;
    double value = 0;
    for (int32_t i = 0; i < points; ++i) {
        seed = seed * 1664525u + 1013904223u;
        value += static_cast<double>(seed >> 24) / 64.0 - 2.0;
        if (value > 100 || value < -100) value = 0;
        xs[i] = i;
        ys[i] = value;
    }
    auto series = chart->Series()->Add();
    series->Caption("North");
    series->DataPoints()->Extend(xs, ys);
    return chart;
}

std::shared_ptr<plotwick::CChartPie> Pie() {
    auto pie = plotwick::CChartPie::Create();
    pie->Title()->Caption("Monthly budget");
    for (const char* caption : {"Rent", "Food", "Savings", "Travel"}) {
        auto slice = pie->Slices()->Add();
        slice->Caption(caption);
        slice->Percent(25);
    }
    return pie;
}

template <class Chart>
void Draw(benchmark::State& state, const Chart& chart, Format format) {
    render::RenderOptions options;
    options.Width = 640;
    options.Height = 400;
    for (auto _ : state) {
        const auto tree = chart->Xaml()->ChartMarkup();
        if (format == kSvg)
            benchmark::DoNotOptimize(render::RenderSvg(*tree, options));
        else
            benchmark::DoNotOptimize(render::RenderPng(*tree, options));
    }
    state.SetItemsProcessed(state.iterations());
}

// Each thread its own chart, made outside the timed loop.
void SmallLine(benchmark::State& state, Format format) {
    Draw(state, Line(12), format);
}
void BigLine(benchmark::State& state, Format format) {
    Draw(state, Line(250'000), format);
}
void SmallPie(benchmark::State& state, Format format) {
    Draw(state, Pie(), format);
}

BENCHMARK_CAPTURE(SmallLine, svg, kSvg)->ThreadRange(1, 8)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SmallLine, png, kPng)->ThreadRange(1, 8)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SmallPie, png, kPng)->ThreadRange(1, 8)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BigLine, svg, kSvg)->ThreadRange(1, 8)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BigLine, png, kPng)->ThreadRange(1, 8)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
