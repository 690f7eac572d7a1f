#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <plotwick/render/details/font_answers.hpp>
#include <plotwick/render/details/font_faces.hpp>
#include <plotwick/render/text.hpp>

typedef struct _PangoFont PangoFont;        // <pango/pango.h>, kept out of this header
typedef struct _PangoContext PangoContext;

// The text system's pango side: fonts found through fontconfig, and the texts that need pango's
// layouts (paragraphs, wrapping, trimming, any script, fallback fonts). It is loaded only when a
// run needs it.
namespace plotwick::render::details {

// One thread's pango objects: a font map and a context set up as every format needs them.
class PangoText {
public:
    virtual ~PangoText() = default;
    // The face fontconfig and pango give for the style. answer, when given, receives what
    // fontconfig answered, for the font answers file.
    virtual std::shared_ptr<FontFace> Face(const TextStyle& style, FontAnswer* answer) = 0;
    // The text laid out in a face this object made: one pango layout per line.
    virtual std::shared_ptr<const ShapedText> Layouts(const TextStyle& style, const FontFace& face, std::string_view text,
                                                      double max_width, int32_t wrapping, int32_t trimming) = 0;
};

// What the pango side gives the rest of the renderer.
struct PangoModule {
    int interface = 0;  // kModuleInterface
    std::unique_ptr<PangoText> (*new_text)() = nullptr;
    // The files and folders fontconfig read: its configuration, and the font and cache folders.
    std::vector<std::string> (*fontconfig_inputs)() = nullptr;
};

// The fast path on a font pango loaded: null for a context that rounds glyph positions, whose
// positions are no longer HarfBuzz's.
std::unique_ptr<HbShaper> PangoFastShaper(PangoFont* font, PangoContext* context);

}  // namespace plotwick::render::details
