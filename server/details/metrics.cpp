/*
 * Keeps running totals of answered requests and writes them in the Prometheus text format. Count
 * adds one request to the totals, and Text prints them; both hold the same mutex, so a page never
 * shows a request half counted. The figures on renders, workers and connections are not stored
 * here: the caller passes them to Text as a snapshot.
 */
#include <server/details/metrics.hpp>

#include <charconv>  // std::to_chars

namespace plotwick::server::details {
namespace {

// Gives the shortest text that reads back as the same double, whatever the locale: 0.1 is "0.1".
// 32 characters hold any double in this form.
std::string Number(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Serves counters as well as gauges; the type argument decides which one is announced.
void Gauge(std::string& out, std::string_view name, std::string_view help, std::string_view type, std::size_t value) {
    out.append("# HELP ").append(name).append(" ").append(help).append("\n");
    out.append("# TYPE ").append(name).append(" ").append(type).append("\n");
    out.append(name).append(" ").append(std::to_string(value)).append("\n");
}

}  // namespace

void Metrics::Count(std::string_view endpoint, int status, std::string_view format, double seconds,
                    std::size_t bytes) {
    std::lock_guard lock(mutex_);
    // The first request with a given endpoint, status and format creates its entry at zero, and
    // from then on that combination has its own line in the output.
    ++requests_[{std::string(endpoint), status, std::string(format)}];
    // Only the first bucket that fits is raised, which relies on ascending bounds. With bounds 0.1
    // and 0.5, a request of 0.3 s counts in the second alone; one slower than the last bound
    // counts in no bucket, only in observations_.
    for (std::size_t i = 0; i < kBuckets.size(); ++i)
        if (seconds <= kBuckets[i]) {
            ++buckets_[i];
            break;
        }
    ++observations_;
    seconds_sum_ += seconds;
    bytes_out_ += bytes;
}

std::string Metrics::Text(const Gauges& gauges) const {
    std::lock_guard lock(mutex_);
    std::string out;
    out += "# HELP plotwick_http_requests_total Requests answered, by endpoint, status and picture format.\n";
    out += "# TYPE plotwick_http_requests_total counter\n";
    for (const auto& [key, count] : requests_) {
        const auto& [endpoint, status, format] = key;
        out += "plotwick_http_requests_total{endpoint=\"" + endpoint + "\",status=\"" + std::to_string(status) +
               "\",format=\"" + format + "\"} " + std::to_string(count) + "\n";
    }
    out += "# HELP plotwick_http_request_duration_seconds Time from a request's first byte to its answer.\n";
    out += "# TYPE plotwick_http_request_duration_seconds histogram\n";
    std::uint64_t cumulative = 0;
    for (std::size_t i = 0; i < kBuckets.size(); ++i) {
        // The format wants each bucket to include the faster ones: stored counts of 3 and 2 are
        // written as 3 and 5.
        cumulative += buckets_[i];
        out += "plotwick_http_request_duration_seconds_bucket{le=\"" + Number(kBuckets[i]) + "\"} " +
               std::to_string(cumulative) + "\n";
    }
    // Uses observations_, not the running sum, so that requests slower than the last bound are
    // included and +Inf equals the count below.
    out += "plotwick_http_request_duration_seconds_bucket{le=\"+Inf\"} " + std::to_string(observations_) + "\n";
    out += "plotwick_http_request_duration_seconds_sum " + Number(seconds_sum_) + "\n";
    out += "plotwick_http_request_duration_seconds_count " + std::to_string(observations_) + "\n";
    Gauge(out, "plotwick_http_response_bytes_total", "Bytes of answer bodies sent.", "counter", bytes_out_);
    Gauge(out, "plotwick_renders_in_flight", "Renders running in workers now.", "gauge", gauges.in_flight);
    Gauge(out, "plotwick_render_queue_length", "Render requests waiting for a worker.", "gauge", gauges.queue_length);
    Gauge(out, "plotwick_render_workers", "Render worker processes of the pool.", "gauge", gauges.workers);
    Gauge(out, "plotwick_render_workers_ready", "Render workers running and ready.", "gauge", gauges.ready_workers);
    Gauge(out, "plotwick_render_worker_restarts_total", "Workers replaced after a time-out, a crash or running out of memory.",
          "counter", gauges.restarts);
    Gauge(out, "plotwick_render_timeouts_total", "Renders stopped at their time budget.", "counter", gauges.timeouts);
    Gauge(out, "plotwick_render_abandoned_total", "Queued renders dropped because their client went away.", "counter",
          gauges.abandoned);
    Gauge(out, "plotwick_http_connections", "Open client connections.", "gauge", gauges.connections);
    return out;
}

}  // namespace plotwick::server::details
