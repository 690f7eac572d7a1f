// Quote: echoed text made safe and short for a message line.

#include <plotwick/document/details/quote.hpp>

#include <cstdint>
#include <cstdio>  // std::snprintf

#include <plotwick/markup/utf8.hpp>

namespace plotwick::document::details {
namespace {

// Characters that a terminal acts on or that hide or reorder what follows them.
bool Unsafe(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x200E || code == 0x200F ||
           (code >= 0x2028 && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069) || code == 0xFEFF;
}

}  // namespace

// The limit applies to the bytes of the text, not to the quotes or to what escaping adds.
std::string Quote(std::string_view text, std::size_t max_bytes) {
    std::string quoted(1, '"');
    quoted += Escape(text, max_bytes);
    quoted += '"';
    return quoted;
}

std::string Escape(std::string_view text, std::size_t max_bytes) {
    std::string quoted;
    std::size_t at = 0;
    while (at < text.size()) {
        // Tested only between characters, so one that starts below the limit is kept whole: with a
        // limit of 64, three bytes starting at 63 are all shown. A text of exactly max_bytes ends
        // the loop without dots.
        if (at >= max_bytes) {
            quoted += "...";
            break;
        }
        const markup::DecodedCharacter c = markup::DecodeNext(text, at);
        const char32_t code = c.code_point;
        const std::size_t length = c.length;
        char escape[16];
        if (!c.valid) {
            // Each byte of the ill-formed sequence, as it stands.
            for (std::size_t i = 0; i < length; ++i) {
                // The cast keeps a byte above 0x7F from being sign-extended into eight hex digits.
                std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(text[at + i]));
                quoted += escape;
            }
            at += length;
            continue;
        }
        // Backslashes are escaped too, so a literal \n in the text cannot pass for an escaped line
        // feed.
        if (code == '"' || code == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(code);
        } else if (code == '\n') {
            quoted += "\\n";
        } else if (code == '\t') {
            quoted += "\\t";
        } else if (code == '\r') {
            // The named escapes come before Unsafe, which would also match these three.
            quoted += "\\r";
        } else if (Unsafe(code)) {
            // Every code that Unsafe accepts fits in four digits.
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(code));
            quoted += escape;
        } else {
            quoted.append(text, at, length);
        }
        at += length;
    }
    return quoted;
}

}  // namespace plotwick::document::details
