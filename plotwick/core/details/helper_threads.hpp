#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include <pthread.h>

namespace plotwick::details {

// Threads that allocate nothing of their own. A std::thread frees its start state in the new
// thread, and glibc gives a thread that first allocates or frees an arena of its own: 64 MiB of
// address space each (up to eight a processor), which a process under an address-space limit
// cannot spare. These start by pthread_create with a small stack, and the task they run is the
// caller's; their tasks must not throw.
class HelperThreads {
public:
    HelperThreads() = default;
    HelperThreads(const HelperThreads&) = delete;
    HelperThreads& operator=(const HelperThreads&) = delete;
    ~HelperThreads() { JoinAll(); }

    // False when no thread could be started: the caller runs the task itself.
    bool Start(std::function<void()>& task) noexcept {
        if (ids_.size() == ids_.capacity()) return false;  // Reserve made the room: nothing is allocated here
        pthread_attr_t attributes;
        if (pthread_attr_init(&attributes) != 0) return false;
        pthread_attr_setstacksize(&attributes, std::size_t{1} << 20);
        pthread_t id;
        const bool started = pthread_create(&id, &attributes, &Run, &task) == 0;
        pthread_attr_destroy(&attributes);
        if (started) ids_.push_back(id);
        return started;
    }
    // Room for that many threads, made before any starts.
    void Reserve(std::size_t threads) { ids_.reserve(threads); }
    // Waits for every thread started.
    void JoinAll() noexcept {
        for (pthread_t id : ids_) pthread_join(id, nullptr);
        ids_.clear();
    }

private:
    static void* Run(void* task) {
        (*static_cast<std::function<void()>*>(task))();
        return nullptr;
    }
    std::vector<pthread_t> ids_;
};

}  // namespace plotwick::details
