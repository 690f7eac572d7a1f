// Reading the command's inputs, and turning them into trees.

#include <cli/input.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>  // std::strerror
#include <optional>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <plotwick/document/load.hpp>
#include <plotwick/markup/limits.hpp>
#include <plotwick/markup/markup_context.hpp>
#include <plotwick/markup/markup_error.hpp>

namespace plotwick::cli {
namespace {

std::string MiB(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

bool HasXamlExtension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension == ".xaml";
}

// "line L, column C" of a byte offset, the column counted in bytes from 1.
std::string Place(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    const auto line = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
    const std::size_t newline = before.rfind('\n');
    const std::size_t column = offset - (newline == std::string_view::npos ? 0 : newline + 1) + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// A chart document is read as UTF-8 only (the kit reads XAML in the encodings XML declares): a
// document in UTF-16 or UTF-32 is refused as such, instead of failing at its first byte.
void RefuseOtherEncodings(const Input& input) {
    if (input.xaml) return;
    const std::string_view text = input.text;
    const auto starts = [&](std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; };
    const char* found = nullptr;
    if (starts(std::string_view("\xFF\xFE\0\0", 4)) || starts(std::string_view("\0\0\xFE\xFF", 4))) found = "UTF-32";
    else if (starts("\xFF\xFE") || starts("\xFE\xFF")) found = "UTF-16";
    else if (text.size() >= 2 && (text[0] == '\0' || text[1] == '\0')) found = "UTF-16";
    if (found) throw CommandError::Fault(input.name + ": the text is " + found + ", and documents are read as UTF-8 only: save it as UTF-8");
}

// The input as a tree of the kit. The kit's errors name a byte offset; the command names the
// line and column there, as it does for documents.
markup::ElementPtr ParseXaml(const Input& input) {
    try {
        return markup::GetMarkupContext().Parse(input.text);
    } catch (const markup::ParseError& error) {
        std::string message = error.what();
        const std::string suffix = " at offset " + std::to_string(error.Offset());
        if (message.size() > suffix.size() && message.compare(message.size() - suffix.size(), suffix.size(), suffix) == 0)
            message.resize(message.size() - suffix.size());
        if (message.rfind("XAML: ", 0) == 0) message.erase(0, 6);
        throw CommandError::Fault(input.name + ": " + Place(input.text, error.Offset()) + ": " + message);
    } catch (const markup::MarkupError& error) {
        throw CommandError::Fault(input.name + ": " + error.what());
    }
}

// All of the descriptor's bytes, up to `limit`; nullopt past it.
std::optional<std::string> ReadAll(int fd, std::size_t limit, const std::string& name) {
    std::string text;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && static_cast<std::uint64_t>(status.st_size) <= limit)
        text.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t read = ::read(fd, buffer, sizeof buffer);
        if (read < 0) {
            if (errno == EINTR) continue;
            throw CommandError::Fault(name + ": cannot read the file: " + std::strerror(errno));
        }
        if (read == 0) return text;
        if (text.size() + static_cast<std::size_t>(read) > limit) return std::nullopt;
        text.append(buffer, static_cast<std::size_t>(read));
    }
}

}  // namespace

Input ReadInput(const std::string& path, const document::Limits& limits, Timings* timings) {
    Input input;
    int fd = STDIN_FILENO;
    if (path == "-") {
        input.name = "<stdin>";
    } else {
        input.name = path;
        input.base_dir = std::filesystem::path(path).parent_path();
        input.xaml = HasXamlExtension(path);
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) throw CommandError::Fault(path + ": cannot open the file: " + std::strerror(errno));
        struct stat status {};
        if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
            ::close(fd);
            throw CommandError::Fault(path + ": is a folder, not a document");
        }
    }
    // A XAML text may be as long as the kit parses: whatever `plotwick xaml` writes is read back.
    const std::size_t xaml_limit = markup::kMaxXamlBytes;
    const std::size_t limit = path == "-" ? std::max(limits.document_bytes, xaml_limit) : input.xaml ? xaml_limit : limits.document_bytes;
    std::optional<std::string> text;
    try {
        text = ReadAll(fd, limit, input.name);
    } catch (...) {
        if (fd != STDIN_FILENO) ::close(fd);
        throw;
    }
    if (fd != STDIN_FILENO) ::close(fd);
    if (path == "-" && text) {
        const std::string_view t = *text;
        // Past blanks and byte order marks (and the zero bytes of UTF-16), a XAML text starts with <.
        const std::size_t first = t.find_first_not_of(std::string_view(" \t\r\n\xEF\xBB\xBF\xFF\xFE\0", 10));
        input.xaml = first != std::string_view::npos && t[first] == '<';
    }
    const std::size_t input_limit = input.xaml ? xaml_limit : limits.document_bytes;
    if (!text || text->size() > input_limit)
        throw CommandError::Fault(input.name + (input.xaml ? ": the XAML is larger than " : ": the document is larger than ") + MiB(input_limit));
    input.text = std::move(*text);
    Mark(timings, "reading the document");
    return input;
}

Built Build(const Input& input, const document::Limits& limits, Timings* timings, const BuildOptions& build) {
    RefuseOtherEncodings(input);
    if (input.xaml) {
        Built built;
        built.tree = ParseXaml(input);
        Mark(timings, "parsing the XAML");
        return built;
    }
    document::LoadOptions options;
    options.name = input.name;
    options.limits = limits;
    options.data = document::DataSource::UserFiles(input.base_dir);
    options.fit = build.fit;
    options.width = build.width;
    options.height = build.height;
    // The document's text and CSV files are let go of once applied; the chart once built, or
    // once its layout's warnings are told.
    document::LoadedChart chart = document::Load(input.text, options);
    Mark(timings, "parsing and applying the document (CSV files included)");
    Built built;
    built.tree = chart.Markup();
    Mark(timings, "building the chart's tree (ChartMarkup)");
    built.title = chart.Title();
    built.description = chart.Summary(built.tree.get());
    built.warnings = chart.Warnings();
    built.width = chart.PictureWidth();
    built.height = chart.PictureHeight();
    if (build.lay_out) {
        // Once, for the warnings and the picture alike, while the chart is there to be diagnosed.
        render::RenderOptions options;
        options.Width = build.width ? build.width : built.width;
        options.Height = build.height ? build.height : built.height;
        try {
            built.layout.emplace(*built.tree, options);
        } catch (const render::RenderError&) {
            // A tree the renderer cannot lay out: drawing it says why, in the words of render.
        }
        Mark(timings, "laying out");
    }
    if (build.layout_warnings && built.layout) built.chart.emplace(std::move(chart));
    return built;
}

void AddLayoutWarnings(Built& built, const std::vector<render::ElementBounds>& bounds, Timings* timings) {
    if (!built.chart) return;
    try {
        for (document::Warning& warning : built.chart->LayoutWarnings(built.tree, bounds))
            built.warnings.push_back(std::move(warning));
    } catch (const document::DocumentError&) {
        // Drawing the chart says why it cannot be laid out.
    }
    built.chart.reset();
    Mark(timings, "finding what the layout shows badly");
}

}  // namespace plotwick::cli
