#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <plotwick/document/limits.hpp>
#include <plotwick/document/loaded_chart.hpp>
#include <plotwick/document/warning.hpp>
#include <plotwick/markup/element.hpp>
#include <plotwick/render/render.hpp>

#include <cli/command_error.hpp>
#include <cli/timings.hpp>

// The command's inputs: a chart document or a XAML file, read and turned into a tree.
namespace plotwick::cli {

struct Input {
    std::string name;  // how messages name it: the path as given, or <stdin>
    std::filesystem::path base_dir;  // where its CSV paths start
    std::string text;
    bool xaml = false;
};

// The file at `path` ("-": standard input), within the size a document or a XAML text may have.
// A XAML input is told by its extension, or on standard input by its first character.
Input ReadInput(const std::string& path, const document::Limits& limits, Timings* timings);

// A tree built from an input, with what the picture's accessible title and description say and
// what the document's loader warned of.
struct Built {
    markup::ElementPtr tree;
    // The tree laid out for its picture, when one is drawn: warned of and drawn from one layout.
    std::optional<render::LaidOutTree> layout;
    // The chart, kept where its layout's warnings are wanted: AddLayoutWarnings tells them once
    // the picture is drawn and its layout let go of.
    std::optional<document::LoadedChart> chart;
    std::string title;
    std::string description;
    std::vector<document::Warning> warnings;
    std::optional<double> width, height;  // the picture a document's "Fit" asks for
};

// What a document is built for beyond its own members: fitted (--fit) to a picture, laid out
// for it, and the warnings of its layout in that picture.
struct BuildOptions {
    bool fit = false;
    std::optional<double> width, height;  // the picture; unset: the document's "Fit" size, or its own
    bool lay_out = false;                 // a picture is drawn (not XAML)
    bool layout_warnings = false;
};

// The document applied to its chart and the chart's tree built, or the XAML parsed by the kit;
// DocumentError or CommandError with the whole line otherwise.
Built Build(const Input& input, const document::Limits& limits, Timings* timings, const BuildOptions& build = {});

// Adds the warnings of the layout (bounds: built.layout's, which may be gone by now) to
// built.warnings, and lets go of built.chart; nothing without it.
void AddLayoutWarnings(Built& built, const std::vector<render::ElementBounds>& bounds, Timings* timings);

}  // namespace plotwick::cli
