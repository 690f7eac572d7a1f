// Charts built, written and rendered on many threads at once, each thread with its own markup
// context and text measurer, all reading the program-wide format symbols and system colours.
// Run under ThreadSanitizer by the test command.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <line/line_parts.hpp>
#include <plotwick/core/details/helper_threads.hpp>
#include <plotwick/core/details/spare_buffers.hpp>
#include <plotwick/markup/geometry.hpp>
#include <plotwick/markup/markup_context.hpp>
#include <plotwick/markup/xaml_writer.hpp>
#include <plotwick/plotwick.hpp>
#include <plotwick/render/render.hpp>

namespace plotwick {
namespace {

constexpr OleColor kWindowText = static_cast<OleColor>(0x80000008u);    // a system colour
constexpr OleColor kButtonShadow = static_cast<OleColor>(0x80000010u);  // another

struct Written {
    std::string pie, line, bar;  // XAML, then the SVG and the PNG of the tree
    friend bool operator==(const Written&, const Written&) = default;
};

std::string Write(const markup::ElementPtr& tree) {
    const std::vector<uint8_t> png = render::RenderPng(*tree);
    return markup::ToXaml(tree) + render::RenderSvg(*tree) + std::string(png.begin(), png.end());
}

// The prefix and the number; a helper, as GCC 12 warns falsely (-Wrestrict) on "..." + to_string.
std::string Numbered(std::string text, int number) {
    text += std::to_string(number);
    return text;
}

// Charts of all three kinds whose data depend on `seed`, written and rendered.
Written BuildCharts(int seed) {
    Written written;

    const auto pie = CChartPie::Create();
    pie->Title()->Caption(Numbered("Pie ", seed));
    pie->Title()->FontColor(kWindowText);
    for (int i = 0; i < 3 + seed % 4; ++i) {
        const auto slice = pie->Slices()->Add();
        slice->Caption(Numbered("Slice ", i));
        slice->Degrees(static_cast<float>(30 + 10 * ((seed + i) % 5)));
    }
    pie->Slices()->Slice(1)->FillColor()->BaseColor(kButtonShadow);
    written.pie = Write(pie->Xaml()->ChartMarkup());
    // This thread's context, not another's, took this thread's generator.
    if (markup::GetMarkupContext().RegisteredHandlerObject() != pie->Xaml()) written.pie += "(wrong handler object)";

    const auto line = CChartLine::Create();
    line->Axes(axis_Y)->DisplayFormat("#,##0.00");  // reads the format symbols
    line->Axes(axis_X)->CaptionColor(kWindowText);
    for (int s = 0; s < 2; ++s) {
        const auto series = line->Series()->Add();
        series->Caption(Numbered("Series ", s));
        for (int i = 0; i < 200; ++i) series->DataPoints()->Add(i, 1000.0 * ((i * (seed + s + 1)) % 37));
    }
    const auto captions =
        line->BeforeAxisStepCaption().Subscribe([seed](me_Axis axis, int32_t step, std::string& text) {
            if (axis == axis_X) text += Numbered("/", seed + step);
        });
    written.line = Write(line->Xaml()->ChartMarkup());

    const auto bar = CChartSingleBar::Create();
    bar->ValueAxis()->DisplayFormat("0.0E+00");
    bar->Title()->FontColor(kButtonShadow);
    for (int i = 0; i < 5; ++i) {
        const auto added = bar->BarAxis()->Bars()->Add();
        added->Value(10.0 * ((seed + i) % 7) + 5);
        added->Caption(Numbered("Q", i + 1));
    }
    written.bar = Write(bar->Xaml()->ChartMarkup());
    return written;
}

TEST(Threads, EightThreadsBuildWriteAndRenderChartsOfEveryKindAtOnce) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 6;
    // What one thread alone writes is what each thread must write when all run at once.
    std::vector<Written> expected;
    for (int seed = 0; seed < kThreads; ++seed) expected.push_back(BuildCharts(seed));

