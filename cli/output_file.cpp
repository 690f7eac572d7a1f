// WriteOutput: what is at the target decides how it is written.
//
//   nothing            a new file: written beside the target under a temporary name, then renamed
//   a regular file     the same, the new file given the old one's permission bits and owner;
//                      written in place instead where a rename would lose something or cannot
//                      be done: a file with other hard links (they keep sharing the picture), an
//                      owner that the caller cannot give the new file, a folder the caller may
//                      not add to
//   a read-only file   refused, also for root, who could write it: its bits say not to
//   a character device, a FIFO
//                      written directly, as a shell's > would: /dev/null stays a device
//   a symbolic link    its target, by these same rules
//   anything else      refused (a folder, a socket, a block device)

#include <cli/output_file.hpp>

#include <cerrno>
#include <cstdlib>  // mkstemp
#include <cstring>  // std::strerror
#include <filesystem>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <linux/magic.h>  // PROC_SUPER_MAGIC
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace plotwick::cli {
namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
    throw CommandError::Fault(path + ": cannot write the file: " + reason);
}

[[noreturn]] void FailErrno(const std::string& path, int error) { Fail(path, std::strerror(error)); }

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Closes the descriptor; false with errno when the close reports a failed write.
bool Close(int fd) { return ::close(fd) == 0 || errno == EINTR; }

// The path that a chain of symbolic links at `path` ends on, the link targets taken relative to
// the link's folder. A link in /proc (/dev/stdout leads to /proc/self/fd/1) names an open file,
// not a path: `direct` is set and the path is kept, to be opened as it is.
std::filesystem::path FollowLinks(std::filesystem::path path, bool& direct, const std::string& shown) {
    direct = false;
    for (int hops = 0;; ++hops) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
        if (hops == 40) FailErrno(shown, ELOOP);
        std::filesystem::path folder = path.parent_path();
        if (folder.empty()) folder = ".";
        struct statfs filesystem {};
        if (::statfs(folder.c_str(), &filesystem) == 0 && filesystem.f_type == PROC_SUPER_MAGIC) {
            direct = true;
            return path;
        }
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error) FailErrno(shown, error.value());
        path = target.is_absolute() ? target : folder / target;
    }
}

// Into what is already there, from the start: devices, FIFOs, open files named through /proc,
// and regular files that must keep their inode. A regular file gets its room first, so that a
// full disk fails before the old content is touched, and is cut to the new length after.
void WriteInPlace(const std::filesystem::path& path, std::string_view bytes, const std::string& shown) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) FailErrno(shown, errno);
    struct stat status {};
    bool ok = ::fstat(fd, &status) == 0;
    const bool regular = ok && S_ISREG(status.st_mode);
    if (ok && regular) {
        const int room = ::posix_fallocate(fd, 0, static_cast<off_t>(bytes.size()));
        if (room != 0 && room != EOPNOTSUPP && room != EINVAL) {
            ::close(fd);
            FailErrno(shown, room);
        }
    }
    ok = ok && WriteAll(fd, bytes) && (!regular || ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0);
    const int error = errno;
    if (!Close(fd) && ok) FailErrno(shown, errno);
    if (!ok) FailErrno(shown, error);
}

// A new file beside the target, renamed over it when complete. With `existing`, the new file
// takes its permission bits and owner; false (nothing written) where the owner cannot be given
// or the folder takes no new file.
bool Replace(const std::filesystem::path& path, std::string_view bytes, const struct stat* existing,
             const std::string& shown) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    std::string hidden(1, '.');  // built by appending: GCC 12 warns falsely of "." + name
    hidden += path.filename().string();
    hidden += ".XXXXXX";
    std::string temporary = (folder / hidden).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        if (existing && errno == EACCES) return false;
        FailErrno(shown, errno);
    }
    const auto abandon = [&](int error) {
        ::close(fd);
        ::unlink(temporary.c_str());
        if (error) FailErrno(shown, error);
    };
    if (existing) {
        if ((existing->st_uid != ::geteuid() || existing->st_gid != ::getegid()) &&
            ::fchown(fd, existing->st_uid, existing->st_gid) != 0) {
            abandon(0);
            return false;
        }
        if (::fchmod(fd, existing->st_mode & 07777) != 0) abandon(errno);
    } else {
        // mkstemp makes the file private; give it the mode a new file would have.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fchmod(fd, 0666 & ~mask) != 0) abandon(errno);
    }
    // Its room taken before it is written: a file replacing another is otherwise flushed at the
    // rename by ext4 (which guards replaced files that way), 0.3 ms a file. Where the file system
    // cannot, it is written as it is.
    if (existing && !bytes.empty()) ::fallocate(fd, 0, 0, static_cast<off_t>(bytes.size()));
    if (!WriteAll(fd, bytes)) abandon(errno);
    if (!Close(fd)) {
        const int error = errno;
        ::unlink(temporary.c_str());
        FailErrno(shown, error);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        FailErrno(shown, error);
    }
    return true;
}

}  // namespace

void WriteStandardOutput(std::string_view bytes) {
    if (!WriteAll(STDOUT_FILENO, bytes)) throw CommandError::Fault(std::string("standard output: cannot write: ") + std::strerror(errno));
}

void WriteOutput(const std::string& path, std::string_view bytes) {
    if (path == "-") return WriteStandardOutput(bytes);
    if (std::filesystem::path(path).filename().empty()) Fail(path, "not a file name");
    bool direct = false;
    const std::filesystem::path target = FollowLinks(path, direct, path);
    if (direct) return WriteInPlace(target, bytes, path);

    struct stat status {};
    if (::stat(target.c_str(), &status) != 0) {
        if (errno != ENOENT) FailErrno(path, errno);
        Replace(target, bytes, nullptr, path);
        return;
    }
    if (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode)) return WriteInPlace(target, bytes, path);
    if (S_ISDIR(status.st_mode)) Fail(path, "it is a folder");
    if (!S_ISREG(status.st_mode)) Fail(path, S_ISBLK(status.st_mode) ? "it is a block device" : "it is not a regular file");
    if ((status.st_mode & 0222) == 0) Fail(path, "the file is read-only");
    if (::access(target.c_str(), W_OK) != 0) FailErrno(path, errno);
    if (status.st_nlink > 1 || !Replace(target, bytes, &status, path)) WriteInPlace(target, bytes, path);
}

}  // namespace plotwick::cli
