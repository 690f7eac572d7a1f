// Building a pie chart's tree: the slice paths, the legend rows and the combined "Other" slice all
// grow with the number of slices, and the build must stay linear in it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include <plotwick/pie/chart_pie.hpp>

namespace {

// A pie of `count` slices sharing a full circle, in varied sizes so that combining has work.
std::shared_ptr<plotwick::CChartPie> PieOf(int32_t count, bool combine) {
    auto pie = plotwick::CChartPie::Create();
    const float mean = 360.0f / static_cast<float>(count);
    for (int32_t i = 0; i < count; ++i) pie->Slices()->Add()->Degrees(mean * (i % 2 == 0 ? 0.5f : 1.5f));
    if (combine) {
        plotwick::CSliceOther& other = *pie->Slices()->OtherSlice();
        other.Enabled(true);
        other.SetThreshold(mean, plotwick::arcunits_Degrees);
        other.MinimumNonCombinedSlices(count * 3 / 4);  // takes back half the small slices
    }
    return pie;
}

void BuildPie(benchmark::State& state, int32_t count, bool combine) {
    const auto pie = PieOf(count, combine);
    for (auto _ : state) {
        if (combine) pie->Slices()->OtherSlice()->Enabled(true);  // split the slices afresh each time
        benchmark::DoNotOptimize(pie->Xaml()->ChartMarkup());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK_CAPTURE(BuildPie, slices_10, 10, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildPie, slices_1000, 1'000, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildPie, slices_10000, 10'000, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildPie, other_1000, 1'000, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildPie, other_10000, 10'000, true)->Unit(benchmark::kMillisecond);

}  // namespace
