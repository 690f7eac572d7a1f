#pragma once

#include <optional>
#include <string_view>

// The render worker: a process of the server's pool that renders one request at a time, so that
// a render that runs over its time or memory can be stopped by ending its process.
namespace plotwick::server {

// The first argument of a render worker's command line.
inline constexpr std::string_view kWorkerArgument = "--plotwick-render-worker";

// When the command line is a render worker's, runs the worker until its server goes away and
// returns the exit code; otherwise returns nothing. A program that serves calls it first in main.
std::optional<int> RunWorkerIfAsked(int argc, char** argv);

}  // namespace plotwick::server
