#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Frames between the server and its render workers, over a stream socket: a 4-byte count of
// fields, then each field as a 4-byte length and its bytes (little-endian lengths).
namespace plotwick::server::details {

using Clock = std::chrono::steady_clock;

// Why a frame could not be moved.
enum class WireStatus { Ok, Closed, TimedOut, TooLarge, Failed };

// Writes the frame; with a deadline the descriptor must be non-blocking.
WireStatus WriteFrame(int fd, std::span<const std::string_view> fields,
                      std::optional<Clock::time_point> deadline = std::nullopt);

// Reads one frame of at most max_bytes in all; Closed when the peer closed before a frame began.
WireStatus ReadFrame(int fd, std::vector<std::string>& fields, std::size_t max_bytes,
                     std::optional<Clock::time_point> deadline = std::nullopt);

}  // namespace plotwick::server::details
