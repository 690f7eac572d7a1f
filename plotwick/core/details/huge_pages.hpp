#pragma once

#include <cstddef>

namespace plotwick::details {

// Asks the kernel to back a large buffer that is about to be filled with huge pages, as numpy does
// for its arrays: a million-point series fills 16 MB, which in 4 KiB pages costs 4096 page faults
// each time a chart or tree of it is made anew. Only the whole huge pages inside the buffer are
// marked; nothing changes where the system has no such pages.
void AdviseHugePages(const void* data, std::size_t bytes) noexcept;

}  // namespace plotwick::details
