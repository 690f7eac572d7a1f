#include <plotwick/core/data_borders.hpp>

#include <plotwick/core/runtime_error.hpp>

namespace plotwick {

CDataBorder::CDataBorder(details::ConstructKey) : color_(details::Make<CTransparentColor>()) {}

CDataBorders::CDataBorders(details::ConstructKey) {
    for (int32_t side = border_Top; side <= border_Left; ++side) {
        auto border = details::Make<CDataBorder>();
        border->WidthPx(1);
        border->Color()->BaseColor(0);
        border->Visible(side == border_Bottom || side == border_Left);
        borders_[static_cast<std::size_t>(side)] = std::move(border);
    }
}

std::shared_ptr<CDataBorder> CDataBorders::DataBorder(me_BorderSide p_Side) const {
    if (p_Side < border_Top || p_Side > border_Left) Raise(RuntimeError::InvalidProcedureCall);
    return borders_[static_cast<std::size_t>(p_Side)];
}

void CDataBorders::Visible(bool value) noexcept {
    for (const auto& border : borders_) border->Visible(value);
}

void CDataBorders::WidthPx(int32_t value) noexcept {
    for (const auto& border : borders_) border->WidthPx(value);
}

void CDataBorders::Color(OleColor value) noexcept {
    for (const auto& border : borders_) border->Color()->BaseColor(value);
}

void CDataBorders::TransparencyPercent(float value) noexcept {
    for (const auto& border : borders_) border->Color()->TransparencyPercent(value);
}

}  // namespace plotwick
