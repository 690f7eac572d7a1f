#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <plotwick/document/data_source.hpp>
#include <plotwick/document/document_error.hpp>
#include <plotwick/document/export.hpp>
#include <plotwick/document/limits.hpp>
#include <plotwick/document/loaded_chart.hpp>

// Chart documents: a JSON object that names a chart and sets the object model's members in the
// order written, applied through the public API as the same calls in C++ would be.
namespace plotwick::document {

// How Load reads a document: its name in messages, its limits, and the files it may read.
struct LoadOptions {
    std::string name = "document";  // how errors and warnings name the document
    Limits limits;
    std::shared_ptr<const DataSource> data = DataSource::None();  // the files the document may read
    // The picture the chart is drawn in, where the caller knows it: the size "Fit" fits to (the
    // document's own "Fit" size, or 640 x 400, where unset), and the one the layout's warnings
    // are measured in (the chart's own size where unset).
    std::optional<double> width, height;
    // Fit the chart even when the document has no "Fit" member, as if it had "Fit": true.
    bool fit = false;
};

// The chart of a document's text. The whole document is checked before any file it names is
// opened. DocumentError for every fault, naming the JSON pointer, line and column of the value.
PLOTWICK_DOCUMENT_API LoadedChart Load(std::string_view json, const LoadOptions& options = {});

}  // namespace plotwick::document
