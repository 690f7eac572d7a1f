#include <plotwick/markup/utf8.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plotwick::markup {
namespace {

struct Decoded {
    char32_t code_point;
    std::size_t length;
    bool valid;
    friend bool operator==(const Decoded&, const Decoded&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Decoded& d) {
        return out << "{U+" << std::hex << static_cast<uint32_t>(d.code_point) << std::dec << ", " << d.length << ", "
                   << (d.valid ? "valid" : "ill-formed") << "}";
    }
};

std::vector<Decoded> DecodeAll(std::string_view text) {
    std::vector<Decoded> out;
    for (std::size_t at = 0; at < text.size();) {
        const DecodedCharacter c = DecodeNext(text, at);
        out.push_back({c.code_point, c.length, c.valid});
        if (c.length == 0) break;  // would loop for ever
        at += c.length;
    }
    return out;
}

constexpr Decoded Ok(char32_t code_point, std::size_t length) {
    return {code_point, length, true};
}
// One U+FFFD standing for `length` bytes: a maximal ill-formed subpart.
constexpr Decoded Bad(std::size_t length) {
    return {0xFFFD, length, false};
}

// Bytes to characters, with the Unicode standard's own examples of maximal subparts (its table
// "U+FFFD for non-shortest form sequences", "for ill-formed sequences for surrogates", "for
// other ill-formed sequences" and "for truncated sequences").
TEST(Utf8, DecodesBytesIntoCodePointsAndMaximalIllFormedSubparts) {
    struct Case {
        std::string bytes;
        std::vector<Decoded> decoded;
    };
    const Case cases[] = {
        {"a", {Ok('a', 1)}},
        {std::string("\0", 1), {Ok(0, 1)}},
        {"\x7F", {Ok(0x7F, 1)}},
        {"\xC2\x80", {Ok(0x80, 2)}},
        {"\xC3\xA9", {Ok(0xE9, 2)}},
        {"\xDF\xBF", {Ok(0x7FF, 2)}},
        {"\xE0\xA0\x80", {Ok(0x800, 3)}},
        {"\xE2\x82\xAC", {Ok(0x20AC, 3)}},
        {"\xED\x9F\xBF", {Ok(0xD7FF, 3)}},
        {"\xEE\x80\x80", {Ok(0xE000, 3)}},
        {"\xEF\xBF\xBD", {Ok(0xFFFD, 3)}},
        {"\xEF\xBF\xBF", {Ok(0xFFFF, 3)}},  // well-formed, though not an XML character
        {"\xF0\x90\x80\x80", {Ok(0x10000, 4)}},
        {"\xF0\x9F\x98\x80", {Ok(0x1F600, 4)}},
        {"\xF4\x8F\xBF\xBF", {Ok(0x10FFFF, 4)}},
        // Lone continuation bytes and bytes that lead nothing: one each.
        {"\x80", {Bad(1)}},
        {"\xBF\x80", {Bad(1), Bad(1)}},
        {"\xC0\xAF", {Bad(1), Bad(1)}},
        {"\xC1\xBF", {Bad(1), Bad(1)}},
        {"\xF5\x80\x80\x80", {Bad(1), Bad(1), Bad(1), Bad(1)}},
        {"\xF8\x88\x80\x80\x80", {Bad(1), Bad(1), Bad(1), Bad(1), Bad(1)}},
        {"\xFE\xFF", {Bad(1), Bad(1)}},
        // Overlong, surrogate and beyond U+10FFFF: the second byte is out of the lead's range.
        {"a\xE0\x80\x80" "b", {Ok('a', 1), Bad(1), Bad(1), Bad(1), Ok('b', 1)}},
        {"\xE0\x9F\xBF", {Bad(1), Bad(1), Bad(1)}},
        {"\xED\xA0\x80", {Bad(1), Bad(1), Bad(1)}},
        {"\xED\xBF\xBF", {Bad(1), Bad(1), Bad(1)}},
        {"\xF0\x8F\xBF\xBF", {Bad(1), Bad(1), Bad(1), Bad(1)}},
        {"\xF4\x90\x80\x80", {Bad(1), Bad(1), Bad(1), Bad(1)}},
        // Cut short, by the end or by a byte that continues nothing: one for the started piece.
        {"\xC3", {Bad(1)}},
        {"\xC3(", {Bad(1), Ok('(', 1)}},
        {"\xE2\x82", {Bad(2)}},
        {"\xE2\x82(", {Bad(2), Ok('(', 1)}},
        {"\xE1\x80\xE2\xF0\x91\x92\xF1\xBF\x41", {Bad(2), Bad(1), Bad(3), Bad(2), Ok('A', 1)}},
        {"\xF0\x9F\x98", {Bad(3)}},
        {"\xF0\x9F\x98\xC3\xA9", {Bad(3), Ok(0xE9, 2)}},
        {"\xF4\x8F\xBF", {Bad(3)}},
        // The standard's example of a mixed sequence.
        {"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
         {Ok('a', 1), Bad(3), Bad(2), Bad(1), Ok('b', 1), Bad(1), Ok('c', 1), Bad(1), Bad(1), Ok('d', 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(DecodeAll(c.bytes), c.decoded);
    }
}

TEST(Utf8, DecodesFromAnyPositionWithoutReadingPastTheEnd) {
    const std::string text = "x\xE2\x82\xAC";
    EXPECT_EQ(DecodeNext(text, 1).code_point, 0x20AC);
    // The same bytes seen through a view that ends inside the character.
    const std::string_view cut(text.data(), 3);
    const DecodedCharacter c = DecodeNext(cut, 1);
    EXPECT_FALSE(c.valid);
    EXPECT_EQ(c.length, 2u);
    static_assert(DecodeNext("\xC3\xA9", 0).code_point == 0xE9, "decodes at compile time");
}

TEST(Utf8, XmlCharactersAreTabLineBreaksAndEverythingFromSpaceButSurrogatesAndTwoNonCharacters) {
    struct Case {
        char32_t c;
        bool xml;
    };
    const Case cases[] = {
        {0, false},           {0x08, false},       {'\t', true},        {'\n', true},      {0x0B, false},
        {0x0C, false},        {'\r', true},        {0x1F, false},       {' ', true},       {0x7F, true},
        {0x85, true},         {0xD7FF, true},      {0xD800, false},     {0xDFFF, false},   {0xE000, true},
        {0xFDD0, true},       {0xFFFD, true},      {0xFFFE, false},     {0xFFFF, false},   {0x10000, true},
        {0x1FFFE, true},      {0x10FFFF, true},    {0x110000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<uint32_t>(c.c));
        EXPECT_EQ(IsXmlChar(c.c), c.xml);
    }
}

}  // namespace
}  // namespace plotwick::markup
