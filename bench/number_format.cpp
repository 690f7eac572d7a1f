// Formats per second of the format function on axis-like values, one row per pattern.

#include <benchmark/benchmark.h>

#include <plotwick/format/number_format.hpp>

namespace {

// One value is formatted per iteration, so the reported time is an average over the whole array,
// whatever each value costs under the pattern.
void Format(benchmark::State& state, const char* pattern) {
    // Values an axis would show: integers, fractions, negatives, and dates of the 1990s.
    const double values[] = {0, 10, 25.5, -1234.567, 0.075, 98765.4321, 35000.25, 1e6};
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(plotwick::FormatNumber(values[i], pattern));
        // Wraps from index 7 back to 0, which keeps the index inside the eight values for any
        // number of iterations.
        i = (i + 1) % std::size(values);
    }
    state.SetItemsProcessed(state.iterations());
}

void Text(benchmark::State& state, bool single) {
    const double values[] = {0, 10, 25.5, -1234.567, 0.075, 98765.4321, 35000.25, 1e20};
    size_t i = 0;
    for (auto _ : state) {
        if (single) {
            // The narrowing happens first, so the text is that of the nearest float: 98765.4321
            // becomes 98765.4296875 before it is formatted.
            benchmark::DoNotOptimize(plotwick::SingleToText(static_cast<float>(values[i])));
        } else {
            benchmark::DoNotOptimize(plotwick::DoubleToText(values[i]));
        }
        i = (i + 1) % std::size(values);
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK_CAPTURE(Format, zero, "0");
BENCHMARK_CAPTURE(Format, one_decimal, "0.0");
BENCHMARK_CAPTURE(Format, grouped, "#,##0.00");
BENCHMARK_CAPTURE(Format, sections, "$#,##0.00;($#,##0.00);\"nil\"");
BENCHMARK_CAPTURE(Format, percent, "0.0%");
BENCHMARK_CAPTURE(Format, scientific, "0.00E+00");
BENCHMARK_CAPTURE(Format, empty, "");
BENCHMARK_CAPTURE(Format, date, "dd-mmm-yyyy");
BENCHMARK_CAPTURE(Format, date_time, "General Date");
BENCHMARK_CAPTURE(Text, single, true);
// The macro turns the case name into a string, which is why a keyword can serve as one here.
BENCHMARK_CAPTURE(Text, double, false);
