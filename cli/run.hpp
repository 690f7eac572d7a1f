#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <plotwick/document/limits.hpp>
#include <plotwick/document/output.hpp>

#include <cli/input.hpp>

// What `render` and `check` do with each input: read it, build its tree, draw it, and write the
// picture (render) or nothing (check). Several inputs are done side by side on a few threads,
// each failure reported and the others still done.
namespace plotwick::cli {

struct RunSettings {
    document::PictureOptions picture;  // the format set: the one drawn
    document::Limits limits;
    bool quiet = false;    // no warnings on standard error
    bool fit = false;      // fit each document to the picture, as "Fit": true would
    bool timings = false;  // each stage's time and memory on standard error
    double started_cpu_ms = 0;  // the CPU time the process had used when main began
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();  // when main began
};

// One input drawn into one output ("-": standard output); every fault thrown, as one line. The
// process is to end after it: its tree is left to the exit.
void RenderOne(const std::string& input, const std::string& output, const RunSettings& settings);
// The same for a document the command has in hand (plotwick plot's).
void RenderText(Input input, const std::string& output, const RunSettings& settings);

// Each input drawn into `folder` (made if missing) as its stem with the format's extension,
// `jobs` at a time; check (`folder` empty) draws and writes nothing, and says "NAME: ok" for each
// that passes. Faults are printed in the order of the inputs; the exit code is 1 if any failed.
int RunMany(const std::vector<std::string>& inputs, const std::filesystem::path& folder, unsigned jobs,
            const RunSettings& settings);

// The processors this process may run on.
unsigned AvailableProcessors();
// How many jobs render `inputs` inputs by default: one per processor, but at most one per 25
// inputs. A job's first chart pays for its thread's fonts and caches, about what a dozen more
// charts cost, and each job's caches and picture take memory of their own: a job that draws
// fewer charts costs more than it saves.
unsigned DefaultJobs(std::size_t inputs);

}  // namespace plotwick::cli
