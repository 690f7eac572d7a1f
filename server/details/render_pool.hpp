#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <server/details/wire.hpp>
#include <server/render_job.hpp>

// A fixed set of render worker processes behind a bounded queue. Each worker renders one request
// at a time under a time budget; one that runs over it, runs out of memory or dies is ended and
// replaced, and only its own request fails.
namespace plotwick::server::details {

struct PoolOptions {
    std::string program;  // started with the worker argument (RunWorkerIfAsked)
    unsigned workers = 1;
    std::size_t queue_length = 64;  // requests waiting for a worker, beyond those being rendered
    std::chrono::milliseconds budget{10'000};
    std::size_t memory_bytes = 0;  // address space of a worker; 0: unbounded
    std::optional<std::filesystem::path> data_folder;
};

struct RenderJob {
    std::string document;
    RenderParameters parameters;
    // Called on a pool thread with the answer, once; not at all for a job abandoned before it starts.
    std::function<void(RenderAnswer)> done;
    // Set when the client has gone away: the job is dropped instead of rendered.
    std::shared_ptr<std::atomic<bool>> abandoned;
};

class RenderPool {
public:
    // Starts the workers and waits until each is ready; std::runtime_error when one cannot start.
    explicit RenderPool(PoolOptions options);
    ~RenderPool();
    RenderPool(const RenderPool&) = delete;
    RenderPool& operator=(const RenderPool&) = delete;

    // Queues the job; false when the queue is full or the pool is stopping (the job is not run).
    bool Submit(RenderJob&& job);
    // Finishes the queued and running jobs, then ends the workers.
    void Stop();

    std::size_t QueueLength() const;
    std::size_t InFlight() const noexcept { return in_flight_; }
    std::size_t Restarts() const noexcept { return restarts_; }
    std::size_t Timeouts() const noexcept { return timeouts_; }
    std::size_t Abandoned() const noexcept { return abandoned_; }
    unsigned Workers() const noexcept { return static_cast<unsigned>(slots_.size()); }
    unsigned ReadyWorkers() const noexcept { return ready_; }

private:
    struct Process {
        int pid = -1;
        int fd = -1;
        FrameReader reader;
    };
    // A job written to a worker: rendered in the order sent. One handed back to the queue (it
    // waited behind a slow render) is still drawn by this worker, and that answer is dropped.
    struct Sent {
        RenderJob job;
        bool handed_back = false;
    };
    struct Slot {
        Process process;
        std::thread thread;
        std::deque<Sent> sent;
        bool slow = false;  // its first job ran long and the others went back: no more are sent
    };

    Process Spawn();
    void End(Process& process);
    void Serve(Slot& slot);
    // Takes queued jobs for a slot: one when its worker is idle, and while it renders, small ones
    // to follow it. Called with the mutex held.
    void Take(Slot& slot, std::vector<RenderJob>& taken);
    // Writes the jobs to the slot's worker (started first if it is not running); false when it failed.
    bool Send(Slot& slot, std::vector<RenderJob>& taken);
    // Puts the slot's jobs that its worker has not started back at the front of the queue; with
    // forget, the worker is ending (its first job already taken out) and the slot's list is cleared.
    void HandBack(Slot& slot, bool forget);
    // Ends the slot's worker and starts another, so that the next request finds one warm.
    void Replace(Slot& slot);

    PoolOptions options_;
    std::vector<Slot> slots_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<RenderJob> queue_;
    bool stopping_ = false;
    std::atomic<std::size_t> in_flight_{0}, restarts_{0}, timeouts_{0}, abandoned_{0};
    std::atomic<unsigned> ready_{0};
};

}  // namespace plotwick::server::details
