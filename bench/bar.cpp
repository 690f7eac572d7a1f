// Building single-bar charts of growing size: the bars and captions dominate, one of each per bar.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include <plotwick/bar/chart_single_bar.hpp>

namespace {

void BuildBarChart(benchmark::State& state, int32_t bars) {
    const auto chart = plotwick::CChartSingleBar::Create();
    const auto& list = chart->BarAxis()->Bars();
    for (int32_t i = 0; i < bars; ++i) {
        const auto bar = list->Add();
        bar->Value((i * 37) % 101);
        bar->Caption("Bar " + std::to_string(i + 1));
    }
    chart->ValueAxis()->GridLinePx(1);
    const auto xaml = chart->Xaml();
    for (auto _ : state) benchmark::DoNotOptimize(xaml->ChartMarkup());
    state.SetItemsProcessed(state.iterations() * bars);
}
BENCHMARK_CAPTURE(BuildBarChart, bars_10, 10)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BuildBarChart, bars_1000, 1'000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BuildBarChart, bars_100000, 100'000)->Unit(benchmark::kMillisecond);

}  // namespace
