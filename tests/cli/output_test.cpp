// Output targets: what is at the output path stays what it was. Devices and FIFOs are written,
// not replaced; a symbolic link's target is written; a replaced file keeps its bits and owner; a
// hard link keeps sharing the file; a read-only file is refused; standard output that cannot be
// written fails the run.

#include <fstream>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>  // makedev
#include <unistd.h>

#include "command.hpp"

namespace plotwick::cli::testing {
namespace {

constexpr const char* kPie = R"({"Chart": "CChartPie", "Slices": {"Items": [{"Percent": 100}]}})";

struct stat Stat(const std::filesystem::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) throw std::runtime_error("lstat " + path.string());
    return status;
}

// The names in the folder: a run leaves no temporary file behind.
std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class OutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.Write("pie.json", kPie);
        const Outcome reference = RunPlotwick({"xaml", "pie.json"}, dir_.Path());
        ASSERT_EQ(reference.exit_code, 0) << reference.err;
        xaml_ = reference.out;
    }
    Outcome Xaml(const std::string& output) { return RunPlotwick({"render", "pie.json", "-o", output, "--format", "xaml"}, dir_.Path()); }

    TempDir dir_;
    std::string xaml_;  // what the runs write
};

// A private /dev/null and /dev/full: the devices are written to, and stay devices.
TEST_F(OutputTest, WritesToACharacterDeviceWithoutReplacingIt) {
    struct Case {
        const char* name;
        unsigned minor;
        int exit_code;
        const char* error;
    };
    const Case cases[] = {
        {"null", 3, 0, ""},
        {"full", 7, 1, "full: cannot write the file: No space left on device\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (::mknod((dir_ / c.name).c_str(), S_IFCHR | 0666, makedev(1, c.minor)) != 0) GTEST_SKIP() << "mknod needs root";
        const auto before = Names(dir_.Path());
        const Outcome outcome = Xaml(c.name);
        EXPECT_EQ(outcome.exit_code, c.exit_code);
        EXPECT_EQ(outcome.err, c.error);
        EXPECT_TRUE(S_ISCHR(Stat(dir_ / c.name).st_mode));
        EXPECT_EQ(Stat(dir_ / c.name).st_rdev, makedev(1, c.minor));
        EXPECT_EQ(Names(dir_.Path()), before);
    }
}

TEST_F(OutputTest, WritesIntoAFifo) {
    const std::filesystem::path pipe = dir_ / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The test holds both ends while the command runs, so that nothing waits on an open; once
    // it lets go of its writing end, the reader sees the end of what the command wrote.
    const int holder = ::open(pipe.c_str(), O_RDWR);
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(holder, 0);
    ASSERT_GE(reader, 0);
    ::fcntl(reader, F_SETFL, 0);
    auto read = std::async(std::launch::async, [reader] {
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
        ::close(reader);
        return text;
    });
    const Outcome outcome = Xaml("pipe");
    ::close(holder);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
    EXPECT_EQ(read.get(), xaml_);
    EXPECT_TRUE(S_ISFIFO(Stat(pipe).st_mode));
}

TEST_F(OutputTest, WritesTheTargetOfASymbolicLink) {
    std::filesystem::create_directories(dir_ / "real");
    dir_.Write("real/old.xaml", "old");
    std::filesystem::create_symlink("real/old.xaml", dir_ / "link.xaml");
    std::filesystem::create_symlink("link.xaml", dir_ / "link_to_link.xaml");
    std::filesystem::create_symlink("real/new.xaml", dir_ / "dangling.xaml");
    for (const char* link : {"link.xaml", "link_to_link.xaml", "dangling.xaml"}) {
        SCOPED_TRACE(link);
        const Outcome outcome = Xaml(link);
        EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
        EXPECT_TRUE(S_ISLNK(Stat(dir_ / link).st_mode));
        EXPECT_EQ(ReadFile(dir_ / link), xaml_);
    }
    EXPECT_EQ(Names(dir_ / "real"), (std::vector<std::string>{"new.xaml", "old.xaml"}));

    // /dev/stdout leads through /proc to the open standard output, which is written as it is.
    const Outcome to_stdout = Xaml("/dev/stdout");
    EXPECT_EQ(to_stdout.exit_code, 0) << to_stdout.err;
    EXPECT_EQ(to_stdout.out, xaml_);
}

// Both names keep sharing one file: the picture is written into it, not beside it.
TEST_F(OutputTest, KeepsAHardLinkedFileShared) {
    dir_.Write("a.xaml", "old picture, longer than the new one would be if it were short");
    std::filesystem::create_hard_link(dir_ / "a.xaml", dir_ / "b.xaml");
    const ino_t inode = Stat(dir_ / "a.xaml").st_ino;
    const Outcome outcome = Xaml("a.xaml");
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
    EXPECT_EQ(Stat(dir_ / "a.xaml").st_ino, inode);
    EXPECT_EQ(Stat(dir_ / "b.xaml").st_nlink, 2u);
    EXPECT_EQ(ReadFile(dir_ / "b.xaml"), xaml_);
    EXPECT_EQ(Names(dir_.Path()), (std::vector<std::string>{"a.xaml", "b.xaml", "pie.json"}));
}

TEST_F(OutputTest, KeepsTheBitsAndOwnerOfAReplacedFile) {
    struct Case {
        mode_t mode;
        bool other_owner;  // owned by another user (root only)
    };
    const Case cases[] = {{0600, false}, {0640, false}, {0604, false}, {04755, false}, {0600, true}, {0660, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.other_owner ? " of another owner" : ""));
        dir_.Write("out.xaml", "old");
        ASSERT_EQ(::chmod((dir_ / "out.xaml").c_str(), c.mode), 0);
        if (c.other_owner && (::geteuid() != 0 || ::chown((dir_ / "out.xaml").c_str(), 4321, 4321) != 0)) continue;
        const struct stat before = Stat(dir_ / "out.xaml");
        const Outcome outcome = Xaml("out.xaml");
        EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
        const struct stat after = Stat(dir_ / "out.xaml");
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(ReadFile(dir_ / "out.xaml"), xaml_);
    }
    // A new file gets the mode a new file gets from the umask.
    const Outcome fresh = RunPlotwick({"render", "pie.json", "-o", "new.xaml"}, dir_.Path());
    EXPECT_EQ(fresh.exit_code, 0) << fresh.err;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(Stat(dir_ / "new.xaml").st_mode & 07777, 0666 & ~mask);
}

