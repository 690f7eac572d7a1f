#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

// plotwick plot: a chart of a CSV file without writing a document. The command writes the
// document it would take and renders that, fitted to the picture.
namespace plotwick::cli {

struct PlotArguments {
    std::string kind;  // line, pie or bar
    std::string data;  // the CSV file, as the user names it
    std::string output;
    std::string format;
    std::string x;                // line: the X column (default: the first)
    std::vector<std::string> y;   // line: the series' columns (default: every other numeric one)
    std::string caption;          // pie, bar: the captions' column (default: the first)
    std::string value;            // pie, bar: the values' column (default: the first numeric other one)
    std::optional<std::string> title;  // default: the file's name without its extension
    double width = 640, height = 400;
    bool document = false;  // print the document
    bool quiet = false;
};

// The subcommand and its options, filling `args`.
CLI::App* AddPlotCommand(CLI::App& app, PlotArguments& args);

// The chart document of the arguments: the CSV file's columns by name, a "Fit" to the picture.
// Reads the file's header and first row to find its columns; a usage CommandError for a column that
// is not there or holds no numbers, std::runtime_error for a file that cannot be read.
std::string PlotDocument(const PlotArguments& args);

}  // namespace plotwick::cli
