#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <stdlib.h>  // mkdtemp
#include <sys/wait.h>

// Runs the real plotwick executable, as a user's shell would, and collects what it printed.
namespace plotwick::cli::testing {

struct Outcome {
    int exit_code = -1;
    std::string out;
    std::string err;
};

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A PDF without the time it was made (cairo writes the run's time, to the second), so that two runs
// of the same picture compare equal.
inline std::string WithoutCreationDate(std::string file) {
    const std::size_t at = file.find("/CreationDate (D:");
    if (at != std::string::npos) file.erase(at, file.find(')', at) - at);
    return file;
}

inline std::string ShellQuote(const std::string& text) {
    std::string quoted(1, '\'');
    for (char c : text) {
        if (c == '\'') quoted.append("'\\''");
        else quoted.push_back(c);
    }
    quoted.push_back('\'');
    return quoted;
}

// A fresh folder for one test, removed at the end.
class TempDir {
public:
    // mkdtemp makes the folder and guarantees that no other test (of this or another run) has it.
    // The folders live in the build tree, where no cleaning of the machine's /tmp reaches them.
    TempDir() {
        std::filesystem::create_directories(PLOTWICK_SCRATCH_DIR);
        std::string name = (std::filesystem::path(PLOTWICK_SCRATCH_DIR) / "test-XXXXXX").string();
        if (!::mkdtemp(name.data())) throw std::runtime_error("cannot make a temporary folder");
        path_ = name;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // Writes a file into the folder and returns its path.
    std::filesystem::path Write(const std::string& name, const std::string& text) const {
        WriteFile(path_ / name, text);
        return path_ / name;
    }

private:
    std::filesystem::path path_;
};

// How a run is bounded: wall-clock seconds (timeout) and address space (prlimit). An address
// space bound cannot hold a sanitized build, whose shadow memory is reserved up front, and its
// runs are slower: there only the time is bounded, five times as long.
struct Bounds {
    double seconds = 0;          // 0: no time bound
    std::size_t memory_mib = 0;  // 0: no memory bound
};

// plotwick with these arguments, run in `folder`, standard input from `input` when given, under
// the bounds when given. A run that the time bound stops exits 124 (timeout's code).
inline Outcome RunPlotwick(const std::vector<std::string>& args, const std::filesystem::path& folder,
                           const std::string* input = nullptr, Bounds bounds = {}) {
    const std::filesystem::path out = folder / ".stdout", err = folder / ".stderr", in = folder / ".stdin";
    std::string command("cd ");
    command.append(ShellQuote(folder.string())).append(" && ");
#if PLOTWICK_SANITIZED
    bounds.seconds *= 5;
    bounds.memory_mib = 0;
#endif
    if (bounds.seconds > 0) command.append("timeout -k 2 ").append(std::to_string(bounds.seconds)).append(" ");
    if (bounds.memory_mib > 0)
        command.append("prlimit --as=").append(std::to_string(bounds.memory_mib << 20)).append(" -- ");
    command.append(ShellQuote(PLOTWICK_COMMAND));
    for (const std::string& arg : args) command.append(1, ' ').append(ShellQuote(arg));
    if (input) {
        WriteFile(in, *input);
        command.append(" <").append(ShellQuote(in.string()));
    } else {
        command.append(" </dev/null");
    }
    command.append(" >").append(ShellQuote(out.string())).append(" 2>").append(ShellQuote(err.string()));
    const int status = std::system(command.c_str());
    Outcome outcome;
    outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.out = ReadFile(out);
    outcome.err = ReadFile(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    if (input) std::filesystem::remove(in);
    return outcome;
}

}  // namespace plotwick::cli::testing
