#pragma once

// Whole trees against reviewed XAML files under tests/<layer>/golden. PLOTWICK_UPDATE_GOLDEN=1
// rewrites the files from the current output instead; review the difference before committing it.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace plotwick::testing_support {

// Compares xaml with tests/<layer>/golden/<name>.xaml.
inline void ExpectGolden(std::string_view layer, std::string_view name, const std::string& xaml) {
    const std::string path =
        std::string(PLOTWICK_TEST_DATA) + "/" + std::string(layer) + "/golden/" + std::string(name) + ".xaml";
    if (const char* update = std::getenv("PLOTWICK_UPDATE_GOLDEN"); update && std::string_view(update) == "1") {
        std::ofstream(path, std::ios::binary) << xaml;
        return;
    }
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << "no golden file " << path << " (PLOTWICK_UPDATE_GOLDEN=1 writes it)";
    std::ostringstream expected;
    expected << file.rdbuf();
    EXPECT_EQ(xaml, expected.str()) << "the tree differs from " << path;
}

}  // namespace plotwick::testing_support
