#pragma once

#include <cstdint>

#include <plotwick/markup/markup_context.hpp>
#include <plotwick/markup/values.hpp>

// The markup helpers every chart uses, under the library's own namespace.
namespace plotwick {

using markup::GetMarkupContext;

// A thickness of left, top, right and bottom pixels from the calling thread's markup context.
inline markup::Thickness CreateThickness(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return GetMarkupContext().CreateThickness(left, top, right, bottom);
}

}  // namespace plotwick
