// The picture options every face reads through the document library: the bounds at their edges,
// the colours, and the formats by name and by file name.

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <plotwick/document/output.hpp>
#include <plotwick/markup/limits.hpp>
#include <plotwick/markup/markup_context.hpp>
#include <plotwick/markup/markup_error.hpp>

namespace plotwick::cli::testing {
using namespace plotwick::document;
namespace {

// What a reading gave: the value, or the error's message.
template <class Read>
std::string Outcome(Read read) {
    try {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.17g", read());
        return buffer;
    } catch (const OptionError& error) {
        return error.what();
    }
}

TEST(OutputOptionsTest, SizesAndScalesStayWithinThePicturesBound) {
    struct Case {
        const char* text;
        const char* size;   // ParseSize's outcome
        const char* scale;  // ParseScale's outcome
    };
    const char* const size_bound = "w: expected a number of pixels above 0 and at most 16384, found ";
    const char* const scale_bound = "s: expected a number above 0 and at most 16384, found ";
    const Case cases[] = {
        {"640", "640", "640"},
        {"16384", "16384", "16384"},
        {"16384.000001", nullptr, nullptr},
        {"0.5", "0.5", "0.5"},
        {"1e-300", "1e-300", "1e-300"},
        {"0", nullptr, nullptr},
        {"-5", nullptr, nullptr},
        {"1e308", nullptr, nullptr},
        {"inf", nullptr, nullptr},
        {"nan", nullptr, nullptr},
        {"", nullptr, nullptr},
        {"12px", nullptr, nullptr},
        {" 12", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string quoted(1, '"');  // appended: GCC 12 warns falsely of "a" + b chains
        quoted.append(c.text).append(1, '"');
        EXPECT_EQ(Outcome([&] { return ParseSize(c.text, "w"); }), c.size ? std::string(c.size) : std::string(size_bound).append(quoted));
        EXPECT_EQ(Outcome([&] { return ParseScale(c.text, "s"); }), c.scale ? std::string(c.scale) : std::string(scale_bound).append(quoted));
    }
    // Numbers from a face that has them as numbers (Python) meet the same bounds.
    EXPECT_EQ(Outcome([] { return CheckSize(16384, "width"); }), "16384");
    EXPECT_EQ(Outcome([] { return CheckSize(std::nan(""), "width"); }),
              "width: expected a number of pixels above 0 and at most 16384, found nan");
    EXPECT_EQ(Outcome([] { return CheckScale(0, "scale"); }), "scale: expected a number above 0 and at most 16384, found 0");
    // The value shown is bounded: a long text is cut, a control character escaped.
    EXPECT_EQ(Outcome([] { return ParseSize(std::string(500, '9'), "w"); }),
              std::string(size_bound).append(1, '"').append(64, '9').append("...\""));
    EXPECT_EQ(Outcome([] { return ParseSize("1\x1b[2J", "w"); }), size_bound + std::string("\"1\\u001B[2J\""));
}

TEST(OutputOptionsTest, ReadsBackgroundsAsKitColours) {
    struct Case {
        const char* text;
        std::optional<uint32_t> color;  // alpha in the top byte, red in the low byte
        bool error;
    };
    const Case cases[] = {
        {"#FF0000", 0xFF0000FFu, false},   {"#00ff00", 0xFF00FF00u, false}, {"#80112233", 0x80332211u, false},
        {"transparent", std::nullopt, false}, {"Transparent", std::nullopt, false}, {"", std::nullopt, false},
        {"#12345", std::nullopt, true},    {"#1234567", std::nullopt, true}, {"#GG0000", std::nullopt, true},
        {"red", std::nullopt, true},       {"FF0000", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            const std::optional<int32_t> color = ParseBackground(c.text, "background");
            EXPECT_FALSE(c.error);
            EXPECT_EQ(color.has_value(), c.color.has_value());
            if (color && c.color) {
                EXPECT_EQ(static_cast<uint32_t>(*color), *c.color);
            }
        } catch (const OptionError& error) {
            EXPECT_TRUE(c.error);
            EXPECT_EQ(std::string(error.what()),
                      std::string("background: expected #RRGGBB, #AARRGGBB or transparent, found \"").append(c.text).append(1, '"'));
            EXPECT_EQ(error.Option(), "background");
        }
    }
}

TEST(OutputOptionsTest, KnowsEachFormatByNameAndByFileName) {
    struct Case {
        const char* path;
        const char* format;  // nullptr: none
    };
    const Case cases[] = {
        {"chart.svg", "svg"}, {"out/chart.PNG", "png"}, {"a.tar.pdf", "pdf"}, {"tree.Xaml", "xaml"},
        {"chart.gif", nullptr}, {"chart", nullptr}, {".png", nullptr}, {"a.svg/chart", nullptr}, {"-", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const OutputFormat* format = OutputFormatOfPath(c.path);
        EXPECT_EQ(format ? std::string(format->name) : "", c.format ? c.format : "");
    }
    EXPECT_EQ(OutputFormatNames(), "xaml, svg, png or pdf");
    for (const OutputFormat& format : OutputFormats()) {
        SCOPED_TRACE(format.name);
        EXPECT_EQ(&ParseFormat(format.name, "format"), &format);
        EXPECT_EQ(OutputFormatOfPath(std::string("x").append(format.extension)), &format);
    }
    EXPECT_EQ(std::string(FindOutputFormat("png")->content_type), "image/png");
    EXPECT_EQ(std::string(FindOutputFormat("svg")->content_type), "image/svg+xml");
    EXPECT_THROW(ParseFormat("SVG", "format"), OptionError);
}

}  // namespace
}  // namespace plotwick::cli::testing

namespace plotwick::cli::testing {
namespace {

// Regression: a legal chart could write more XAML than a XAML input may have, which the command
// then refused to read back. The XAML format refuses it instead; a tree just within reads back.
TEST(OutputOptionsTest, WritesNoXamlLongerThanAXamlInputMayBe) {
    const auto tree_of = [](std::size_t texts) {
        markup::MarkupContext& context = markup::GetMarkupContext();
        const markup::ElementPtr panel = context.Create("StackPanel");
        const std::string text(markup::kMaxTextBytes, 'x');
        for (std::size_t i = 0; i < texts; ++i) {
            const markup::ElementPtr block = context.Create("TextBlock");
            block->Set("Text", text);
            panel->Children().Add(block);
        }
        return panel;
    };
    const OutputFormat& xaml = ParseFormat("xaml", "format");
    const std::size_t fits = markup::kMaxXamlBytes / markup::kMaxTextBytes - 1;
    const std::string written = WritePicture(*tree_of(fits), xaml, {});
    EXPECT_LE(written.size(), markup::kMaxXamlBytes);
    EXPECT_NO_THROW(markup::GetMarkupContext().Parse(written));
    try {
        WritePicture(*tree_of(fits + 2), xaml, {});
        ADD_FAILURE() << "no error";
    } catch (const markup::MarkupError& error) {
        EXPECT_TRUE(std::string(error.what()).starts_with("the XAML text would be "));
        EXPECT_TRUE(std::string(error.what()).ends_with(" bytes, more than the 134217728 bytes that a XAML input may have"));
    }
}

}  // namespace
}  // namespace plotwick::cli::testing
