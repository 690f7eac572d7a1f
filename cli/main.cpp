// The plotwick command: chart documents (JSON) and XAML files in; XAML, SVG, PNG and PDF out.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <new>  // std::bad_alloc
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include <plotwick/document/document_error.hpp>
#include <plotwick/document/limits.hpp>
#include <plotwick/document/output.hpp>
#include <plotwick/document/quote.hpp>
#include <plotwick/document/schema.hpp>
#if PLOTWICK_CLI_SERVE
#include <server/serve.hpp>
#include <server/worker.hpp>
#endif

#include <cli/input.hpp>
#include <cli/output_file.hpp>
#include <cli/plot.hpp>
#include <cli/run.hpp>
#include <cli/timings.hpp>

namespace plotwick::cli {
namespace {

using document::DocumentError;
using document::DocumentReference;
using document::DocumentSchema;
using document::Limits;

// Returned by main for whatever ends in an exception other than a usage error: a document refused,
// a file that cannot be read or written, memory run out.
constexpr int kBadDocument = 1;
// Two paths give it: Run, when CLI11 cannot parse the command line, and main, when a CommandError
// of kind Usage reaches it.
constexpr int kBadUsage = 2;

// The picture options as the command line gives them, read by the document library so that the
// command takes what the service and the Python module take.
struct PictureArguments {
    // Empty means not given; Read then falls back to its `fallback` or to the output's extension.
    // The values below stay as typed text until Read, so that a bad one is reported under its
    // option's name.
    std::string format;
    std::optional<std::string> width, height, scale, background;

    // CLI11 keeps references to these members and fills them during the parse, so the object has
    // to stay where it is from this call until app.parse returns.
    void Add(CLI::App& command, const char* format_help) {
        command.add_option("-f,--format", format, format_help);
        command.add_option("--width", width, "Width of the slot the chart is laid out in, in pixels");
        command.add_option("--height", height, "Height of the slot the chart is laid out in, in pixels");
        command.add_option("--scale", scale, "Device pixels per layout pixel (PNG)");
        command.add_option("--background", background, "Painted under the chart: #RRGGBB, #AARRGGBB or transparent");
    }

