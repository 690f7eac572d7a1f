#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <server/details/adaptive_mutex.hpp>
#include <server/details/wire.hpp>
#include <server/render_job.hpp>

namespace boost::asio {
class io_context;
}

// A fixed set of render worker processes behind a bounded queue. Each worker renders one request
// at a time under a time budget; one that runs over it, runs out of memory or dies is ended and
// replaced, and only its own request fails. The workers' sockets are read and written by the
// server's own event loops, so that an answer goes from its worker to its connection without a
// thread in between.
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
    // Called on one of the pool's loops with the answer, once; not at all for a job abandoned
    // before it starts, nor for one still unanswered when the pool stops.
    std::function<void(RenderAnswer)> done;
    // Set when the client has gone away: the job is dropped instead of rendered.
    std::shared_ptr<std::atomic<bool>> abandoned;
    // The request as its worker reads it: made by Submit from the document and parameters, which
    // it then frees, so that the pool's lock is not held while a document is copied.
    std::string frame;
};

class RenderPool {
public:
    // Starts the workers and waits until each is ready; std::runtime_error when one cannot start.
    // Worker i is driven by loops[i % loops.size()], which must run until Close; with no loops
    // given, the pool runs one of its own on a thread.
    explicit RenderPool(PoolOptions options, std::vector<boost::asio::io_context*> loops = {});
    ~RenderPool();
    RenderPool(const RenderPool&) = delete;
    RenderPool& operator=(const RenderPool&) = delete;

    // Queues the job; false when the queue is full or the pool is closing (the job is not run).
    bool Submit(RenderJob&& job);
    // Takes no more jobs and leaves nothing of the pool's pending on the loops, so that they can
    // return; jobs not answered yet are dropped. From any thread.
    void Close();
    // Closes, then ends the workers: once the loops have returned (the pool's own is joined here).
    void Stop();

    std::size_t QueueLength() const;
    std::size_t InFlight() const noexcept { return in_flight_; }
    std::size_t Restarts() const noexcept { return restarts_; }
    std::size_t Timeouts() const noexcept { return timeouts_; }
    std::size_t Abandoned() const noexcept { return abandoned_; }
    unsigned Workers() const noexcept { return static_cast<unsigned>(slots_.size()); }
    unsigned ReadyWorkers() const noexcept { return ready_; }

    struct Slot;
    struct OwnLoop;

private:
    // What giving out jobs leaves to do once the mutex is released.
    struct GivenOut {
        std::vector<RenderJob> failed;  // no worker is left to draw them
        std::vector<Slot*> written;     // have frames waiting to be sent
        std::vector<Slot*> idle;        // began a job: their timers are to be armed
    };
    // Gives queued jobs to the workers that can take them and writes them out.
    void Pump();
    // Pump's two halves: with the mutex held, the jobs to the workers' out-buffers; then, without
    // it, the writes, the timers and the answers for jobs no worker can take.
    void GiveOut(GivenOut& given);
    void Finish(GivenOut& given);
    // The next queued job for a slot, into taken: any when its worker is idle, a small one to
    // follow while it renders (not behind a slow render). With the mutex held.
    void Take(Slot& slot, std::vector<RenderJob>& taken);
    // Writes what is waiting for the slot's worker, as far as its socket takes it now.
    void Flush(Slot& slot);
    void WaitWritable(Slot& slot);
    // The slot's loop: reads what its worker sent, the answers given to their jobs.
    void WaitReadable(Slot& slot);
    void OnReadable(Slot& slot);
    void OnAnswer(Slot& slot, std::vector<std::string>& fields);
    // The slot's loop: the timer for its first job (hand-back, then budget) or for its start.
    void Arm(Slot& slot);
    void OnTimer(Slot& slot);
    // The slot's worker is gone or must go: its first job gets `status` (0: none), the others go
    // back to the queue, and another worker is started.
    void Fail(Slot& slot, int status, const std::string& message);
    // Puts the slot's jobs that its worker has not started back at the front of the queue; with
    // forget, the worker is ending (its first job already taken out) and the slot's list is
    // cleared. With the mutex held.
    void HandBack(Slot& slot, bool forget);
    // Starts the slot's worker; with wait, until it is ready (std::runtime_error if it is not).
    void Start(Slot& slot, bool wait);
    // Ends the slot's worker, if it has one.
    void End(Slot& slot);
    // Answers the queued jobs when no worker is left to draw them. With the mutex held.
    void FailIfNoWorkers(std::vector<RenderJob>& failed);

    PoolOptions options_;
    std::unique_ptr<OwnLoop> own_;  // before the slots, whose sockets and timers are its
    std::vector<std::unique_ptr<Slot>> slots_;
    mutable AdaptiveMutex mutex_;
    std::deque<RenderJob> queue_;
    std::atomic<bool> closing_{false};
    bool stopped_ = false;
    std::atomic<std::size_t> in_flight_{0}, restarts_{0}, timeouts_{0}, abandoned_{0};
    std::atomic<unsigned> ready_{0};
};

}  // namespace plotwick::server::details
