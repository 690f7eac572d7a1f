#include <plotwick/format/number_format.hpp>

#include <gtest/gtest.h>

#include <limits>

namespace plotwick {
namespace {

TEST(GeneralTextFormatTest, Single) {
    struct Case {
        float value;
        const char* expected;
    };
    const Case cases[] = {
        {12345678.0f, "1.234568E+07"},
        {1234567.0f, "1234567"},
        {9999999.0f, "9999999"},
        {99999999.0f, "1E+08"},  // the float is 100000000
        {25.0f, "25"},
        {33.33333f, "33.33333"},
        {12.5f, "12.5"},
        {100.0f, "100"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {-12.5f, "-12.5"},
        {0.1f, "0.1"},
        {0.3f, "0.3"},
        {1.0f / 3.0f, "0.3333333"},
        {2.0f / 3.0f, "0.6666667"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {0.00012345678f, "0.0001234568"},
        {0.000012345678f, "1.234568E-05"},
        {-0.00001f, "-1E-05"},
        {1e38f, "1E+38"},
        {std::numeric_limits<float>::max(), "3.402823E+38"},
        {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
        // Exact halves of the binary value round away from zero.
        {12345665.0f, "1.234567E+07"},
        {0.00048828125f, "0.0004882813"},
        {16777215.0f, "1.677722E+07"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(SingleToText(c.value), c.expected);
    }
}

TEST(GeneralTextFormatTest, Double) {
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {0.1 + 0.2, "0.3"},
        {1e20, "1E+20"},
        {1.5e-7, "1.5E-07"},
        {123456789012345680.0, "1.23456789012346E+17"},
        {123456789012345.0, "123456789012345"},
        {1e14, "100000000000000"},
        {1e15, "1E+15"},
        {999999999999999.9, "1E+15"},  // rounding to 15 digits carries into the exponent
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {-2.5, "-2.5"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {1e100, "1E+100"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
        {std::numeric_limits<double>::max(), "1.79769313486232E+308"},
        {-std::numeric_limits<double>::max(), "-1.79769313486232E+308"},
        {0.0, "0"},
        {-0.0, "0"},
        {100.0, "100"},
        {12345.678, "12345.678"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(DoubleToText(c.value), c.expected);
    }
}

TEST(GeneralTextFormatTest, IgnoresTheDecimalSymbol) {
    SetFormatSymbols(FormatSymbols{.DecimalSeparator = ","});
    EXPECT_EQ(SingleToText(12.5f), "12.5");
    EXPECT_EQ(DoubleToText(12.5), "12.5");
    SetFormatSymbols(FormatSymbols{});
}

}  // namespace
}  // namespace plotwick
