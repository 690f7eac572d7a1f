/*
 * Hands out memory blocks from the process's spare buffers, falling back to operator new when no
 * kept block fits. The address of the release function identifies a block's kind, so arrays and
 * box blocks stay apart although both are freed the same way. A block must go back through the
 * function that matches the one it was taken with.
 */
#include <plotwick/render/details/layout_memory.hpp>

#include <cstdint>

#include <plotwick/core/details/spare_buffers.hpp>

namespace plotwick::render::details {
namespace {

// The kind of the layout's arrays among the process's kept buffers.
void FreeArray(void* block, std::size_t) noexcept {
    ::operator delete(block);
}

// The kind of the blocks of the layout's boxes.
void FreeBoxBlock(void* block, std::size_t) noexcept {
    ::operator delete(block);
}

void* Take(plotwick::details::SpareRelease kind, std::size_t bytes, std::size_t most) {
    std::size_t kept = 0;
    if (void* at = plotwick_spare_buffers()->take(kind, bytes, most, &kept)) return at;
    return ::operator new(bytes);
}

}  // namespace

void* TakeArray(std::size_t bytes) {
    // Doubling is capped at SIZE_MAX so it cannot wrap; a request for 40,000 bytes accepts a kept
    // block of up to 80,000.
    return Take(&FreeArray, bytes, bytes > SIZE_MAX / 2 ? SIZE_MAX : 2 * bytes);
}

void* TakeBoxBlock(std::size_t bytes) {
    return Take(&FreeBoxBlock, bytes, bytes);
}

void GiveBoxBlock(void* block, std::size_t bytes) noexcept {
    plotwick_spare_buffers()->keep(&FreeBoxBlock, block, bytes);
}

std::size_t KeptBoxBlockBytes() noexcept {
    return plotwick_spare_buffers()->bytes(&FreeBoxBlock);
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
