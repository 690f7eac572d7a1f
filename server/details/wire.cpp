/*
 * Moves frames over a stream socket, with the count and all the field lengths standing together
 * before the first field's bytes. WriteFrame and AppendFrame build that same layout, one sending
 * it and the other leaving the sending to its caller. Read asks Fill for the count, then the
 * lengths, then the bytes, and moves start_ past the frame only once its fields are copied, so a
 * timeout loses nothing. Both directions try the socket first and call Wait only when it would
 * block.
 */
#include <server/details/wire.hpp>

#include <cerrno>
#include <cstdint>
#include <algorithm>
#include <vector>

#include <climits>  // IOV_MAX
#include <poll.h>
#include <sys/uio.h>  // iovec
#include <sys/socket.h>
#include <unistd.h>

namespace plotwick::server::details {
namespace {

// Waits until fd is ready for `events` or the deadline passes.
WireStatus Wait(int fd, short events, std::optional<Clock::time_point> deadline) {
    // A poll that times out or is interrupted by a signal goes round again, and the time left is
    // worked out anew from the same deadline.
    for (;;) {
        int timeout = -1;
        if (deadline) {
            // Rounded up, so that 0.3 ms left gives a 1 ms poll and not an early TimedOut.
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

// Lowest byte first: 258 becomes 02 01 00 00. Bits above the 32nd are dropped, so field sizes are
// checked before they come here.
void PutLength(std::string& out, std::size_t value) {
    const auto v = static_cast<uint32_t>(value);
    const char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    out.append(bytes, 4);
}

uint32_t GetLength(const char* bytes) {
    // Unsigned, because a char of 0x80 or more could be negative and would spread its sign over
    // the higher bytes.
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
    // One sendmsg for the whole frame where the socket takes it: a request or an answer costs
    // the peer one wake-up, not one per field.
    std::vector<iovec> parts;
    // The parts point into head and the caller's fields, so head must not change from here on.
    parts.push_back({head.data(), head.size()});
    for (std::string_view field : fields)
        if (!field.empty()) parts.push_back({const_cast<char*>(field.data()), field.size()});
    std::size_t first = 0;
    while (first < parts.size()) {
        msghdr message{};
        message.msg_iov = parts.data() + first;
        // sendmsg refuses more than IOV_MAX parts; the rest go in a later round.
        message.msg_iovlen = std::min<std::size_t>(parts.size() - first, IOV_MAX);
        const ssize_t written = ::sendmsg(fd, &message, MSG_NOSIGNAL);
        if (written < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                if (const WireStatus s = Wait(fd, POLLOUT, deadline); s != WireStatus::Ok) return s;
                continue;
            }
            return errno == EPIPE || errno == ECONNRESET ? WireStatus::Closed : WireStatus::Failed;
        }
        // A short write may end inside a part: with parts of 12 and 100 bytes and 50 written, the
        // first is passed and the second goes on at byte 38 with 62 left.
        auto left = static_cast<std::size_t>(written);
        while (first < parts.size() && left >= parts[first].iov_len) left -= parts[first++].iov_len;
        if (first < parts.size()) {
            parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + left;
            parts[first].iov_len -= left;
        }
    }
    return WireStatus::Ok;
}

bool AppendFrame(std::string& out, std::span<const std::string_view> fields) {
    std::size_t total = 4 + 4 * fields.size();
    for (std::string_view field : fields) {
        // Checked before out is touched, so false leaves it as it was.
        if (field.size() > UINT32_MAX) return false;
        total += field.size();
    }
    out.reserve(out.size() + total);
    PutLength(out, fields.size());
    for (std::string_view field : fields) PutLength(out, field.size());
    for (std::string_view field : fields) out.append(field);
    return true;
}

WireStatus FrameReader::Fill(std::size_t wanted, std::optional<Clock::time_point> deadline) {
    if (end_ - start_ >= wanted) return WireStatus::Ok;
    if (start_ > 0) {  // what is left to the front, so that the buffer does not grow with each frame
        buffer_.erase(0, start_);
        end_ -= start_;
        start_ = 0;
    }
    // Room beyond `wanted` lets one recv take in several small frames.
    if (buffer_.size() < std::max<std::size_t>(wanted, 64 << 10)) buffer_.resize(std::max<std::size_t>(wanted, 64 << 10));
    // start_ is 0 here, so end_ alone is the number of bytes held.
    while (end_ < wanted) {
        const ssize_t got = ::recv(fd_, buffer_.data() + end_, buffer_.size() - end_, 0);
        if (got > 0) {
            end_ += static_cast<std::size_t>(got);
            continue;
        }
        // An end of stream with bytes already held cuts a frame short: Failed, not Closed.
        if (got == 0) return end_ == 0 ? WireStatus::Closed : WireStatus::Failed;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (const WireStatus s = Wait(fd_, POLLIN, deadline); s != WireStatus::Ok) return s;
            continue;
        }
        return errno == ECONNRESET && end_ == 0 ? WireStatus::Closed : WireStatus::Failed;
    }
    return WireStatus::Ok;
}

WireStatus FrameReader::Read(std::vector<std::string>& fields, std::size_t max_bytes,
                             std::optional<Clock::time_point> deadline) {
    if (const WireStatus s = Fill(4, deadline); s != WireStatus::Ok) return s;
    const uint32_t count = GetLength(buffer_.data() + start_);
    if (count > 64) return WireStatus::TooLarge;
    const std::size_t head = 4 + std::size_t{count} * 4;
    auto partial = [](WireStatus s) { return s == WireStatus::Closed ? WireStatus::Failed : s; };
    if (const WireStatus s = Fill(head, deadline); s != WireStatus::Ok) return partial(s);
    std::size_t total = 0;
    for (uint32_t i = 0; i < count; ++i) {
        total += GetLength(buffer_.data() + start_ + 4 + std::size_t{i} * 4);
        // Checked before the Fill below makes room, so the lengths a peer announces cannot make it
        // ask for more than max_bytes and the header.
        if (total > max_bytes) return WireStatus::TooLarge;
    }
    if (const WireStatus s = Fill(head + total, deadline); s != WireStatus::Ok) return partial(s);
    fields.assign(count, std::string());
    // Worked out only now, since each Fill may have moved start_.
    std::size_t at = start_ + head;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t length = GetLength(buffer_.data() + start_ + 4 + std::size_t{i} * 4);
        fields[i].assign(buffer_.data() + at, length);
        at += length;
    }
    start_ += head + total;
    // A large frame's buffer is not kept for the small ones after it.
    if (start_ == end_ && buffer_.size() > (std::size_t{1} << 20)) {
        std::string().swap(buffer_);
        start_ = end_ = 0;
    }
    return WireStatus::Ok;
}

}  // namespace plotwick::server::details
