#include <plotwick/core/details/spare_buffers.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <new>  // std::bad_alloc
#include <thread>  // std::this_thread::sleep_until

#include <pthread.h>
#include <sys/mman.h>  // mmap, munmap, madvise

namespace plotwick::details {
namespace {

using Clock = std::chrono::steady_clock;

// How long a kept item waits to be taken again.
constexpr Clock::duration kKeptFor = std::chrono::seconds(1);
constexpr std::size_t kHugePage = std::size_t{2} << 20;

struct Spare {
    SpareRelease kind;
    void* item;
    std::size_t bytes;
    Clock::time_point kept;
};

// The kept items, oldest first. A fixed array, so that keeping allocates nothing and a thread
// that only frees what it holds never allocates either.
class Spares {
public:
    // The process's one list.
    static Spares& Instance();

    Spares() { pthread_atfork(&LockForFork, &UnlockAfterFork, &UnlockInChild); }

    void Keep(SpareRelease kind, void* item, std::size_t bytes) noexcept {
        if (bytes > kSpareBytesKept) return kind(item, bytes);
        std::unique_lock lock(mutex_);
        const Clock::time_point now = Clock::now();
        FreeOlderThan(now - kKeptFor);
        while (count_ == kept_.size() || bytes_ + bytes > kSpareBytesKept) FreeOldest();
        kept_[count_++] = {kind, item, bytes, now};
        bytes_ += bytes;
        if (!reaper_) reaper_ = StartReaper();
    }

    void* Take(SpareRelease kind, std::size_t least, std::size_t most, std::size_t* bytes) noexcept {
        std::unique_lock lock(mutex_);
        FreeOlderThan(Clock::now() - kKeptFor);
        for (std::size_t k = count_; k-- > 0;) {
            const Spare spare = kept_[k];
            if (spare.kind != kind || spare.bytes < least || spare.bytes > most) continue;
            Remove(k);
            *bytes = spare.bytes;
            return spare.item;
        }
        return nullptr;
    }

    void FreeAll() noexcept {
        std::unique_lock lock(mutex_);
        while (count_ > 0) FreeOldest();
    }

    void FreeAll(SpareRelease kind) noexcept {
        std::unique_lock lock(mutex_);
        for (std::size_t k = count_; k-- > 0;) {
            if (kept_[k].kind != kind) continue;
            const Spare spare = kept_[k];
            Remove(k);
            kind(spare.item, spare.bytes);
        }
    }

    std::size_t Bytes() noexcept {
        std::unique_lock lock(mutex_);
        return bytes_;
    }

    std::size_t Bytes(SpareRelease kind) noexcept {
        std::unique_lock lock(mutex_);
        std::size_t bytes = 0;
        for (std::size_t k = 0; k < count_; ++k)
            if (kept_[k].kind == kind) bytes += kept_[k].bytes;
        return bytes;
    }

private:
    // Frees what waited too long, until nothing is left, then ends.
    static void* Reap(void*) {
        Spares& spares = Instance();
        std::unique_lock lock(spares.mutex_);
        while (spares.count_ > 0) {
            const Clock::time_point due = spares.kept_[0].kept + kKeptFor;
            lock.unlock();
            std::this_thread::sleep_until(due);
            lock.lock();
            spares.FreeOlderThan(Clock::now() - kKeptFor);
        }
        spares.reaper_ = false;
        return nullptr;
    }

    // A detached thread with a small stack; without one, what is kept waits for the next call.
    static bool StartReaper() noexcept {
        pthread_attr_t attributes;
        if (pthread_attr_init(&attributes) != 0) return false;
        pthread_attr_setstacksize(&attributes, std::size_t{256} << 10);
        pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
        pthread_t id;
        const bool started = pthread_create(&id, &attributes, &Reap, nullptr) == 0;
        pthread_attr_destroy(&attributes);
        return started;
    }

    // A child process has the parent's items but not its reaper.
    static void LockForFork() { Instance().mutex_.lock(); }
    static void UnlockAfterFork() { Instance().mutex_.unlock(); }
    static void UnlockInChild() {
        Instance().reaper_ = false;
        Instance().mutex_.unlock();
    }

    void FreeOlderThan(Clock::time_point limit) noexcept {
        while (count_ > 0 && kept_[0].kept <= limit) FreeOldest();
    }
    void FreeOldest() noexcept {
        const Spare oldest = kept_[0];
        Remove(0);
        oldest.kind(oldest.item, oldest.bytes);
    }
    void Remove(std::size_t k) noexcept {
        bytes_ -= kept_[k].bytes;
        for (std::size_t i = k + 1; i < count_; ++i) kept_[i - 1] = kept_[i];
        --count_;
    }

    std::mutex mutex_;
    std::array<Spare, 32> kept_{};
    std::size_t count_ = 0;
    std::size_t bytes_ = 0;
    bool reaper_ = false;
};

Spares& Spares::Instance() {
    // Never destroyed: items may be given back while the process ends.
    static Spares* const spares = new Spares;
    return *spares;
}

std::size_t RoundedToHugePages(std::size_t bytes) {
    if (bytes > SIZE_MAX - kHugePage) throw std::bad_alloc();
    return (bytes + kHugePage - 1) & ~(kHugePage - 1);
}

void Unmap(void* block, std::size_t bytes) noexcept {
    munmap(block, bytes);
}

}  // namespace

void KeepSpare(SpareRelease kind, void* item, std::size_t bytes) noexcept {
    Spares::Instance().Keep(kind, item, bytes);
}

void* TakeSpare(SpareRelease kind, std::size_t least, std::size_t most, std::size_t* bytes) noexcept {
    return Spares::Instance().Take(kind, least, most, bytes);
}

void ReleaseSpares() noexcept {
    Spares::Instance().FreeAll();
}

void ReleaseSpares(SpareRelease kind) noexcept {
    Spares::Instance().FreeAll(kind);
}

std::size_t SpareBytes() noexcept {
    return Spares::Instance().Bytes();
}

std::size_t SpareBytes(SpareRelease kind) noexcept {
    return Spares::Instance().Bytes(kind);
}

void* TakeBlock(std::size_t bytes) {
    const std::size_t size = RoundedToHugePages(bytes);
    std::size_t kept = 0;
    if (void* block = TakeSpare(&Unmap, size, size, &kept)) return block;
    // Mapped a huge page longer, then cut to the whole huge pages inside.
    if (size > SIZE_MAX - kHugePage) throw std::bad_alloc();
    void* const mapped = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t begin = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (begin > start) munmap(mapped, begin - start);
    if (start + kHugePage > begin) munmap(reinterpret_cast<void*>(begin + size), start + kHugePage - begin);
#if defined(MADV_HUGEPAGE)
    madvise(reinterpret_cast<void*>(begin), size, MADV_HUGEPAGE);  // a refusal leaves small pages
#endif
    return reinterpret_cast<void*>(begin);
}

void GiveBlock(void* block, std::size_t bytes) noexcept {
    KeepSpare(&Unmap, block, (bytes + kHugePage - 1) & ~(kHugePage - 1));
}

}  // namespace plotwick::details

extern "C" const plotwick::details::SpareBufferCalls* plotwick_spare_buffers() noexcept {
    static constexpr plotwick::details::SpareBufferCalls calls{&plotwick::details::KeepSpare, &plotwick::details::TakeSpare,
                                                              &plotwick::details::ReleaseSpares, &plotwick::details::SpareBytes};
    return &calls;
}
