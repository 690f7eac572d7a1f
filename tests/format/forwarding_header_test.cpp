// The format function's old header, alone in this file: a host that still includes it gets the
// whole function, symbols included.
#include <plotwick/core/number_format.hpp>

#include <gtest/gtest.h>

#include <string>

namespace plotwick {
namespace {

TEST(FormatForwardingHeader, DeclaresTheWholeFormatFunction) {
    SetFormatSymbols(FormatSymbols{.DecimalSeparator = ",", .ThousandsSeparator = "."});
    const std::string text = FormatNumber(1234.5, "#,##0.00");
    SetFormatSymbols(FormatSymbols{});
    EXPECT_EQ(text, "1.234,50");
    EXPECT_TRUE(IsDateFormat("yyyy-mm-dd"));
    EXPECT_EQ(SingleToText(0.1f), "0.1");
    EXPECT_EQ(DoubleToText(1e20), "1E+20");
}

}  // namespace
}  // namespace plotwick
