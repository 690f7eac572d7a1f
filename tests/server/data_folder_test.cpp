// What a served document may read: with --data, only regular files inside the folder by relative
// paths, whatever symbolic links, "..", devices or FIFOs a path holds; without it, nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <stdlib.h>  // mkdtemp
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "http_client.hpp"
#include "running_server.hpp"

namespace plotwick::server::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kRows = "name,share\nRent,45\nFood,55\n";

class Folder {
public:
    Folder() {
        std::string name = (fs::temp_directory_path() / "plotwick-data-XXXXXX").string();
        if (!::mkdtemp(name.data())) throw std::runtime_error("mkdtemp");
        root_ = name;
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    const fs::path& Root() const { return root_; }
    void Write(const fs::path& relative, std::string_view text) const {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative, std::ios::binary) << text;
    }

private:
    fs::path root_;
};

std::string Document(const std::string& path) {
    return nlohmann::json{{"Chart", "CChartPie"},
                          {"Slices", {{"Items", {{"Csv", path}, {"Caption", "name"}, {"Share", "share"}}}}}}
        .dump();
}

TEST(DataFolder, OnlyRegularFilesInsideTheFolderAreRead) {
    // <root>/data: the served folder; <root>/outside.csv and <root>/elsewhere/: beside it.
    Folder scratch;
    const fs::path data = scratch.Root() / "data";
    scratch.Write("data/sales.csv", kRows);
    scratch.Write("data/sub/inner.csv", kRows);
    scratch.Write("outside.csv", kRows);
    scratch.Write("elsewhere/x.csv", kRows);
    fs::create_symlink("sales.csv", data / "link_inside.csv");
    fs::create_symlink("../sales.csv", data / "sub" / "link_up_inside.csv");
    fs::create_symlink(scratch.Root() / "outside.csv", data / "link_out.csv");
    fs::create_symlink("../outside.csv", data / "link_up_out.csv");
    fs::create_symlink(scratch.Root() / "elsewhere", data / "folder_link");
    fs::create_symlink("/etc/passwd", data / "passwd.csv");
    fs::create_directories(data / "folder.csv");
    ASSERT_EQ(::mkfifo((data / "fifo.csv").c_str(), 0600), 0);

    ServeOptions options = TestOptions();
    options.jobs = 1;
    options.data_folder = data;
    RunningServer server(options);
    Client client(server.Port());

    struct Case {
        std::string path;
        bool read;
    };
    const Case cases[] = {
        {"sales.csv", true},
        {"./sales.csv", true},
        {"sub/inner.csv", true},
        {"sub//inner.csv", true},
        {"link_inside.csv", true},           // a link that stays inside
        {"sub/link_up_inside.csv", true},    // up, but still inside
        {(data / "sales.csv").string(), false},  // absolute, even when inside
        {"../outside.csv", false},
        {"sub/../sales.csv", false},         // no "..", even one that would stay inside
        {"link_out.csv", false},             // absolute link out
        {"link_up_out.csv", false},          // relative link out
        {"folder_link/x.csv", false},        // a folder link out
        {"passwd.csv", false},
        {"/proc/self/root/etc/passwd", false},
        {"folder.csv", false},               // not a regular file
        {"fifo.csv", false},                 // opened without waiting for a writer
        {"missing.csv", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Response response = client.Post("/render?format=svg", Document(c.path));
        if (c.read) {
            EXPECT_EQ(response.status, 200) << response.body;
            EXPECT_NE(response.body.find("Rent"), std::string::npos);
            // The files may change under the same document: caches must ask again.
            EXPECT_EQ(response.Header("cache-control"), "no-cache");
        } else {
            EXPECT_EQ(response.status, 400) << response.body;
            const nlohmann::json error = nlohmann::json::parse(response.body);
            EXPECT_EQ(error.value("path", ""), "/Slices/Items/Csv") << error.dump();
            EXPECT_EQ(response.body.find("root:"), std::string::npos);  // nothing of /etc/passwd
        }
    }
}

TEST(DataFolder, APictureFromDataIsTaggedByItsBytesSoThatAChangedFileIsSeen) {
    Folder data;
    data.Write("sales.csv", kRows);
    ServeOptions options = TestOptions();
    options.jobs = 1;
    options.data_folder = data.Root();
    RunningServer server(options);
    Client client(server.Port());
    const Response first = client.Post("/render?format=svg", Document("sales.csv"));
    ASSERT_EQ(first.status, 200) << first.body;
    const std::string tag = first.Header("etag");
    EXPECT_EQ(client.Send(http::verb::post, "/render?format=svg", Document("sales.csv"), {{"If-None-Match", tag}}).status, 304);
    data.Write("sales.csv", "name,share\nRent,10\nFood,90\n");
    const Response changed = client.Send(http::verb::post, "/render?format=svg", Document("sales.csv"), {{"If-None-Match", tag}});
    EXPECT_EQ(changed.status, 200);
    EXPECT_NE(changed.Header("etag"), tag);
}

TEST(DataFolder, AServerWithoutADataFolderReadsNoFileAndRefusesAMissingFolder) {
    Folder data;
    data.Write("sales.csv", kRows);
    RunningServer server;  // no data folder
    Client client(server.Port());
    for (const std::string& path : {std::string("sales.csv"), (data.Root() / "sales.csv").string()}) {
        SCOPED_TRACE(path);
        const Response response = client.Post("/render?format=svg", Document(path));
        EXPECT_EQ(response.status, 400);
        EXPECT_EQ(nlohmann::json::parse(response.body).value("path", ""), "/Slices/Items/Csv");
    }
    ServeOptions options = TestOptions();
    options.data_folder = data.Root() / "no-such-folder";
    EXPECT_THROW(Server{options}, ServeError);
}

}  // namespace
}  // namespace plotwick::server::testing
