// The data sources: the user's files, none, and one folder.

#include <plotwick/document/data_source.hpp>

#include <cerrno>
#include <cstring>  // std::strerror
#include <utility>

#include <fcntl.h>
#include <linux/openat2.h>  // struct open_how, RESOLVE_*
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <plotwick/document/details/open_beneath.hpp>
#include <plotwick/document/details/quote.hpp>

namespace plotwick::document {
namespace {

// Read only, and never blocking in open: a FIFO without a writer would otherwise wait forever.
constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

[[noreturn]] void CannotOpen(const std::string& name, int error) {
    throw DataSourceError(name + ": cannot open the file: " + std::strerror(error));
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

// The descriptor as a DataFile once it is known to hold a regular file; closed otherwise.
DataFile Adopt(int descriptor, std::string name) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        const int error = errno;
        ::close(descriptor);
        CannotOpen(name, error);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(descriptor);
        throw DataSourceError(name + ": is " + KindOf(status.st_mode) + ", not a regular file");
    }
    return DataFile(descriptor, std::move(name), static_cast<std::uint64_t>(status.st_size),
                    static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino));
}

// A path as messages show it: from a document, it may hold what acts on a terminal, and be long.
std::string Shown(std::string_view path) { return details::Escape(path, 256); }

// A path given to open(2) ends at its first NUL: a name holding one would open another file.
void RefuseNul(std::string_view written) {
    if (written.find('\0') != std::string_view::npos)
        throw DataSourceError(Shown(written.substr(0, written.find('\0'))) + ": the path holds a NUL character");
}

class UserFiles final : public DataSource {
public:
    explicit UserFiles(std::filesystem::path base_dir) : base_dir_(std::move(base_dir)) {}

    DataFile Open(std::string_view written) const override {
        RefuseNul(written);
        std::filesystem::path path(written);
        if (path.is_relative()) path = base_dir_ / path;
        std::string name = Shown(path.lexically_normal().string());
        const int descriptor = ::open(path.c_str(), kOpenFlags);
        if (descriptor < 0) CannotOpen(name, errno);
        return Adopt(descriptor, std::move(name));
    }

private:
    std::filesystem::path base_dir_;
};

class NoFiles final : public DataSource {
public:
    DataFile Open(std::string_view written) const override {
        RefuseNul(written);
        throw DataSourceError(Shown(written) + ": data files cannot be read here");
    }
};

class FolderFiles final : public DataSource {
public:
    explicit FolderFiles(const std::filesystem::path& folder)
        : folder_(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {
        if (folder_ < 0)
            throw DataSourceError(folder.string() + ": cannot open the data folder: " + std::strerror(errno));
    }
    ~FolderFiles() override { ::close(folder_); }
    FolderFiles(const FolderFiles&) = delete;
    FolderFiles& operator=(const FolderFiles&) = delete;

    DataFile Open(std::string_view written) const override {
        RefuseNul(written);
        const std::filesystem::path path(written);
        std::string name = Shown(path.lexically_normal().string());
        // Refused by name first, for a clear message; the kernel holds the same line below.
        bool inside = path.is_relative() && !written.empty();
        for (const auto& component : path) inside = inside && component != "..";
        if (!inside) throw DataSourceError(Shown(written) + ": only files inside the data folder can be read");
        const int descriptor = details::OpenBeneath(folder_, written);
        if (descriptor < 0) {
            if (errno == EXDEV) throw DataSourceError(name + ": only files inside the data folder can be read");
            CannotOpen(name, errno);
        }
        return Adopt(descriptor, std::move(name));
    }

private:
    int folder_;
};

}  // namespace

DataFile::DataFile(int descriptor, std::string name, std::uint64_t size, std::uint64_t device, std::uint64_t inode) noexcept
    : descriptor_(descriptor), name_(std::move(name)), size_(size), device_(device), inode_(inode) {}

DataFile::DataFile(DataFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), name_(std::move(other.name_)), size_(other.size_),
      device_(other.device_), inode_(other.inode_) {}

DataFile& DataFile::operator=(DataFile&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        name_ = std::move(other.name_);
        size_ = other.size_;
        device_ = other.device_;
        inode_ = other.inode_;
    }
    return *this;
}

DataFile::~DataFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

std::shared_ptr<const DataSource> DataSource::UserFiles(std::filesystem::path base_dir) {
    return std::make_shared<const class UserFiles>(std::move(base_dir));
}

std::shared_ptr<const DataSource> DataSource::None() { return std::make_shared<const NoFiles>(); }

std::shared_ptr<const DataSource> DataSource::Folder(const std::filesystem::path& folder) {
    return std::make_shared<const FolderFiles>(folder);
}

namespace details {

int OpenBeneath(int folder, std::string_view path, Beneath how) {
    const std::string text(path);
    if (how == Beneath::kBest) {
        open_how request{};
        request.flags = static_cast<std::uint64_t>(kOpenFlags);
        request.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
        const long descriptor = ::syscall(SYS_openat2, folder, text.c_str(), &request, sizeof request);
        if (descriptor >= 0 || errno != ENOSYS) return static_cast<int>(descriptor);
    }
    // Component by component: every folder on the way and the file itself opened without
    // following a symbolic link; ".." and an absolute path are refused outright.
    if (text.empty() || text.front() == '/') {
        errno = EXDEV;
        return -1;
    }
    int at = folder;
    int owned = -1;  // the descriptor of the folder reached, when it is not `folder`
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = text.find('/', start);
        const std::string component = text.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const bool last = slash == std::string::npos;
        int next = -1;
        if (component == "..") {
            errno = EXDEV;
        } else if (last) {
            next = ::openat(at, component.empty() ? "." : component.c_str(), kOpenFlags | O_NOFOLLOW);
        } else if (component.empty() || component == ".") {
            start = slash + 1;
            continue;
        } else {
            next = ::openat(at, component.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            // A symbolic link opened with O_PATH | O_NOFOLLOW is no folder: say what it is.
            if (next < 0 && errno == ENOTDIR) {
                struct stat status {};
                if (::fstatat(at, component.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode))
                    errno = ELOOP;
                else
                    errno = ENOTDIR;
            }
        }
        const int error = errno;
        if (owned >= 0) ::close(owned);
        if (next < 0 || last) {
            errno = error;
            return next;
        }
        at = owned = next;
        start = slash + 1;
    }
}

}  // namespace details
}  // namespace plotwick::document
