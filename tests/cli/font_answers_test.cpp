// The command remembers what fontconfig answered for each font it asked for, and a later run
// whose fonts are all remembered opens the font files itself: it never loads pango. Each test
// gives the command its own fontconfig configuration, with one font copied into a temporary
// folder, and its own cache folder.
#include <gtest/gtest.h>

#include <cstdlib>  // std::system
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "command.hpp"

namespace plotwick::cli::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

constexpr const char* kPicture =
    R"x(<Border xmlns="http://schemas.microsoft.com/winfx/2006/xaml/presentation" Width="220" Height="70" )x"
    R"x(Background="#FFFFFFFF"><StackPanel><TextBlock Text="Q3 sales: 1,234.5" FontSize="18"/>)x"
    R"x(<TextBlock Text="Total (est.)" FontFamily="Arial" FontWeight="Bold" FontSize="13"/></StackPanel></Border>)x";

// A fontconfig world of one font, a cache folder for plotwick, and the picture to draw.
class FontWorld {
public:
    FontWorld() {
        fs::create_directories(dir_ / "fonts");
        fs::copy_file(kFont, dir_ / "fonts" / "Face.ttf");
        WriteConfiguration("");
        dir_.Write("picture.xaml", kPicture);
    }

    void WriteConfiguration(const std::string& extra) const {
        dir_.Write("fonts.conf", "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n<dir>" +
                                     (dir_ / "fonts").string() + "</dir>\n<cachedir>" + (dir_ / "fccache").string() +
                                     "</cachedir>\n" + extra + "</fontconfig>\n");
    }

    // The one answers file of the cache folder (named after the format and the environment).
    fs::path Answers() const {
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(cache_ / "plotwick", ignored))
            if (entry.path().filename().string().rfind("font-answers-", 0) == 0) return entry.path();
        return cache_ / "plotwick" / "font-answers-missing";
    }
    const TempDir& Dir() const { return dir_; }

    struct Run {
        Outcome outcome;
        bool loaded_pango = false;
        std::string picture;
    };

    // Draws the picture as format; LD_DEBUG tells which libraries the run loaded.
    Run Draw(const std::string& format, const fs::path& cache = {}) const {
        const fs::path target = dir_ / ("picture." + format);
        std::string command = "cd " + ShellQuote(dir_.Path().string()) + " && env LD_DEBUG=files FONTCONFIG_FILE=" +
                              ShellQuote((dir_ / "fonts.conf").string()) +
                              " XDG_CACHE_HOME=" + ShellQuote((cache.empty() ? cache_ : cache).string()) + " " +
                              ShellQuote(PLOTWICK_COMMAND) + " render picture.xaml -o " + ShellQuote(target.string()) +
                              " </dev/null >.out 2>.err";
        Run run;
        const int status = std::system(command.c_str());
        run.outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.outcome.err = ReadFile(dir_ / ".err");
        run.loaded_pango = run.outcome.err.find("libpango-1.0.so") != std::string::npos;
        run.picture = ReadFile(target);
        return run;
    }

private:
    TempDir dir_;
    fs::path cache_ = dir_ / "xdg-cache";
};

TEST(FontAnswers, ALaterRunOpensTheRememberedFontsWithoutPangoAndDrawsTheSame) {
    const FontWorld world;
    for (const std::string format : {"png", "svg", "pdf"}) {
        SCOPED_TRACE(format);
        fs::remove_all(world.Answers().parent_path());
        const auto first = world.Draw(format);
        ASSERT_EQ(first.outcome.exit_code, 0) << first.outcome.err.substr(0, 2000);
        EXPECT_TRUE(first.loaded_pango);
        // Both styles resolve to the one font of this configuration.
        const std::string answers = ReadFile(world.Answers());
        EXPECT_NE(answers.find((world.Dir() / "fonts" / "Face.ttf").string()), std::string::npos);
        const auto second = world.Draw(format);
        ASSERT_EQ(second.outcome.exit_code, 0);
        EXPECT_FALSE(second.loaded_pango);
        if (format == "pdf") continue;  // a PDF carries the time it was made
        EXPECT_EQ(second.picture, first.picture);
    }
}

