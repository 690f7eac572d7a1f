#include <plotwick/render/details/valid_utf8.hpp>

#include <plotwick/markup/utf8.hpp>

namespace plotwick::render::details {

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const markup::DecodedCharacter c = markup::DecodeNext(text, at);
        if (c.valid && c.code_point != 0)
            out.append(text.data() + at, c.length);
        else
            out += markup::kReplacementUtf8;
        at += c.length;
    }
    return out;
}

}  // namespace plotwick::render::details
