#pragma once

#include <stdexcept>
#include <string>

namespace plotwick::cli {

// What ends a run of the command, and how it ends it: bad command-line use (exit code 2, the
// message shown after "plotwick: "), or a fault of an input or an output (exit code 1, the
// message already the whole line, naming the file).
class CommandError : public std::runtime_error {
public:
    enum class Kind { Usage, Fault };

    static CommandError Usage(const std::string& message) { return {Kind::Usage, message}; }
    static CommandError Fault(const std::string& message) { return {Kind::Fault, message}; }

    Kind kind() const { return kind_; }

private:
    CommandError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}

    Kind kind_;
};

}  // namespace plotwick::cli
