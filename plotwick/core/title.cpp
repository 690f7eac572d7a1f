#include <plotwick/core/title.hpp>

namespace plotwick {

CTitle::CTitle(details::ConstructKey)
    : border_color_(details::Make<CTransparentColor>()),
      backcolor_(details::Make<CTransparentColor>()),
      font_(StdFont::Create("Trebuchet MS", 14, true)) {
    backcolor_->TransparencyPercent(100);
}

}  // namespace plotwick
