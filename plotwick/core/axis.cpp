#include <plotwick/core/axis.hpp>

namespace plotwick {

CAxis::CAxis(details::ConstructKey)
    : caption_font_(StdFont::Create("Trebuchet MS", 8)),
      grid_line_color_(details::Make<CTransparentColor>()),
      tick_color_(details::Make<CTransparentColor>()) {}

}  // namespace plotwick
