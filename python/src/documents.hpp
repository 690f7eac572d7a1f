#pragma once

// Charts made from documents: what a loaded chart keeps alive, and what the renderer asks of it.

#include <memory>
#include <optional>
#include <string>

#include <plotwick/document/load.hpp>

#include <binding.hpp>

namespace plotwick::python {

// The accessible title and description of a chart's picture: for a chart made from a document
// what the command writes for it (the title and the summary of its data), else the title alone.
struct PictureText {
    std::string title;
    std::string description;
    std::optional<double> width, height;  // the picture a document's "Fit" asks for; unset: none
};
// `tree`, when given, is the tree just built from the chart.
// The document a chart root was loaded from, or nullptr; alive as long as the chart is.
const document::LoadedChart* LoadedChartOf(const void* chart_root);

PictureText PictureTextOf(const void* chart_root, const std::string& title, const markup::Element* tree = nullptr);

}  // namespace plotwick::python
