#include <plotwick/format/number_format.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <plotwick/core/runtime_error.hpp>

#include "format/format_cases.hpp"

namespace plotwick {
namespace {

using testing_support::ExpectFormats;
using Case = testing_support::FormatCase;
using NumberFormatTest = testing_support::FormatTest;

TEST_F(NumberFormatTest, DocumentedExamples) {
    ExpectFormats({
        {5459.4, "##,##0.00", "5,459.40"},
        {334.9, "###0.00", "334.90"},
        {5, "0.00%", "500.00%"},
        {23, "", "23"},
        // The table of five, minus five, one half and zero.
        {5, "0", "5"},
        {-5, "0", "-5"},
        {0.5, "0", "1"},
        {0, "0", "0"},
        {5, "0.00", "5.00"},
        {-5, "0.00", "-5.00"},
        {0.5, "0.00", "0.50"},
        {0, "0.00", "0.00"},
        {5, "#,##0", "5"},
        {-5, "#,##0", "-5"},
        {0.5, "#,##0", "1"},
        {5, "#,##0.00", "5.00"},
        {-5, "#,##0.00", "-5.00"},
        {0.5, "#,##0.00", "0.50"},
        {5, "$#,##0;($#,##0)", "$5"},
        {-5, "$#,##0;($#,##0)", "($5)"},
        {0.5, "$#,##0;($#,##0)", "$1"},
        {0, "$#,##0;($#,##0)", "$0"},
        {5, "$#,##0.00;($#,##0.00)", "$5.00"},
        {-5, "$#,##0.00;($#,##0.00)", "($5.00)"},
        {0.5, "$#,##0.00;($#,##0.00)", "$0.50"},
        {5, "0%", "500%"},
        {-5, "0%", "-500%"},
        {0.5, "0%", "50%"},
        {-5, "0.00%", "-500.00%"},
        {0.5, "0.00%", "50.00%"},
        {5, "0.00E+00", "5.00E+00"},
        {-5, "0.00E+00", "-5.00E+00"},
        {0.5, "0.00E+00", "5.00E-01"},
        {0, "0.00E+00", "0.00E+00"},
        {5, "0.00E-00", "5.00E00"},
        {-5, "0.00E-00", "-5.00E00"},
        {0.5, "0.00E-00", "5.00E-01"},
        // The fourth section is for null, so zero uses the (empty, hence first) third one.
        {0, "0.00;;;Nil", "0.00"},
        {-5, "$#,##0;;\\Z\\e\\r\\o", "$-5"},
        {0, "$#,##0;;\\Z\\e\\r\\o", "Zero"},
        // Scaling by thousands and grouping.
        {100000000, "#,0.", "100,000,000."},
        {100000000, "#0,.", "100000."},
        {100000000, "#,0,.", "100,000."},
        {1234567.8901, "#,.##", "1234.57"},
        {1234567.8901, "#,,.####", "1.2346"},
        {1234567.8901, "#,#,.##", "1,234.57"},
        {0.1234, "#0.00%", "12.34%"},
    });
}

TEST_F(NumberFormatTest, DigitPlaceholders) {
    ExpectFormats({
        {0, "#", ""},
        {0, "#.#", "."},
        {1, "#.#", "1."},
        {0, "0.#", "0."},
        {0.5, "#.#", ".5"},
        {12345, "0", "12345"},  // integer digits beyond the placeholders always show
        {12345, "#.0", "12345.0"},
        {5, "000", "005"},
        {5, "#0#", "05"},  // once a '0' has shown, later placeholders show too
        {0, "0#", "00"},
        {0, "#0", "0"},
        {0, "##0.00", "0.00"},
        {1.5, "0.0#", "1.5"},   // trailing '#' positions drop
        {1.5, "0.#0", "1.50"},  // zeros print up to the last '0'
        {1.05, "0.#0#", "1.05"},
        {1, "0.0##", "1.0"},
        {1.234, "0.0##", "1.234"},
        {1.2345, "0.0##", "1.235"},
        {12.5, ".00", "12.50"},  // no integer placeholder: the integer digits go before the point
        {0.25, ".00", ".25"},
        {8005551212, "(###) ###-####", "(800) 555-1212"},
        {5551212, "(###) ###-####", "() 555-1212"},
        {123, "#-#", "12-3"},
    });
}

TEST_F(NumberFormatTest, RoundsHalvesAwayFromZeroOnDecimalDigits) {
    ExpectFormats({
        {0.075, "$#.##", "$.08"},
        {2.145, "#.00", "2.15"},
        {1.005, "0.00", "1.01"},
        {2.675, "0.00", "2.68"},
        {9.9999999, "#0.000000", "10.000000"},
        {999.5, "0", "1000"},
        {999.5, "#,##0", "1,000"},
        {99.95, "#0.0", "100.0"},
        {0.5, "0", "1"},
        {1.5, "0", "2"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {-0.5, "0", "-1"},
        {0.45, "0", "0"},
        {0.005, "0.00", "0.01"},
        {0.0055, "0.0%", "0.6%"},
        {0.1 + 0.2, "0.0000000000000000", "0.3000000000000000"},
        {123456789012345680.0, "0", "123456789012346000"},
        {1e20, "#,##0", "100,000,000,000,000,000,000"},
        {1e-20, "0.00", "0.00"},
        {1e-20, "#", ""},
    });
}

TEST_F(NumberFormatTest, Sections) {
    ExpectFormats({
        {-5, "0;(0)", "(5)"},
        {0, "0;(0)", "0"},
        {5, "0;(0);Z", "5"},
        {-5, "0;(0);Z", "(5)"},
        {0, "0;(0);Z", "Z"},
        {-0.0, "0;(0);Z", "Z"},
        {-5, "0;0", "5"},          // a negative section gets no automatic minus
        {-5, "0;;Z", "-5"},        // an empty negative section is the first, with the minus
        {0, "0.0;(0.0);", "0.0"},  // an empty zero section is the first
        {5, ";(0)", "5"},          // an empty first section is the general number
        {-5, ";(0)", "(5)"},
        {-1.5, ";;", "-1.5"},
        {0, "0;-0;zero;null", "zero"},
        {-5, "0\";\"", "-5;"},  // quoted and escaped semicolons split nothing
        {5, "0\\;0", "0;5"},
    });
}

TEST_F(NumberFormatTest, ValuesThatRoundToZero) {
    // The section goes by the value before rounding; the automatic minus shows only with a
    // non-zero digit.
    ExpectFormats({
        {-5.55e-17, "0.0", "0.0"},
        {-0.004, "0.00", "0.00"},
        {-0.004, "#.##", "."},
        {-0.4, "0", "0"},
        {-400, "0,", "0"},
        {-0.004, "0.00;(0.00)", "(0.00)"},
        {-0.004, "0.00;(0.00);Z", "(0.00)"},
        {0.004, "0.00;(0.00);Z", "0.00"},
        {-0.004, "0.00E+00", "-4.00E-03"},
        {-5, "\\N\\i\\l", "Nil"},  // no digits shown, so no minus either
    });
}

TEST_F(NumberFormatTest, MinusGoesBeforeTheFirstDigitOrPoint) {
    ExpectFormats({
        {-5, "$0", "$-5"},
        {-0.5, "#.0", "-.5"},
        {-5, "(0)", "(-5)"},
        {-1234, "#,##0 USD", "-1,234 USD"},
        {-5, "\"x\"0", "x-5"},
        {-5, "+0", "+-5"},
        {-12.5, ".00", "-12.50"},
        {-5, "(###) ###-####", "() --5"},
    });
}

TEST_F(NumberFormatTest, AxisCaptions) {
    for (int i = 0; i <= 10; ++i) {
        const double value = i * 10.0;
        SCOPED_TRACE(value);
        EXPECT_EQ(FormatNumber(value, "0"), std::to_string(i * 10));
        EXPECT_EQ(FormatNumber(value, "0.0"), std::to_string(i * 10) + ".0");
    }
    struct Axis {
        double min;
        double step;
        int steps;
        std::vector<const char*> captions;
    };
    const Axis axes[] = {
        {-1.0, 0.5, 4, {"-1.0", "-0.5", "0.0", "0.5", "1.0"}},
        {-0.3, 0.1, 6, {"-0.3", "-0.2", "-0.1", "0.0", "0.1", "0.2", "0.3"}},
        {0.0, 0.1, 10, {"0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0"}},
    };
    for (const Axis& axis : axes) {
        for (int i = 0; i <= axis.steps; ++i) {
            const double value = axis.min + i * axis.step;
            SCOPED_TRACE(testing::Message() << "step " << i << " of axis from " << axis.min);
            EXPECT_EQ(FormatNumber(value, "0.0"), axis.captions[static_cast<size_t>(i)]);
        }
    }
}

TEST_F(NumberFormatTest, GroupingAndScaling) {
    ExpectFormats({
        {1234567, "#,##0", "1,234,567"},
        {1234567, "#,#", "1,234,567"},
        {123, "#,##0", "123"},
        {5, "0,000", "0,005"},
        {1234, "0,0", "1,234"},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {-1234567.891, "#,##0.00", "-1,234,567.89"},
        {100000000, "##0,,", "100"},
        {1500, "0,", "2"},
        {499, "0,", "0"},
        {500, "0,", "1"},
        {1234567, "#,##0,\\K", "1,235K"},
        {1234567, "0.00,,", "1.23"},
    });
}

TEST_F(NumberFormatTest, Percent) {
    ExpectFormats({
        {0.5, "0%", "50%"},
        {0.5, "0%%", "50%%"},  // once per section, printed where each stands
        {0.5, "%0", "%50"},
        {0.5, "0\\%", "1%"},  // an escaped percent sign is a literal
        {0.5, "\"%\"0", "%1"},
        {0.5, "0.0E+00%", "5.0E+01%"},
    });
}

TEST_F(NumberFormatTest, Exponents) {
    ExpectFormats({
        {4.500001e45, "#000.0000e+0", "4500.0010e+42"},
        {9.999, "0.00E+00", "1.00E+01"},
        {12345, "0.00E+00", "1.23E+04"},
        {-12345, "0.00E+00", "-1.23E+04"},
        {0.000123, "0.0E-0", "1.2E-4"},
        {12345, "0.0E-0", "1.2E4"},
        {12345, "##0.0E+0", "123.5E+2"},
        {1e100, "0.0E+0", "1.0E+100"},
        {1e-100, "0E+00", "1E-100"},
        {5, "0.00E+000", "5.00E+000"},
        {5, ".00E+00", ".50E+01"},
        {0.5, "0E-00", "5E-01"},
        {12345, "0E+#", "1E+4"},
        {12345, "0E+#0#", "1E+4"},
        // A sign after the letter starts the exponent whatever follows: at least one digit shows,
        // and what follows the '0's and '#'s, digits included, is literal text.
        {2.5, "0.0e+1", "2.5e+01"},
        {2.5, "0.0E-1", "2.5E01"},
        {25, "0.0E+9", "2.5E+19"},
        {5, "0e-x", "5e0x"},
        {5, "0E+", "5E+0"},
        {12345, "0E-", "1E4"},
        {0.5, "0e+", "5e-1"},
        {12345, "0E+0 1", "1E+4 1"},
        {5, "0 E", "5 E"},
        {5, "0E", "5E"},
        {5, "0E1", "5E1"},
    });
}

TEST_F(NumberFormatTest, Literals) {
    ExpectFormats({
        {5, "0 days", "5 days"},
        {5, "0\\0", "50"},
        {5, "\"0\"0", "05"},
        {5, "9#", "95"},
        {5, "0 1/2", "5 1/2"},
        {5, "0 \xE2\x82\xAC", "5 \xE2\x82\xAC"},  // UTF-8 passes through
        {-5,
         "\xE2\x82\xAC"
         "0",
         "\xE2\x82\xAC-5"},
        {5,
         "\\\xE2\x82\xAC"
         "0",
         "\xE2\x82\xAC"
         "5"},  // an escape takes a whole character
        {5,
         "0 \"St\xC3\xBC"
         "ck\"",
         "5 St\xC3\xBC"
         "ck"},
        {5, "0\"abc", "5abc"},  // an unclosed quote runs to the end
        {5, "0\\", "5"},
        {5, "x", "x"},
        {5, "$(0) +-", "$(5) +-"},
    });
}

TEST_F(NumberFormatTest, NamedFormats) {
    ExpectFormats({
        {1234567.5, "General Number", "1234567.5"},
        {1234.5, "Currency", "$1,234.50"},
        {-1234.5, "Currency", "($1,234.50)"},
        {0.075, "currency", "$0.08"},
        {1234.567, "Fixed", "1234.57"},
        {0.5, "Fixed", "0.50"},
        {-0.001, "Fixed", "0.00"},
        {1234.567, "Standard", "1,234.57"},
        {1234.567, "STANDARD", "1,234.57"},
        {0.1234, "Percent", "12.34%"},
        {1234.5, "Scientific", "1.23E+03"},
        {0, "Yes/No", "No"},
        {1, "Yes/No", "Yes"},
        {-0.5, "yes/no", "Yes"},
        {0, "True/False", "False"},
        {2, "True/False", "True"},
        {0, "On/Off", "Off"},
        {-1, "ON/OFF", "On"},
    });
}

TEST_F(NumberFormatTest, EmptyPatternIsTheGeneralText) {
    const double values[] = {0.1 + 0.2, 1e20, 1.5e-7, 123456789012345680.0, -2.5, 0, 100};
    for (const double value : values) {
        SCOPED_TRACE(value);
        EXPECT_EQ(FormatNumber(value, ""), DoubleToText(value));
        EXPECT_EQ(FormatNumber(value, "General Number"), DoubleToText(value));
    }
}

TEST_F(NumberFormatTest, SymbolsOfTheSetting) {
    FormatSymbols symbols;
    symbols.DecimalSeparator.assign(1, ',');      // not = ",": GCC 12 warns falsely (-Wrestrict)
    symbols.ThousandsSeparator = "\xE2\x80\xAF";  // narrow no-break space
    symbols.CurrencySymbol = "\xE2\x82\xAC";
    SetFormatSymbols(symbols);
    EXPECT_EQ(CurrentFormatSymbols().DecimalSeparator, ",");
    ExpectFormats({
        {1234.5, "#,##0.00",
         "1\xE2\x80\xAF"
         "234,50"},
        {1.5, "", "1,5"},
        {1.5, "General Number", "1,5"},
        {1234.5, "Currency",
         "\xE2\x82\xAC"
         "1\xE2\x80\xAF"
         "234,50"},
        {5, "$0", "$5"},  // a '$' of the pattern is a literal
        {0.5, "0.0E+00", "5,0E-01"},
        {5, "0\\.0", "0.5"},  // an escaped point is a literal between two integer placeholders
    });
}

TEST_F(NumberFormatTest, NotFiniteValuesReadAsTheirGeneralText) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    ExpectFormats({
        {nan, "0.00", "NaN"},
        {infinity, "#,##0", "Infinity"},
        {-infinity, "0;(0)", "-Infinity"},
        {nan, "yyyy", "NaN"},
        {infinity, "Yes/No", "Infinity"},
        {-infinity, "", "-Infinity"},
    });
}

TEST_F(NumberFormatTest, LongPatternsGiveBoundedOutput) {
    const std::string zeros(100000, '0');
    EXPECT_EQ(FormatNumber(5, zeros), std::string(99999, '0') + "5");
    EXPECT_EQ(FormatNumber(5, "0." + zeros), "5." + zeros);
    EXPECT_EQ(FormatNumber(5, "0" + std::string(100000, ',')), "0");
    EXPECT_EQ(FormatNumber(5, "0E+" + zeros), "5E+" + zeros);
    EXPECT_EQ(FormatNumber(0.5, std::string(1000, '%') + "0"), std::string(1000, '%') + "50");
    EXPECT_EQ(FormatNumber(1e308, "0").size(), 309u);
    EXPECT_EQ(FormatNumber(1e308, "0%").size(), 312u);  // percent sign included
}

// Every pattern gives text or error 5, and the text stays within a few characters per pattern
// character plus the digits of a double.
TEST_F(NumberFormatTest, OddPatternsNeverFail) {
    const std::string alphabet[] = {"0",     "#",
                                    ".",     ",",
                                    "%",     "E+",
                                    "E-",    "e",
                                    "+",     "-",
                                    "\\",    "\"",
                                    ";",     "d",
                                    "m",     "y",
                                    "h",     "n",
                                    "s",     "q",
                                    "w",     "c",
                                    "ttttt", "AM/PM",
                                    "a/p",   "AMPM",
                                    "/",     ":",
                                    "$",     "(",
                                    " ",     "1",
                                    "x",     "\xE2\x82\xAC",
                                    "\xC3",  "\x80",
                                    "@"};
    const double values[] = {0, -0.0, 5, -5, 0.5, 1234.5678, -1e-17, 1e300, -1e300, 4.9e-324, 45000.75, -700000, 3e6};
    uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int round = 0; round < 3000; ++round) {
        std::string pattern;
        const uint32_t length = next() % 24;
        for (uint32_t i = 0; i < length; ++i) pattern += alphabet[next() % std::size(alphabet)];
        for (const double value : values) {
            SCOPED_TRACE(testing::Message() << "value " << value << " pattern \"" << pattern << '"');
            try {
                const std::string text = FormatNumber(value, pattern);
                EXPECT_LE(text.size(), 32 * pattern.size() + 400);
            } catch (const RuntimeError& error) {
                EXPECT_EQ(error.Number(), 5);
            }
        }
    }
}

}  // namespace
}  // namespace plotwick
