#include <plotwick/core/color.hpp>

#include <plotwick/core/checked.hpp>
#include <plotwick/core/runtime_error.hpp>
#include <plotwick/core/system_colors.hpp>
#include <plotwick/markup/markup_context.hpp>

namespace plotwick {
namespace {

int32_t Alpha(float transparency_percent) {
    if (!(transparency_percent >= 0 && transparency_percent <= 100)) Raise(RuntimeError::InvalidProcedureCall);
    return RoundToInt32(255 - (static_cast<double>(transparency_percent) / 100) * 255);
}

constexpr OleColor kPalette[8] = {
    Rgb(74, 126, 187), Rgb(190, 75, 72),  Rgb(152, 185, 84),  Rgb(246, 146, 64),
    Rgb(113, 88, 143), Rgb(255, 237, 47), Rgb(111, 204, 223), Rgb(207, 116, 197),
};

}  // namespace

std::string ColorString(OleColor color, float transparency_percent) {
    const int32_t alpha = Alpha(transparency_percent);
    const auto c = static_cast<uint32_t>(ResolveSystemColor(color));
    std::string text = "#";
    text += HexByte(static_cast<uint8_t>(alpha));
    text += HexByte(static_cast<uint8_t>(c));
    text += HexByte(static_cast<uint8_t>(c >> 8));
    text += HexByte(static_cast<uint8_t>(c >> 16));
    return text;
}

OleColor ResolveSystemColor(OleColor color) {
    if (color < 0) return GetSysColor(color & 0xFFFFFF);
    return color;
}

std::string HexByte(uint8_t value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    return {kHex[value >> 4], kHex[value & 0xF]};
}

int32_t AlphaFromTransparency(float transparency_percent) {
    // Alphas of 128 and more set the sign bit: the same bit pattern as alpha × 2^24 unsigned.
    return static_cast<int32_t>(static_cast<uint32_t>(Alpha(transparency_percent)) << 24);
}

markup::ElementPtr CreateSolidColorBrush(OleColor color, float transparency_percent) {
    float step = 0;
    int32_t alpha;
    do {
        alpha = AlphaFromTransparency(transparency_percent - step);
        step = static_cast<float>(step + 0.1);
    } while (transparency_percent < 100 && alpha == 0);
    if (alpha == 0) return nullptr;

    auto brush = markup::GetMarkupContext().Create("SolidColorBrush");
    // Only the colour's low three bytes, as in ColorString, so that a brush and the colour string
    // of the same colour always agree.
    const uint32_t rgb = static_cast<uint32_t>(ResolveSystemColor(color)) & 0xFFFFFFu;
    brush->Set("Color", static_cast<int32_t>(rgb | static_cast<uint32_t>(alpha)));
    return brush;
}

uint8_t PercentToByte(int32_t percent) {
    const int32_t value = RoundToInt32(static_cast<double>(CheckedMul(percent, 255)) / 100);
    if (value < 0 || value > 255) Raise(RuntimeError::Overflow);
    return static_cast<uint8_t>(value);
}

OleColor PaletteColor(int32_t n) {
    const int32_t i = CheckedSub(n, 1) % 8;
    return i < 0 ? 0 : kPalette[i];
}

}  // namespace plotwick
