#pragma once

#include <cstddef>

namespace plotwick::document {

// What a document may ask for, so that a bad or hostile one fails with a message instead of
// exhausting the machine. The defaults are far beyond a readable chart.
struct Limits {
    std::size_t document_bytes = std::size_t{64} << 20;
    std::size_t csv_bytes = std::size_t{1} << 30;
    std::size_t csv_document_bytes = std::size_t{1} << 30;  // all the CSV files of one document
    std::size_t csv_columns = 16'384;
    std::size_t nesting_depth = 64;
    std::size_t points = 10'000'000;  // all series together
    std::size_t series = 1'000;
    std::size_t slices = 100'000;
    std::size_t bars = 100'000;
    std::size_t step_captions = 100'000;  // per axis
    std::size_t steps = 10'000;  // Steps of an axis: each step is a tick, a caption and a grid line
    std::size_t format_bytes = 1'024;  // of a DisplayFormat, which every caption of its axis may repeat
    std::size_t xaml_depth = 256;  // elements in a XAML input, which the kit and the renderer walk recursively
};

}  // namespace plotwick::document
