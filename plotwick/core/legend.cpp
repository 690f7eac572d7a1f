#include <plotwick/core/color.hpp>
#include <plotwick/core/legend.hpp>

namespace plotwick {

CLegend::CLegend(details::ConstructKey)
    : font_(StdFont::Create("Trebuchet MS", 8)),
      border_color_(details::Make<CTransparentColor>()),
      backcolor_(details::Make<CTransparentColor>()) {
    backcolor_->SetRGBA(255, 255, 255, PercentToByte(100));
}

}  // namespace plotwick
