#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace plotwick::details {

// An allocator that leaves new elements of a vector uninitialised, so that a buffer sized before
// it is filled is written once, each part of it first by the thread that fills it. (Not derived
// from std::allocator, whose overloads would value-initialise them after all.)
template <class T>
struct UninitialisedAllocator {
    using value_type = T;
    UninitialisedAllocator() = default;
    // Any element type's allocator is this one.
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    // Room for n elements, as std::allocator makes it.
    T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
    // Gives back what allocate(n) made.
    void deallocate(T* p, std::size_t n) noexcept { std::allocator<T>().deallocate(p, n); }
    // A new element left as it is: default-initialised.
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    // A new element from values, as std::allocator makes it.
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    // All are equal: they hold nothing.
    template <class U>
    bool operator==(const UninitialisedAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace plotwick::details
