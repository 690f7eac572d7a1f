#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>

// The server's counters, written in the Prometheus text format.
namespace plotwick::server::details {

class Metrics {
public:
    // Upper bounds of the latency histogram's buckets, in seconds.
    static constexpr std::array<double, 12> kBuckets = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                        0.1,   0.25,   0.5,   1,    2.5,   10};

    // One answered request: its endpoint, status, format ("" where none), time and body bytes.
    void Count(std::string_view endpoint, int status, std::string_view format, double seconds, std::size_t bytes);

    // The exposition, with the gauges the caller reads from the pool.
    struct Gauges {
        std::size_t in_flight = 0, queue_length = 0, workers = 0, ready_workers = 0, restarts = 0, timeouts = 0,
                    abandoned = 0, connections = 0;
    };
    std::string Text(const Gauges& gauges) const;

private:
    mutable std::mutex mutex_;
    std::map<std::tuple<std::string, int, std::string>, std::uint64_t> requests_;
    std::array<std::uint64_t, kBuckets.size()> buckets_{};  // not cumulative; summed when written
    std::uint64_t observations_ = 0;
    double seconds_sum_ = 0;
    std::uint64_t bytes_out_ = 0;
};

}  // namespace plotwick::server::details
