// The plotwick command: chart documents (JSON) and XAML files in; XAML, SVG, PNG and PDF out.

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>  // std::strerror
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>  // std::bad_alloc
#include <optional>
#include <sstream>
#include <string>

#include <CLI/CLI.hpp>
#include <pugixml.hpp>

#include <plotwick/plotwick.hpp>
#if PLOTWICK_CLI_RENDER
#include <plotwick/render/render.hpp>
#endif
#if PLOTWICK_CLI_SERVE
#include <server/serve.hpp>
#include <server/worker.hpp>
#endif

#include <plotwick/document/load.hpp>
#include <plotwick/document/schema.hpp>
#include <cli/output_file.hpp>

namespace plotwick::cli {
namespace {

using document::DocumentReference;
using document::DocumentSchema;
using document::DocumentError;
using document::Limits;
using document::LoadedChart;

constexpr int kBadDocument = 1;
constexpr int kBadUsage = 2;

// Bad command-line use: exit code 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A fault of the input or output (exit code 1) whose message is already the whole line.
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// With --timings, the time each stage took, on standard error: how a slow case is profiled.
class Timings {
public:
    void Enable() {
        enabled_ = true;
        last_ = std::chrono::steady_clock::now();
    }
    void Mark(const char* stage) {
        if (!enabled_) return;
        const auto now = std::chrono::steady_clock::now();
        std::fprintf(stderr, "plotwick: %8.2f ms  %6ld MiB peak  %s\n", std::chrono::duration<double, std::milli>(now - last_).count(),
                     PeakMemoryKiB() / 1024, stage);
        last_ = now;
    }

private:
    // The process's peak resident memory so far (VmHWM), 0 where /proc does not tell.
    static long PeakMemoryKiB() {
        std::FILE* status = std::fopen("/proc/self/status", "r");
        if (!status) return 0;
        char line[256];
        long peak = 0;
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "VmHWM: %ld kB", &peak) == 1) break;
        std::fclose(status);
        return peak;
    }

    bool enabled_ = false;
    std::chrono::steady_clock::time_point last_;
};

Timings timings;

struct Input {
    std::string name;  // how messages name it
    std::filesystem::path base_dir;
    std::string text;
    bool xaml = false;
};

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

Input ReadInput(const std::string& path, const Limits& limits) {
    Input input;
    std::FILE* file = nullptr;
    if (path == "-") {
        input.name = "<stdin>";
        file = stdin;
    } else {
        input.name = path;
        input.base_dir = std::filesystem::path(path).parent_path();
        input.xaml = Lower(std::filesystem::path(path).extension().string()) == ".xaml";
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) throw InputError(path + ": is a folder, not a document");
        file = std::fopen(path.c_str(), "rb");
        if (!file) throw InputError(path + ": cannot open the file: " + std::strerror(errno));
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file == stdin ? nullptr : file, &std::fclose);
    char buffer[1 << 16];
    for (;;) {
        const std::size_t read = std::fread(buffer, 1, sizeof buffer, file);
        if (read == 0) break;
        if (input.text.size() + read > limits.document_bytes)
            throw InputError(input.name + ": the document is larger than " + std::to_string(limits.document_bytes >> 20) + " MiB");
        input.text.append(buffer, read);
    }
    if (std::ferror(file)) throw InputError(input.name + ": cannot read the file");
    timings.Mark("reading the document");
    if (path == "-") {
        const std::size_t first = input.text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
        input.xaml = first != std::string::npos && input.text[first] == '<';
    }
    return input;
}

