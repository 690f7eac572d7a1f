// Rendering chart trees to SVG and PNG, in process, with the fonts already loaded: layout, text
// shaping, the scene and the painter together. The first use of the font system is measured on
// its own, first in the run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>  // INFINITY
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <plotwick/bar/chart_single_bar.hpp>
#include <plotwick/line/chart_line.hpp>
#include <plotwick/markup/markup_context.hpp>
#include <plotwick/pie/chart_pie.hpp>
#include <plotwick/render/details/direct_faces.hpp>
#include <plotwick/render/details/modules.hpp>
#include <plotwick/render/details/pango_text.hpp>
#include <plotwick/render/details/text_measurer.hpp>
#include <plotwick/render/render.hpp>

namespace {

using plotwick::markup::ElementPtr;
namespace render = plotwick::render;

// Shapes one caption, as the first TextBlock of a first render does.
void ShapeOnce() {
    render::TextStyle style;
    style.Family = "Trebuchet MS";
    style.Size = 10.666666666666666;
    render::TextRequest request;
    request.Text = "Slice 1";
    request.Style = &style;
    benchmark::DoNotOptimize(render::details::ThreadTextMeasurer().Shape(request));
}

// The process's first text: opened from the font answers an earlier run remembered (the file
// and HarfBuzz alone), or, when they are missing or stale, through fontconfig and pango, which
// read their configuration and font cache. One iteration, since only the first is a first.
void FirstUseOfFontsInProcess(benchmark::State& state) {
    for (auto _ : state) ShapeOnce();
}
BENCHMARK(FirstUseOfFontsInProcess)->Iterations(1)->Unit(benchmark::kMillisecond);

// A new thread's first text: its own font map and context, and the fonts opened for it.
void FirstUseOfFontsInThread(benchmark::State& state) {
    for (auto _ : state) {
        double seconds = 0;
        std::thread([&] {
            const auto start = std::chrono::steady_clock::now();
            ShapeOnce();
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }).join();
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(FirstUseOfFontsInThread)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// Shapes count distinct captions into an empty cache, as the first render of a big chart does:
// through the fast path where a caption takes it, or through pango layouts alone. width and
// trimming as the bar chart's captions ask.
void ShapeColdCaptions(benchmark::State& state, int32_t count, bool layouts_only, double width) {
    render::TextStyle style;
    style.Family = "Trebuchet MS";
    style.Size = 10.666666666666666;
    std::vector<std::string> captions;
    for (int32_t i = 0; i < count; ++i) captions.push_back(std::string("bar ").append(std::to_string(i + 1)));
    render::TextRequest request;
    request.Style = &style;
    request.MaxWidth = width;
    request.Trimming = 1;  // CharacterEllipsis
    ShapeOnce();  // the fonts loaded
    for (auto _ : state) {
        render::details::ForgetThreadTexts();
        for (const std::string& caption : captions) {
            request.Text = caption;
            benchmark::DoNotOptimize(layouts_only ? render::details::ShapeWithLayouts(request)
                                                  : render::details::ThreadTextMeasurer().Shape(request));
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK_CAPTURE(ShapeColdCaptions, captions_10000, 10000, false, INFINITY)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ShapeColdCaptions, captions_10000_layouts_only, 10000, true, INFINITY)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ShapeColdCaptions, captions_10000_trimmed, 10000, false, 3.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ShapeColdCaptions, captions_10000_trimmed_layouts_only, 10000, true, 3.0)
    ->Unit(benchmark::kMillisecond);

// Shapes 20,000 captions in `sizes` font sizes, cycling through them, each text new to the cache:
// every size is a face of its own, which the measurer keeps while there are no more than its
// limit (target: under 1 s for 300 sizes, whole or fractional).
void ShapeTextsInManySizes(benchmark::State& state, int32_t sizes, double step) {
    constexpr int32_t kTexts = 20'000;
    render::TextStyle style;
    style.Family = "DejaVu Sans";
    render::TextRequest request;
    request.Style = &style;
    ShapeOnce();
    std::vector<std::string> captions;
    for (int32_t i = 0; i < kTexts; ++i) captions.push_back(std::string("Q").append(std::to_string(i)));
    for (auto _ : state) {
        render::details::ForgetThreadTexts();
        for (int32_t i = 0; i < kTexts; ++i) {
            style.Size = 8 + (i % sizes) * step;
            request.Text = captions[static_cast<std::size_t>(i)];
            benchmark::DoNotOptimize(render::details::ThreadTextMeasurer().Shape(request));
        }
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK_CAPTURE(ShapeTextsInManySizes, sizes_2, 2, 1.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ShapeTextsInManySizes, sizes_300, 300, 1.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ShapeTextsInManySizes, sizes_300_fractional, 300, 0.037)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ShapeTextsInManySizes, sizes_2000_fractional, 2000, 0.0051)->Unit(benchmark::kMillisecond);

// A face for a new size, as a first text in it needs one: opened from what fontconfig answered
// (HarfBuzz on the mapped file) or loaded through pango and fontconfig.
void NewFace(benchmark::State& state, bool through_pango) {
    render::TextStyle style;
    style.Family = "Trebuchet MS";
    const auto pango = render::details::Pango().new_text();
    render::details::FontAnswer answer;
    style.Size = 10;
    pango->Face(style, &answer);
    double size = 10;
    for (auto _ : state) {
        style.Size = size += 0.001;  // a size no face was made for
        benchmark::DoNotOptimize(through_pango ? pango->Face(style, nullptr)
                                               : render::details::DirectFace(answer, style));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(NewFace, from_remembered_answer, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(NewFace, through_pango, true)->Unit(benchmark::kMicrosecond);

ElementPtr DefaultPie(int32_t slices) {
    auto pie = plotwick::CChartPie::Create();
    pie->Title()->Caption("Monthly budget");
    for (int32_t i = 0; i < slices; ++i) pie->Slices()->Add()->Caption(std::string("Slice ").append(std::to_string(i + 1)));
    return pie->Xaml()->ChartMarkup();
}

ElementPtr DefaultLine(int64_t points) {
    auto chart = plotwick::CChartLine::Create();
    chart->Title()->Caption("Rainfall");
    if (points <= 3) {
        auto north = chart->Series()->Add();
        north->Caption("North");
        north->DataPoints()->Add(0, 20);
        north->DataPoints()->Add(50, 62.5);
        north->DataPoints()->Add(100, 40);
        auto south = chart->Series()->Add();
        south->Caption("South");
        south->DataPoints()->Add(0, 80);
        south->DataPoints()->Add(37.5, 10);
        south->DataPoints()->Add(100, 55);
        return chart->Xaml()->ChartMarkup();
    }
    // A random walk over a 1000 x 400 pixel plot.
    auto& x = *chart->Axes(plotwick::axis_X);
    x.MaxValue(static_cast<double>(points));
    x.MagnitudePx(1000);
    auto& y = *chart->Axes(plotwick::axis_Y);
    y.MinValue(-100);
    y.MaxValue(100);
    y.MagnitudePx(400);
    auto& data = *chart->Series()->Add()->DataPoints();
    uint32_t seed = 12345u;
    double value = 0;
    for (int64_t i = 0; i < points; ++i) {
        seed = seed * 1664525u + 1013904223u;
        value += static_cast<double>(seed >> 24) / 64.0 - 2.0;
        if (value > 100 || value < -100) value = 0;
        data.Add(static_cast<double>(i), value);
    }
    return chart->Xaml()->ChartMarkup();
}

ElementPtr DefaultBars(int32_t bars) {
    auto chart = plotwick::CChartSingleBar::Create();
    const auto& list = chart->BarAxis()->Bars();
    for (int32_t i = 0; i < bars; ++i) {
        const auto bar = list->Add();
        bar->Value((i * 37) % 101);
        bar->Caption(std::string("Q").append(std::to_string(i + 1)));
    }
    if (bars > 100) list->MarginLeftRightPx(0);  // so that narrow columns still show their bars
    return chart->Xaml()->ChartMarkup();
}

enum Format { kSvg, kPng };

void Render(benchmark::State& state, const ElementPtr& tree, Format format, bool simplify = true,
            std::optional<double> width = {}) {
    render::RenderOptions options;
    options.Simplify = simplify;
    options.Width = width;
    std::size_t bytes = 0;
    for (auto _ : state) {
        if (format == kSvg) {
            const std::string svg = render::RenderSvg(*tree, options);
            bytes = svg.size();
        } else {
            const auto png = render::RenderPng(*tree, options);
            bytes = png.size();
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void Pie(benchmark::State& state, int32_t slices, Format format) {
    Render(state, DefaultPie(slices), format);
}
void Line(benchmark::State& state, int64_t points, Format format, bool simplify) {
    Render(state, DefaultLine(points), format, simplify);
}
// At their own size 10,000 bars would be far wider than the largest picture: they are drawn in a
// window 16,000 px wide, about a pixel and a half to a bar, their captions trimmed to the columns.
void Bars(benchmark::State& state, int32_t bars, Format format) {
    Render(state, DefaultBars(bars), format, true, bars > 100 ? std::optional<double>(16000) : std::nullopt);
}

BENCHMARK_CAPTURE(Pie, default_svg, 3, kSvg)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pie, default_png, 3, kPng)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Line, default_svg, 3, kSvg, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Line, default_png, 3, kPng, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Bars, default_svg, 4, kSvg)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Bars, default_png, 4, kPng)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pie, slices_1000_svg, 1000, kSvg)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Bars, bars_10000_svg, 10000, kSvg)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Line, points_1000000_svg, 1'000'000, kSvg, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Line, points_1000000_png, 1'000'000, kPng, true)->Unit(benchmark::kMillisecond);
// The layout alone, to tell its share of the renders above.
void LayoutLine(benchmark::State& state, int64_t points) {
    const ElementPtr tree = DefaultLine(points);
    for (auto _ : state) benchmark::DoNotOptimize(render::Layout(*tree));
}
BENCHMARK_CAPTURE(LayoutLine, points_1000000, 1'000'000)->Unit(benchmark::kMillisecond);
void LayoutBars(benchmark::State& state, int32_t bars) {
    const ElementPtr tree = DefaultBars(bars);
    render::RenderOptions options;
    options.Width = 16000;
    for (auto _ : state) benchmark::DoNotOptimize(render::Layout(*tree, options));
}
BENCHMARK_CAPTURE(LayoutBars, bars_10000, 10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Line, points_1000000_png_unsimplified, 1'000'000, kPng, false)->Unit(benchmark::kMillisecond);

}  // namespace
