#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <new>  // placement new, for a forked child
#include <vector>

#include <pthread.h>

#include <plotwick/export.hpp>

namespace plotwick::details {
class ParkedWorkers;
}  // namespace plotwick::details

// The process's one table of parked workers. The plotwick library makes it and exports this, so
// that the libraries linked to it share the table; a loaded module is handed it when loaded.
extern "C" PLOTWICK_API plotwick::details::ParkedWorkers* plotwick_parked_workers() noexcept;

namespace plotwick::details {

// Threads parked between tasks, for the helpers of the long passes over a big series (a
// million-point chart runs seven such passes, each on up to eight threads): starting and joining
// seven threads costs about 0.2 ms, parking and waking them a few microseconds. A worker that
// waits kParkedFor without a task ends. The workers allocate nothing of their own (see
// HelperThreads); they live in a fixed table, so that none is ever freed either, and a process has
// one table (plotwick_parked_workers). A forked child starts with no workers.
class ParkedWorkers {
public:
    struct Worker {
        std::mutex mutex;
        std::condition_variable changed;
        std::function<void()>* task = nullptr;  // set: to run
        bool done = true;
        enum class State { Unused, Parked, Busy } state = State::Unused;
    };

    // The workers of the process; never destroyed, as parked workers outlive every caller.
    static ParkedWorkers& Instance() noexcept { return *plotwick_parked_workers(); }
    // A new table, for plotwick_parked_workers to make once.
    static ParkedWorkers* Make() { return new ParkedWorkers; }

    // A worker running task, parked or newly started; null when none can be had.
    Worker* Run(std::function<void()>& task) noexcept {
        Worker* worker = nullptr;
        {
            std::lock_guard lock(mutex_);
            for (Worker& w : workers_)
                if (w.state == Worker::State::Parked) {
                    worker = &w;
                    break;
                }
            if (!worker) {
                for (Worker& w : workers_)
                    if (w.state == Worker::State::Unused) {
                        worker = &w;
                        break;
                    }
                if (!worker) return nullptr;
                std::lock_guard own(worker->mutex);
                worker->task = nullptr;
                worker->done = true;
                if (!Start(*worker)) return nullptr;
            }
            worker->state = Worker::State::Busy;
        }
        std::lock_guard own(worker->mutex);
        worker->task = &task;
        worker->done = false;
        worker->changed.notify_all();
        return worker;
    }

    // Waits for the worker's task to end, then parks it for the next.
    void Wait(Worker& worker) noexcept {
        {
            std::unique_lock own(worker.mutex);
            worker.changed.wait(own, [&] { return worker.done; });
        }
        std::lock_guard lock(mutex_);
        worker.state = Worker::State::Parked;
    }

private:
    static constexpr std::chrono::seconds kParkedFor{2};

    ParkedWorkers() { pthread_atfork(&LockForFork, &UnlockAfterFork, &ForgetInChild); }

    // A detached thread with a small stack, as the helpers had.
    bool Start(Worker& worker) noexcept {
        pthread_attr_t attributes;
        if (pthread_attr_init(&attributes) != 0) return false;
        pthread_attr_setstacksize(&attributes, std::size_t{1} << 20);
        pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
        pthread_t id;
        const bool started = pthread_create(&id, &attributes, &Serve, &worker) == 0;
        pthread_attr_destroy(&attributes);
        return started;
    }

    static void* Serve(void* argument) {
        Worker& worker = *static_cast<Worker*>(argument);
        ParkedWorkers& workers = Instance();
        std::unique_lock own(worker.mutex);
        for (;;) {
            if (!worker.changed.wait_for(own, kParkedFor, [&] { return worker.task != nullptr; })) {
                // Long without a task: ends, unless it was just taken for one.
                own.unlock();
                std::unique_lock lock(workers.mutex_);
                own.lock();
                if (worker.task == nullptr && worker.state == Worker::State::Parked) {
                    worker.state = Worker::State::Unused;
                    return nullptr;
                }
                lock.unlock();
                continue;
            }
            std::function<void()>* const task = worker.task;
            own.unlock();
            (*task)();
            own.lock();
            worker.task = nullptr;
            worker.done = true;
            worker.changed.notify_all();
        }
    }

    // A forked child has the table but none of the threads: every worker is unused there.
    static void LockForFork() { Instance().mutex_.lock(); }
    static void UnlockAfterFork() { Instance().mutex_.unlock(); }
    static void ForgetInChild() {
        ParkedWorkers& workers = Instance();
        for (Worker& w : workers.workers_) {
            new (&w.mutex) std::mutex;
            new (&w.changed) std::condition_variable;
            w.task = nullptr;
            w.done = true;
            w.state = Worker::State::Unused;
        }
        workers.mutex_.unlock();
    }

    std::mutex mutex_;  // guards the states; taken before a worker's own
    std::array<Worker, 32> workers_;
};

// Threads that allocate nothing of their own. A std::thread frees its start state in the new
// thread, and glibc gives a thread that first allocates or frees an arena of its own: 64 MiB of
// address space each (up to eight a processor), which a process under an address-space limit
// cannot spare. These are parked workers (above), started by pthread_create with a small stack,
// and the task they run is the caller's; their tasks must not throw.
class HelperThreads {
public:
    HelperThreads() = default;
    HelperThreads(const HelperThreads&) = delete;
    HelperThreads& operator=(const HelperThreads&) = delete;
    ~HelperThreads() { JoinAll(); }

    // False when no thread could be had: the caller runs the task itself.
    bool Start(std::function<void()>& task) noexcept {
        if (workers_.size() == workers_.capacity()) return false;  // Reserve made the room: nothing is allocated here
        ParkedWorkers::Worker* const worker = ParkedWorkers::Instance().Run(task);
        if (worker) workers_.push_back(worker);
        return worker != nullptr;
    }
    // Room for that many threads, made before any starts.
    void Reserve(std::size_t threads) { workers_.reserve(threads); }
    // Waits for every task started.
    void JoinAll() noexcept {
        for (ParkedWorkers::Worker* worker : workers_) ParkedWorkers::Instance().Wait(*worker);
        workers_.clear();
    }

private:
    std::vector<ParkedWorkers::Worker*> workers_;
};

}  // namespace plotwick::details