// A XAML input as a kit tree, after checking that it is well-formed and not too deep.
markup::ElementPtr ParseXaml(const Input& input, std::size_t max_depth) {
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer(input.text.data(), input.text.size());
    if (!result) {
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i < static_cast<std::size_t>(result.offset) && i < input.text.size(); ++i) {
            if (input.text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        throw InputError(input.name + ": line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
                         result.description());
    }
    // Depth without recursion: walk the tree keeping the current depth.
    std::size_t depth = 0;
    for (pugi::xml_node node = document.first_child(); node;) {
        if (node.first_child()) {
            node = node.first_child();
            if (++depth > max_depth)
                throw InputError(input.name + ": elements nested deeper than " + std::to_string(max_depth) + " levels");
            continue;
        }
        while (node && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        if (node) node = node.next_sibling();
    }
    try {
        return markup::GetMarkupContext().Parse(input.text);
    } catch (const markup::MarkupError& error) {
        throw InputError(input.name + ": " + error.what());
    }
}

// A tree built from the input, with what the picture's accessible title and description say.
struct Built {
    markup::ElementPtr tree;
    std::string title;
    std::string description;
};

Built Build(const Input& input) {
    const Limits limits;
    if (input.xaml) {
        Built built{ParseXaml(input, limits.xaml_depth), "", ""};
        timings.Mark("parsing the XAML");
        return built;
    }
    // The document and the CSV files are let go of once applied, before the tree is built.
    document::LoadOptions options;
    options.name = input.name;
    options.limits = limits;
    options.data = document::DataSource::UserFiles(input.base_dir);
    const LoadedChart chart = document::Load(input.text, options);
    timings.Mark("parsing and applying the document (CSV files included)");
    Built built;
    built.tree = chart.Markup();
    timings.Mark("building the chart's tree (ChartMarkup)");
    built.title = chart.Title();
    built.description = chart.Summary();
    return built;
}

std::string FormatOf(const std::string& output, const std::string& format) {
    if (!format.empty()) return format;
    if (output == "-") throw UsageError("give --format xaml, svg, png or pdf to write to standard output");
    const std::string extension = Lower(std::filesystem::path(output).extension().string());
    for (const char* known : {"xaml", "svg", "png", "pdf"})
        if (extension == std::string(".") + known) return known;
    throw UsageError("cannot tell the format of \"" + output + "\" from its extension: give --format xaml, svg, png or pdf");
}

// "#RRGGBB", "#AARRGGBB" or "transparent", as a kit colour (alpha in the top byte, red in the low byte).
std::optional<int32_t> ParseBackground(const std::string& text) {
    if (text.empty() || Lower(text) == "transparent") return std::nullopt;
    if (text[0] == '#' && (text.size() == 7 || text.size() == 9) &&
        text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
        const uint32_t written = static_cast<uint32_t>(std::stoul(text.substr(1), nullptr, 16));
        const uint32_t argb = text.size() == 7 ? 0xFF000000u | written : written;
        const uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
        return static_cast<int32_t>((a << 24) | (b << 16) | (g << 8) | r);
    }
    throw UsageError("--background: expected #RRGGBB, #AARRGGBB or transparent, found \"" + text + "\"");
}

struct RenderArguments {
    std::string input;
    std::string output;
    std::string format;
    std::optional<double> width, height;
    double scale = 1;
    std::string background;
    bool timings = false;
};

std::string Render(const Built& built, const std::string& format, const RenderArguments& args) {
    if (format == "xaml") return markup::ToXaml(*built.tree);
#if PLOTWICK_CLI_RENDER
    render::RenderOptions options;
    options.Width = args.width;
    options.Height = args.height;
    options.Scale = args.scale;
    options.Background = ParseBackground(args.background);
    options.Title = built.title;
    options.Description = built.description;
    try {
        if (args.timings) {
            render::Layout(*built.tree, options);
            timings.Mark("laying out (measured apart; drawing repeats it)");
        }
        if (format == "svg") return render::RenderSvg(*built.tree, options);
        const std::vector<std::uint8_t> bytes =
            format == "png" ? render::RenderPng(*built.tree, options) : render::RenderPdf(*built.tree, options);
        return std::string(bytes.begin(), bytes.end());
    } catch (const render::RenderError& error) {
        throw InputError(args.input + ": cannot draw the chart: " + error.what());
    }
#else
    (void)args;
    throw UsageError("this build of plotwick has no renderer: only --format xaml is available");
#endif
}

void CheckSize(const std::optional<double>& value, const char* option) {
    if (value && !(std::isfinite(*value) && *value > 0))
        throw UsageError(std::string(option) + ": expected a positive number of pixels");
}

int Run(int argc, char** argv) {
    CLI::App app("Plotwick: chart documents (JSON) and XAML files in, XAML, SVG, PNG and PDF out.", "plotwick");
    app.set_version_flag("--version", PLOTWICK_VERSION, "Print the version and exit");
    app.require_subcommand(1);
    app.footer(
        "Examples:\n"
        "  plotwick render sales.json -o sales.png           a picture, the chart at its own size\n"
        "  plotwick render sales.json -o sales.svg --width 640 --height 480\n"
        "  plotwick render sales.json -o - --format svg      the picture on standard output\n"
        "  plotwick xaml sales.json > sales.xaml             the chart's XAML\n"
        "  plotwick render sales.xaml -o sales.pdf           any XAML tree of the kit\n"
        "  plotwick check sales.json                         validate only\n"
        "  plotwick schema > plotwick.schema.json            the JSON Schema for editors\n"
        "\n"
        "Exit codes: 0 done, 1 bad document or file, 2 bad usage.");

    RenderArguments render;
    CLI::App* render_command = app.add_subcommand("render", "Render a chart document or XAML file");
    render_command->add_option("input", render.input, "Chart document (.json), XAML file (.xaml) or - for standard input")->required();
    render_command->add_option("-o,--output", render.output, "Output file, or - for standard output")->required();
    render_command->add_option("-f,--format", render.format, "xaml, svg, png or pdf (default: from the output's extension)")
        ->check(CLI::IsMember({"xaml", "svg", "png", "pdf"}));
    render_command->add_option("--width", render.width, "Width of the slot the chart is laid out in, in pixels");
    render_command->add_option("--height", render.height, "Height of the slot the chart is laid out in, in pixels");
    render_command->add_option("--scale", render.scale, "Device pixels per layout pixel (PNG)");
    render_command->add_option("--background", render.background, "Painted under the chart: #RRGGBB, #AARRGGBB or transparent");
    render_command->add_flag("--timings", render.timings, "Print the time each stage takes on standard error");

    std::string xaml_input, xaml_output = "-";
    CLI::App* xaml_command = app.add_subcommand("xaml", "Print the XAML of a chart document");
    xaml_command->add_option("input", xaml_input, "Chart document (.json), XAML file (.xaml) or -")->required();
    xaml_command->add_option("-o,--output", xaml_output, "Output file (default: standard output)");

    std::string check_input;
    CLI::App* check_command = app.add_subcommand("check", "Validate a chart document or XAML file and build its tree");
    check_command->add_option("input", check_input, "Chart document (.json), XAML file (.xaml) or -")->required();

    bool markdown = false;
    std::string schema_output = "-";
    CLI::App* schema_command = app.add_subcommand("schema", "Print the JSON Schema of chart documents");
    schema_command->add_flag("--markdown", markdown, "Print the document-format reference in Markdown instead");
    schema_command->add_option("-o,--output", schema_output, "Output file (default: standard output)");

#if PLOTWICK_CLI_SERVE
    server::ServeOptions serve;
    std::string listen = "127.0.0.1:8080", data_folder;
    CLI::App* serve_command = app.add_subcommand("serve", "Serve chart pictures over HTTP, with a live editor page at /");
    serve_command->add_option("--listen", listen, "Address and port to listen on (default 127.0.0.1:8080)");
    serve_command->add_option("--data", data_folder, "Folder whose CSV files documents may read (default: none)");
    serve_command->add_option("--jobs", serve.jobs, "Render workers (default: one per core)")->check(CLI::Range(1u, 1024u));
#endif

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help and --version print on standard output, which may refuse them (> /dev/full).
        std::ostringstream out;
        const int code = app.exit(error, out, std::cerr);
        WriteStandardOutput(out.str());
        return code == 0 ? 0 : kBadUsage;
    }

    const Limits limits;
    if (*render_command) {
        CheckSize(render.width, "--width");
        CheckSize(render.height, "--height");
        if (!(std::isfinite(render.scale) && render.scale > 0)) throw UsageError("--scale: expected a positive number");
        const std::string format = FormatOf(render.output, render.format);
        ParseBackground(render.background);  // a bad colour is bad usage, found before any work
        if (render.timings) timings.Enable();
        const Built built = Build(ReadInput(render.input, limits));
        const std::string picture = Render(built, format, render);
        timings.Mark(format == "xaml" ? "writing the XAML text" : "laying out and drawing");
        WriteOutput(render.output, picture);
        timings.Mark("writing the file");
    } else if (*xaml_command) {
        const Built built = Build(ReadInput(xaml_input, limits));
        WriteOutput(xaml_output, markup::ToXaml(*built.tree));
    } else if (*check_command) {
        const Input input = ReadInput(check_input, limits);
        Build(input);
        WriteStandardOutput(input.name + ": ok\n");
#if PLOTWICK_CLI_SERVE
    } else if (*serve_command) {
        const std::size_t colon = listen.rfind(':');
        unsigned port = 0;
        if (colon == std::string::npos || std::sscanf(listen.c_str() + colon + 1, "%5u", &port) != 1 || port > 65535)
            throw UsageError("--listen: expected ADDRESS:PORT, such as 127.0.0.1:8080, found \"" + listen + "\"");
        serve.address = listen.substr(0, colon);
        if (serve.address.size() > 2 && serve.address.front() == '[' && serve.address.back() == ']')
            serve.address = serve.address.substr(1, serve.address.size() - 2);
        serve.port = static_cast<uint16_t>(port);
        if (!data_folder.empty()) serve.data_folder = data_folder;
        try {
            return server::Serve(serve);
        } catch (const server::ServeError& error) {
            throw InputError(std::string("plotwick serve: ") + error.what());
        }
#endif
    } else if (*schema_command) {
        WriteOutput(schema_output, markdown ? DocumentReference(limits) : DocumentSchema());
    }
    return 0;
}

}  // namespace
}  // namespace plotwick::cli

int main(int argc, char** argv) {
    using namespace plotwick::cli;
#if PLOTWICK_CLI_SERVE
    // The server's render workers are this program, started again with the worker's arguments.
    if (const std::optional<int> code = plotwick::server::RunWorkerIfAsked(argc, argv)) return *code;
#endif
    try {
        return Run(argc, argv);
    } catch (const UsageError& error) {
        std::cerr << "plotwick: " << error.what() << "\n";
        return kBadUsage;
    } catch (const InputError& error) {
        std::cerr << error.what() << "\n";
    } catch (const DocumentError& error) {
        std::cerr << error.what() << "\n";
    } catch (const OutputError& error) {
        std::cerr << error.what() << "\n";
    } catch (const std::bad_alloc&) {
        std::cerr << "plotwick: out of memory\n";
    } catch (const std::exception& error) {
        std::cerr << "plotwick: " << error.what() << "\n";
    } catch (...) {
        std::cerr << "plotwick: unexpected failure\n";
    }
    return kBadDocument;
}
