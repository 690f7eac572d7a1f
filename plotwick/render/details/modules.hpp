#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <plotwick/render/details/scene.hpp>

namespace plotwick::details {
class ParkedWorkers;  // <plotwick/core/details/helper_threads.hpp>
}

// The renderer's parts that need big libraries, loaded the first time a run needs them: cairo
// for PNG, PDF and glyph outlines; pango and fontconfig for finding fonts and for texts beyond
// the fast path. An SVG of texts whose fonts are remembered loads neither.
namespace plotwick::render::details {

struct PangoModule;  // <plotwick/render/details/pango_text.hpp>

// The version of the modules' interface: a module of another is refused.
inline constexpr int kModuleInterface = 2;

// A module's one exported function.
#define PLOTWICK_MODULE_ENTRY __attribute__((visibility("default")))

struct CairoModule {
    int interface = 0;  // kModuleInterface
    // The scene painted on a picture of whole device pixels, as PNG bytes.
    std::vector<std::uint8_t> (*png)(const Scene& scene, int width, int height) = nullptr;
    // The scene as a one-page PDF, a point to a device pixel, with the picture's metadata.
    std::vector<std::uint8_t> (*pdf)(const Scene& scene, const std::string& title, const std::string& description) = nullptr;
    // Appends the glyph outlines of a line of a text, its baseline starting at origin, scaled.
    void (*outline)(const ShapedText& text, std::size_t line, Point origin, double scale, Path& path) = nullptr;
    // Hands the module the program's parked workers, before any other call: the module's threads
    // are taken from them.
    void (*share_workers)(plotwick::details::ParkedWorkers& workers) = nullptr;
};

// The parked workers a loaded cairo module was handed; null before.
plotwick::details::ParkedWorkers* HandedWorkers() noexcept;

// The modules, loaded on first use (once per process); RenderError when one cannot be loaded.
const CairoModule& Cairo();
const PangoModule& Pango();

}  // namespace plotwick::render::details
