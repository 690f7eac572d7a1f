// Parsing and writing the largest fragments the charts make (a series polyline of many points),
// and whole charts' XAML as the command reads it back.
#include <benchmark/benchmark.h>

#include <charconv>
#include <string>

#include <plotwick/bar/chart_single_bar.hpp>
#include <plotwick/markup/markup_context.hpp>
#include <plotwick/markup/xaml_writer.hpp>
#include <plotwick/pie/chart_pie.hpp>

namespace {

// Each point is written as a space, x, a space, y, then a comma and a space, so the last point
// also ends in a comma. Point 1000 comes out as " 0 200, ", since 1000 % 1000 is 0 and 7000 % 400
// is 200.
std::string PolylineFragment(int points) {
    std::string text = "<Polyline Stroke='#FF3366CC' StrokeThickness='3'><Polyline.Points>";
    char buffer[16];
    for (int i = 0; i < points; ++i) {
        text += ' ';
        // to_chars writes no terminator, so its end pointer bounds the append; the remainders have
        // at most three digits and fit the buffer.
        text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, i % 1000).ptr);
        text += ' ';
        text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, (i * 7) % 400).ptr);
        text += ',';
        text += ' ';
    }
    text += "</Polyline.Points></Polyline>";
    return text;
}

// The fragment is built before the loop, so its cost stays out of the time; each parsed result is
// dropped within its own round.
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
    // Parsed once up front: the rounds time ToXaml alone, on the same tree.
    const auto polyline = plotwick::markup::GetMarkupContext().Parse(PolylineFragment(points));
    for (auto _ : state) benchmark::DoNotOptimize(plotwick::markup::ToXaml(*polyline));
    state.SetItemsProcessed(state.iterations() * points);
}
BENCHMARK(WritePolyline)->Arg(100'000)->Unit(benchmark::kMillisecond);

std::string BarsXaml(int count) {
    auto chart = plotwick::CChartSingleBar::Create();
    for (int i = 0; i < count; ++i) {
        auto bar = chart->BarAxis()->Bars()->Add();
        // Values cycle from 1 to 50 (bar 49 gets 50, bar 50 gets 1 again), so no bar has a zero
        // value.
        bar->Value(static_cast<float>(i % 50 + 1));
        bar->Caption(std::to_string(i));
    }
    return plotwick::markup::ToXaml(chart->Xaml()->ChartMarkup());
}

std::string PieXaml(int count) {
    auto chart = plotwick::CChartPie::Create();
    // Equal shares of the circle: 10,000 slices get 0.036 degrees each. A count of zero never
    // reaches the division.
    for (int i = 0; i < count; ++i) chart->Slices()->Add()->Degrees(360.0f / static_cast<float>(count));
    return plotwick::markup::ToXaml(chart->Xaml()->ChartMarkup());
}

// A whole chart's XAML through Parse: elements, attributes and indentation, in bytes per second.
void ParseChart(benchmark::State& state, std::string (*xaml)(int), int count) {
    // The generator runs once, outside the timing, and the text must outlive the loop that parses
    // it.
    const std::string text = xaml(count);
    auto& context = plotwick::markup::GetMarkupContext();
    for (auto _ : state) benchmark::DoNotOptimize(context.Parse(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK_CAPTURE(ParseChart, bars_10000, BarsXaml, 10'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ParseChart, pie_10000, PieXaml, 10'000)->Unit(benchmark::kMillisecond);

}  // namespace
