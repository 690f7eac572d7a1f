// The output formats and the reading of picture options.

#include <plotwick/document/output.hpp>

#include <array>
#include <charconv>  // std::from_chars
#include <cmath>

#include <plotwick/document/details/quote.hpp>
#include <plotwick/document/quote.hpp>

namespace plotwick::document {
namespace {

// The order shows in messages, since OutputFormatNames joins the names as they stand here. Names
// and extensions must be lower case: FindOutputFormat compares names exactly. Each extension keeps
// its dot because OutputFormatOfPath compares from the dot onwards.
constexpr std::array<OutputFormat, 4> kFormats = {{
    {OutputKind::kXaml, "xaml", ".xaml", "application/xaml+xml", true},
    {OutputKind::kSvg, "svg", ".svg", "image/svg+xml", true},
    {OutputKind::kPng, "png", ".png", "image/png", false},
    {OutputKind::kPdf, "pdf", ".pdf", "application/pdf", false},
}};

// Folds ASCII letters only, whatever the locale; the bytes of multi-byte UTF-8 characters pass
// through unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// The whole text as a finite number, or nullopt.
std::optional<double> Number(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Each test refuses something different: the error covers empty text and a leading space or
    // plus sign, the end check covers "12px", which parses as 12 and stops at "p", and isfinite
    // covers "inf" and "nan", which from_chars accepts.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A bound as people write it: 16384, not 16384.000000.
std::string Shown(double value) {
    char buffer[32];
    // Without a precision this writes the shortest text that reads back as the same double, which
    // fits in 32 characters. No terminator is written, so the string is cut at result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

constexpr double kMaxSide = render::kMaxPictureSide;

std::string SizeBound() { return "a number of pixels above 0 and at most " + Shown(kMaxSide); }
std::string ScaleBound() { return "a number above 0 and at most " + Shown(kMaxSide); }

}  // namespace

// The base class is initialised first, so the message is built from option before it is moved into
// option_.
OptionError::OptionError(std::string option, const std::string& reason)
    : std::invalid_argument(option + ": " + reason), option_(std::move(option)), reason_(reason) {}

std::span<const OutputFormat> OutputFormats() { return kFormats; }

const OutputFormat* FindOutputFormat(std::string_view name) {
    for (const OutputFormat& format : kFormats)
        if (format.name == name) return &format;
    return nullptr;
}

const OutputFormat* OutputFormatOfPath(std::string_view path) {
    // The directory is cut off first so that a dot in it, as in "out.d/chart", is not taken for an
    // extension.
    const std::size_t slash = path.find_last_of('/');
    const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = file.find_last_of('.');
    // A leading dot marks a hidden file, so ".svg" alone has no extension.
    if (dot == std::string_view::npos || dot == 0) return nullptr;
    for (const OutputFormat& format : kFormats)
        if (EqualIgnoringCase(file.substr(dot), format.extension)) return &format;
    return nullptr;
}

std::string OutputFormatNames() {
    std::string names;
    for (std::size_t i = 0; i < kFormats.size(); ++i) {
        if (i > 0) names += i + 1 == kFormats.size() ? " or " : ", ";
        names += kFormats[i].name;
    }
    return names;
}

double CheckSize(double pixels, std::string_view option) {
    // The range is tested in the positive and then negated so that NaN, which fails every
    // comparison, is refused too.
    if (!(pixels > 0 && pixels <= kMaxSide)) throw OptionError(std::string(option), "expected " + SizeBound() + ", found " + Shown(pixels));
    return pixels;
}

double ParseSize(std::string_view text, std::string_view option) {
    // CheckSize is not called here because its message shows a number; this one quotes the text as
    // typed, which may not be a number at all.
    const std::optional<double> pixels = Number(text);
    if (!pixels || !(*pixels > 0 && *pixels <= kMaxSide))
        throw OptionError(std::string(option), "expected " + SizeBound() + ", found " + details::Quote(text));
    return *pixels;
}

double CheckScale(double scale, std::string_view option) {
    if (!(scale > 0 && scale <= kMaxSide)) throw OptionError(std::string(option), "expected " + ScaleBound() + ", found " + Shown(scale));
    return scale;
}

double ParseScale(std::string_view text, std::string_view option) {
    const std::optional<double> scale = Number(text);
    if (!scale || !(*scale > 0 && *scale <= kMaxSide))
        throw OptionError(std::string(option), "expected " + ScaleBound() + ", found " + details::Quote(text));
    return *scale;
}

std::optional<int32_t> ParseBackground(std::string_view text, std::string_view option) {
    if (text.empty() || EqualIgnoringCase(text, "transparent")) return std::nullopt;
    // The length limits the digits to eight, which fit in 32 bits, and the digits are checked
    // beforehand, so from_chars below cannot fail.
    if (text[0] == '#' && (text.size() == 7 || text.size() == 9) &&
        text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string_view::npos) {
        uint32_t written = 0;
        std::from_chars(text.data() + 1, text.data() + text.size(), written, 16);
        // Six digits carry no alpha and become opaque. "#00000000" yields the value 0, not
        // nullopt.
        const uint32_t argb = text.size() == 7 ? 0xFF000000u | written : written;
        const uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
        // Red and blue change places: "#FF8000" becomes 0xFFFF8000 as ARGB and is returned as the
        // bits 0xFF0080FF, a negative int32_t.
        return static_cast<int32_t>((a << 24) | (b << 16) | (g << 8) | r);
    }
    throw OptionError(std::string(option), "expected #RRGGBB, #AARRGGBB or transparent, found " + details::Quote(text));
}

const OutputFormat& ParseFormat(std::string_view text, std::string_view option) {
    // The match is exact, so "SVG" is refused here although a path ending in ".SVG" is recognised.
    // The reference points into the static table and stays valid.
    if (const OutputFormat* format = FindOutputFormat(text)) return *format;
    throw OptionError(std::string(option), "expected " + OutputFormatNames() + ", found " + details::Quote(text));
}

std::string QuoteText(std::string_view text, std::size_t max_bytes) { return details::Quote(text, max_bytes); }

// Copies the values without checking them; ranges are enforced earlier by the Check and Parse
// functions. The format is not carried over, as WritePicture takes it separately.
render::RenderOptions RenderOptionsOf(const PictureOptions& picture, std::string title, std::string description) {
    render::RenderOptions options;
    options.Width = picture.width;
    options.Height = picture.height;
    options.Scale = picture.scale;
    options.Background = picture.background;
    options.Title = std::move(title);
    options.Description = std::move(description);
    return options;
}

}  // namespace plotwick::document