// Also as root, who could: the file's bits say it is not to be written.
TEST_F(OutputTest, RefusesAReadOnlyFileAndWhatIsNoFile) {
    struct Case {
        const char* name;
        const char* error;
    };
    dir_.Write("read_only.xaml", "old");
    ::chmod((dir_ / "read_only.xaml").c_str(), 0444);
    dir_.Write("no_bits.xaml", "old");
    ::chmod((dir_ / "no_bits.xaml").c_str(), 0);
    std::filesystem::create_symlink("read_only.xaml", dir_ / "link_to_read_only.xaml");
    std::filesystem::create_directories(dir_ / "folder.xaml");
    const Case cases[] = {
        {"read_only.xaml", "read_only.xaml: cannot write the file: the file is read-only\n"},
        {"no_bits.xaml", "no_bits.xaml: cannot write the file: the file is read-only\n"},
        {"link_to_read_only.xaml", "link_to_read_only.xaml: cannot write the file: the file is read-only\n"},
        {"folder.xaml", "folder.xaml: cannot write the file: it is a folder\n"},
    };
    const auto before = Names(dir_.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = Xaml(c.name);
        EXPECT_EQ(outcome.exit_code, 1);
        EXPECT_EQ(outcome.err, c.error);
    }
    EXPECT_EQ(ReadFile(dir_ / "read_only.xaml"), "old");
    EXPECT_EQ(Stat(dir_ / "read_only.xaml").st_mode & 07777, 0444u);
    EXPECT_EQ(Names(dir_.Path()), before);
}

// Every command that prints on standard output fails when it cannot.
TEST_F(OutputTest, FailsWhenStandardOutputCannotBeWritten) {
    const std::vector<std::vector<std::string>> commands = {
        {"--version"}, {"--help"}, {"check", "pie.json"}, {"xaml", "pie.json"}, {"schema"},
        {"render", "pie.json", "-o", "-", "--format", "xaml"},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args.front());
        std::string command("cd ");  // appended piece by piece: GCC 12 warns falsely of "a" + b chains
        command.append(ShellQuote(dir_.Path().string())).append(" && ").append(ShellQuote(PLOTWICK_COMMAND));
        for (const std::string& arg : args) command.append(" ").append(ShellQuote(arg));
        command.append(" >/dev/full 2>").append(ShellQuote((dir_ / ".stderr").string()));
        const int status = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
        EXPECT_EQ(ReadFile(dir_ / ".stderr"), "standard output: cannot write: No space left on device\n");
    }
}

}  // namespace
}  // namespace plotwick::cli::testing
