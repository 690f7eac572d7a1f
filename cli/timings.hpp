#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include <time.h>  // clock_gettime

namespace plotwick::cli {

// With --timings, the time and the peak memory after each stage of a run, one line each on
// standard error: how a slow case is profiled. A run passes its Timings along, or nullptr when
// they are off; stages that no Timings sees cost nothing.
class Timings {
public:
    // `prefix` starts each line: "plotwick: ", or the document's name in a run of several. The
    // first stage starts at `since`.
    explicit Timings(std::string prefix, std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now())
        : prefix_(std::move(prefix)), last_(since) {}

    // The time since the previous mark (or since this object was made), under the stage's name.
    void Mark(std::string_view stage) {
        const auto now = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - last_).count();
        total_ms_ += ms;
        Print(ms, stage);
        last_ = now;
    }

    // The CPU time the process spent before main (see ProcessCpuMs), as the first stage.
    void MarkStart(double cpu_ms_before_main) {
        total_ms_ += cpu_ms_before_main;
        Print(cpu_ms_before_main, "starting: the program and its libraries loaded (CPU time before main)");
    }

    // Every stage marked so far, added up.
    void MarkTotal() { Print(total_ms_, "in all, up to here"); }

private:
    void Print(double ms, std::string_view stage) const {
        std::fprintf(stderr, "%s%8.2f ms  %6ld MiB peak  %.*s\n", prefix_.c_str(), ms, PeakMemoryKiB() / 1024,
                     static_cast<int>(stage.size()), stage.data());
    }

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

    std::string prefix_;
    std::chrono::steady_clock::time_point last_;
    double total_ms_ = 0;
};

// The CPU time the process has used so far. At the start of main, that is what the kernel
// starting it, the dynamic loader mapping and relocating its libraries, and their initialisers
// took: the part of a run that no stage of its own sees.
inline double ProcessCpuMs() {
    timespec cpu{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return static_cast<double>(cpu.tv_sec) * 1e3 + static_cast<double>(cpu.tv_nsec) / 1e6;
}

// Marks the stage when timings are on.
inline void Mark(Timings* timings, std::string_view stage) {
    if (timings) timings->Mark(stage);
}

}  // namespace plotwick::cli
