// The JSON tape: what it holds of a text, where each value starts, and what it costs.

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include <plotwick/document/details/json_tree.hpp>

namespace plotwick::document::details {
namespace {

// The tree as text: each value as @offset followed by what it is; containers with their parts.
std::string Dump(JsonValue value) {
    // Offsets count bytes from the start of the source text, so in [null, true] the value true
    // starts at 7.
    std::string text = std::string("@").append(std::to_string(value.Offset())).append(" ");
    switch (value.type()) {
    case JsonValue::Type::Null: return text + "null";
    case JsonValue::Type::Boolean: return text + (value.Boolean() ? "true" : "false");
    case JsonValue::Type::Number: {
        text += "n(" + std::string(value.NumberText()) + ")";
        // Empty for a number with a fraction or an exponent, and for one beyond 64 signed bits.
        // Such a number is dumped without the equals sign: 9223372036854775807 has one and
        // 9223372036854775808 has not.
        if (const auto exact = value.ExactInteger()) text.append("=").append(std::to_string(*exact));
        return text;
    }
    case JsonValue::Type::String: return text.append("s(").append(value.Text()).append(")");
    case JsonValue::Type::Array: {
        text += "[";
        bool first = true;
        for (const JsonValue item : value.Items()) {
            if (!first) text += ", ";
            text += Dump(item);
            first = false;
        }
        return text + "]";
    }
    case JsonValue::Type::Object: {
        text += "{";
        bool first = true;
        // Names are printed decoded and without quotes, and a repeated name is printed each time
        // it occurs.
        for (const JsonValue::Member member : value.Members()) {
            if (!first) text += ", ";
            text.append(member.Name()).append(": ").append(Dump(member.value));
            first = false;
        }
        return text + "}";
    }
    }
    // Each case above returns, so this is reached only for a type outside the enumeration.
    return text;
}

TEST(JsonTreeTest, KeepsValuesInOrderWithWhereTheyStart) {
    struct Case {
        const char* name;
        std::string_view text;
        const char* dump;
    };
    const Case cases[] = {
        {"scalars in an array", R"([null, true,false ,"x"])", "@0 [@1 null, @7 true, @12 false, @19 s(x)]"},
        {"numbers as written; exact only without fraction or exponent",
         "[0, -12, 2.50, 1e3, 9223372036854775807, 9223372036854775808]",
         "@0 [@1 n(0)=0, @4 n(-12)=-12, @9 n(2.50), @15 n(1e3), @20 n(9223372036854775807)=9223372036854775807, "
         "@41 n(9223372036854775808)]"},
        {"members keep their order and duplicates", R"({"b": 1, "a": 2, "b": 3})", "@0 {b: @6 n(1)=1, a: @14 n(2)=2, b: @22 n(3)=3}"},
        {"escapes decoded, plain strings as written",
         R"({"k\"ey": "a\nb", "plain": "caf\u00e9 \uD83D\uDE00", "": ""})",
         "@0 {k\"ey: @10 s(a\nb), plain: @27 s(caf\xC3\xA9 \xF0\x9F\x98\x80), : @57 s()}"},
        {"nested containers, blanks and line breaks", "{\n  \"a\": [[], {}],\r\n\t\"b\": {\"c\": [1]}\n}",
         "@0 {a: @9 [@10 [], @14 {}], b: @26 {c: @32 [@33 n(1)=1]}}"},
        {"a byte order mark before the root", "\xEF\xBB\xBF [1]", "@4 [@5 n(1)=1]"},
        {"a number before a closing bracket", "[[1],2]", "@0 [@1 [@2 n(1)=1], @5 n(2)=2]"},
        {"a lone number", "  42 ", "@2 n(42)=42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JsonTree tree = JsonTree::Parse(c.text, 64);
        EXPECT_EQ(Dump(tree.Root()), c.dump);
    }
}

TEST(JsonTreeTest, SizesAndLookups) {
    const JsonTree tree = JsonTree::Parse(R"({"a": [1, [2, 3], {"x": 4}], "b": "t", "a": null})", 64);
    const JsonValue root = tree.Root();
    // Counts both members named "a".
    EXPECT_EQ(root.Size(), 3u);
    const JsonValue a = *root.Find("a");  // the first of two
    ASSERT_TRUE(a.IsArray());
    EXPECT_EQ(a.Size(), 3u);
    // Steps over the 1 to the second item, [2, 3].
    EXPECT_EQ((*++a.Items().begin()).Size(), 2u);
    EXPECT_EQ(root.Find("b")->Text(), "t");
    EXPECT_FALSE(root.Find("c"));
    // Size counts the parts of a container. A string has none, so the result is 0 and not the
    // length of its text.
    EXPECT_EQ(root.Find("b")->Size(), 0u);
    EXPECT_TRUE(a.Members().begin() == a.Members().end());  // an array has no members
}

TEST(JsonTreeTest, SyntaxErrorsNameTheOffset) {
    struct Case {
        std::string_view text;
        std::size_t depth;
        std::size_t offset;
        const char* message;
    };
    // For a number out of range the offset is that of its last byte: in [1e400] the final 0 is at
    // 5. Objects and arrays count alike towards the depth, so at a limit of 2 the array inside two
    // objects is refused at its bracket, offset 12.
    const Case cases[] = {
        // The byte the parser stopped at, or the end of the text.
        {"{\"a\": tru}", 64, 9, "syntax error while parsing value - invalid literal; last read: '\"a\": tru}'"},
        {"{\"a\": 1", 64, 7, "syntax error while parsing object - unexpected end of input; expected '}'"},
        {"[1e400]", 64, 5, "number overflow parsing '1e400'"},
        {"[1] [2]", 64, 4, "syntax error while parsing value - unexpected '['; expected end of input"},
        {"[\"\xFF\"]", 64, 2, "syntax error while parsing value - invalid string: ill-formed UTF-8 byte; last read: '\"\xFF'"},
        // The bracket that goes one level too deep.
        {"[[[1]]]", 3, 0, nullptr},
        {"[[[1]]]", 2, 2, "nested deeper than 2 levels"},
        {"{\"a\": {\"b\": []}}", 2, 12, "nested deeper than 2 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            JsonTree::Parse(c.text, c.depth);
            // Reached only when the text parsed, which is right just for a case without a message:
            // three levels under a limit of 3.
            EXPECT_EQ(c.message, nullptr);
        } catch (const JsonSyntaxError& error) {
            // Has to stop the test here, because comparing a std::string with a null pointer below
            // would be undefined.
            ASSERT_NE(c.message, nullptr) << error.message;
            EXPECT_EQ(error.offset, c.offset);
            EXPECT_EQ(error.message, c.message);
        }
    }
}

TEST(JsonTreeTest, LineAndColumnOfAnOffset) {
    // A line break belongs to the line it ends, and a carriage return takes a column of its own:
    // in the second line \r is column 3 and \n column 4. The empty third line has only its line
    // break. The last offset, 9, is one past the end, where an unexpected end of input is
    // reported.
    const std::string_view text = "ab\ncd\r\n\nx";
    const std::pair<std::size_t, std::size_t> expected[] = {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3},
                                                            {2, 4}, {3, 1}, {4, 1}, {4, 2}};
    for (std::size_t offset = 0; offset < std::size(expected); ++offset) {
        SCOPED_TRACE(offset);
        EXPECT_EQ(LineAndColumn(text, offset), expected[offset]);
    }
}

