#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace plotwick::details {

// The XAML fragment of a series line: <Polyline Stroke='...' StrokeThickness='...'> with its
// points as " x y, " each. Written in one pass into a buffer large enough for any coordinates,
// so that a series of a million points costs no reallocation.
class PolylineText {
public:
    // Room for that many points; Point must not be called more often.
    PolylineText(std::string_view stroke, int32_t thickness, std::size_t points);

    // Appends " x y, ": every point ends with a comma and a blank.
    void Point(int32_t x, int32_t y) noexcept {
        *end_++ = ' ';
        Integer(x);
        *end_++ = ' ';
        Integer(y);
        *end_++ = ',';
        *end_++ = ' ';
    }

    // Closes the fragment; the text stays valid as long as this object. Call once.
    std::string_view Finish() noexcept;

private:
    static constexpr std::size_t kMaxInteger = 11;  // "-2147483648"

    void Append(std::string_view text) noexcept;
    void Integer(int32_t value) noexcept;

    std::unique_ptr<char[]> buffer_;
    char* end_;
};

}  // namespace plotwick::details
