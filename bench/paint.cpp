// Painting what defeats a scan converter that keeps its edges in order: lines through points in
// random order and self-intersecting figures, in process, PNG, from XAML trees.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include <plotwick/line/chart_line.hpp>
#include <plotwick/markup/markup_context.hpp>
#include <plotwick/render/render.hpp>

namespace {

using plotwick::markup::ElementPtr;
namespace render = plotwick::render;

struct Random {
    uint32_t state;
    int Next(int range) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(range));
    }
};

// A Polyline through points at random in a 640 x 480 canvas.
ElementPtr RandomPolyline(int points) {
    Random random{7u};
    std::string xaml = "<Canvas Width='640' Height='480' Background='#FFFFFFFF'><Polyline Stroke='#FF3050D0' "
                       "StrokeThickness='2' Points='";
    for (int i = 0; i < points; ++i) {
        xaml += std::to_string(random.Next(640));
        xaml += ',';
        xaml += std::to_string(random.Next(480));
        xaml += ' ';
    }
    xaml += "'/></Canvas>";
    return plotwick::markup::GetMarkupContext().Parse(xaml);
}

// A filled Path of straight segments between random points of a square of `side` pixels.
ElementPtr RandomFigure(int segments, int side) {
    Random random{11u};
    const std::string size = std::to_string(side);
    std::string xaml = "<Canvas Width='";
    xaml += size;
    xaml += "' Height='";
    xaml += size;
    xaml += "' Background='#FFFFFFFF'><Path Fill='#FFD03030' Data='M";
    for (int i = 0; i <= segments; ++i) {
        if (i > 0) xaml += " L";
        xaml += std::to_string(random.Next(side));
        xaml += ',';
        xaml += std::to_string(random.Next(side));
    }
    xaml += " Z'/></Canvas>";
    return plotwick::markup::GetMarkupContext().Parse(xaml);
}

// A line chart of points whose X values come in random order, on a 480 x 300 plot.
ElementPtr RandomOrderLine(int points) {
    auto chart = plotwick::CChartLine::Create();
    auto& x = *chart->Axes(plotwick::axis_X);
    x.MaxValue(1'000'000);
    x.MagnitudePx(480);
    auto& y = *chart->Axes(plotwick::axis_Y);
    y.MaxValue(1000);
    y.MagnitudePx(300);
    auto& data = *chart->Series()->Add()->DataPoints();
    Random random{5u};
    for (int i = 0; i < points; ++i) data.Add(random.Next(1'000'000), random.Next(1000));
    return chart->Xaml()->ChartMarkup();
}

void Png(benchmark::State& state, const ElementPtr& tree, int64_t items) {
    for (auto _ : state) benchmark::DoNotOptimize(render::RenderPng(*tree));
    state.SetItemsProcessed(state.iterations() * items);
}

void Polyline(benchmark::State& state, int points) {
    Png(state, RandomPolyline(points), points);
}
void Figure(benchmark::State& state, int segments, int side) {
    Png(state, RandomFigure(segments, side), segments);
}
void RandomOrderChart(benchmark::State& state, int points) {
    Png(state, RandomOrderLine(points), points);
}

BENCHMARK_CAPTURE(Polyline, random_points_40000, 40'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RandomOrderChart, points_100000, 100'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RandomOrderChart, points_1000000, 1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Figure, segments_200000_on_1000, 200'000, 1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Figure, segments_20000_on_4000, 20'000, 4000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Figure, segments_20000_on_16000, 20'000, 16000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
