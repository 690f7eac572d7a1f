#include <plotwick/bar/bar.hpp>

namespace plotwick {

CBar::CBar(details::ConstructKey)
    : border_color_(details::Make<CTransparentColor>()), fill_color_(details::Make<CTransparentColor>()) {}

}  // namespace plotwick
