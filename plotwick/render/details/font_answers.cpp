/*
 * Keeps answers about fonts in a cache file so that later runs can look them up by key. The file
 * holds the environment, a stamp for each input file, the answers and a checksum, and Read refuses
 * it as a whole if one of them does not hold. The first Find, Loaded or Remember loads it; answers
 * stay unparsed until they are looked up or Remember needs them all. Remember adds an answer and
 * writes the file, at first immediately and later through Flush. These four methods take mutex_,
 * and the private helpers they call expect it held.
 */
#include <plotwick/render/details/font_answers.hpp>

#include <fcntl.h>     // open
#include <sys/stat.h>  // stat, mkdir
#include <unistd.h>    // read, write, close, rename

#include <cerrno>
#include <cstdio>   // std::snprintf, std::rename
#include <cstdlib>  // std::getenv, mkstemp
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace plotwick::render::details {
namespace {

// CachePath hashes this line into the file's name, so changing it leads to a new file as well as
// making Read refuse the old format.
constexpr std::string_view kMagic = "plotwick font answers 2\n";

uint64_t Checksum(std::string_view bytes) {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// Fields are separated by tabs and records by newlines: those, other controls and the escape
// itself are written as \xHH.
void AppendEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // A tab becomes \x09 and a backslash \x5c; bytes from 0x80 up pass unchanged, so UTF-8
        // text stays as it is.
        if (b < 0x20 || b == 0x7F || c == '\\') {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            out += c;
        }
    }
}

// Undoes AppendEscaped; nothing comes back for an escape that is cut short or has digits other
// than 0-9 and a-f.
std::optional<std::string> Unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // The text between escapes as it stands, a run at a time: most fields hold no escape at all.
    for (;;) {
        const std::size_t escape = text.find('\\');
        out.append(text.substr(0, escape));
        if (escape == std::string_view::npos) return out;
        if (escape + 4 > text.size() || text[escape + 1] != 'x') return std::nullopt;
        int value = 0;
        for (std::size_t k = escape + 2; k < escape + 4; ++k) {
            const char h = text[k];
            const int digit = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : -1;
            if (digit < 0) return std::nullopt;
            value = value * 16 + digit;
        }
        out += static_cast<char>(value);
        text.remove_prefix(escape + 4);
    }
}

// A line with n tabs gives n + 1 fields, empty ones included, so there is at least one. The views
// point into the line's text and must not outlive it.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return out;
        start = tab + 1;
    }
}

// Whether Unescaped takes the text.
bool ValidEscapes(std::string_view text) {
    for (std::size_t escape = text.find('\\'); escape != std::string_view::npos; escape = text.find('\\', escape + 4)) {
        if (escape + 4 > text.size() || text[escape + 1] != 'x') return false;
        for (std::size_t k = escape + 2; k < escape + 4; ++k)
            if (!((text[k] >= '0' && text[k] <= '9') || (text[k] >= 'a' && text[k] <= 'f'))) return false;
    }
    return true;
}

// An answer's fields after its key (fields: the line's eight), or nothing where one is not as
// written.
std::optional<FontAnswer> ParsedAnswer(const std::vector<std::string_view>& fields) {
    // Fields 2 to 6 in order: family, pattern, file, index, features. WriteLocked writes them in
    // the same order.
    std::optional<std::string> text[5];
    for (int i = 0; i < 5; ++i)
        if (!(text[i] = Unescaped(fields[static_cast<std::size_t>(i) + 2]))) return std::nullopt;
    FontAnswer answer;
    answer.family = std::move(*text[0]);
    answer.pattern = std::move(*text[1]);
    answer.file = std::move(*text[2]);
    answer.features = std::move(*text[4]);
    const std::string& index = *text[3];
    // Nine digits at most keep the value below 2^32 and stop std::stoul from throwing: 999999999
    // still fits uint32_t.
    if (index.empty() || index.size() > 9 || index.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    answer.index = static_cast<uint32_t>(std::stoul(index));
    if (fields[7] != "0" && fields[7] != "1") return std::nullopt;
    answer.direct = fields[7] == "1";
    return answer;
}

// Whether ParsedAnswer takes the fields, without making their texts.
bool ValidAnswer(const std::vector<std::string_view>& fields) {
    // These checks must match ParsedAnswer's: Find and ParseAll rely on a line that passes here
    // parsing later. Field 5, the index, is checked below.
    for (std::size_t i = 2; i <= 6; ++i)
        if (i != 5 && !ValidEscapes(fields[i])) return false;
    const std::optional<std::string> index = Unescaped(fields[5]);
    if (!index || index->empty() || index->size() > 9 || index->find_first_not_of("0123456789") != std::string::npos)
        return false;
    return fields[7] == "0" || fields[7] == "1";
}

std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t limit) {
    // O_NONBLOCK keeps the open from waiting if the path names a pipe; fstat then turns away
    // anything but a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::optional<std::string> out;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) <= limit) {
        std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            // A file that ends early or fails to read leaves got short, and nothing is returned.
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        if (got == bytes.size()) out = std::move(bytes);
    }
    ::close(fd);
    return out;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Makes each missing folder of path's parent, private to the user.
