// Rendering and checking inputs, one or many.

#include <cli/run.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <new>  // std::bad_alloc
#include <optional>
#include <thread>

#include <sched.h>  // sched_getaffinity

#include <plotwick/document/document_error.hpp>
#include <plotwick/document/quote.hpp>
#include <plotwick/render/render.hpp>

#include <cli/input.hpp>
#include <cli/output_file.hpp>
#include <cli/timings.hpp>

namespace plotwick::cli {
namespace {

void PrintWarnings(const Built& built, const RunSettings& settings, std::string& to) {
    if (settings.quiet) return;
    for (const document::Warning& warning : built.warnings) to += warning.text + "\n";
}

// The picture of a built tree in the settings' format, at the document's "Fit" size unless the
// command line gives one.
std::string Draw(const Input& input, const Built& built, const RunSettings& settings) {
    render::RenderOptions options = document::RenderOptionsOf(settings.picture, built.title, built.description);
    if (!options.Width) options.Width = built.width;
    if (!options.Height) options.Height = built.height;
    try {
        if (built.layout) return document::WritePicture(*built.layout, *settings.picture.format, options);
        return document::WritePicture(*built.tree, *settings.picture.format, options);
    } catch (const render::RenderError& error) {
        throw CommandError::Fault(input.name + ": cannot draw the chart: " + error.what());
    }
}

// What the process ends with: kept where it stays reachable until exit, because the system takes
// the memory back at once and freeing a big tree piece by piece takes longer than drawing it.
void KeepUntilExit(Built&& built) {
    static std::vector<Built>* kept = new std::vector<Built>;
    kept->push_back(std::move(built));
}

// One input from building to writing (`output` empty: not written). Warnings go to `messages`.
// last: the process ends after it, and its tree is left for the exit to free.
void ProcessInput(Input input, const std::string& output, const RunSettings& settings, Timings* timings,
                  std::string& messages, bool last) {
    Built built;
    {
        // The layout's warnings where a picture is drawn: not of XAML.
        const bool picture = settings.picture.format->kind != document::OutputKind::kXaml;
        built = Build(input, settings.limits, timings,
                      BuildOptions{settings.fit, settings.picture.width, settings.picture.height, picture,
                                   picture && !settings.quiet});
        input.text = std::string();  // let go of the text before drawing
    }
    // The layout's warnings are told from its bounds once the picture is drawn and the layout let
    // go of: what they lay out again then takes the memory the picture's layout held. They go
    // before the picture's fault, as they would have come first.
    std::vector<render::ElementBounds> bounds;
    if (built.chart) bounds = built.layout->Bounds();
    std::string picture;
    try {
        picture = Draw(input, built, settings);
        Mark(timings, settings.picture.format->kind == document::OutputKind::kXaml ? "writing the XAML text"
                      : built.layout                                                 ? "drawing"
                                                                                     : "laying out and drawing");
        built.layout.reset();
        AddLayoutWarnings(built, bounds, timings);
        bounds = {};
    } catch (...) {
        AddLayoutWarnings(built, bounds, nullptr);
        PrintWarnings(built, settings, messages);
        throw;
    }
    PrintWarnings(built, settings, messages);
    if (!output.empty()) {
        WriteOutput(output, picture);
        Mark(timings, "writing the file");
    }
    if (last) {
        KeepUntilExit(std::move(built));
        return;
    }
    built = Built();
    Mark(timings, "releasing the tree");
}

// One input from reading to writing.
void Process(const std::string& path, const std::string& output, const RunSettings& settings, Timings* timings,
             std::string& messages, bool last) {
    ProcessInput(ReadInput(path, settings.limits, timings), output, settings, timings, messages, last);
}

// The fault of a run as the one line that reports it.
std::string FaultLine(const std::string& name) {
    try {
        throw;
    } catch (const CommandError& error) {
        return error.kind() == CommandError::Kind::Fault ? error.what() : name + ": " + error.what();
    } catch (const document::DocumentError& error) {
        return error.what();
    } catch (const std::bad_alloc&) {
        return name + ": out of memory";
    } catch (const std::exception& error) {
        return name + ": " + error.what();
    } catch (...) {
        return name + ": unexpected failure";
    }
}

}  // namespace

void RenderOne(const std::string& input, const std::string& output, const RunSettings& settings) {
    std::optional<Timings> timings;
    if (settings.timings) {
        timings.emplace("plotwick: ", settings.started);
        timings->MarkStart(settings.started_cpu_ms);
        timings->Mark("reading the command line");
    }
    std::string warnings;
    try {
        Process(input, output, settings, timings ? &*timings : nullptr, warnings, true);
    } catch (...) {
        std::fputs(warnings.c_str(), stderr);
        throw;
    }
    std::fputs(warnings.c_str(), stderr);
    if (timings) timings->MarkTotal();
}

void RenderText(Input input, const std::string& output, const RunSettings& settings) {
    std::string warnings;
    try {
        ProcessInput(std::move(input), output, settings, nullptr, warnings, true);
    } catch (...) {
        std::fputs(warnings.c_str(), stderr);
        throw;
    }
    std::fputs(warnings.c_str(), stderr);
}

int RunMany(const std::vector<std::string>& inputs, const std::filesystem::path& folder, unsigned jobs,
            const RunSettings& settings) {
    // Every output's name, before any work: two inputs of one stem would write one file.
    std::vector<std::string> outputs(inputs.size());
    if (!folder.empty()) {
        std::map<std::string, std::size_t> first_of;
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            const std::string file = std::filesystem::path(inputs[i]).stem().string() + std::string(settings.picture.format->extension);
            outputs[i] = (folder / file).string();
            const auto [at, fresh] = first_of.emplace(file, i);
            if (!fresh)
                throw CommandError::Usage(document::QuoteText(inputs[at->second], 200) + " and " + document::QuoteText(inputs[i], 200) +
                                            " would both be written to " + document::QuoteText(outputs[i], 200));
        }
        std::error_code error;
        if (std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error))
            throw CommandError::Fault(folder.string() + ": is not a folder, and several inputs are written into one");
        std::filesystem::create_directories(folder, error);
        if (error) throw CommandError::Fault(folder.string() + ": cannot make the folder: " + error.message());
    }

    struct Result {
        std::string errors;  // warnings and the fault, for standard error
        bool failed = false;
    };
    std::vector<Result> results(inputs.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < inputs.size();) {
            Result& result = results[i];
            std::optional<Timings> timings;
            if (settings.timings) timings.emplace("plotwick: " + inputs[i] + ": ");
            try {
                Process(inputs[i], outputs[i], settings, timings ? &*timings : nullptr, result.errors, false);
            } catch (...) {
                result.errors += FaultLine(inputs[i]) + "\n";
                result.failed = true;
            }
        }
    };
    // The calling thread works too; a single job starts no thread.
    jobs = std::clamp<unsigned>(jobs, 1, static_cast<unsigned>(std::min<std::size_t>(inputs.size(), 1024)));
    std::vector<std::thread> helpers;
    for (unsigned j = 1; j < jobs; ++j) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();

    bool failed = false;
    std::string passed;  // a check's "NAME: ok" lines, for standard output
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        failed = failed || results[i].failed;
        std::fputs(results[i].errors.c_str(), stderr);
        if (folder.empty() && !results[i].failed) passed += inputs[i] + ": ok\n";
    }
    if (settings.timings) {
        Timings total("plotwick: ", settings.started);
        total.Mark(std::to_string(inputs.size()) + " inputs, " + std::to_string(jobs) + (jobs == 1 ? " job" : " jobs") +
                   ", from the start of main");
    }
    if (!passed.empty()) WriteStandardOutput(passed);
    return failed ? 1 : 0;
}

unsigned DefaultJobs(std::size_t inputs) {
    constexpr std::size_t kInputsPerJob = 25;
    return static_cast<unsigned>(std::clamp<std::size_t>((inputs + kInputsPerJob - 1) / kInputsPerJob, 1, AvailableProcessors()));
}

unsigned AvailableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace plotwick::cli
