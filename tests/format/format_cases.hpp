#pragma once

// Table-driven checks of the format function, shared by the number and date tests.

#include <vector>

#include <gtest/gtest.h>

#include <plotwick/format/number_format.hpp>

namespace plotwick::testing_support {

struct FormatCase {
    double value;
    const char* pattern;
    const char* expected;
};

inline void ExpectFormats(const std::vector<FormatCase>& cases) {
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value << " pattern \"" << c.pattern << '"');
        EXPECT_EQ(FormatNumber(c.value, c.pattern), c.expected);
    }
}

// Restores the default format symbols after each test.
class FormatTest : public testing::Test {
protected:
    void TearDown() override { SetFormatSymbols(FormatSymbols{}); }
};

}  // namespace plotwick::testing_support