void MakeParents(const std::string& path) {
    // The search starts after the root slash, and the last part of the path, the file's own name,
    // is not made. Results are ignored: mkdir fails for folders that exist, and a folder that is
    // really missing makes mkstemp fail later.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0700);
}

// One file per format and environment, named after them: programs of another version, or run in
// another environment (another language, another fontconfig file), keep files of their own
// instead of each writing over what the other wrote.
std::string CachePath() {
    // Without an absolute folder the path is empty, and then Read finds nothing and Remember keeps
    // nothing.
    std::string folder;
    // A relative XDG_CACHE_HOME is to be ignored, as the base directory rules say.
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && xdg[0] == '/')
        folder = std::string(xdg) + "/plotwick/";
    else if (home && home[0] == '/')
        folder = std::string(home) + "/.cache/plotwick/";
    else
        return {};
    char name[64];
    std::snprintf(name, sizeof name, "font-answers-2-%016llx",
                  static_cast<unsigned long long>(Checksum(std::string(kMagic) + FontEnvironment())));
    return folder + name;
}

}  // namespace

// A change of modification time, size or inode gives another stamp. A path that stat fails on gets
// "-", so an input that was absent when the file was written still matches until it appears.
std::string FileStamp(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return "-";
    char text[96];
    std::snprintf(text, sizeof text, "%lld.%09ld %lld %llu", static_cast<long long>(info.st_mtim.tv_sec),
                  static_cast<long>(info.st_mtim.tv_nsec), static_cast<long long>(info.st_size),
                  static_cast<unsigned long long>(info.st_ino));
    return text;
}

std::string FontEnvironment() {
    // What fontconfig reads from the environment to find its configuration, folders and
    // language, and the locale it takes the default language from.
    static const char* const kNames[] = {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME",
                                         "XDG_CONFIG_HOME", "XDG_DATA_HOME",   "XDG_CACHE_HOME",     "FC_LANG",
                                         "LC_ALL",          "LC_CTYPE",        "LANG",               "PANGOCAIRO_BACKEND"};
    std::string out;
    for (const char* name : kNames) {
        const char* value = std::getenv(name);
        out += name;
        // An unset variable and an empty one differ: LANG alone on its line against LANG= with
        // nothing after it.
        if (value) {
            out += '=';
            out += value;
        }
        out += '\n';
    }
    return out;
}

FontAnswers::FontAnswers(std::string path) : path_(std::move(path)) {}

FontAnswers& FontAnswers::Process() {
    static FontAnswers answers(CachePath());
    return answers;
}