// The documents of small values that cost the most nodes for their size: the tree takes a
// bounded multiple of the text, with no growth doubling it.
TEST(JsonTreeTest, TheTreeOfSmallValuesCostsABoundedMultipleOfTheText) {
    const auto repeat = [](std::string_view open, std::string_view item, std::string_view close, std::size_t n) {
        std::string text(open);
        for (std::size_t i = 0; i < n; ++i) {
            if (i) text += ',';
            text += item;
        }
        return text + std::string(close);
    };
    // Each shape packs many values into few bytes: empty containers, small nested arrays, members
    // with empty names, and strings that need decoding. For the first, a million zeros with their
    // commas and brackets make 2,000,001 bytes, so the tree may take up to 18,000,009, about 18
    // for each value.
    const std::string cases[] = {
        repeat("[", "0", "]", 1'000'000),
        repeat("[", "[]", "]", 1'000'000),
        repeat("[", "[0,0]", "]", 300'000),
        repeat("{", "\"\":0", "}", 500'000),
        repeat("[", "\"\\n\"", "]", 500'000),
    };
    for (const std::string& text : cases) {
        // Only the first characters, since the texts run to megabytes.
        SCOPED_TRACE(text.substr(0, 12));
        const JsonTree tree = JsonTree::Parse(text, 64);
        EXPECT_LE(tree.MemoryBytes(), 9 * text.size());
    }
}

}  // namespace
}  // namespace plotwick::document::details
