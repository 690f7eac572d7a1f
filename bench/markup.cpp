// Parsing and writing the largest fragments the charts make: a series polyline of many points.
#include <benchmark/benchmark.h>

#include <charconv>
#include <string>

#include <plotwick/markup/markup_context.hpp>
#include <plotwick/markup/xaml_writer.hpp>

namespace {

std::string PolylineFragment(int points) {
    std::string text = "<Polyline Stroke='#FF3366CC' StrokeThickness='3'><Polyline.Points>";
    char buffer[16];
    for (int i = 0; i < points; ++i) {
        text += ' ';
        text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, i % 1000).ptr);
        text += ' ';
        text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, (i * 7) % 400).ptr);
        text += ',';
        text += ' ';
    }
    text += "</Polyline.Points></Polyline>";
    return text;
}

void ParsePolyline(benchmark::State& state) {
    const int points = static_cast<int>(state.range(0));
    const std::string fragment = PolylineFragment(points);
    auto& context = plotwick::markup::GetMarkupContext();
    for (auto _ : state) benchmark::DoNotOptimize(context.Parse(fragment));
    state.SetItemsProcessed(state.iterations() * points);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fragment.size()));
}
BENCHMARK(ParsePolyline)->Arg(100'000)->Unit(benchmark::kMillisecond);

void WritePolyline(benchmark::State& state) {
    const int points = static_cast<int>(state.range(0));
    const auto polyline = plotwick::markup::GetMarkupContext().Parse(PolylineFragment(points));
    for (auto _ : state) benchmark::DoNotOptimize(plotwick::markup::ToXaml(*polyline));
    state.SetItemsProcessed(state.iterations() * points);
}
BENCHMARK(WritePolyline)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
