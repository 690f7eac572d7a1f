// The strict decoders of request targets, and the If-None-Match comparison.
#include <gtest/gtest.h>

#include <server/details/etag.hpp>
#include <server/details/query.hpp>

namespace plotwick::server::details {
namespace {

TEST(Decoding, PercentEscapesAndBase64Url) {
    struct Case {
        std::string_view text;
        bool plus_is_space;
        std::optional<std::string> decoded;
    };
    const Case percent[] = {
        {"a%20b", false, "a b"},   {"a+b", true, "a b"},     {"a+b", false, "a+b"},  {"%7B%7d", false, "{}"},
        {"%e2%82%AC", false, "\xe2\x82\xac"}, {"%00", false, std::string(1, '\0')}, {"", false, ""},
        {"%", false, std::nullopt}, {"%4", false, std::nullopt}, {"%zz", false, std::nullopt}, {"a%2", true, std::nullopt},
    };
    for (const Case& c : percent) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PercentDecode(c.text, c.plus_is_space), c.decoded);
    }
    const std::pair<std::string_view, std::optional<std::string>> base64[] = {
        {"", ""},           {"YQ", "a"},         {"YQ==", "a"},        {"YWI", "ab"},  {"YWJj", "abc"},
        {"-_8", "\xfb\xff"}, {"Y", std::nullopt}, {"YW+j", std::nullopt}, {"YW/j", std::nullopt}, {"YW j", std::nullopt},
    };
    for (const auto& [text, decoded] : base64) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Base64UrlDecode(text), decoded);
    }
}

TEST(Decoding, TargetsSplitIntoPathAndOrderedQuery) {
    const std::optional<Target> target = ParseTarget("/render?format=png&doc=%7B%7D&&empty=&flag&a+b=c%26d");
    ASSERT_TRUE(target);
    EXPECT_EQ(target->path, "/render");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"format", "png"}, {"doc", "{}"}, {"empty", ""}, {"flag", ""}, {"a b", "c&d"}};
    EXPECT_EQ(target->query, expected);
    EXPECT_EQ(ParseTarget("/health")->query.size(), 0u);
    EXPECT_FALSE(ParseTarget("/render?doc=%G0"));
    EXPECT_FALSE(ParseTarget("/bad%"));
}

TEST(EntityTags, NoneMatchComparesEachListedTagWeakly) {
    const std::string tag = EntityTag({"a", "b"});
    EXPECT_EQ(tag.size(), 42u);
    // Parts are length-prefixed: moving a byte from one part to the next is another tag.
    EXPECT_NE(tag, EntityTag({"ab", ""}));
    EXPECT_EQ(tag, EntityTag({"a", "b"}));
    struct Case {
        std::string header;
        bool match;
    };
    const Case cases[] = {
        {tag, true}, {"W/" + tag, true}, {"\"x\", " + tag, true}, {" \t" + tag + " ,\"y\"", true}, {"*", true},
        {"", false}, {"\"x\"", false}, {tag.substr(1), false}, {tag + "x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(NoneMatchHas(c.header, tag), c.match);
    }
}

}  // namespace
}  // namespace plotwick::server::details
