#pragma once

#include <cstddef>
#include <new>

// Memory for the big arrays of a layout (the boxes' and nodes' children of a panel with thousands
// of children), kept for a moment among the process's spare buffers for the next layout. Given
// back to the C library, an array that big is returned to the system (glibc unmaps it or trims the
// heap) and the next layout faults it in again page by page: for the 10,000-bar chart that was
// most of the walk's time. The spare buffers (the plotwick library's one list, reached through
// plotwick_spare_buffers) own the bound on what is kept and free what is not taken again within
// about a second, whichever thread let go of it.
namespace plotwick::render::details {

// Arrays below this go to operator new and delete as usual.
inline constexpr std::size_t kKeptFrom = std::size_t{32} << 10;

// A block of at least `bytes` (aligned for any scalar): a kept one of up to twice that if there
// is one, else a new one.
void* TakeArray(std::size_t bytes);
// Keeps the block of `bytes` taken with TakeArray for the next layout, as the spare buffers keep.
void GiveArray(void* block, std::size_t bytes) noexcept;
// Frees the layout arrays kept now (the other kept buffers stay).
void ReleaseKeptArrays() noexcept;
// The bytes of layout arrays kept now.
std::size_t KeptArrayBytes() noexcept;

// The blocks a layout's boxes are made in, kept the same way as a kind of their own (a laid-out
// tree going frees the arrays, not these: no layout holds them then). A block of `bytes`, a kept
// one of that size if there is one (the store asks for a few sizes only, and takes each again).
void* TakeBoxBlock(std::size_t bytes);
// Keeps the block of `bytes` taken with TakeBoxBlock for the next layout.
void GiveBoxBlock(void* block, std::size_t bytes) noexcept;
// The bytes of box blocks kept now.
std::size_t KeptBoxBlockBytes() noexcept;

// The allocator of those arrays, for std::vector.
template <class T>
struct KeptAllocator {
    using value_type = T;

    KeptAllocator() = default;
    template <class U>
    KeptAllocator(const KeptAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        const std::size_t bytes = n * sizeof(T);
        return static_cast<T*>(bytes < kKeptFrom ? ::operator new(bytes) : TakeArray(bytes));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kKeptFrom)
            ::operator delete(p);
        else
            GiveArray(p, bytes);
    }
    template <class U>
    friend bool operator==(const KeptAllocator&, const KeptAllocator<U>&) noexcept {
        return true;
    }
};

}  // namespace plotwick::render::details
