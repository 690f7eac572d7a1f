// Laying out chart trees: every pass must stay linear in the number of elements, and each text
// is shaped once. A fixed-advance measurer stands in for the fonts, so only the layout is timed.
// The walk from the tree to the paint operations (the layout, then the scene) is timed as well:
// together they read every property of the tree.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include <plotwick/plotwick.hpp>
#include <plotwick/render/details/layout_tree.hpp>
#include <plotwick/render/render.hpp>  // ElementBounds
#include <plotwick/render/details/scene.hpp>

namespace {

using plotwick::render::ShapedText;
using plotwick::render::TextRequest;

// Every character 0.6 x size wide; a trimmed text keeps the characters that fit, and a text
// trimmed to nothing has no line (the bar captions in cells narrower than a character).
class FixedAdvance : public plotwick::render::TextMeasurer {
public:
    std::shared_ptr<const ShapedText> Shape(const TextRequest& request) override {
        auto shaped = std::make_shared<ShapedText>();
        shaped->Style = *request.Style;
        shaped->LineHeight = 1.2 * request.Style->Size;
        shaped->Height = shaped->LineHeight;
        const double advance = 0.6 * request.Style->Size;
        std::size_t kept = request.Text.size();
        if (request.Trimming != 0 && advance * static_cast<double>(kept) > request.MaxWidth)
            kept = static_cast<std::size_t>(std::max(0.0, request.MaxWidth / advance));
        if (kept == 0 && !request.Text.empty()) return shaped;
        shaped->Width = advance * static_cast<double>(kept);
        shaped->Lines.push_back({std::string(request.Text.substr(0, kept)), shaped->Width});
        return shaped;
    }
};

plotwick::markup::ElementPtr Pie(int32_t slices) {
    auto pie = plotwick::CChartPie::Create();
    for (int32_t i = 0; i < slices; ++i) pie->Slices()->Add()->Degrees(360.0f / static_cast<float>(slices));
    return pie->Xaml()->ChartMarkup();
}

plotwick::markup::ElementPtr Bars(int32_t count) {
    auto chart = plotwick::CChartSingleBar::Create();
    for (int32_t i = 0; i < count; ++i) {
        const auto bar = chart->BarAxis()->Bars()->Add();
        bar->Value(i % 100);
        bar->Caption("Bar " + std::to_string(i));
    }
    return chart->Xaml()->ChartMarkup();
}

// The laid-out tree with every element's visual record, as a picture is drawn from.
void LayoutTree(benchmark::State& state, plotwick::markup::ElementPtr (*make)(int32_t), int32_t count) {
    const auto root = make(count);
    FixedAdvance measurer;
    const plotwick::render::details::LayoutOptions options{1200.0, 800.0};
    for (auto _ : state) benchmark::DoNotOptimize(plotwick::render::details::LayoutTree(*root, options, measurer));
    state.SetItemsProcessed(state.iterations() * count);
}

// The rectangles alone, as plotwick::render::Layout (and fitting, which lays charts out many
// times) asks for them.
void LayoutBounds(benchmark::State& state, plotwick::markup::ElementPtr (*make)(int32_t), int32_t count) {
    const auto root = make(count);
    FixedAdvance measurer;
    const plotwick::render::details::LayoutOptions options{1200.0, 800.0};
    for (auto _ : state) benchmark::DoNotOptimize(plotwick::render::details::LayoutBounds(*root, options, measurer));
    state.SetItemsProcessed(state.iterations() * count);
}

void LayOutAndBuildScene(benchmark::State& state, plotwick::markup::ElementPtr (*make)(int32_t), int32_t count) {
    const auto root = make(count);
    FixedAdvance measurer;
    plotwick::render::details::LayoutOptions options{1200.0, 800.0};
    const plotwick::render::details::SceneOptions scene{1200, 800};
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            plotwick::render::details::BuildScene(plotwick::render::details::LayoutTree(*root, options, measurer), scene));
    }
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK_CAPTURE(LayoutTree, pie_default_4, Pie, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LayoutTree, pie_1000, Pie, 1'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LayoutTree, bars_10000, Bars, 10'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LayoutBounds, pie_1000, Pie, 1'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LayoutBounds, bars_10000, Bars, 10'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LayOutAndBuildScene, pie_1000, Pie, 1'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LayOutAndBuildScene, bars_10000, Bars, 10'000)->Unit(benchmark::kMillisecond);

}  // namespace
