#include <gtest/gtest.h>

#include <plotwick/core/apply_font.hpp>
#include <plotwick/core/runtime_error.hpp>
#include <plotwick/markup/markup_context.hpp>
#include <plotwick/markup/xaml_writer.hpp>
#include <support/error_number.hpp>

namespace plotwick {
namespace {

class ApplyFontTest : public testing::Test {
protected:
    void TearDown() override { TwipsPerPixel(15); }
    markup::ElementPtr text_ = markup::GetMarkupContext().Create("TextBlock");
};

TEST_F(ApplyFontTest, PutsTheFiveFontPropertiesInOrder) {
    const auto font = StdFont::Create("Trebuchet MS", 14, true);
    font->Italic(true);
    ApplyFont(*text_, font);
    EXPECT_EQ(
        markup::ToXaml(text_),
        "<TextBlock xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" FontFamily=\"Trebuchet "
        "MS\" FontSize=\"18.666666666666668\" FontWeight=\"Bold\" FontStyle=\"Italic\" TextDecorations=\"None\" />\n");
}

TEST_F(ApplyFontTest, SizeInPixelsFollowsTwipsPerPixel) {
    const auto font = StdFont::Create("Trebuchet MS", 8);
    ApplyFont(*text_, font);
    EXPECT_DOUBLE_EQ(text_->GetNumber("FontSize"), 8 * 96.0 / 72);
    TwipsPerPixel(10);  // 144 pixels per inch
    ApplyFont(*text_, font);
    EXPECT_DOUBLE_EQ(text_->GetNumber("FontSize"), 16);
    EXPECT_THROW(TwipsPerPixel(0), RuntimeError);
}

TEST_F(ApplyFontTest, UnderlineWinsOverStrikethrough) {
    struct Case {
        bool underline, strikethrough;
        int32_t decorations;
    };
    const Case cases[] = {{false, false, 0}, {true, false, 1}, {false, true, 2}, {true, true, 1}};
    const auto font = StdFont::Create();
    for (const Case& c : cases) {
        font->Underline(c.underline);
        font->Strikethrough(c.strikethrough);
        ApplyFont(*text_, font);
        EXPECT_EQ(text_->GetInteger("TextDecorations"), c.decorations);
    }
}

TEST_F(ApplyFontTest, ChangesToTheFontShowInTheNextCall) {
    const auto font = StdFont::Create("Arial", 8);
    ApplyFont(*text_, font);
    font->Name("Verdana");
    font->Bold(true);
    ApplyFont(*text_, font);
    EXPECT_EQ(text_->GetText("FontFamily"), "Verdana");
    EXPECT_EQ(text_->GetInteger("FontWeight"), 700);
}

TEST_F(ApplyFontTest, NoFontOrNoElementIsError91) {
    try {
        ApplyFont(*text_, nullptr);
        ADD_FAILURE();
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), 91);
    }
    EXPECT_EQ(testing_support::ErrorNumber([] { ApplyFont(markup::ElementPtr(), StdFont::Create()); }), 91);
}

TEST_F(ApplyFontTest, TakesTheElementAsTheContextReturnsIt) {
    ApplyFont(text_, StdFont::Create("Verdana", 9));
    EXPECT_EQ(text_->GetText("FontFamily"), "Verdana");
    EXPECT_DOUBLE_EQ(text_->GetNumber("FontSize"), 12);
}

}  // namespace
}  // namespace plotwick
