#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

// `plotwick serve`: chart pictures over HTTP and the live editor page. A fixed pool of render
// worker processes behind a bounded queue; limits on everything a client sends; no state kept
// between requests, so that many instances can stand behind one load balancer.
namespace plotwick::server {

// A server that cannot start (the address is taken, a worker cannot run).
class ServeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ServeOptions {
    std::string address = "127.0.0.1";  // only this machine, unless told otherwise
    uint16_t port = 8080;                // 0: any free port (Server::Port says which)
    // CSV files documents may read, inside this folder only; unset: none.
    std::optional<std::filesystem::path> data_folder;
    unsigned jobs = 0;               // render workers; 0: one per core
    std::size_t queue_length = 0;    // requests waiting for a worker; 0: 16 per worker, at least 128
    std::size_t io_threads = 0;      // event loops for the connections and the workers' sockets; 0: one per worker, at least 2

    std::size_t body_bytes = std::size_t{8} << 20;
    std::size_t header_bytes = std::size_t{16} << 10;  // all header fields, without the request line
    std::size_t header_count = 64;
    std::size_t url_bytes = std::size_t{64} << 10;
    std::size_t connections = 1024;  // open at once; more are answered 503 and closed
    // A connection is dropped when it sends no request for idle_timeout, takes longer than
    // header_timeout for the headers of one or request_timeout for all of it, or does not take
    // its answer within write_timeout.
    std::chrono::milliseconds idle_timeout{30'000};
    std::chrono::milliseconds header_timeout{10'000};
    std::chrono::milliseconds request_timeout{30'000};
    std::chrono::milliseconds write_timeout{30'000};
    std::chrono::milliseconds render_budget{10'000};  // per request; over it: 504
    std::size_t worker_memory_bytes = std::size_t{2} << 30;  // address space per worker; 0: unbounded
    // The program started as a render worker, with RunWorkerIfAsked in its main.
    std::string worker_program = "/proc/self/exe";
};

// A server bound to its address with its workers started; Run serves until Shutdown.
class Server {
public:
    // Binds the address and starts the workers; ServeError when either fails.
    explicit Server(ServeOptions options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // The port it listens on.
    uint16_t Port() const;
    // Serves until Shutdown and until what was in flight is answered.
    void Run();
    // Stops accepting, finishes the requests in flight and lets Run return; from any thread.
    void Shutdown();

    class Impl;

private:
    friend int Serve(const ServeOptions& options);
    std::shared_ptr<Impl> impl_;
};

// Serves until SIGTERM or SIGINT, then stops gracefully; returns the exit code (0).
int Serve(const ServeOptions& options);

}  // namespace plotwick::server
