// The command's CSV reader and document loader on a million rows, the size the command must
// read in a few tens of milliseconds.

#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include <plotwick/document/details/csv.hpp>
#include <plotwick/document/load.hpp>

namespace {

// A random-walk line file like the peers' benchmark: "x,y" with an integer x and four decimals.
std::string LineCsv(int rows) {
    std::string text = "x,series 1\n";
    double y = 100;
    uint32_t state = 12345;
    for (int i = 0; i < rows; ++i) {
        state = state * 1664525u + 1013904223u;
        y += (state >> 8) / 16777216.0 * 2 - 1;
        char row[64];
        text.append(row, static_cast<std::size_t>(std::snprintf(row, sizeof row, "%d,%.4f\n", i, y)));
    }
    return text;
}

void ReadCsvNumbers(benchmark::State& state) {
    const auto rows = static_cast<int>(state.range(0));
    const plotwick::document::details::CsvFile csv = plotwick::document::details::CsvFile::FromText(LineCsv(rows), "line.csv");
    const std::size_t columns[] = {0, 1};
    for (auto _ : state) {
        double sum = 0;
        csv.ForEachRow(columns, [&](std::span<const plotwick::document::details::CsvCell> cells) {
            sum += csv.Number(cells[0], 0) + csv.Number(cells[1], 1);
        });
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(ReadCsvNumbers)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The pass a line series takes: both columns of every row as numbers, in one pass over the text.
void ReadCsvColumns(benchmark::State& state) {
    const auto rows = static_cast<int>(state.range(0));
    const std::string text = LineCsv(rows);
    for (auto _ : state) {
        state.PauseTiming();
        plotwick::document::details::CsvFile csv = plotwick::document::details::CsvFile::FromText(text, "line.csv");
        state.ResumeTiming();
        csv.WantNumbers(1);
        benchmark::DoNotOptimize(csv.Numbers(0).data());
        benchmark::DoNotOptimize(csv.Numbers(1).data());
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(ReadCsvColumns)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The whole document route: the file read, parsed and added point by point to a series.
void LoadLineDocument(benchmark::State& state) {
    const auto rows = static_cast<int>(state.range(0));
    const auto folder = std::filesystem::temp_directory_path() / "plotwick-bench-cli";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "line.csv") << LineCsv(rows);
    const std::string document =
        R"({"Chart": "CChartLine", "Series": {"Items": [{"DataPoints": {"Csv": "line.csv", "X": 0, "Y": 1}}]}})";
    plotwick::document::LoadOptions options;
    options.data = plotwick::document::DataSource::UserFiles(folder);
    for (auto _ : state) {
        auto chart = plotwick::document::Load(document, options);
        benchmark::DoNotOptimize(chart.Line());
    }
    state.SetItemsProcessed(state.iterations() * rows);
    std::filesystem::remove_all(folder);
}
BENCHMARK(LoadLineDocument)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