    // Checked, with the format chosen: as given, else `fallback`, else from the output's extension.
    document::PictureOptions Read(const std::string& output, bool into_folder, const document::OutputFormat* fallback = nullptr) const {
        // The document library reports a bad value as an OptionError; it is turned into a usage
        // error here, so that the command exits with 2 and not 1.
        try {
            document::PictureOptions picture;
            if (width) picture.width = document::ParseSize(*width, "--width");
            if (height) picture.height = document::ParseSize(*height, "--height");
            if (scale) picture.scale = document::ParseScale(*scale, "--scale");
            if (background) picture.background = document::ParseBackground(*background, "--background");
            // A given format wins over the extension: -f svg -o chart.png writes SVG.
            if (!format.empty()) picture.format = &document::ParseFormat(format, "--format");
            else if (fallback) picture.format = fallback;
            else if (into_folder) throw CommandError::Usage("give --format " + document::OutputFormatNames() + " to write into a folder");
            else if (output == "-") throw CommandError::Usage("give --format " + document::OutputFormatNames() + " to write to standard output");
            else if (!(picture.format = document::OutputFormatOfPath(output)))
                throw CommandError::Usage("cannot tell the format of " + document::QuoteText(output, 200) + " from its extension: give --format " +
                                 document::OutputFormatNames());
            return picture;
        } catch (const document::OptionError& error) {
            throw CommandError::Usage(error.what());
        }
    }
};

// A subcommand that is not one: CLI11 would call it an unexpected argument.
void RefuseUnknownSubcommand(const CLI::App& app, int argc, char** argv) {
    // With no argument, or an option first (--help, --version), there is no subcommand name to
    // judge, and CLI11 handles the line.
    if (argc < 2 || argv[1][0] == '-') return;
    std::string names;
    // The filter that accepts everything is needed: without one, CLI11 returns the subcommands
    // already parsed, and nothing has been parsed yet.
    const auto subcommands = app.get_subcommands([](const CLI::App*) { return true; });
    for (std::size_t i = 0; i < subcommands.size(); ++i) {
        if (subcommands[i]->get_name() == argv[1]) return;
        // The separator goes before each name, so three names a, b, c come out as "a, b or c".
        names += (i == 0 ? "" : i + 1 == subcommands.size() ? " or " : ", ") + subcommands[i]->get_name();
    }
    throw CommandError::Usage("unknown subcommand " + document::QuoteText(argv[1]) + ": expected " + names);
}

// Declares the options, parses, then runs the one subcommand chosen. The options are bound to the
// locals below and to fields of `settings`, which therefore have to outlive the parse. Returns the
// exit code; failures past the parse leave as exceptions, which main turns into a message and a
// code.
int Run(int argc, char** argv, RunSettings settings) {
    CLI::App app("Plotwick: chart documents (JSON) and XAML files in, XAML, SVG, PNG and PDF out.", "plotwick");
    app.set_version_flag("--version", PLOTWICK_VERSION, "Print the version and exit");
    // Exactly one, so at most one of the subcommand branches after the parse is taken.
    app.require_subcommand(1);
    app.footer(
        "Examples:\n"
        "  plotwick render sales.json -o sales.png           a picture, the chart at its own size\n"
        "  plotwick render sales.json -o sales.svg --width 640 --height 480\n"
        "  plotwick render sales.json -o - --format svg      the picture on standard output\n"
        "  plotwick render *.json -o pictures --format png   each document into the folder, side by side\n"
        "  plotwick xaml sales.json > sales.xaml             the chart's XAML\n"
        "  plotwick render sales.xaml -o sales.pdf           any XAML tree of the kit\n"
        "  plotwick check sales.json                         everything render does but writing\n"
        "  plotwick plot line weather.csv -o weather.png     a CSV file's columns as a chart fitted to 640 x 400\n"
        "  plotwick schema > plotwick.schema.json            the JSON Schema for editors\n"
        "\n"
        "Exit codes: 0 done, 1 bad document or file, 2 bad usage.");

    std::vector<std::string> render_inputs;
    std::string render_output;
    PictureArguments render;
    unsigned jobs = 0;  // 0: DefaultJobs
    CLI::App* render_command = app.add_subcommand("render", "Render chart documents or XAML files");
    render_command->add_option("inputs", render_inputs, "Chart documents (.json), XAML files (.xaml), or - for standard input")
        ->required();
    render_command->add_option("-o,--output", render_output,
                               "Output file, - for standard output, or with several inputs a folder (made if missing)")
        ->required();
    render.Add(*render_command, "xaml, svg, png or pdf (default: from the output's extension)");
    render_command->add_option("--jobs", jobs, "Inputs rendered side by side (default: one per processor, at most one per 25 inputs)")
        ->check(CLI::Range(1u, 1024u));
    render_command->add_flag("--timings", settings.timings, "Print the time and memory of each stage on standard error");
    // The xaml and check subcommands bind their --quiet to this same field, which works because
    // only one subcommand runs. The plot subcommand keeps its own flag, copied into the settings
    // later.
    render_command->add_flag("-q,--quiet", settings.quiet, "Print no warnings");
    render_command->add_flag("--fit", settings.fit,
                             "Choose the axes and sizes the documents leave open for the picture (--width and --height, "
                             "else each document's \"Fit\" size or 640 x 400)");

    std::string xaml_input, xaml_output = "-";
    CLI::App* xaml_command = app.add_subcommand("xaml", "Print the XAML of a chart document");
    xaml_command->add_option("input", xaml_input, "Chart document (.json), XAML file (.xaml) or -")->required();
    xaml_command->add_option("-o,--output", xaml_output, "Output file (default: standard output)");
    xaml_command->add_flag("-q,--quiet", settings.quiet, "Print no warnings");

    std::vector<std::string> check_inputs;
    PictureArguments check;
    CLI::App* check_command = app.add_subcommand("check", "Do all that render does but writing: read, build, lay out and draw");
    check_command->add_option("inputs", check_inputs, "Chart documents (.json), XAML files (.xaml) or -")->required();
    check.Add(*check_command, "xaml, svg, png or pdf: the picture drawn (default: svg)");
    check_command->add_flag("-q,--quiet", settings.quiet, "Print no warnings");
    check_command->add_flag("--fit", settings.fit, "Check the documents as render --fit draws them");

    PlotArguments plot;
    CLI::App* plot_command = AddPlotCommand(app, plot);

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

    // It lists the subcommands, so it comes after the last is added, and before the parse, so that
    // its message is the one shown.
    RefuseUnknownSubcommand(app, argc, argv);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help and --version print on standard output, which may refuse them (> /dev/full).
        std::ostringstream out;
        // Help and version text goes into `out`, error messages straight to standard error. On an
        // error `out` is therefore empty and the write below has nothing to send.
        const int code = app.exit(error, out, std::cerr);
        WriteStandardOutput(out.str());
        // CLI11 has a different nonzero code for each kind of error; they are folded into the one
        // that the help text documents.
        return code == 0 ? 0 : kBadUsage;
    }

