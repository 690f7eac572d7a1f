#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include <cli/command_error.hpp>

namespace plotwick::cli {

// Writes the bytes to the file at `path` so that the target stays what it was. A new or existing
// regular file is written to a new file in its folder and renamed over it when complete, so that a
// failure leaves no partial file and an existing one as it was; the new file keeps the old one's
// permission bits and owner. A file with other hard links is written in place, so that the links
// keep sharing it. A device or a FIFO is written directly; a symbolic link's target is written by
// these rules; a read-only file, a folder and other kinds are refused. "-" writes to standard
// output. A CommandError names the file and the reason.
void WriteOutput(const std::string& path, std::string_view bytes);

// Writes the bytes to standard output; a CommandError when it cannot take them all.
void WriteStandardOutput(std::string_view bytes);

}  // namespace plotwick::cli