TEST(FontAnswers, AChangedConfigurationOrAnAddedFontIsAskedAgain) {
    const FontWorld world;
    ASSERT_TRUE(world.Draw("png").loaded_pango);
    ASSERT_FALSE(world.Draw("png").loaded_pango);
    struct Change {
        const char* name;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"a rule in the configuration", [&] { world.WriteConfiguration("<match><edit name=\"antialias\"><bool>true</bool></edit></match>\n"); }},
        {"a font added to its folder", [&] { fs::copy_file(kFont, world.Dir() / "fonts" / "Another.ttf"); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.make();
        const auto asked = world.Draw("png");
        ASSERT_EQ(asked.outcome.exit_code, 0);
        EXPECT_TRUE(asked.loaded_pango);
        // ...and the answers written anew are used by the next run.
        const auto next = world.Draw("png");
        EXPECT_FALSE(next.loaded_pango);
        EXPECT_EQ(next.picture, asked.picture);
    }
}

TEST(FontAnswers, ADamagedTruncatedOrUnwritableFileNeverFailsARun) {
    const FontWorld world;
    const auto reference = world.Draw("png");
    ASSERT_EQ(reference.outcome.exit_code, 0);
    const std::string good = ReadFile(world.Answers());
    ASSERT_FALSE(good.empty());
    struct Damage {
        const char* name;
        std::string contents;
    };
    std::string flipped = good;
    flipped[flipped.size() / 2] ^= 0x20;
    const Damage damages[] = {
        {"garbage", "\x7f" "ELF not an answers file\n"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"one byte changed", flipped},
        {"empty", ""},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        WriteFile(world.Answers(), damage.contents);
        const auto run = world.Draw("png");
        ASSERT_EQ(run.outcome.exit_code, 0) << run.outcome.err.substr(0, 2000);
        EXPECT_TRUE(run.loaded_pango);
        EXPECT_EQ(run.picture, reference.picture);
        EXPECT_FALSE(world.Draw("png").loaded_pango) << "the file was not written anew";
    }
    // A cache folder that cannot be made: the run draws through pango and says nothing of it.
    const fs::path blocked = world.Dir().Write("not-a-folder", "a file");
    const auto run = world.Draw("png", blocked);
    ASSERT_EQ(run.outcome.exit_code, 0);
    EXPECT_EQ(run.picture, reference.picture);
    EXPECT_EQ(run.outcome.err.find("plotwick:"), std::string::npos) << run.outcome.err.substr(0, 500);
}

TEST(FontAnswers, ProcessesStartingAtOnceShareTheFile) {
    const FontWorld world;
    // Eight runs side by side into a cache that has no file yet, then one after them.
    std::string command = "cd " + ShellQuote(world.Dir().Path().string()) + " && export FONTCONFIG_FILE=" +
                          ShellQuote((world.Dir() / "fonts.conf").string()) +
                          " XDG_CACHE_HOME=" + ShellQuote(world.Answers().parent_path().parent_path().string()) + "; ";
    for (int i = 0; i < 8; ++i)
        command += ShellQuote(PLOTWICK_COMMAND) + " render picture.xaml -o p" + std::to_string(i) + ".png & ";
    command += "fail=0; for job in $(jobs -p); do wait $job || fail=1; done; exit $fail";
    ASSERT_EQ(std::system(("bash -c " + ShellQuote(command)).c_str()), 0);
    const std::string first = ReadFile(world.Dir() / "p0.png");
    ASSERT_FALSE(first.empty());
    for (const char* other : {"p1.png", "p2.png", "p3.png", "p4.png", "p5.png", "p6.png", "p7.png"})
        EXPECT_EQ(ReadFile(world.Dir() / other), first) << other;
    const auto after = world.Draw("png");
    EXPECT_FALSE(after.loaded_pango);
    EXPECT_EQ(after.picture, first);
    // One file, and no temporary file left behind.
    for (const auto& entry : fs::directory_iterator(world.Answers().parent_path()))
        EXPECT_EQ(entry.path(), world.Answers());
}

}  // namespace
}  // namespace plotwick::cli::testing
