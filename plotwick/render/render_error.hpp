#pragma once

#include <stdexcept>

#include <plotwick/render/export.hpp>

namespace plotwick::render {

// A tree or an option the renderer cannot draw: the message names the element or option.
class PLOTWICK_RENDER_API RenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace plotwick::render
