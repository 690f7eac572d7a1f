#pragma once

#include <optional>
#include <string>
#include <thread>

#include <server/serve.hpp>

// A server on a free port of 127.0.0.1, serving on a thread of the test until it is stopped.
namespace plotwick::server::testing {

// Small limits and short timeouts, so that the tests reach them quickly.
inline ServeOptions TestOptions() {
    ServeOptions options;
    options.port = 0;
    options.jobs = 2;
    options.body_bytes = 64 << 10;
    options.header_bytes = 2048;
    options.header_count = 20;
    options.url_bytes = 16 << 10;
    options.idle_timeout = std::chrono::milliseconds(600);
    options.header_timeout = std::chrono::milliseconds(600);
    options.request_timeout = std::chrono::milliseconds(2000);
    options.worker_program = "/proc/self/exe";  // main() runs as a worker when asked
    return options;
}

class RunningServer {
public:
    explicit RunningServer(ServeOptions options = TestOptions()) : server_(std::move(options)) {
        thread_ = std::thread([this] { server_.Run(); });
    }
    ~RunningServer() { Stop(); }
    RunningServer(const RunningServer&) = delete;
    RunningServer& operator=(const RunningServer&) = delete;

    uint16_t Port() const { return server_.Port(); }
    // Shuts down gracefully and waits until Run has returned.
    void Stop() {
        if (!thread_.joinable()) return;
        server_.Shutdown();
        thread_.join();
    }

private:
    Server server_;
    std::thread thread_;
};

}  // namespace plotwick::server::testing
