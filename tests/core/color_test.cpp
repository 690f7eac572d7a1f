#include <gtest/gtest.h>

#include <cstdint>

#include <plotwick/core/color.hpp>
#include <plotwick/core/runtime_error.hpp>
#include <support/error_number.hpp>
#include <plotwick/core/system_colors.hpp>
#include <plotwick/core/transparent_color.hpp>
#include <plotwick/core/details/construct.hpp>
#include <plotwick/markup/xaml_writer.hpp>

namespace plotwick {
namespace {

using testing_support::ErrorNumber;

TEST(Color, AlphaFromTransparency) {
    struct Case {
        float transparency;
        uint32_t alpha;
    };
    const Case cases[] = {{0, 255}, {10, 230}, {25, 191},  {50, 128},  {75, 64},
                          {90, 26}, {99, 3},   {99.8f, 1}, {99.9f, 0}, {100, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transparency);
        EXPECT_EQ(static_cast<uint32_t>(AlphaFromTransparency(c.transparency)), c.alpha << 24);
        EXPECT_EQ(ColorString(0, c.transparency).substr(1, 2), HexByte(static_cast<uint8_t>(c.alpha)));
    }
    EXPECT_EQ(AlphaFromTransparency(75), 64 << 24);  // below 128: a positive value
    EXPECT_LT(AlphaFromTransparency(50), 0);         // 128 and above: the sign bit is set
}

TEST(Color, ColorStringAndHexByte) {
    EXPECT_EQ(ColorString(Rgb(74, 126, 187), 50), "#804A7EBB");
    EXPECT_EQ(ColorString(Rgb(74, 126, 187), 0), "#FF4A7EBB");
    EXPECT_EQ(ColorString(0x7F123456, 0), "#FF563412");  // the top byte of an ordinary colour is ignored
    EXPECT_EQ(ColorString(Rgb(1, 2, 3), 100), "#00010203");
    EXPECT_EQ(HexByte(0), "00");
    EXPECT_EQ(HexByte(10), "0A");
    EXPECT_EQ(HexByte(255), "FF");
}

TEST(Color, TransparencyOutsideTheRangeIsError5) {
    for (const float t : {-1.0f, 150.0f, 100.01f, -0.001f}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(ErrorNumber([&] { ColorString(0, t); }), 5);
        EXPECT_EQ(ErrorNumber([&] { AlphaFromTransparency(t); }), 5);
        EXPECT_EQ(ErrorNumber([&] { CreateSolidColorBrush(0, t); }), 5);
    }
}

TEST(Color, BrushNeverFullyTransparentBelow100) {
    struct Case {
        float transparency;
        const char* color;  // nullptr: no brush
    };
    const Case cases[] = {{0, "#FF4A7EBB"},     {50, "#804A7EBB"},     {99.8f, "#014A7EBB"},
                          {99.9f, "#014A7EBB"}, {99.95f, "#014A7EBB"}, {100, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transparency);
        const markup::ElementPtr brush = CreateSolidColorBrush(Rgb(74, 126, 187), c.transparency);
        if (!c.color) {
            EXPECT_EQ(brush, nullptr);
            continue;
        }
        ASSERT_NE(brush, nullptr);
        EXPECT_EQ(brush->TypeName(), "SolidColorBrush");
        EXPECT_EQ(markup::ColorText(brush->GetInteger("Color")), c.color);
    }
    EXPECT_EQ(ColorString(Rgb(74, 126, 187), 99.9f), "#004A7EBB");  // the string has no such step
}

TEST(Color, PercentToByte) {
    struct Case {
        int32_t percent;
        int32_t byte;  // -1: overflow
    };
    const Case cases[] = {{0, 0}, {1, 3}, {50, 128}, {99, 252}, {100, 255}, {101, -1}, {-1, -1}, {INT32_MAX, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        if (c.byte < 0)
            EXPECT_EQ(ErrorNumber([&] { PercentToByte(c.percent); }), 6);
        else
            EXPECT_EQ(PercentToByte(c.percent), c.byte);
    }
}

TEST(Color, PaletteCyclesEveryEight) {
    const OleColor expected[8] = {0xBB7E4A, 0x484BBE, 0x54B998, 0x4092F6, 0x8F5871, 0x2FEDFF, 0xDFCC6F, 0xC574CF};
    for (int32_t n = 1; n <= 8; ++n) {
        EXPECT_EQ(PaletteColor(n), expected[n - 1]) << n;
        EXPECT_EQ(PaletteColor(n + 8), expected[n - 1]) << n;
    }
    EXPECT_EQ(PaletteColor(0), 0);  // remainder -1: black
    EXPECT_EQ(PaletteColor(-6), 0);
    EXPECT_EQ(PaletteColor(-7), expected[0]);  // a remainder of 0 is no negative remainder
    EXPECT_EQ(ErrorNumber([] { PaletteColor(INT32_MIN); }), 6);
    EXPECT_EQ(PaletteColor(INT32_MIN + 1), expected[0]);
}

class SystemColorTest : public testing::Test {
protected:
    void TearDown() override { ResetSysColors(); }
};

TEST_F(SystemColorTest, SystemColoursResolveAtEveryConversion) {
    const OleColor window = static_cast<OleColor>(0x80000005u);  // the window background
    EXPECT_EQ(ResolveSystemColor(window), 0xFFFFFF);
    EXPECT_EQ(ColorString(window, 0), "#FFFFFFFF");
    SetSysColor(5, Rgb(1, 2, 3));
    EXPECT_EQ(ColorString(window, 0), "#FF010203");
    EXPECT_EQ(markup::ColorText(CreateSolidColorBrush(window, 0)->GetInteger("Color")), "#FF010203");
    EXPECT_EQ(ResolveSystemColor(Rgb(9, 8, 7)), Rgb(9, 8, 7));
}

TEST(TransparentColor, StoresAnyValueAndChecksOnConversion) {
    const auto color = details::Make<CTransparentColor>();
    EXPECT_EQ(color->BaseColor(), 0);
    EXPECT_EQ(color->TransparencyPercent(), 0);
    color->TransparencyPercent(150);
    EXPECT_EQ(color->TransparencyPercent(), 150);
    EXPECT_EQ(ErrorNumber([&] { color->MarkupColorString(); }), 5);
    EXPECT_EQ(ErrorNumber([&] { color->MarkupColorBrush(); }), 5);
    color->TransparencyPercent(-1);
    EXPECT_EQ(ErrorNumber([&] { color->MarkupColorString(); }), 5);

    color->BaseColor(Rgb(74, 126, 187));
    color->TransparencyPercent(100);
    EXPECT_EQ(color->MarkupColorString(), "#004A7EBB");
    EXPECT_EQ(color->MarkupColorBrush(), nullptr);
    color->TransparencyPercent(50);
    EXPECT_NE(color->MarkupColorBrush(), color->MarkupColorBrush());  // a new brush at every read
}

TEST(TransparentColor, SetRGBATakesAlpha) {
    const auto color = details::Make<CTransparentColor>();
    struct Case {
        uint8_t alpha;
        float transparency;
        const char* text;
    };
    const Case cases[] = {{255, 0, "#FFFFFFFF"}, {0, 100, "#00FFFFFF"}, {128, 49.803921f, "#80FFFFFF"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alpha));
        color->SetRGBA(255, 255, 255, c.alpha);
        EXPECT_EQ(color->BaseColor(), 0xFFFFFF);
        EXPECT_FLOAT_EQ(color->TransparencyPercent(), c.transparency);
        EXPECT_EQ(color->MarkupColorString(), c.text);
    }
    color->SetRGBA(74, 126, 187, 255);
    EXPECT_EQ(color->BaseColor(), Rgb(74, 126, 187));
}

}  // namespace
}  // namespace plotwick
