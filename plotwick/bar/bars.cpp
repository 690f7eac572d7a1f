#include <plotwick/bar/bars.hpp>

#include <plotwick/core/runtime_error.hpp>

namespace plotwick {

void CBars::BorderWidthPx(int32_t value) {
    for (const auto& bar : bars_) bar->BorderWidthPx(value);
}

void CBars::BorderColor(OleColor value) {
    for (const auto& bar : bars_) bar->BorderColor()->BaseColor(value);
}

void CBars::BorderTransparencyPercent(float value) {
    for (const auto& bar : bars_) bar->BorderColor()->TransparencyPercent(value);
}

void CBars::FillColor(OleColor value) {
    for (const auto& bar : bars_) bar->FillColor()->BaseColor(value);
}

void CBars::FillTransparencyPercent(float value) {
    for (const auto& bar : bars_) bar->FillColor()->TransparencyPercent(value);
}

std::size_t CBars::Position(int32_t p_BarIndex) const {
    if (p_BarIndex < 1 || p_BarIndex > Count()) Raise(RuntimeError::SubscriptOutOfRange);
    return static_cast<std::size_t>(p_BarIndex - 1);
}

std::shared_ptr<CBar> CBars::Bar(int32_t p_BarIndex) const {
    return bars_[Position(p_BarIndex)];
}

std::shared_ptr<CBar> CBars::Add() {
    auto bar = details::Make<CBar>();
    bars_.push_back(bar);
    bar->BorderColor()->TransparencyPercent(50);
    bar->BorderWidthPx(2);
    bar->FillColor()->BaseColor(PaletteColor(Count()));
    return bar;
}

std::monostate CBars::Remove(int32_t p_BarIndex) {
    bars_.erase(bars_.begin() + static_cast<std::ptrdiff_t>(Position(p_BarIndex)));
    return {};
}

std::monostate CBars::Clear() {
    bars_.clear();
    max_bar_width_ = kMaxBarWidthPx;
    margin_left_right_ = kMarginLeftRightPx;
    return {};
}

}  // namespace plotwick
