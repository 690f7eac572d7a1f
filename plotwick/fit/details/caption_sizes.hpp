#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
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
    using Key = std::tuple<std::string, double, bool, bool, bool, bool, std::string>;
    std::map<Key, render::Size> sizes_;
};

}  // namespace plotwick::fit::details
