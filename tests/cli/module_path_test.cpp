// The command started by a relative path, as `build/cli/plotwick` in a shell, finds the renderer's
// modules of its own build: it once looked for them in the installation's folder, and failed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli/command.hpp"

namespace plotwick::cli::testing {
namespace {

TEST(ModulePath, ACommandStartedByARelativePathDrawsPngs) {
    if (!PLOTWICK_HAVE_RENDER) GTEST_SKIP() << "no renderer in this build";
    const TempDir dir;
    dir.Write("pie.json", R"({"Chart": "CChartPie", "Slices": {"Items": [{"Percent": 60}]}})");
    const std::string relative = std::filesystem::relative(PLOTWICK_COMMAND, dir.Path()).string();
    ASSERT_NE(relative.front(), '/');
    const std::string command = "cd " + ShellQuote(dir.Path().string()) + " && " + ShellQuote(relative) +
                                " render pie.json -o pie.png 2>" + ShellQuote((dir / "err").string());
    EXPECT_EQ(std::system(command.c_str()), 0) << ReadFile(dir / "err");
    EXPECT_EQ(ReadFile(dir / "pie.png").substr(1, 3), "PNG");
}

}  // namespace
}  // namespace plotwick::cli::testing
