#pragma once

#include <cstddef>
#include <memory>
#include <new>

#include <plotwick/core/details/uninitialised_allocator.hpp>
#include <plotwick/export.hpp>

namespace plotwick::details {

// Big buffers kept for a moment after their owner lets go of them, for the next chart of about
// the same size. A million-point chart takes 16 MB for its values and 16 MB for its tree's points;
// fresh from the system, each of their pages is faulted in and zeroed again for every chart, which
// took longer than drawing it. At most kSpareBytesKept bytes are kept, the oldest freed first to
// make room; what is not taken again within about a second is freed by a thread that runs only
// while something is kept. The lists are the process's and guarded by one lock.

// Smaller buffers come and go through the allocator as usual.
inline constexpr std::size_t kSpareMinBytes = std::size_t{4} << 20;
inline constexpr std::size_t kSpareBytesKept = std::size_t{256} << 20;

// How a kept item is freed, which is also its kind: an item is taken back only as its own kind.
using SpareRelease = void (*)(void* item, std::size_t bytes) noexcept;

// Keeps an item that holds bytes bytes; frees it at once when it alone passes kSpareBytesKept.
void KeepSpare(SpareRelease kind, void* item, std::size_t bytes) noexcept;
// The item of this kind kept last that holds least to most bytes (its size in *bytes), or null.
void* TakeSpare(SpareRelease kind, std::size_t least, std::size_t most, std::size_t* bytes) noexcept;
// Frees every kept item now.
void ReleaseSpares() noexcept;
// Frees every kept item of this kind now.
void ReleaseSpares(SpareRelease kind) noexcept;
// The bytes kept now.
std::size_t SpareBytes() noexcept;
// The bytes kept now as items of this kind.
std::size_t SpareBytes(SpareRelease kind) noexcept;

// The calls above for the libraries linked to this one (the renderer keeps its layout's arrays
// here): the plotwick library holds the process's one list and exports these calls, as it does
// not export its details.
struct SpareBufferCalls {
    void (*keep)(SpareRelease kind, void* item, std::size_t bytes) noexcept;
    void* (*take)(SpareRelease kind, std::size_t least, std::size_t most, std::size_t* bytes) noexcept;
    void (*release)(SpareRelease kind) noexcept;
    std::size_t (*bytes)(SpareRelease kind) noexcept;
};

// Memory for bytes bytes (at least kSpareMinBytes), in whole 2 MiB pages aligned to them and
// advised as huge pages: a kept block of that size, else a new one. std::bad_alloc when there is
// no memory.
void* TakeBlock(std::size_t bytes);
// Gives back a block that TakeBlock(bytes) made, to be kept.
void GiveBlock(void* block, std::size_t bytes) noexcept;

// The uninitialising allocator, with big buffers from TakeBlock and back to GiveBlock.
template <class T>
struct SpareAllocator : UninitialisedAllocator<T> {
    SpareAllocator() = default;
    // Any element type's allocator is this one.
    template <class U>
    SpareAllocator(const SpareAllocator<U>&) noexcept {}
    // Room for n elements.
    T* allocate(std::size_t n) {
        if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
        if (n * sizeof(T) >= kSpareMinBytes) return static_cast<T*>(TakeBlock(n * sizeof(T)));
        return std::allocator<T>().allocate(n);
    }
    // Gives back what allocate(n) made.
    void deallocate(T* p, std::size_t n) noexcept {
        if (n * sizeof(T) >= kSpareMinBytes) return GiveBlock(p, n * sizeof(T));
        std::allocator<T>().deallocate(p, n);
    }
};

}  // namespace plotwick::details

// The process's kept-buffer calls (see SpareBufferCalls).
extern "C" PLOTWICK_API const plotwick::details::SpareBufferCalls* plotwick_spare_buffers() noexcept;
