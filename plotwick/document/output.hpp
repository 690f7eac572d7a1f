#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <plotwick/document/export.hpp>
#include <plotwick/markup/element.hpp>
#include <plotwick/markup/limits.hpp>
#include <plotwick/markup/markup_error.hpp>
#include <plotwick/markup/xaml_writer.hpp>
#include <plotwick/render/render.hpp>

// The pictures a face makes of a tree, and the options they take: one table of formats and one
// reading of width, height, scale, background and format, so that the command, the service and
// the Python module take the same values and refuse the same ones with the same words. Only
// WritePicture draws, inline, so that the document library itself needs no renderer.
namespace plotwick::document {

/// An option value that cannot be used. what() is "option: reason", the reason naming the bound.
class PLOTWICK_DOCUMENT_API OptionError : public std::invalid_argument {
public:
    /// `option` as the face names it to its users is put before the message by the face.
    OptionError(std::string option, const std::string& reason);
    /// The option's name as given ("width").
    const std::string& Option() const noexcept { return option_; }
    /// Why, with the bound and the value found.
    const std::string& Reason() const noexcept { return reason_; }

private:
    std::string option_, reason_;
};

/// The kinds of output: a tree's XAML, or a picture of it.
enum class OutputKind { kXaml, kSvg, kPng, kPdf };

/// One output format: its name, and how a file of it is named and served.
struct OutputFormat {
    OutputKind kind;
    std::string_view name;          ///< "svg"
    std::string_view extension;     ///< ".svg"
    std::string_view content_type;  ///< "image/svg+xml"
    bool text;                      ///< UTF-8 text (XAML, SVG) rather than bytes
};

/// Every format, in the order help texts list them: xaml, svg, png, pdf.
PLOTWICK_DOCUMENT_API std::span<const OutputFormat> OutputFormats();
/// The format of that name, or nullptr.
PLOTWICK_DOCUMENT_API const OutputFormat* FindOutputFormat(std::string_view name);
/// The format a file name's extension gives, in any case ("chart.SVG"), or nullptr.
PLOTWICK_DOCUMENT_API const OutputFormat* OutputFormatOfPath(std::string_view path);
/// "xaml, svg, png or pdf": the names, for messages.
PLOTWICK_DOCUMENT_API std::string OutputFormatNames();

/// How a picture is made, checked: every value here is one the renderer takes.
struct PictureOptions {
    const OutputFormat* format = nullptr;  ///< unset: the face chooses (from a file name, say)
    std::optional<double> width;           ///< the slot, in layout pixels; unset: the tree's own size
    std::optional<double> height;
    double scale = 1;                      ///< device pixels per layout pixel (PNG)
    std::optional<int32_t> background;     ///< a kit colour (alpha in the top byte); unset: transparent
};

/// A width or height of the slot: above 0 and at most render::kMaxPictureSide pixels.
/// OptionError naming `option` otherwise.
PLOTWICK_DOCUMENT_API double CheckSize(double pixels, std::string_view option);
/// The same, from text as a command line or a query gives it.
PLOTWICK_DOCUMENT_API double ParseSize(std::string_view text, std::string_view option);
/// A scale above 0 and at most render::kMaxPictureSide; OptionError naming `option` otherwise.
PLOTWICK_DOCUMENT_API double CheckScale(double scale, std::string_view option);
/// The same, from text.
PLOTWICK_DOCUMENT_API double ParseScale(std::string_view text, std::string_view option);
/// "#RRGGBB", "#AARRGGBB" or "transparent" (also empty) as a kit colour; OptionError otherwise.
PLOTWICK_DOCUMENT_API std::optional<int32_t> ParseBackground(std::string_view text, std::string_view option);
/// The format of that name; OptionError listing the names otherwise.
PLOTWICK_DOCUMENT_API const OutputFormat& ParseFormat(std::string_view text, std::string_view option);

/// The renderer's options for a picture with this accessible title and description.
PLOTWICK_DOCUMENT_API render::RenderOptions RenderOptionsOf(const PictureOptions& picture, std::string title = {},
                                                            std::string description = {});

/// The tree in the format: its XAML, or its picture drawn by the renderer (which the caller
/// links: plotwick::render); RenderError for a tree or options the renderer cannot draw,
/// MarkupError for XAML longer than a XAML input may be (markup::kMaxXamlBytes).
inline std::string WritePicture(const markup::Element& tree, const OutputFormat& format, const render::RenderOptions& options) {
    const auto bytes = [](const std::vector<std::uint8_t>& picture) { return std::string(picture.begin(), picture.end()); };
    switch (format.kind) {
    case OutputKind::kXaml: {
        // What is written as XAML reads back: no more than one Parse takes.
        std::string text = markup::ToXaml(tree);
        if (text.size() > markup::kMaxXamlBytes)
            throw markup::MarkupError("the XAML text would be " + std::to_string(text.size()) + " bytes, more than the " +
                                      std::to_string(markup::kMaxXamlBytes) + " bytes that a XAML input may have");
        return text;
    }
    case OutputKind::kSvg: return render::RenderSvg(tree, options);
    case OutputKind::kPng: return bytes(render::RenderPng(tree, options));
    case OutputKind::kPdf: return bytes(render::RenderPdf(tree, options));
    }
    return {};
}

/// The picture of a tree laid out once, as WritePicture draws the tree itself; the format is a
/// picture's, not XAML (an empty text).
inline std::string WritePicture(const render::LaidOutTree& tree, const OutputFormat& format, const render::RenderOptions& options) {
    const auto bytes = [](const std::vector<std::uint8_t>& picture) { return std::string(picture.begin(), picture.end()); };
    switch (format.kind) {
    case OutputKind::kXaml: return {};
    case OutputKind::kSvg: return tree.Svg(options);
    case OutputKind::kPng: return bytes(tree.Png(options));
    case OutputKind::kPdf: return bytes(tree.Pdf(options));
    }
    return {};
}

}  // namespace plotwick::document
