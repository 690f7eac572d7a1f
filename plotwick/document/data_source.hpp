#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <plotwick/document/export.hpp>

// Which data files a chart document may read, and how they are opened. The loader reads files
// only through the data source its caller gives: the command reads the user's own files, a
// service reads none or only those inside one folder. Every source opens without blocking and
// checks on the opened descriptor that it has a regular file, so that a FIFO, a device or a
// folder named as data fails at once instead of hanging or reading what is not a file.
namespace plotwick::document {

/// A data file that cannot be read: refused by the source, missing, or not a regular file. The
/// message is the whole reason, naming the file: "data.csv: cannot open the file: No such file or directory".
class PLOTWICK_DOCUMENT_API DataSourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// An open data file: a regular file, read only; the descriptor is closed with the object.
class PLOTWICK_DOCUMENT_API DataFile {
public:
    /// Takes over `descriptor`, which must be open on a regular file of `size` bytes.
    DataFile(int descriptor, std::string name, std::uint64_t size, std::uint64_t device, std::uint64_t inode) noexcept;
    DataFile(DataFile&& other) noexcept;
    DataFile& operator=(DataFile&& other) noexcept;
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;
    ~DataFile();

    /// The open descriptor, owned by this object.
    int Descriptor() const noexcept { return descriptor_; }
    /// How messages name the file: its path, with what could act on a terminal escaped.
    const std::string& Name() const noexcept { return name_; }
    /// The size in bytes when it was opened.
    std::uint64_t Size() const noexcept { return size_; }
    /// The device and inode: one file however its path was written.
    std::uint64_t Device() const noexcept { return device_; }
    /// The inode number on Device().
    std::uint64_t Inode() const noexcept { return inode_; }

private:
    int descriptor_ = -1;
    std::string name_;
    std::uint64_t size_ = 0, device_ = 0, inode_ = 0;
};

/// The policy by which the data files a document names are found and opened.
class PLOTWICK_DOCUMENT_API DataSource {
public:
    virtual ~DataSource() = default;

    /// Opens the file the document names as `written`; DataSourceError when the source refuses
    /// it, it cannot be opened or it is not a regular file.
    virtual DataFile Open(std::string_view written) const = 0;

    /// The user's own files, as the command reads them: a relative path from `base_dir` (the
    /// document's folder; empty: the working folder), an absolute path as written.
    static std::shared_ptr<const DataSource> UserFiles(std::filesystem::path base_dir);
    /// No file at all: every data file a document names is refused.
    static std::shared_ptr<const DataSource> None();
    /// Only regular files inside `folder`, by relative paths: no absolute path, no "..", no
    /// symbolic link that leads out of the folder, checked by the kernel as the path is opened.
    /// DataSourceError when the folder cannot be opened.
    static std::shared_ptr<const DataSource> Folder(const std::filesystem::path& folder);
};

}  // namespace plotwick::document
