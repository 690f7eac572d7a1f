#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <plotwick/core/font.hpp>
#include <plotwick/render/geometry.hpp>

namespace plotwick::fit::details {

// The size each caption takes as a TextBlock in a font, laid out by the renderer with its fonts:
// what the chart's captions will measure. Remembers what it measured.
class CaptionSizes {
public:
    std::vector<render::Size> Measure(const std::vector<std::string>& texts, const StdFont& font);

private:
    // By the font's members, then the text.
    std::unordered_map<std::string, render::Size> sizes_;
};

}  // namespace plotwick::fit::details
