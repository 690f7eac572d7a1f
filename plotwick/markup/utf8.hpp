#pragma once

#include <cstddef>
#include <string_view>

// The one UTF-8 decoder of the library: every reader and writer of text takes its characters from
// DecodeNext and keeps only its own policy for what it does with a broken one.
namespace plotwick::markup {

// The Unicode replacement character, U+FFFD, and its UTF-8 bytes.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;
inline constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

// One character decoded from UTF-8: its code point and how many bytes it took. An ill-formed
// sequence is not valid, has the code point U+FFFD and the length of its maximal subpart.
struct DecodedCharacter {
    char32_t code_point = 0;
    std::size_t length = 0;
    bool valid = false;
};

// Decodes the character that starts at byte `at` (less than text.size()). Well-formed means the
// shortest form of a code point that is not a surrogate and not beyond U+10FFFF. An ill-formed
// sequence takes the longest start of a well-formed one (at least one byte), so that a writer puts
// one U+FFFD per maximal ill-formed subpart, as the Unicode standard recommends: the bytes
// E0 80 80 are three of them, E1 80 (cut short) one.
constexpr DecodedCharacter DecodeNext(std::string_view text, std::size_t at) noexcept {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return {lead, 1, true};
    // The sequence's length and the range its second byte must lie in, which is what rules out
    // overlong forms, surrogates and code points past U+10FFFF; the later bytes are 80..BF.
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {kReplacementCharacter, 1, false};  // a continuation byte, C0, C1 or F5..FF
    }
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= text.size()) return {kReplacementCharacter, i, false};
        const unsigned char next = byte(at + i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return {kReplacementCharacter, i, false};
        code = (code << 6) | (next & 0x3F);
    }
    return {code, length, true};
}

// Whether XML 1.0 can hold the character: tab, line feed, carriage return and everything from
// U+0020 except the surrogates, U+FFFE and U+FFFF.
constexpr bool IsXmlChar(char32_t c) noexcept {
    if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
    if (c <= 0xD7FF) return true;
    if (c < 0xE000) return false;
    if (c <= 0xFFFD) return true;
    return c >= 0x10000 && c <= 0x10FFFF;
}

}  // namespace plotwick::markup