    const Limits& limits = settings.limits;
    if (*render_command) {
        // Several inputs, or an output that ends in a slash, write into that folder.
        const bool into_folder = render_inputs.size() > 1 || render_output.ends_with('/');
        // Read before any input is opened, so a bad size or a missing format is reported before
        // work is done.
        settings.picture = render.Read(render_output, into_folder);
        // A single input with -o pictures/ goes on to RunMany; with -o pictures it is written as a
        // file of that name.
        if (!into_folder) {
            RenderOne(render_inputs.front(), render_output, settings);
            return 0;
        }
        // The whole list is checked before RunMany starts, so this refusal comes before any
        // picture is written.
        for (const std::string& input : render_inputs)
            if (input == "-") throw CommandError::Usage("standard input can be the only input, not one of several");
        // The range check admits 1 to 1024 only, so 0 can only mean that --jobs was not given.
        return RunMany(render_inputs, render_output, jobs ? jobs : DefaultJobs(render_inputs.size()), settings);
    }
    if (*check_command) {
        // With SVG as the fallback, the empty output name is not searched for an extension; a
        // --format still takes precedence.
        settings.picture = check.Read("", false, document::FindOutputFormat("svg"));
        return RunMany(check_inputs, {}, 1, settings);
    }
    if (*plot_command) {
        // One of the two is enough, and both may be given: the document then goes to standard
        // output and the picture to its file.
        if (plot.output.empty() && !plot.document) throw CommandError::Usage("plot: give -o OUTPUT, or --document to print the document");
        if (plot.output == "-" && plot.document) throw CommandError::Usage("plot: --document and -o - would both write to standard output");
        // Made in memory and not by ReadInput; `xaml` stays false, so the text is handled as a
        // chart document.
        Input input;
        input.name = "<plot document>";
        try {
            input.text = PlotDocument(plot);
        } catch (const CommandError&) {
            // Passed on unchanged to keep its kind, since a usage error has to exit with 2; the
            // handler below makes a Fault of other runtime errors.
            throw;
        } catch (const std::runtime_error& error) {
            throw CommandError::Fault(error.what());
        }
        // Written before the drawing, which takes `input` over by move; the document is thus
        // printed even when the drawing then fails.
        if (plot.document) WriteStandardOutput(input.text);
        if (!plot.output.empty()) {
            // Only the format is carried over, the size, scale and background options staying
            // unset. Without a format, the output's extension decides.
            PictureArguments picture;
            picture.format = plot.format;
            settings.picture = picture.Read(plot.output, false);
            settings.quiet = plot.quiet;
            RenderText(std::move(input), plot.output, settings);
        }
        return 0;
    }
    if (*xaml_command) {
        // Fixed here without PictureArguments, so the extension of the output has no say in the
        // format.
        settings.picture.format = document::FindOutputFormat("xaml");
        RenderOne(xaml_input, xaml_output, settings);
        return 0;
    }
#if PLOTWICK_CLI_SERVE
    if (*serve_command) {
        // The last colon, as an IPv6 address has colons of its own: [::1]:8080 splits into [::1]
        // and 8080.
        const std::size_t colon = listen.rfind(':');
        unsigned port = 0;
        if (colon == std::string::npos || std::sscanf(listen.c_str() + colon + 1, "%5u", &port) != 1 || port > 65535)
            throw CommandError::Usage("--listen: expected ADDRESS:PORT, such as 127.0.0.1:8080, found \"" + listen + "\"");
        serve.address = listen.substr(0, colon);
        // The brackets only set an IPv6 address apart from the port: [::1] is passed on as ::1.
        if (serve.address.size() > 2 && serve.address.front() == '[' && serve.address.back() == ']')
            serve.address = serve.address.substr(1, serve.address.size() - 2);
        // The check above has held the port to 65535, so the cast loses nothing.
        serve.port = static_cast<uint16_t>(port);
        if (!data_folder.empty()) serve.data_folder = data_folder;
        try {
            return server::Serve(serve);
        } catch (const server::ServeError& error) {
            throw CommandError::Fault(std::string("plotwick serve: ") + error.what());
        }
    }
#endif
    // The reference is made from the limits in force; the schema takes none.
    if (*schema_command) WriteOutput(schema_output, markdown ? DocumentReference(limits) : DocumentSchema());
    return 0;
}

}  // namespace
}  // namespace plotwick::cli

// Turns every outcome into an exit code: Run's own result when it returns, 2 for a usage error, 1
// for any other exception. A process started as a render worker leaves before the command line is
// looked at.
int main(int argc, char** argv) {
    using namespace plotwick::cli;
#if PLOTWICK_CLI_SERVE
    // The server's render workers are this program, started again with the worker's arguments.
    if (const std::optional<int> code = plotwick::server::RunWorkerIfAsked(argc, argv)) return *code;
#endif
    RunSettings settings;
    // Both clocks are read before Run, so that times counted from them include parsing the command
    // line.
    settings.started_cpu_ms = ProcessCpuMs();
    settings.started = std::chrono::steady_clock::now();
    try {
        return Run(argc, argv, std::move(settings));
    } catch (const CommandError& error) {
        if (error.kind() == CommandError::Kind::Usage) {
            std::cerr << "plotwick: " << error.what() << "\n";
            return kBadUsage;
        }
        // Printed without the "plotwick: " prefix: these messages mostly begin with the input or
        // output they concern, as in "sales.json: cannot open the file".
        std::cerr << error.what() << "\n";
    } catch (const DocumentError& error) {
        std::cerr << error.what() << "\n";
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base class, which would otherwise take it and print
        // the library's own wording.
        std::cerr << "plotwick: out of memory\n";
    } catch (const std::exception& error) {
        std::cerr << "plotwick: " << error.what() << "\n";
    } catch (...) {
        std::cerr << "plotwick: unexpected failure\n";
    }
    // Reached from each handler except the usage case, which has returned already.
    return kBadDocument;
}
