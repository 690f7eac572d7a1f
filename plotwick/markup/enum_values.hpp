#pragma once

#include <cstdint>

// The integers that the kit's enumerated properties take.
namespace plotwick::markup {

enum HorizontalAlignment : int32_t {
    HorizontalAlignment_Left = 0,
    HorizontalAlignment_Center = 1,
    HorizontalAlignment_Right = 2,
    HorizontalAlignment_Stretch = 3
};
enum VerticalAlignment : int32_t {
    VerticalAlignment_Top = 0,
    VerticalAlignment_Center = 1,
    VerticalAlignment_Bottom = 2,
    VerticalAlignment_Stretch = 3
};
enum Orientation : int32_t { Orientation_Horizontal = 0, Orientation_Vertical = 1 };
enum FontStyle : int32_t { FontStyle_Normal = 0, FontStyle_Italic = 1, FontStyle_Oblique = 2 };
enum TextDecorations : int32_t {
    TextDecorations_None = 0,
    TextDecorations_Underline = 1,
    TextDecorations_Strikethrough = 2,
    TextDecorations_OverLine = 3,
    TextDecorations_Baseline = 4
};
enum TextAlignment : int32_t {
    TextAlignment_Left = 0,
    TextAlignment_Right = 1,
    TextAlignment_Center = 2,
    TextAlignment_Justify = 3
};
enum TextWrapping : int32_t { TextWrapping_WrapWithOverflow = 0, TextWrapping_NoWrap = 1, TextWrapping_Wrap = 2 };
enum TextTrimming : int32_t {
    TextTrimming_None = 0,
    TextTrimming_CharacterEllipsis = 1,
    TextTrimming_WordEllipsis = 2
};

// Font weights are OpenType weights: 400 normal, 700 bold.
enum FontWeight : int32_t {
    FontWeight_Thin = 100,
    FontWeight_ExtraLight = 200,
    FontWeight_Light = 300,
    FontWeight_Normal = 400,
    FontWeight_Medium = 500,
    FontWeight_SemiBold = 600,
    FontWeight_Bold = 700,
    FontWeight_ExtraBold = 800,
    FontWeight_Black = 900
};

}  // namespace plotwick::markup
