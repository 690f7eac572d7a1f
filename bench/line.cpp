// Building and writing line charts with many points: the cost of ChartMarkup and of ToXaml on
// its tree, and how many bytes the finished tree keeps per point.
#include <benchmark/benchmark.h>

#include <malloc.h>  // malloc_usable_size

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include <plotwick/line/chart_line.hpp>
#include <plotwick/markup/xaml_writer.hpp>

// Every allocation of the program is counted, so that the bytes a tree holds can be read as the
// difference of the live bytes before the build and after it.
namespace {
std::atomic<int64_t> live_bytes{0};

void* Allocate(std::size_t size, std::size_t alignment = 0) {
    void* p = alignment > alignof(std::max_align_t)
                  ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                  : std::malloc(size == 0 ? 1 : size);
    if (!p) throw std::bad_alloc();
    live_bytes.fetch_add(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}

void Release(void* p) noexcept {
    if (!p) return;
    live_bytes.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}
}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return Allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return Allocate(size, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    Release(p);
}

namespace {

using plotwick::CChartLine;

// A chart of series of points that wander over a 1000 x 400 pixel plot, as measured data does.
std::shared_ptr<CChartLine> Chart(int64_t series_count, int64_t points) {
    auto chart = CChartLine::Create();
    auto& x = *chart->Axes(plotwick::axis_X);
    x.MaxValue(static_cast<double>(points));
    x.MagnitudePx(1000);
    auto& y = *chart->Axes(plotwick::axis_Y);
    y.MinValue(-100);
    y.MaxValue(100);
    y.MagnitudePx(400);
    for (int64_t s = 0; s < series_count; ++s) {
        auto& data = *chart->Series()->Add()->DataPoints();
        uint32_t state = 12345u + static_cast<uint32_t>(s);
        double value = 0;
        for (int64_t i = 0; i < points; ++i) {
            state = state * 1664525u + 1013904223u;
            value += static_cast<double>(state >> 24) / 64.0 - 2.0;
            if (value > 100 || value < -100) value = 0;
            data.Add(static_cast<double>(i), value);
        }
    }
    return chart;
}

void ChartMarkup(benchmark::State& state) {
    const int64_t series_count = state.range(0), points = state.range(1);
    const auto chart = Chart(series_count, points);
    auto& xaml = *chart->Xaml();
    int64_t tree_bytes = 0;
    for (auto _ : state) {
        const int64_t before = live_bytes.load();
        auto tree = xaml.ChartMarkup();
        tree_bytes = live_bytes.load() - before;
        benchmark::DoNotOptimize(tree);
        state.PauseTiming();  // releasing the tree is not part of the build
        tree.reset();
        state.ResumeTiming();
    }
    const int64_t total_points = series_count * points;
    state.SetItemsProcessed(state.iterations() * total_points);
    state.counters["tree_bytes_per_point"] = static_cast<double>(tree_bytes) / static_cast<double>(total_points);
}

void ToXaml(benchmark::State& state) {
    const int64_t series_count = state.range(0), points = state.range(1);
    const auto tree = Chart(series_count, points)->Xaml()->ChartMarkup();
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string text = plotwick::markup::ToXaml(*tree);
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * series_count * points);
    state.counters["xaml_bytes"] = static_cast<double>(size);
}

// A host that keeps every point it adds: the list must stay linear in the points.
void AddKeepingEveryPoint(benchmark::State& state) {
    const int64_t points = state.range(0);
    for (auto _ : state) {
        const auto chart = CChartLine::Create();
        auto& data = *chart->Series()->Add()->DataPoints();
        std::vector<std::shared_ptr<plotwick::CDataPoint>> kept;
        kept.reserve(static_cast<std::size_t>(points));
        for (int64_t i = 0; i < points; ++i) kept.push_back(data.Add(static_cast<double>(i), 1.0));
        benchmark::DoNotOptimize(kept.data());
    }
    state.SetItemsProcessed(state.iterations() * points);
}
BENCHMARK(AddKeepingEveryPoint)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// Rows: {series, points per series}.
#define LINE_ROWS(b) \
    b->Args({1, 1'000})->Args({1, 100'000})->Args({1, 1'000'000})->Args({10, 100'000})->Unit(benchmark::kMillisecond)

LINE_ROWS(BENCHMARK(ChartMarkup));
LINE_ROWS(BENCHMARK(ToXaml));

}  // namespace
