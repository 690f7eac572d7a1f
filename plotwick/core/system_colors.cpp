#include <plotwick/core/system_colors.hpp>

#include <array>

#include <plotwick/core/color.hpp>
#include <plotwick/core/runtime_error.hpp>

namespace plotwick {
namespace {

// The classic scheme, by index: scroll bar, desktop, active caption, inactive caption, menu,
// window, window frame, menu text, window text, caption text, active border, inactive border,
// application workspace, highlight, highlight text, button face, button shadow, grey text,
// button text, inactive caption text, button highlight, 3D dark shadow, 3D light, tooltip text,
// tooltip background, (unused), hot-tracked item, the two caption gradients, menu highlight, menu bar.
constexpr std::array<OleColor, 31> kClassic = {
    Rgb(212, 208, 200), Rgb(58, 110, 165),  Rgb(10, 36, 106),   Rgb(128, 128, 128), Rgb(212, 208, 200),
    Rgb(255, 255, 255), Rgb(0, 0, 0),       Rgb(0, 0, 0),       Rgb(0, 0, 0),       Rgb(255, 255, 255),
    Rgb(212, 208, 200), Rgb(212, 208, 200), Rgb(128, 128, 128), Rgb(10, 36, 106),   Rgb(255, 255, 255),
    Rgb(212, 208, 200), Rgb(128, 128, 128), Rgb(128, 128, 128), Rgb(0, 0, 0),       Rgb(212, 208, 200),
    Rgb(255, 255, 255), Rgb(64, 64, 64),    Rgb(212, 208, 200), Rgb(0, 0, 0),       Rgb(255, 255, 225),
    Rgb(0, 0, 0),       Rgb(0, 0, 128),     Rgb(166, 202, 240), Rgb(192, 192, 192), Rgb(49, 106, 197),
    Rgb(236, 233, 216),
};

std::array<OleColor, kClassic.size()>& Table() {
    static std::array<OleColor, kClassic.size()> table = kClassic;
    return table;
}

bool Defined(int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < kClassic.size();
}

}  // namespace

int32_t GetSysColor(int32_t index) {
    return Defined(index) ? Table()[static_cast<size_t>(index)] : 0;
}

void SetSysColor(int32_t index, int32_t color) {
    if (!Defined(index)) Raise(RuntimeError::InvalidProcedureCall);
    Table()[static_cast<size_t>(index)] = color & 0xFFFFFF;
}

void ResetSysColors() {
    Table() = kClassic;
}

}  // namespace plotwick
