#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What fontconfig answered for each family and style asked, remembered in a small file under the
// user's cache folder, so that later runs open the font files themselves instead of starting
// fontconfig and pango. The file is stamped with what fontconfig's answers depend on (its
// configuration files, the font and cache folders, the environment it reads) and is used only
// while every stamp still holds; a file that is missing, damaged or stale is ignored and written
// anew. Writers write a temporary file and rename it over the old one, so that processes starting
// at once each read a whole file.
namespace plotwick::render::details {

struct FontAnswer {
    std::string family;   // the family fontconfig matched
    std::string pattern;  // the file, its face index and the rendering settings, in fontconfig's name syntax
    std::string file;
    uint32_t index = 0;
    std::string features;  // HarfBuzz feature strings the pattern asks for, comma-separated
    // The file can be shaped and drawn as pango would without pango: no synthetic emboldening
    // or slant, no variations, and coverage as pango sees it.
    bool direct = false;
    friend bool operator==(const FontAnswer&, const FontAnswer&) = default;
};

// The answers of one cache file. Thread-safe.
class FontAnswers {
public:
    // The file at path; empty: no file (nothing is remembered).
    explicit FontAnswers(std::string path);

    // The process's answers, in the user's cache folder ($XDG_CACHE_HOME, else ~/.cache):
    // plotwick/font-answers-<format>-<hash of the environment>.
    static FontAnswers& Process();

    // The answer remembered for a style key, when the file's stamps still hold.
    std::optional<FontAnswer> Find(std::string_view key);

    // Remembers an answer and writes the file (merged with what other processes wrote meanwhile),
    // stamped with inputs: the files and folders fontconfig read. Failures are ignored.
    void Remember(const std::string& key, const FontAnswer& answer, const std::vector<std::string>& inputs);

    // Writes what was remembered and not yet written.
    void Flush();

    // For tests: whether the file was read and its stamps held.
    bool Loaded();

    // At most this many answers are kept; the oldest go first.
    static constexpr std::size_t kMaxAnswers = 512;
    // A larger file is not read.
    static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;
    // Answers written as soon as they are learned; later ones wait for Flush.
    static constexpr int kImmediateWrites = 4;

private:
    struct Contents {
        std::vector<std::string> inputs;
        std::vector<std::pair<std::string, FontAnswer>> answers;  // oldest first
        // Read for looking up: the file, and each answer's line in it until the answer is asked
        // for (then empty, the answer filled in). A run asks for a few of up to 512 answers.
        std::shared_ptr<const std::string> file;
        std::vector<std::string_view> unparsed;
    };
    // The file's contents when it is whole and its stamps hold; with `lazily`, the answers'
    // texts are checked but left in `unparsed`.
    static std::optional<Contents> Read(const std::string& path, bool lazily = false);
    // Fills in every answer read lazily.
    void ParseAll();
    void LoadOnce();
    void KeepNewest();
    void WriteLocked();

    std::string path_;
    std::mutex mutex_;
    bool tried_ = false, loaded_ = false, dirty_ = false, flush_at_exit_ = false;
    int writes_ = 0;
    Contents contents_;
    std::map<std::string, std::size_t, std::less<>> by_key_;  // into contents_.answers
};

// The stamp of one file or folder as the cache records it: its modification time, size and
// inode, or "-" when it is missing.
std::string FileStamp(const std::string& path);

// The environment fontconfig's answers depend on, as one text.
std::string FontEnvironment();

}  // namespace plotwick::render::details
