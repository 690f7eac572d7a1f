#include <plotwick/line/details/polyline_text.hpp>

#include <charconv>  // std::to_chars
#include <cstring>   // std::memcpy

namespace plotwick::details {
namespace {
constexpr std::string_view kHead1 = "<Polyline Stroke='";
constexpr std::string_view kHead2 = "' StrokeThickness='";
constexpr std::string_view kHead3 = "'><Polyline.Points>";
constexpr std::string_view kTail = "</Polyline.Points></Polyline>";
}  // namespace

PolylineText::PolylineText(std::string_view stroke, int32_t thickness, std::size_t points) {
    constexpr std::size_t max_point = 2 * kMaxInteger + 4;
    const std::size_t head = kHead1.size() + stroke.size() + kHead2.size() + kMaxInteger + kHead3.size();
    buffer_ = std::make_unique_for_overwrite<char[]>(head + points * max_point + kTail.size());
    end_ = buffer_.get();
    Append(kHead1);
    Append(stroke);
    Append(kHead2);
    Integer(thickness);
    Append(kHead3);
}

std::string_view PolylineText::Finish() noexcept {
    Append(kTail);
    return {buffer_.get(), static_cast<std::size_t>(end_ - buffer_.get())};
}

void PolylineText::Append(std::string_view text) noexcept {
    std::memcpy(end_, text.data(), text.size());
    end_ += text.size();
}

void PolylineText::Integer(int32_t value) noexcept {
    end_ = std::to_chars(end_, end_ + kMaxInteger, value).ptr;
}

}  // namespace plotwick::details
