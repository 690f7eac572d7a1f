#include <plotwick/line/series.hpp>

namespace plotwick {

CSeries::CSeries(details::ConstructKey)
    : data_points_(details::Make<CDataPoints>()), line_color_(details::Make<CTransparentColor>()) {}

}  // namespace plotwick
