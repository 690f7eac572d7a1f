// Building single-bar charts of growing size: the bars and captions dominate, one of each per bar.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include <plotwick/bar/chart_single_bar.hpp>

namespace {

std::shared_ptr<plotwick::CChartSingleBar> ChartOf(int32_t bars) {
    auto chart = plotwick::CChartSingleBar::Create();
    const auto& list = chart->BarAxis()->Bars();
    for (int32_t i = 0; i < bars; ++i) {
        const auto bar = list->Add();
        bar->Value((i * 37) % 101);
        bar->Caption(std::string("Bar ").append(std::to_string(i + 1)));
    }
    chart->ValueAxis()->GridLinePx(1);
    return chart;
}

// ChartMarkup alone: the host's release of the tree is left out of the time.
void BuildBarChart(benchmark::State& state, int32_t bars) {
    const auto chart = ChartOf(bars);
    const auto xaml = chart->Xaml();
    for (auto _ : state) {
        auto tree = xaml->ChartMarkup();
        benchmark::DoNotOptimize(tree);
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * bars);
}
BENCHMARK_CAPTURE(BuildBarChart, bars_10, 10)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BuildBarChart, bars_1000, 1'000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BuildBarChart, bars_100000, 100'000)->Unit(benchmark::kMillisecond);

// The build and the release of the tree together, as a host that rebuilds on every change pays.
void BuildAndReleaseBarChart(benchmark::State& state, int32_t bars) {
    const auto chart = ChartOf(bars);
    const auto xaml = chart->Xaml();
    for (auto _ : state) benchmark::DoNotOptimize(xaml->ChartMarkup());
    state.SetItemsProcessed(state.iterations() * bars);
}
BENCHMARK_CAPTURE(BuildAndReleaseBarChart, bars_10, 10)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BuildAndReleaseBarChart, bars_1000, 1'000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BuildAndReleaseBarChart, bars_100000, 100'000)->Unit(benchmark::kMillisecond);

}  // namespace
