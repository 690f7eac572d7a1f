/*
 * Turns the raw text of a request target into decoded strings. ParseTarget cuts at the delimiters
 * first and decodes each piece afterwards, so an escaped "&" or "=" stays part of a name or value.
 * One malformed piece makes it return nothing for the whole target. Base64UrlDecode is separate
 * from that path and keeps no state between calls.
 */
#include <server/details/query.hpp>

#include <cstdint>

namespace plotwick::server::details {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The -1 also covers "=", so padding is refused anywhere but at the end, where the decoder strips
// it first.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

}  // namespace

std::optional<std::string> PercentDecode(std::string_view text, bool plus_is_space) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // Both digits must exist: "%4" has size 2, and 0 + 2 >= 2 fails it, while "%41"
            // passes.
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else if (c == '+' && plus_is_space) {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::optional<std::string> Base64UrlDecode(std::string_view text) {
    while (!text.empty() && text.back() == '=') text.remove_suffix(1);
    // One character left over carries 6 bits, too few for a byte.
    if (text.size() % 4 == 1) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        const int value = Base64Value(c);
        if (value < 0) return std::nullopt;
        bits = (bits << 6) | static_cast<uint32_t>(value);
        if (++count == 4) {
            out.push_back(static_cast<char>((bits >> 16) & 0xFF));
            out.push_back(static_cast<char>((bits >> 8) & 0xFF));
            out.push_back(static_cast<char>(bits & 0xFF));
            bits = 0;
            count = 0;
        }
    }
    // Two characters hold 12 bits, and the shift drops the low 4: "QQ" is 16, 16, so 1040 >> 4 =
    // 65, "A".
    if (count == 2) {
        out.push_back(static_cast<char>((bits >> 4) & 0xFF));
    } else if (count == 3) {
        out.push_back(static_cast<char>((bits >> 10) & 0xFF));
        out.push_back(static_cast<char>((bits >> 2) & 0xFF));
    }
    return out;
}

std::optional<Target> ParseTarget(std::string_view target) {
    Target result;
    const std::size_t mark = target.find('?');
    // Without a "?", mark is npos and substr takes the whole target.
    std::optional<std::string> path = PercentDecode(target.substr(0, mark), false);
    if (!path) return std::nullopt;
    result.path = std::move(*path);
    if (mark == std::string_view::npos) return result;
    std::string_view query = target.substr(mark + 1);
    while (!query.empty()) {
        const std::size_t end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        // Advance before the empty check, or "a&&b" would loop forever.
        query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
        if (pair.empty()) continue;
        const std::size_t equals = pair.find('=');
        std::optional<std::string> name = PercentDecode(pair.substr(0, equals), true);
        // Only the first "=" splits: "a=b=c" gives "a" and "b=c", and a bare "a" gets an empty
        // value.
        std::optional<std::string> value =
            PercentDecode(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1), true);
        if (!name || !value) return std::nullopt;
        // Repeated names are all kept.
        result.query.emplace_back(std::move(*name), std::move(*value));
    }
    return result;
}

}  // namespace plotwick::server::details
