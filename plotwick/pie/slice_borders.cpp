#include <plotwick/pie/slice_borders.hpp>

namespace plotwick {

CSliceBorders::CSliceBorders(details::ConstructKey) : color_(details::Make<CTransparentColor>()) {}

}  // namespace plotwick
