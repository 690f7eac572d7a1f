#include <server/details/wire.hpp>

#include <cerrno>
#include <cstdint>
#include <cstring>  // std::memcpy

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace plotwick::server::details {
namespace {

// Waits until fd is ready for `events` or the deadline passes.
WireStatus Wait(int fd, short events, std::optional<Clock::time_point> deadline) {
    for (;;) {
        int timeout = -1;
        if (deadline) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            if (left <= 0) return WireStatus::TimedOut;
            timeout = left > 1'000'000 ? 1'000'000 : static_cast<int>(left);
        }
        pollfd p{fd, events, 0};
        const int ready = ::poll(&p, 1, timeout);
        if (ready > 0) return WireStatus::Ok;
        if (ready < 0 && errno != EINTR) return WireStatus::Failed;
    }
}

WireStatus WriteAll(int fd, const char* data, std::size_t size, std::optional<Clock::time_point> deadline) {
    while (size > 0) {
        // MSG_NOSIGNAL: a worker that died answers EPIPE instead of killing the server with SIGPIPE.
        const ssize_t written = ::send(fd, data, size, MSG_NOSIGNAL);
        if (written > 0) {
            data += written;
            size -= static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (const WireStatus s = Wait(fd, POLLOUT, deadline); s != WireStatus::Ok) return s;
            continue;
        }
        return errno == EPIPE || errno == ECONNRESET ? WireStatus::Closed : WireStatus::Failed;
    }
    return WireStatus::Ok;
}

// Reads exactly size bytes; Closed when the stream ends before the first of them.
WireStatus ReadAll(int fd, char* data, std::size_t size, std::optional<Clock::time_point> deadline) {
    const std::size_t wanted = size;
    while (size > 0) {
        const ssize_t got = ::recv(fd, data, size, 0);
        if (got > 0) {
            data += got;
            size -= static_cast<std::size_t>(got);
            continue;
        }
        if (got == 0) return size == wanted ? WireStatus::Closed : WireStatus::Failed;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (const WireStatus s = Wait(fd, POLLIN, deadline); s != WireStatus::Ok) return s;
            continue;
        }
        return errno == ECONNRESET ? WireStatus::Closed : WireStatus::Failed;
    }
    return WireStatus::Ok;
}

void PutLength(std::string& out, std::size_t value) {
    const auto v = static_cast<uint32_t>(value);
    const char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    out.append(bytes, 4);
}

uint32_t GetLength(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

}  // namespace

WireStatus WriteFrame(int fd, std::span<const std::string_view> fields, std::optional<Clock::time_point> deadline) {
    std::string head;
    PutLength(head, fields.size());
    for (std::string_view field : fields) {
        if (field.size() > UINT32_MAX) return WireStatus::TooLarge;
        PutLength(head, field.size());
    }
    if (const WireStatus s = WriteAll(fd, head.data(), head.size(), deadline); s != WireStatus::Ok) return s;
    for (std::string_view field : fields)
        if (const WireStatus s = WriteAll(fd, field.data(), field.size(), deadline); s != WireStatus::Ok) return s;
    return WireStatus::Ok;
}

WireStatus ReadFrame(int fd, std::vector<std::string>& fields, std::size_t max_bytes,
                     std::optional<Clock::time_point> deadline) {
    char count_bytes[4];
    if (const WireStatus s = ReadAll(fd, count_bytes, 4, deadline); s != WireStatus::Ok) return s;
    const uint32_t count = GetLength(count_bytes);
    if (count > 64) return WireStatus::TooLarge;
    std::string lengths(std::size_t{count} * 4, '\0');
    if (const WireStatus s = ReadAll(fd, lengths.data(), lengths.size(), deadline); s != WireStatus::Ok)
        return s == WireStatus::Closed ? WireStatus::Failed : s;
    std::size_t total = 0;
    fields.assign(count, std::string());
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t length = GetLength(lengths.data() + std::size_t{i} * 4);
        total += length;
        if (total > max_bytes) return WireStatus::TooLarge;
        fields[i].resize(length);
    }
    for (std::string& field : fields)
        if (const WireStatus s = ReadAll(fd, field.data(), field.size(), deadline); s != WireStatus::Ok)
            return s == WireStatus::Closed ? WireStatus::Failed : s;
    return WireStatus::Ok;
}

}  // namespace plotwick::server::details
