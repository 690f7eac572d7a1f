// The format function on any value and pattern: text or error 5, never a crash, and text of a
// size bounded by the pattern's.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>  // std::memcpy
#include <string>
#include <string_view>

#include <plotwick/core/runtime_error.hpp>
#include <plotwick/format/number_format.hpp>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first eight bytes are the value (so NaN, infinities and subnormals come up), the rest
    // is the pattern.
    double value = 0;
    if (size < sizeof value) return 0;
    std::memcpy(&value, data, sizeof value);
    const std::string_view pattern(reinterpret_cast<const char*>(data) + sizeof value, size - sizeof value);
    try {
        const std::string text = plotwick::FormatNumber(value, pattern);
        if (text.size() > 32 * pattern.size() + 400) std::abort();
    } catch (const plotwick::RuntimeError& error) {
        if (error.Number() != 5) std::abort();
    }
    return 0;
}
