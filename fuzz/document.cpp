// The chart document loader on any document and CSV file: a chart whose XAML and SVG are
// well-formed, or one of the loader's errors with its message.
// The input is the document, then a NUL byte and the CSV file's text (data.csv beside the
// document); without a NUL there is no CSV file.

#include <unistd.h>  // getpid

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include <plotwick/document/load.hpp>
#include <plotwick/markup/markup_error.hpp>
#include <plotwick/markup/xaml_writer.hpp>
#include <plotwick/render/render.hpp>

#include "xml_check.hpp"

namespace {

// A folder of this process for the CSV file, removed at exit.
const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("plotwick-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        std::atexit([] { std::filesystem::remove_all(Folder()); });
        return path;
    }();
    return folder;
}

void CheckXml(const std::string& text) {
    if (!plotwick::fuzz::IsXmlCharacterText(text)) std::abort();
    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace plotwick;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string_view document_text = input.substr(0, split);
    const std::filesystem::path csv = Folder() / "data.csv";
    if (split != std::string_view::npos) {
        std::ofstream(csv, std::ios::binary)
            .write(input.data() + split + 1, static_cast<std::streamsize>(size - split - 1));
    } else {
        std::filesystem::remove(csv);
    }

    document::Limits limits;
    // Small enough that a run stays quick, large enough to reach every check.
    limits.points = 20'000;
    limits.slices = limits.bars = limits.step_captions = 2'000;
    markup::ElementPtr tree;
    try {
        document::LoadOptions options;
        options.name = "chart.json";
        options.limits = limits;
        options.data = document::DataSource::UserFiles(Folder());
        tree = document::Load(document_text, options).Markup();
    } catch (const document::DocumentError&) {
        return 0;  // every fault of a document, the object model's refusals included
    }
    CheckXml(markup::ToXaml(tree));
    try {
        CheckXml(render::RenderSvg(*tree));
    } catch (const render::RenderError&) {
    }
    return 0;
}
