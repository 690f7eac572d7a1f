#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include <plotwick/markup/element.hpp>
#include <plotwick/markup/markup_context.hpp>
#include <plotwick/render/details/layout_tree.hpp>
#include <plotwick/render/geometry.hpp>

#include "render/fake_measurer.hpp"

namespace plotwick::render::test {

inline markup::ElementPtr Parse(const std::string& xaml) {
    return markup::GetMarkupContext().Parse(xaml);
}

// Lays out a tree with the fake measurer, in a slot of width x height (negative: open),
// with exact lengths unless `rounding`.
inline details::LayoutNode LayoutTree(const markup::Element& root, double width, double height, bool rounding = false) {
    FakeMeasurer measurer;
    details::LayoutOptions options;
    options.rounding = rounding;
    if (width >= 0) options.width = width;
    if (height >= 0) options.height = height;
    return details::LayoutTree(root, options, measurer);
}

// A TextBlock's text as laid out, or nullptr for a node that is not a TextBlock or has no text.
inline const ShapedText* TextOf(const details::LayoutNode& node) {
    const auto* visual = std::get_if<details::TextVisual>(&node.visual);
    return visual ? visual->text.get() : nullptr;
}

// The node reached from `node` through the children at those positions.
inline const details::LayoutNode& At(const details::LayoutNode& node, std::initializer_list<std::size_t> path) {
    const details::LayoutNode* at = &node;
    for (const std::size_t i : path) {
        EXPECT_LT(i, at->children.size());
        at = &at->children.at(i);
    }
    return *at;
}

inline void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.X, expected.X, 1e-9);
    EXPECT_NEAR(actual.Y, expected.Y, 1e-9);
    EXPECT_NEAR(actual.Width, expected.Width, 1e-9);
    EXPECT_NEAR(actual.Height, expected.Height, 1e-9);
}

}  // namespace plotwick::render::test
