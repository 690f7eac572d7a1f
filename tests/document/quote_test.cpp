// What messages echo: quoted, escaped and bounded; and "did you mean" only for likely typos of
// names of a sensible length.

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include <plotwick/document/details/quote.hpp>
#include <plotwick/document/details/suggest.hpp>

namespace plotwick::document::details {
namespace {

TEST(QuoteTest, EscapesWhatCouldActOnATerminalAndCutsLongText) {
    struct Case {
        std::string_view text;
        std::size_t max;
        const char* quoted;
    };
    const Case cases[] = {
        {"close", 64, R"("close")"},
        {"K\xC3\xB6ln \xE6\x9D\xB1\xE4\xBA\xAC", 64, "\"K\xC3\xB6ln \xE6\x9D\xB1\xE4\xBA\xAC\""},
        {R"(say "hi" \ there)", 64, R"("say \"hi\" \\ there")"},
        {"a\nb\tc\rd", 64, R"("a\nb\tc\rd")"},
        {"\x1b]0;title\x07\x1b[2J", 64, R"("\u001B]0;title\u0007\u001B[2J")"},
        {"\x7f \xC2\x9B", 64, R"("\u007F \u009B")"},                   // DEL and the C1 control CSI
        {"a\xE2\x80\xAE" "b\xE2\x81\xA6", 64, R"("a\u202Eb\u2066")"},  // direction overrides
        {"\xFF" "a\xE0\x80\x80" "b\xE1\x80", 64, R"("\xFFa\xE0\x80\x80b\xE1\x80")"},  // not UTF-8
        {"abcdefgh", 5, R"("abcde...")"},
        {"ab\xE6\x9D\xB1" "cd", 3, "\"ab\xE6\x9D\xB1...\""},  // a character is never split
        {"", 64, R"("")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quoted);
        EXPECT_EQ(Quote(c.text, c.max), c.quoted);
    }
    EXPECT_EQ(Escape("a/b\x1b", 64), "a/b\\u001B");
}

TEST(SuggestTest, OffersOnlyLikelyTyposOfNamesOfASensibleLength) {
    const std::vector<std::string_view> names = {"DiameterPx", "Doughnut", "Title", "Slices", std::string_view("x")};
    struct Case {
        std::string_view name;
        const char* suggestion;
    };
    const Case cases[] = {
        {"Diameter", "DiameterPx"},   // two letters missing
        {"diameterpx", "DiameterPx"}, // case does not count
        {"Titel", "Title"},
        {"Slcies", "Slices"},
        {"Legend", ""},               // not close to any
        {"Dough", ""},                // a third of it wrong, beyond two letters
        {"y", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Suggest(c.name, names), c.suggestion);
    }
    EXPECT_EQ(DidYouMean("Titel", names), R"( (did you mean "Title"?))");
    EXPECT_EQ(DidYouMean("Legend", names), "");

    // Names past the bound are not compared, however close: their cost would grow with the
    // square of their length (a header name of a gigabyte once took 34 s).
    const std::string long_name(kMaxSuggestedName + 1, 'a');
    std::string typo = long_name;
    typo.back() = 'b';
    const std::vector<std::string_view> long_names = {long_name};
    EXPECT_EQ(Suggest(typo, long_names), "");
    const std::string at_bound(kMaxSuggestedName, 'a');
    std::string typo_at_bound = at_bound;
    typo_at_bound.back() = 'b';
    const std::vector<std::string_view> bound_names = {at_bound};
    EXPECT_EQ(Suggest(typo_at_bound, bound_names), at_bound);
}

}  // namespace
}  // namespace plotwick::document::details