    std::vector<std::string> faults(kThreads);
    std::atomic<int> waiting{kThreads};
    std::vector<std::thread> threads;
    for (int seed = 0; seed < kThreads; ++seed) {
        threads.emplace_back([&, seed] {
            waiting.fetch_sub(1);
            while (waiting.load() > 0) std::this_thread::yield();  // start together
            try {
                for (int round = 0; round < kRounds; ++round) {
                    if (!(BuildCharts(seed) == expected[static_cast<size_t>(seed)])) {
                        faults[static_cast<size_t>(seed)] = Numbered("different output in round ", round);
                        return;
                    }
                }
            } catch (const std::exception& e) {
                faults[static_cast<size_t>(seed)] = e.what();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int seed = 0; seed < kThreads; ++seed) EXPECT_EQ(faults[static_cast<size_t>(seed)], "") << "thread " << seed;
}

// Long series on eight threads at once: their values and pixel points live in big buffers that
// the threads hand to one another through the kept spares, and each tree must hold its own points.
TEST(Threads, EightThreadsMakeTreesOfLongSeriesAtOnce) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 3;
    const auto points_of = [](int seed) {
        const auto chart = CChartLine::Create();
        std::vector<double> xs(300000 + 1000 * static_cast<std::size_t>(seed)), ys(xs.size());
        for (std::size_t i = 0; i < xs.size(); ++i) {
            xs[i] = static_cast<double>(i % 100);
            ys[i] = static_cast<double>((i * static_cast<std::size_t>(seed + 1)) % 97);
        }
        chart->Series()->Add()->DataPoints()->Extend(xs, ys);
        return line_testing::Parts(chart->Xaml()->ChartMarkup()).plot_area->Children().Item(0)->GetPoints("Points").points;
    };
    std::vector<std::vector<markup::Point>> expected;
    for (int seed = 0; seed < kThreads; ++seed) expected.push_back(points_of(seed));
    details::ReleaseSpares();

    std::vector<int> faults(kThreads, 0);
    std::vector<std::thread> threads;
    for (int seed = 0; seed < kThreads; ++seed)
        threads.emplace_back([&, seed] {
            for (int round = 0; round < kRounds; ++round)
                if (points_of(seed) != expected[static_cast<std::size_t>(seed)]) ++faults[static_cast<std::size_t>(seed)];
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(faults, std::vector<int>(kThreads, 0));
    EXPECT_FALSE(expected[0].empty());
}

// Threads taking and giving blocks of a few sizes: no block is handed to two at once.
TEST(Threads, ThreadsNeverShareASpareBlock) {
    std::vector<std::thread> threads;
    std::vector<int> faults(8, 0);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t, &faults] {
            for (int round = 0; round < 50; ++round) {
                const std::size_t bytes = details::kSpareMinBytes + static_cast<std::size_t>(round % 3) * (std::size_t{2} << 20);
                auto* const block = static_cast<unsigned char*>(details::TakeBlock(bytes));
                block[0] = static_cast<unsigned char>(t);
                block[bytes - 1] = static_cast<unsigned char>(t);
                std::this_thread::yield();
                if (block[0] != t || block[bytes - 1] != t) ++faults[static_cast<std::size_t>(t)];
                details::GiveBlock(block, bytes);
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(faults, std::vector<int>(8, 0));
    EXPECT_LE(details::SpareBytes(), details::kSpareBytesKept);
    details::ReleaseSpares();
}

// Threads laying out big panels at once, their arrays kept and taken again across threads: each
// picture is its own.
TEST(Threads, ThreadsLayingOutBigPanelsAtOnceDrawTheirOwn) {
    const auto svg_of = [](int rectangles) {
        std::string xaml = "<StackPanel>";
        for (int i = 0; i < rectangles; ++i)
            xaml += "<Rectangle Height='1' Fill='Black' Width='" + std::to_string(i % 50 + 1) + "'/>";
        xaml += "</StackPanel>";
        return render::RenderSvg(*markup::GetMarkupContext().Parse(xaml));
    };
    constexpr int kThreads = 8;
    std::vector<std::string> expected;
    for (int t = 0; t < kThreads; ++t) expected.push_back(svg_of(1500 + 300 * t));
    std::vector<int> faults(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 6; ++round)
                if (svg_of(1500 + 300 * t) != expected[static_cast<std::size_t>(t)]) ++faults[static_cast<std::size_t>(t)];
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(faults, std::vector<int>(kThreads, 0));
    EXPECT_NE(expected[0], expected[1]);
}

// Many threads handing tasks to the parked workers at once, more than there are workers: each
// task runs once, on a worker or on the thread that had none for it.
TEST(Threads, ManyThreadsHandTasksToTheParkedWorkersAtOnce) {
    constexpr int kThreads = 12;
    std::vector<int> faults(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &faults] {
            for (int round = 0; round < 100; ++round) {
                constexpr std::size_t kTasks = 8;
                std::vector<int> ran(kTasks, 0);
                std::vector<std::function<void()>> tasks;
                for (std::size_t k = 0; k < kTasks; ++k) tasks.emplace_back([&ran, k] { ++ran[k]; });
                {
                    details::HelperThreads helpers;
                    helpers.Reserve(kTasks);
                    for (std::size_t k = 1; k < kTasks; ++k)
                        if (!helpers.Start(tasks[k])) tasks[k]();
                    tasks[0]();
                }
                if (ran != std::vector<int>(kTasks, 1)) ++faults[static_cast<std::size_t>(t)];
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(faults, std::vector<int>(kThreads, 0));
}

}  // namespace
}  // namespace plotwick