std::optional<FontAnswers::Contents> FontAnswers::Read(const std::string& path, bool lazily) {
    if (path.empty()) return std::nullopt;
    std::optional<std::string> read = ReadSmallFile(path, kMaxFileBytes);
    if (!read || read->compare(0, kMagic.size(), kMagic) != 0) return std::nullopt;
    // Held through a shared pointer so that the views in unparsed stay valid however Contents is
    // moved; a moved string may take its characters elsewhere.
    const auto file = std::make_shared<const std::string>(std::move(*read));
    // The last line holds the checksum of everything before it: a truncated or damaged file
    // fails it.
    const std::string_view bytes(*file);
    if (bytes.size() < kMagic.size() + 1 || bytes.back() != '\n') return std::nullopt;
    // Starting two from the end skips the final newline, so this finds the one before the checksum
    // line; the newline of kMagic is there at the latest.
    const std::size_t last = bytes.rfind('\n', bytes.size() - 2);
    const std::string_view body = bytes.substr(0, last + 1), sum_line = bytes.substr(last + 1);
    char expected[32];
    std::snprintf(expected, sizeof expected, "sum %016llx\n", static_cast<unsigned long long>(Checksum(body)));
    if (sum_line != expected) return std::nullopt;

    Contents contents;
    bool environment_holds = false;
    for (std::size_t at = kMagic.size(); at < body.size();) {
        const std::size_t end = body.find('\n', at);
        const std::string_view line = body.substr(at, end - at);
        at = end + 1;
        const std::vector<std::string_view> fields = Fields(line);
        if (fields[0] == "env" && fields.size() == 2) {
            const auto environment = Unescaped(fields[1]);
            if (!environment || *environment != FontEnvironment()) return std::nullopt;
            environment_holds = true;
        } else if (fields[0] == "input" && fields.size() == 3) {
            const auto stamp = Unescaped(fields[1]), input = Unescaped(fields[2]);
            // One input changed, added or removed since the write puts all the answers in doubt,
            // so the whole file is refused.
            if (!stamp || !input || FileStamp(*input) != *stamp) return std::nullopt;
            contents.inputs.push_back(*input);
        } else if (fields[0] == "answer" && fields.size() == 8) {
            std::optional<std::string> key = Unescaped(fields[1]);
            if (!key) return std::nullopt;
            if (lazily) {
                if (!ValidAnswer(fields)) return std::nullopt;
                // Keeps unparsed in step with answers, so that one index serves both; the key is
                // needed now for by_key_, the rest can wait.
                contents.unparsed.resize(contents.answers.size());
                contents.unparsed.push_back(line);
                contents.answers.emplace_back(std::move(*key), FontAnswer{});
            } else {
                std::optional<FontAnswer> answer = ParsedAnswer(fields);
                if (!answer) return std::nullopt;
                contents.answers.emplace_back(std::move(*key), std::move(*answer));
            }
        } else {
            return std::nullopt;
        }
    }
    // Without an environment line and at least one input, nothing shows that the answers still
    // hold.
    if (!environment_holds || contents.inputs.empty()) return std::nullopt;
    if (!contents.unparsed.empty()) contents.file = file;
    return contents;
}

// Needed before answers are moved or erased, since unparsed refers to them by index. An empty view
// marks one that is already parsed.
void FontAnswers::ParseAll() {
    for (std::size_t i = 0; i < contents_.unparsed.size(); ++i)
        if (!contents_.unparsed[i].empty())
            if (std::optional<FontAnswer> answer = ParsedAnswer(Fields(contents_.unparsed[i])))
                contents_.answers[i].second = std::move(*answer);
    contents_.unparsed.clear();
    contents_.file.reset();
}

void FontAnswers::LoadOnce() {
    if (tried_) return;
    // Set before reading, so that a missing or refused file is not tried again on each lookup.
    tried_ = true;
    if (auto contents = Read(path_, true)) {
        contents_ = std::move(*contents);
        loaded_ = true;
        for (std::size_t i = 0; i < contents_.answers.size(); ++i) by_key_[contents_.answers[i].first] = i;
    }
}

std::optional<FontAnswer> FontAnswers::Find(std::string_view key) {
    std::lock_guard lock(mutex_);
    LoadOnce();
    if (!loaded_) return std::nullopt;
    const auto found = by_key_.find(key);
    if (found == by_key_.end()) return std::nullopt;
    const std::size_t i = found->second;
    if (i < contents_.unparsed.size() && !contents_.unparsed[i].empty()) {
        // Checked when read, so that it parses.
        if (std::optional<FontAnswer> answer = ParsedAnswer(Fields(contents_.unparsed[i])))
            contents_.answers[i].second = std::move(*answer);
        contents_.unparsed[i] = {};
    }
    return contents_.answers[i].second;
}

bool FontAnswers::Loaded() {
    std::lock_guard lock(mutex_);
    LoadOnce();
    return loaded_;
}

