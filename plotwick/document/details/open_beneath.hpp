#pragma once

#include <string_view>

// Opening a path inside a folder so that no step of it leaves the folder, whatever the path's
// symbolic links or ".." components say. The kernel checks it where it can (openat2 with
// RESOLVE_BENEATH, Linux 5.6 and later); elsewhere the path is opened one component at a time
// with O_NOFOLLOW, which refuses every symbolic link, also those that stay inside.
namespace plotwick::document::details {

enum class Beneath {
    kBest,        // openat2 where the kernel has it, else component by component
    kComponents,  // component by component only (what older kernels get; for tests)
};

// The file at `path` below the folder open as `folder`, opened read only and without blocking;
// -1 with errno otherwise: EXDEV when the path leads out of the folder (an absolute path, "..",
// a link out), ELOOP where the component-wise walk meets a symbolic link.
int OpenBeneath(int folder, std::string_view path, Beneath how = Beneath::kBest);

}  // namespace plotwick::document::details
