// Data sources: which paths each one reads and refuses, symbolic links, FIFOs and devices
// included, and the CSV files of one document read once each within the document's limits.

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>  // makedev
#include <unistd.h>

#include <plotwick/document/data_source.hpp>
#include <plotwick/document/details/csv.hpp>
#include <plotwick/document/details/open_beneath.hpp>

#include "command.hpp"

namespace plotwick::cli::testing {
using namespace plotwick::document;
using namespace plotwick::document::details;
namespace {

// A data folder with files, folders, links in and out, a FIFO and (where the test may make one)
// a device node of its own; beside it a file that the folder's sources must not reach.
class DataFolder {
public:
    DataFolder() {
        const std::filesystem::path data = Data();
        std::filesystem::create_directories(data / "sub");
        std::filesystem::create_directories(data / "folder");
        WriteFile(data / "a.csv", "a");
        WriteFile(data / "sub" / "b.csv", "b");
        WriteFile(dir_ / "secret.csv", "secret");
        std::filesystem::create_symlink("a.csv", data / "in_link.csv");
        std::filesystem::create_symlink("sub", data / "sub_link");
        std::filesystem::create_symlink("../secret.csv", data / "out_link.csv");
        std::filesystem::create_symlink((dir_ / "secret.csv").string(), data / "absolute_link.csv");
        std::filesystem::create_symlink("/proc/self/root" + (dir_ / "secret.csv").string(), data / "proc_link.csv");
        if (::mkfifo((data / "fifo.csv").c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
        // The same device as /dev/null, private to the test; only root may make one.
        has_device_ = ::mknod((data / "device.csv").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    }
    std::filesystem::path Data() const { return dir_ / "data"; }
    const TempDir& Dir() const { return dir_; }
    bool HasDevice() const { return has_device_; }

private:
    TempDir dir_;
    bool has_device_ = false;
};

// What a source gave: the file's text, or the error's message.
std::string Outcome(const DataSource& source, const std::string& written) {
    try {
        const DataFile file = source.Open(written);
        std::string text(static_cast<std::size_t>(file.Size()), '\0');
        if (::pread(file.Descriptor(), text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) return "short read";
        return text;
    } catch (const DataSourceError& error) {
        return std::string("error: ") + error.what();
    }
}

TEST(DataSourceTest, FolderReadsOnlyRegularFilesInsideIt) {
    const DataFolder folder;
    struct Case {
        const char* written;
        const char* outcome;     // through DataSource::Folder
        int without_openat2;     // errno of the component-wise walk; 0: it reads the file too
    };
    const std::string secret = (folder.Dir() / "secret.csv").string();
    const std::string proc = "/proc/self/root" + folder.Data().string() + "/a.csv";
    const Case cases[] = {
        {"a.csv", "a", 0},
        {"./a.csv", "a", 0},
        {"sub/b.csv", "b", 0},
        {"sub//./b.csv", "b", 0},
        {"in_link.csv", "a", ELOOP},  // a link that stays inside
        {"sub_link/b.csv", "b", ELOOP},
        {"out_link.csv", "error: out_link.csv: only files inside the data folder can be read", ELOOP},
        {"absolute_link.csv", "error: absolute_link.csv: only files inside the data folder can be read", ELOOP},
        {"proc_link.csv", "error: proc_link.csv: only files inside the data folder can be read", ELOOP},
        {"../secret.csv", "error: ../secret.csv: only files inside the data folder can be read", EXDEV},
        {"sub/../a.csv", "error: sub/../a.csv: only files inside the data folder can be read", EXDEV},
        {"../data/a.csv", "error: ../data/a.csv: only files inside the data folder can be read", EXDEV},
        {secret.c_str(), nullptr, EXDEV},
        {proc.c_str(), nullptr, EXDEV},
        {"fifo.csv", "error: fifo.csv: is a FIFO, not a regular file", 0},
        {"folder", "error: folder: is a folder, not a regular file", 0},
        {"sub", "error: sub: is a folder, not a regular file", 0},
        {"missing.csv", "error: missing.csv: cannot open the file: No such file or directory", ENOENT},
        {"a.csv/x", "error: a.csv/x: cannot open the file: Not a directory", ENOTDIR},
    };
    const auto source = DataSource::Folder(folder.Data());
    const int data = ::open(folder.Data().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(data, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        const std::string expected = c.outcome ? c.outcome : "error: " + std::string(c.written) + ": only files inside the data folder can be read";
        EXPECT_EQ(Outcome(*source, c.written), expected);

        errno = 0;
        const int descriptor = document::details::OpenBeneath(data, c.written, document::details::Beneath::kComponents);
        EXPECT_EQ(descriptor < 0 ? errno : 0, c.without_openat2);
        if (descriptor >= 0) ::close(descriptor);
    }
    ::close(data);
    EXPECT_EQ(Outcome(*source, std::string("a.csv\0.txt", 10)), "error: a.csv: the path holds a NUL character");
    if (folder.HasDevice()) {
        EXPECT_EQ(Outcome(*source, "device.csv"), "error: device.csv: is a character device, not a regular file");
    }
}

TEST(DataSourceTest, UserFilesReadRelativeToTheDocumentAndAbsolutePaths) {
    const DataFolder folder;
    const auto source = DataSource::UserFiles(folder.Data());
    const std::string data = folder.Data().lexically_normal().string();
    const std::string secret = (folder.Dir() / "secret.csv").string();
    struct Case {
        std::string written;
        std::string outcome;
    };
    const Case cases[] = {
        {"a.csv", "a"},
        {"./sub/b.csv", "b"},
        {"in_link.csv", "a"},
        {"out_link.csv", "secret"},
        {"../secret.csv", "secret"},
        {secret, "secret"},
        {"fifo.csv", "error: " + data + "/fifo.csv: is a FIFO, not a regular file"},
        {"folder", "error: " + data + "/folder: is a folder, not a regular file"},
        {"/dev/zero", "error: /dev/zero: is a character device, not a regular file"},
        {"missing.csv", "error: " + data + "/missing.csv: cannot open the file: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(Outcome(*source, c.written), c.outcome);
    }
    // Relative to the working folder when the document has no folder (standard input).
    EXPECT_EQ(Outcome(*DataSource::UserFiles({}), (folder.Data() / "a.csv").string()), "a");
}

TEST(DataSourceTest, NoneReadsNothing) {
    const DataFolder folder;
    const auto source = DataSource::None();
    for (const std::string& written : {std::string("a.csv"), (folder.Data() / "a.csv").string()}) {
        SCOPED_TRACE(written);
        EXPECT_EQ(Outcome(*source, written), "error: " + written + ": data files cannot be read here");
    }
}

TEST(DataSourceTest, AMissingDataFolderIsAnError) {
    const TempDir dir;
    try {
        DataSource::Folder(dir / "none");
        ADD_FAILURE() << "no error";
    } catch (const DataSourceError& error) {
        EXPECT_EQ(std::string(error.what()), (dir / "none").string() + ": cannot open the data folder: No such file or directory");
    }
}

// The same file under other spellings and through a hard link is one file of the document, read
// and counted once; another file past the document's total is refused.
TEST(CsvFilesTest, ReadsEachFileOnceWithinTheDocumentsBytes) {
    const TempDir dir;
    const std::string rows = "x,y\n1,2\n3,4\n";  // 12 bytes
    dir.Write("a.csv", rows);
    dir.Write("b.csv", rows);
    std::filesystem::create_hard_link(dir / "a.csv", dir / "hard.csv");
    std::filesystem::create_directories(dir / "sub");
    CsvFiles files(DataSource::UserFiles(dir.Path()), CsvLimits{.document_bytes = 20});
    CsvFile& a = files.Open("a.csv");
    const std::string spellings[] = {"a.csv", "./a.csv", "sub/../a.csv", "hard.csv", (dir / "a.csv").string(),
                                     "/proc/self/root" + (dir / "a.csv").string(), "/proc/self/root/proc/self/root" + (dir / "a.csv").string()};
    for (const std::string& spelling : spellings) {
        SCOPED_TRACE(spelling);
        EXPECT_EQ(&files.Open(spelling), &a);
    }
    try {
        files.Open("b.csv");
        ADD_FAILURE() << "no error";
    } catch (const CsvError& error) {
        EXPECT_EQ(std::string(error.what()), (dir / "b.csv").string() + ": the CSV files of the document are larger than 20 bytes together");
    }
}

// Values are counted while they are read: a file of more rows than points stops at the first
// row past the limit, and so do columns that together pass twice the points of the document.
TEST(CsvFilesTest, StopsReadingAtTheLimitOfPoints) {
    const TempDir dir;
    dir.Write("long.csv", "x,y,z\n1,2,3\n4,5,6\n7,8,9\n");
    struct Case {
        std::size_t points;
        std::vector<std::size_t> columns;  // read one after the other
        const char* error;                 // nullptr: all are read
    };
    const Case cases[] = {
        {3, {0, 1}, nullptr},
        {3, {0, 1, 2}, "long.csv: line 2, column 5: more than 3 data points"},
        {2, {0}, "long.csv: line 4, column 1: more than 2 data points"},
        {4, {0, 1}, nullptr},  // 6 values of 8
        {4, {0, 1, 2}, "long.csv: line 4, column 5: more than 4 data points"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        CsvFiles files(DataSource::UserFiles(dir.Path()), CsvLimits{.points = c.points});
        CsvFile& csv = files.Open("long.csv");
        try {
            for (std::size_t column : c.columns) EXPECT_EQ(csv.Numbers(column).size(), 3u);
            EXPECT_EQ(c.error, nullptr);
        } catch (const CsvError& error) {
            EXPECT_EQ(std::string(error.what()), (dir / "").string() + (c.error ? c.error : ""));
        }
    }
}

// A file whose last byte ends a page, without a final line break: read into memory when small,
// mapped when large, where the sentinel and the eight-byte reads of its last number fall into
// the room mapped after it.
TEST(CsvFilesTest, ReadsAFileThatEndsAtAPageBoundary) {
    const TempDir dir;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    for (const std::size_t size : {page, std::size_t{1} << 20, (std::size_t{1} << 20) + 3 * page}) {
        SCOPED_TRACE(size);
        std::string text = "x,y\n";
        std::size_t rows = 0;
        while (text.size() + 32 < size) text += std::to_string(rows++) + ",1.5\n";
        text += "7,";
        text += std::string(size - text.size(), '9');  // the last field runs to the page's end
        ASSERT_EQ(text.size(), size);
        dir.Write("page.csv", text);
        CsvFiles files(DataSource::UserFiles(dir.Path()));
        CsvFile& csv = files.Open("page.csv");
        csv.WantNumbers(1);
        ASSERT_EQ(csv.Numbers(0).size(), rows + 1);
        EXPECT_EQ(csv.Numbers(0).back(), 7);
        EXPECT_EQ(csv.Numbers(1).back(), std::stod(text.substr(text.rfind(',') + 1)));
    }
}

TEST(CsvFilesTest, RefusesTooWideHeadersAndTooLargeFiles) {
    const TempDir dir;
    dir.Write("wide.csv", std::string(5, ',') + "\n");  // six columns
    dir.Write("large.csv", "x\n" + std::string(30, '1') + "\n");
    struct Case {
        const char* file;
        CsvLimits limits;
        const char* error;
    };
    const Case cases[] = {
        {"wide.csv", CsvLimits{.columns = 6}, nullptr},
        {"wide.csv", CsvLimits{.columns = 5}, "wide.csv: line 1, column 1: the header has more than 5 columns"},
        {"large.csv", CsvLimits{.file_bytes = 33}, nullptr},
        {"large.csv", CsvLimits{.file_bytes = 32}, "large.csv: the file is larger than 32 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error ? c.error : c.file);
        try {
            CsvFiles files(DataSource::UserFiles({}), c.limits);
            files.Open((dir / c.file).string());
            EXPECT_EQ(c.error, nullptr);
        } catch (const CsvError& error) {
            EXPECT_EQ(std::string(error.what()), (dir / "").string() + (c.error ? c.error : ""));
        }
    }
}

}  // namespace
}  // namespace plotwick::cli::testing
