// The server's tests start render workers as this program again: it runs as one when asked.
#include <gtest/gtest.h>

#include <server/worker.hpp>

int main(int argc, char** argv) {
    if (const std::optional<int> code = plotwick::server::RunWorkerIfAsked(argc, argv)) return *code;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
