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

// Appends the frame to out, as WriteFrame would write it; false when a field is too large.
bool AppendFrame(std::string& out, std::span<const std::string_view> fields);

// Reads frames from one descriptor, keeping what it read beyond a frame for the next one: a peer
// may send its next frame before this one is taken.
class FrameReader {
public:
    FrameReader() = default;
    explicit FrameReader(int fd) : fd_(fd) {}

    // One frame of at most max_bytes in all; Closed when the peer closed before a frame began.
    // With a deadline already past, only what has arrived is read (TimedOut when the frame is not
    // all there yet; what came is kept for the next call).
    WireStatus Read(std::vector<std::string>& fields, std::size_t max_bytes,
                    std::optional<Clock::time_point> deadline = std::nullopt);

private:
    // At least `wanted` bytes from start_ on in the buffer.
    WireStatus Fill(std::size_t wanted, std::optional<Clock::time_point> deadline);

    int fd_ = -1;
    std::string buffer_;
    std::size_t start_ = 0, end_ = 0;  // the bytes read and not yet taken
};

}  // namespace plotwick::server::details
