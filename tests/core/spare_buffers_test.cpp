#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>  // std::memset
#include <thread>
#include <vector>

#include <sys/wait.h>  // waitpid
#include <unistd.h>  // fork, _exit

#include <plotwick/core/details/spare_buffers.hpp>

namespace plotwick::details {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// Items of a kind that records which were freed: each item is the address of its number.
std::vector<int> freed;
int numbers[100];
void Record(void* item, std::size_t) noexcept {
    freed.push_back(*static_cast<int*>(item));
}
void Other(void*, std::size_t) noexcept {}

// Each test starts and ends with nothing kept.
class SpareBuffers : public ::testing::Test {
protected:
    void SetUp() override {
        ReleaseSpares();
        freed.clear();
    }
    void TearDown() override { ReleaseSpares(); }
};

TEST_F(SpareBuffers, ABlockGivenBackIsTakenAgainOnlyForItsSize) {
    const std::size_t bytes = kSpareMinBytes + 1000;  // 6 MiB in whole huge pages
    auto* const block = static_cast<unsigned char*>(TakeBlock(bytes));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % (2 * kMiB), 0u);
    std::memset(block, 7, 6 * kMiB);  // all of it is there
    GiveBlock(block, bytes);
    EXPECT_EQ(SpareBytes(), 6 * kMiB);

    void* const larger = TakeBlock(8 * kMiB);
    EXPECT_NE(larger, block);
    EXPECT_EQ(SpareBytes(), 6 * kMiB);
    auto* const again = static_cast<unsigned char*>(TakeBlock(6 * kMiB - 5));
    EXPECT_EQ(again, block);
    EXPECT_EQ(again[6 * kMiB - 1], 7);  // kept as it was left
    EXPECT_EQ(SpareBytes(), 0u);
    GiveBlock(larger, 8 * kMiB);
    GiveBlock(again, 6 * kMiB - 5);
    EXPECT_EQ(SpareBytes(), 14 * kMiB);
    ReleaseSpares();
    EXPECT_EQ(SpareBytes(), 0u);
}

TEST_F(SpareBuffers, ItemsAreTakenByKindAndSizeTheLastKeptFirst) {
    int* const one = &numbers[1];
    int* const two = &numbers[2];
    int* const three = &numbers[3];
    KeepSpare(&Record, one, 10 * kMiB);
    KeepSpare(&Record, two, 10 * kMiB);
    KeepSpare(&Record, three, 30 * kMiB);
    KeepSpare(&Other, &numbers[4], 10 * kMiB);
    std::size_t bytes = 0;
    EXPECT_EQ(TakeSpare(&Record, 11 * kMiB, 20 * kMiB, &bytes), nullptr);  // none between
    EXPECT_EQ(TakeSpare(&Record, 10 * kMiB, 20 * kMiB, &bytes), two);
    EXPECT_EQ(bytes, 10 * kMiB);
    EXPECT_EQ(TakeSpare(&Record, 5 * kMiB, 40 * kMiB, &bytes), three);
    EXPECT_EQ(bytes, 30 * kMiB);
    EXPECT_EQ(TakeSpare(&Record, 5 * kMiB, 40 * kMiB, &bytes), one);
    EXPECT_EQ(TakeSpare(&Record, 5 * kMiB, 40 * kMiB, &bytes), nullptr);  // the other kind's stays
    EXPECT_EQ(SpareBytes(), 10 * kMiB);
    EXPECT_TRUE(freed.empty());
}

TEST_F(SpareBuffers, OneKindIsCountedAndFreedApartFromTheOthers) {
    numbers[1] = 1;
    numbers[3] = 3;
    KeepSpare(&Record, &numbers[1], 10 * kMiB);
    KeepSpare(&Other, &numbers[2], 20 * kMiB);
    KeepSpare(&Record, &numbers[3], 30 * kMiB);
    EXPECT_EQ(SpareBytes(&Record), 40 * kMiB);
    EXPECT_EQ(SpareBytes(&Other), 20 * kMiB);
    ReleaseSpares(&Record);
    EXPECT_EQ(freed, (std::vector<int>{3, 1}));
    EXPECT_EQ(SpareBytes(), 20 * kMiB);
    std::size_t bytes = 0;
    EXPECT_EQ(TakeSpare(&Other, 20 * kMiB, 20 * kMiB, &bytes), &numbers[2]);
}

TEST_F(SpareBuffers, KeepingPastTheBoundFreesTheOldestFirst) {
    for (int k = 0; k < 5; ++k) {
        numbers[k] = k;
        KeepSpare(&Record, &numbers[k], kSpareBytesKept / 4);
    }
    EXPECT_EQ(freed, std::vector<int>{0});
    EXPECT_EQ(SpareBytes(), kSpareBytesKept);
    numbers[5] = 5;
    KeepSpare(&Record, &numbers[5], kSpareBytesKept + 1);  // too big alone: freed at once
    EXPECT_EQ(freed, (std::vector<int>{0, 5}));
    // Many small ones: as many are kept as there is room to list them, the oldest freed.
    ReleaseSpares();
    freed.clear();
    for (int k = 0; k < 100; ++k) {
        numbers[k] = k;
        KeepSpare(&Record, &numbers[k], kSpareMinBytes / 4);
    }
    ASSERT_FALSE(freed.empty());
    for (std::size_t k = 0; k < freed.size(); ++k) EXPECT_EQ(freed[k], static_cast<int>(k));
    EXPECT_EQ(SpareBytes(), (100 - freed.size()) * (kSpareMinBytes / 4));
}

// Polls for up to 20 seconds.
bool AllFreedSoon() {
    for (int i = 0; i < 200; ++i) {
        if (SpareBytes() == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

TEST_F(SpareBuffers, WhatIsNotTakenAgainIsFreedWhileTheProcessIsIdle) {
    GiveBlock(TakeBlock(kSpareMinBytes), kSpareMinBytes);
    numbers[1] = 1;
    KeepSpare(&Record, &numbers[1], kSpareMinBytes);
    EXPECT_TRUE(AllFreedSoon());
    EXPECT_EQ(freed, std::vector<int>{1});
    // And again once the thread that freed them is gone.
    numbers[2] = 2;
    KeepSpare(&Record, &numbers[2], kSpareMinBytes);
    EXPECT_TRUE(AllFreedSoon());
    EXPECT_EQ(freed, (std::vector<int>{1, 2}));
}

#if !defined(__SANITIZE_THREAD__)  // the thread sanitizer does not follow threads started in a forked child
TEST_F(SpareBuffers, AForkedChildKeepsAndFreesItsOwn) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizers' runtime, forked while the parent's freeing thread starts, at times cannot
    // start a thread in the child (1 run in 6 here), so that the child's block waits for a next call.
    GTEST_SKIP() << "a thread started in a forked child under the sanitizers' runtime";
#endif
    KeepSpare(&Record, &numbers[1], kSpareMinBytes);  // the parent's freeing thread is running
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        GiveBlock(TakeBlock(kSpareMinBytes), kSpareMinBytes);
        _exit(AllFreedSoon() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
#endif

}  // namespace
}  // namespace plotwick::details
