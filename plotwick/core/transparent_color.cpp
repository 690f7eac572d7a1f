#include <plotwick/core/transparent_color.hpp>

namespace plotwick {

void CTransparentColor::SetRGBA(uint8_t R, uint8_t G, uint8_t B, uint8_t A) {
    base_color_ = Rgb(R, G, B);
    transparency_percent_ = static_cast<float>((255 - A) * 100) / 255.0f;
}

markup::ElementPtr CTransparentColor::MarkupColorBrush() const {
    return CreateSolidColorBrush(base_color_, transparency_percent_);
}

std::string CTransparentColor::MarkupColorString() const {
    return ColorString(base_color_, transparency_percent_);
}

}  // namespace plotwick
