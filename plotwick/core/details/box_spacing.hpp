#pragma once

#include <cstdint>

namespace plotwick::details {

// The margins and paddings of a title or legend box, with their group setters. The group setters
// assign through the single-side setters, left, right, top, bottom.
class BoxSpacing {
public:
    int32_t MarginLeftPx() const noexcept { return margin_left_; }
    void MarginLeftPx(int32_t value) noexcept { margin_left_ = value; }
    int32_t MarginTopPx() const noexcept { return margin_top_; }
    void MarginTopPx(int32_t value) noexcept { margin_top_ = value; }
    int32_t MarginRightPx() const noexcept { return margin_right_; }
    void MarginRightPx(int32_t value) noexcept { margin_right_ = value; }
    int32_t MarginBottomPx() const noexcept { return margin_bottom_; }
    void MarginBottomPx(int32_t value) noexcept { margin_bottom_ = value; }

    int32_t PaddingLeftPx() const noexcept { return padding_left_; }
    void PaddingLeftPx(int32_t value) noexcept { padding_left_ = value; }
    int32_t PaddingTopPx() const noexcept { return padding_top_; }
    void PaddingTopPx(int32_t value) noexcept { padding_top_ = value; }
    int32_t PaddingRightPx() const noexcept { return padding_right_; }
    void PaddingRightPx(int32_t value) noexcept { padding_right_ = value; }
    int32_t PaddingBottomPx() const noexcept { return padding_bottom_; }
    void PaddingBottomPx(int32_t value) noexcept { padding_bottom_ = value; }

    void MarginLeftRightPx(int32_t value) noexcept {
        MarginLeftPx(value);
        MarginRightPx(value);
    }
    void MarginTopBottomPx(int32_t value) noexcept {
        MarginTopPx(value);
        MarginBottomPx(value);
    }
    void MarginPx(int32_t value) noexcept {
        MarginLeftRightPx(value);
        MarginTopBottomPx(value);
    }
    void PaddingLeftRightPx(int32_t value) noexcept {
        PaddingLeftPx(value);
        PaddingRightPx(value);
    }
    void PaddingTopBottomPx(int32_t value) noexcept {
        PaddingTopPx(value);
        PaddingBottomPx(value);
    }
    void PaddingPx(int32_t value) noexcept {
        PaddingLeftRightPx(value);
        PaddingTopBottomPx(value);
    }

private:
    int32_t margin_left_ = 10, margin_top_ = 10, margin_right_ = 10, margin_bottom_ = 10;
    int32_t padding_left_ = 10, padding_top_ = 10, padding_right_ = 10, padding_bottom_ = 10;
};

}  // namespace plotwick::details