void FontAnswers::Remember(const std::string& key, const FontAnswer& answer, const std::vector<std::string>& inputs) {
    std::lock_guard lock(mutex_);
    LoadOnce();
    ParseAll();
    if (path_.empty() || inputs.empty()) return;
    // Answers under other inputs came from another configuration.
    if (!loaded_ || contents_.inputs != inputs) {
        contents_ = Contents{inputs, {}, nullptr, {}};
        by_key_.clear();
        loaded_ = true;
    }
    if (const auto found = by_key_.find(key); found != by_key_.end()) {
        // A replaced answer keeps its place and so its age for KeepNewest.
        contents_.answers[found->second].second = answer;
    } else {
        by_key_[key] = contents_.answers.size();
        contents_.answers.emplace_back(key, answer);
    }
    KeepNewest();
    dirty_ = true;
    // A run asks for a few styles: each is written at once. A tree of ever new families would
    // rewrite the file for each, so past a few the rest wait for Flush (at exit, for the process's).
    if (writes_ < kImmediateWrites) {
        WriteLocked();
    } else if (this == &Process() && !flush_at_exit_) {
        // Registered once, and only for Process(), as the handler takes no object. By now that
        // object is constructed, so the handler runs before its destructor.
        flush_at_exit_ = true;
        std::atexit([] { Process().Flush(); });
    }
}

void FontAnswers::Flush() {
    std::lock_guard lock(mutex_);
    if (dirty_) WriteLocked();
}

void FontAnswers::KeepNewest() {
    if (contents_.answers.size() <= kMaxAnswers) return;
    // The oldest stand at the front: two over the limit drops the first two. Positions shift, so
    // by_key_ is built anew.
    contents_.answers.erase(contents_.answers.begin(),
                            contents_.answers.begin() + static_cast<std::ptrdiff_t>(contents_.answers.size() - kMaxAnswers));
    by_key_.clear();
    for (std::size_t i = 0; i < contents_.answers.size(); ++i) by_key_[contents_.answers[i].first] = i;
}

void FontAnswers::WriteLocked() {
    // Cleared whatever comes of the write: after a failure, the next attempt waits for another
    // Remember.
    dirty_ = false;
    ++writes_;
    // What another process wrote meanwhile under the same configuration is kept too.
    if (auto on_disk = Read(path_); on_disk && on_disk->inputs == contents_.inputs) {
        // The other process's answers go first and so count as older than ours, and for a key both
        // have, ours wins. Ours A, B and theirs B, C merge to C, A, B.
        std::vector<std::pair<std::string, FontAnswer>> merged;
        for (auto& entry : on_disk->answers)
            if (!by_key_.count(entry.first)) merged.push_back(std::move(entry));
        merged.insert(merged.end(), contents_.answers.begin(), contents_.answers.end());
        contents_.answers = std::move(merged);
        by_key_.clear();
        for (std::size_t i = 0; i < contents_.answers.size(); ++i) by_key_[contents_.answers[i].first] = i;
        KeepNewest();
    }

    std::string text(kMagic);
    text += "env\t";
    AppendEscaped(text, FontEnvironment());
    text += '\n';
    for (const std::string& input : contents_.inputs) {
        text += "input\t";
        AppendEscaped(text, FileStamp(input));
        text += '\t';
        AppendEscaped(text, input);
        text += '\n';
    }
    for (const auto& [answer_key, a] : contents_.answers) {
        text += "answer";
        for (const std::string* field : {&answer_key, &a.family, &a.pattern, &a.file}) {
            text += '\t';
            AppendEscaped(text, *field);
        }
        text += '\t';
        text += std::to_string(a.index);
        text += '\t';
        AppendEscaped(text, a.features);
        text += a.direct ? "\t1\n" : "\t0\n";
    }
    char sum[32];
    std::snprintf(sum, sizeof sum, "sum %016llx\n", static_cast<unsigned long long>(Checksum(text)));
    text += sum;
    // Read would refuse a file above the limit, so the one on disk is left as it is.
    if (text.size() > kMaxFileBytes) return;

    MakeParents(path_);
    // The temporary file lies in the same folder, so rename stays within one file system and swaps
    // it in at once: a reader sees the old file or the new one, not a half-written one.
    std::string temporary = path_ + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return;
    const bool written = WriteAll(fd, text);
    // close can still report a failed write, so its result counts too; on failure the temporary
    // file is removed.
    if (::close(fd) != 0 || !written || std::rename(temporary.c_str(), path_.c_str()) != 0)
        ::unlink(temporary.c_str());
}

}  // namespace plotwick::render::details
