#pragma once

// Bounds on what the kit takes in, so that no input can make its work, memory or recursion
// explode. Each is far beyond what a chart builds.

#include <cstddef>

namespace plotwick::markup {

// Bytes of XAML text that one Parse reads.
inline constexpr std::size_t kMaxXamlBytes = std::size_t{128} << 20;
// Elements that one Parse builds.
inline constexpr std::size_t kMaxParsedElements = std::size_t{1} << 20;
// Elements that one walk of a tree visits (ToXaml, FindName, the renderer's layout), an element
// held in several places counted at each: 41 elements, each held twice by the one before, are
// 2^40 to walk. As many as Parse builds, so that whatever ToXaml writes, Parse reads.
inline constexpr std::size_t kMaxWalkedElements = kMaxParsedElements;
// Nesting of elements, the root at depth 1: in Parse and in ToXaml, whose walks recurse.
inline constexpr int kMaxDepth = 256;
// Bytes of one text value (TextBlock.Text, a Name, a FontFamily).
inline constexpr std::size_t kMaxTextBytes = std::size_t{1} << 20;
// Points of one point list: more than a chart document may give all its series together, so that
// one series can hold them all.
inline constexpr std::size_t kMaxPoints = std::size_t{16} << 20;
// Figures and segments, together, of one path.
inline constexpr std::size_t kMaxPathPieces = std::size_t{1} << 20;

}  // namespace plotwick::markup
