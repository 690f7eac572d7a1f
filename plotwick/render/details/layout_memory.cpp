#include <plotwick/render/details/layout_memory.hpp>

#include <cstdint>

#include <plotwick/core/details/spare_buffers.hpp>

namespace plotwick::render::details {
namespace {

// The kind of the layout's arrays among the process's kept buffers.
void FreeArray(void* block, std::size_t) noexcept {
    ::operator delete(block);
}

}  // namespace

void* TakeArray(std::size_t bytes) {
    const std::size_t most = bytes > SIZE_MAX / 2 ? SIZE_MAX : 2 * bytes;
    std::size_t kept = 0;
    if (void* at = plotwick_spare_buffers()->take(&FreeArray, bytes, most, &kept)) return at;
    return ::operator new(bytes);
}

void GiveArray(void* block, std::size_t bytes) noexcept {
    plotwick_spare_buffers()->keep(&FreeArray, block, bytes);
}

void ReleaseKeptArrays() noexcept {
    plotwick_spare_buffers()->release(&FreeArray);
}

std::size_t KeptArrayBytes() noexcept {
    return plotwick_spare_buffers()->bytes(&FreeArray);
}

}  // namespace plotwick::render::details
