#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <plotwick/render/export.hpp>
#include <plotwick/render/geometry.hpp>

namespace plotwick::render {

namespace details {
class TextPainter;  // <plotwick/render/details/text_painter.hpp>
}

// The font of a text as a TextBlock asks for it; sizes are in pixels.
struct TextStyle {
    std::string Family;  // empty: the renderer's default family
    double Size = 12;
    int32_t Weight = 400;      // OpenType weight
    int32_t Style = 0;         // markup::FontStyle
    int32_t Decorations = 0;   // markup::TextDecorations
};

// One laid-out line of a shaped text: the characters it shows (after trimming, with any
// ellipsis) and its advance width. Where the line stands in its box is the painter's business.
struct TextLine {
    std::string Text;
    double Width = 0;
};

// A text shaped for a width: what the layout measured is what the painters draw. An
// implementation may keep its own glyph data (a pango layout, say) behind this interface.
class PLOTWICK_RENDER_API ShapedText {
public:
    virtual ~ShapedText() = default;

    TextStyle Style;
    std::vector<TextLine> Lines;
    double Width = 0;        // the widest line
    double Height = 0;       // every line's height, summed
    double LineHeight = 0;   // distance from one line's top to the next
    double Baseline = 0;     // from a line's top to its baseline
    // The font's decoration lines: the top of an underline below the baseline, the top of a
    // strikethrough above it, and their thicknesses.
    double UnderlinePosition = 1;
    double UnderlineThickness = 1;
    double StrikethroughPosition = 4;
    double StrikethroughThickness = 1;
    // The family the fonts were found under (a fallback's own name when the one asked for is
    // missing); empty when unknown.
    std::string MeasuredFamily;

    // Draws line (or adds its outline) through the painter, the baseline starting at the
    // painter's current point; a text that keeps no glyphs draws nothing.
    virtual void Paint(details::TextPainter& /*painter*/, std::size_t /*line*/) const {}

    // How many characters no installed font has a glyph for, which are drawn as boxes.
    virtual std::size_t MissingGlyphs() const { return 0; }
};

// What a TextBlock asks of the text system.
struct TextRequest {
    std::string_view Text;
    const TextStyle* Style = nullptr;
    double MaxWidth = std::numeric_limits<double>::infinity();  // infinity: one line per paragraph
    int32_t Wrapping = 1;  // markup::TextWrapping; NoWrap by default
    int32_t Trimming = 0;  // markup::TextTrimming
};

// Shapes text for the layout. Production uses pango through fontconfig; layout tests use a
// fixed-advance fake, so that their rectangles do not depend on the fonts installed.
class PLOTWICK_RENDER_API TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual std::shared_ptr<const ShapedText> Shape(const TextRequest& request) = 0;
};

}  // namespace plotwick::render
