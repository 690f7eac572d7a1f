// The big arrays of a layout are kept among the process's spare buffers for the next layout,
// within their bound, and freed when no layout takes them again soon.
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <plotwick/core/details/spare_buffers.hpp>
#include <plotwick/render/details/layout_memory.hpp>
#include <plotwick/render/render.hpp>

#include "render/layout_test_support.hpp"

namespace plotwick::render::test {
namespace {

using details::GiveArray;
using details::KeptArrayBytes;
using details::LayoutNode;
using details::TakeArray;
using plotwick::details::kSpareBytesKept;

constexpr std::size_t kMiB = std::size_t{1} << 20;

// Each case starts and ends with nothing kept.
class LayoutMemory : public ::testing::Test {
protected:
    void SetUp() override { plotwick::details::ReleaseSpares(); }
    void TearDown() override { plotwick::details::ReleaseSpares(); }
};

std::string PanelOf(int rectangles) {
    std::string xaml = "<StackPanel>";
    for (int i = 0; i < rectangles; ++i) xaml += "<Rectangle Height='1'/>";
    return xaml + "</StackPanel>";
}

// Polls for up to 20 seconds.
bool NoArraysKeptSoon(std::size_t (*kept)() = &KeptArrayBytes) {
    for (int i = 0; i < 200; ++i) {
        if (kept() == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

TEST_F(LayoutMemory, AnArrayGivenBackIsTakenAgainWhenItFits) {
    void* block = TakeArray(kMiB);
    GiveArray(block, kMiB);
    EXPECT_EQ(KeptArrayBytes(), kMiB);
    void* again = TakeArray(kMiB - 100);
    EXPECT_EQ(again, block);
    EXPECT_EQ(KeptArrayBytes(), 0u);
    // Kept as the size it was asked for; one more than twice the size asked is not handed out.
    GiveArray(again, kMiB - 100);
    void* smaller = TakeArray(kMiB / 4);
    EXPECT_NE(smaller, again);
    void* bigger = TakeArray(kMiB);  // more than the kept one holds
    EXPECT_NE(bigger, again);
    EXPECT_EQ(KeptArrayBytes(), kMiB - 100);
    GiveArray(smaller, kMiB / 4);
    GiveArray(bigger, kMiB);
}

TEST_F(LayoutMemory, WhatIsKeptStaysWithinTheSpareBuffersBound) {
    // Two arrays of more than half the bound: the older is freed to keep the newer.
    const std::size_t half = kSpareBytesKept / 2 + kMiB;
    void* first = TakeArray(half);
    void* second = TakeArray(half);
    GiveArray(first, half);
    GiveArray(second, half);
    EXPECT_EQ(KeptArrayBytes(), half);
    void* again = TakeArray(half);
    EXPECT_EQ(again, second);
    // One bigger than the bound alone is not kept.
    GiveArray(again, kSpareBytesKept + 1);
    EXPECT_EQ(KeptArrayBytes(), 0u);
    // Nor more than a few arrays, however small: the oldest go first.
    std::vector<void*> blocks;
    for (int i = 0; i < 100; ++i) blocks.push_back(TakeArray(64 << 10));
    for (void* block : blocks) GiveArray(block, 64 << 10);
    EXPECT_LT(KeptArrayBytes(), 100u * (64 << 10));
    EXPECT_GT(KeptArrayBytes(), 0u);
    EXPECT_EQ(TakeArray(64 << 10), blocks.back());
    GiveArray(blocks.back(), 64 << 10);
}

TEST_F(LayoutMemory, ABigPanelsNodesAreKeptForTheNextLayout) {
    const auto root = Parse(PanelOf(2000));
    std::size_t bytes = 0;
    {
        const LayoutNode node = LayoutTree(*root, 100, -1);
        ASSERT_EQ(node.children.size(), 2000u);
        EXPECT_EQ(node.children.back().bounds.Y, 1999);
        bytes = node.children.capacity() * sizeof(LayoutNode);
    }
    EXPECT_GE(KeptArrayBytes(), bytes);
    const LayoutNode again = LayoutTree(*root, 100, -1);
    EXPECT_EQ(again.children.back().bounds.Y, 1999);
    EXPECT_LT(KeptArrayBytes(), bytes);  // taken again
}

// A laid-out tree for pictures gives its arrays back when it goes: what is laid out after it
// (the command lays the chart out again for its warnings) takes that memory instead. The other
// buffers the process keeps stay.
TEST_F(LayoutMemory, ALaidOutTreeGivesItsArraysBackWhenItGoes) {
    const auto root = Parse(PanelOf(2000));
    {
        const LayoutNode node = LayoutTree(*root, 100, -1);
    }
    ASSERT_GT(KeptArrayBytes(), 0u);
    plotwick::details::GiveBlock(plotwick::details::TakeBlock(plotwick::details::kSpareMinBytes),
                                 plotwick::details::kSpareMinBytes);
    const std::size_t others = plotwick::details::SpareBytes() - KeptArrayBytes();
    ASSERT_GT(others, 0u);
    {
        const render::LaidOutTree tree(*root);
        EXPECT_EQ(tree.Bounds().size(), 2001u);
    }
    EXPECT_EQ(KeptArrayBytes(), 0u);
    EXPECT_EQ(plotwick::details::SpareBytes(), others);
}

// No thread holds a layout's arrays past the moment: laid out on a thread that has ended since,
// they are freed while the process is idle, and again after a later layout.
TEST_F(LayoutMemory, WhatNoLayoutTakesAgainIsFreedSoon) {
    const auto root = Parse(PanelOf(2000));
    std::thread([&] { EXPECT_EQ(LayoutTree(*root, 100, -1).children.size(), 2000u); }).join();
    ASSERT_GT(KeptArrayBytes(), 0u);
    EXPECT_TRUE(NoArraysKeptSoon());
    EXPECT_EQ(LayoutTree(*root, 100, -1).children.size(), 2000u);
    ASSERT_GT(KeptArrayBytes(), 0u);
    EXPECT_TRUE(NoArraysKeptSoon());
}

// The blocks a big layout's boxes were made in are kept for the next layout, which takes the
// same ones again (nothing more is kept after it), and freed soon when no layout takes them.
TEST_F(LayoutMemory, TheBlocksOfALayoutsBoxesAreTakenAgainByTheNext) {
    const auto root = Parse(PanelOf(2000));
    EXPECT_EQ(LayoutTree(*root, 100, -1).children.size(), 2000u);
    const std::size_t kept = details::KeptBoxBlockBytes();
    EXPECT_GE(kept, 2000u * 100);  // a box is more than 100 bytes
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(LayoutTree(*root, 100, -1).children.back().bounds.Y, 1999);
        EXPECT_EQ(details::KeptBoxBlockBytes(), kept);
    }
    EXPECT_GT(KeptArrayBytes(), 0u);
    {
        const render::LaidOutTree tree(*root);  // frees the arrays, keeps the blocks
    }
    EXPECT_EQ(KeptArrayBytes(), 0u);
    EXPECT_EQ(details::KeptBoxBlockBytes(), kept);
    EXPECT_TRUE(NoArraysKeptSoon(&details::KeptBoxBlockBytes));
}

// A small layout's boxes fit in the block its thread keeps: it leaves nothing among the process's
// spare buffers (and takes no lock there), however often it is laid out.
TEST_F(LayoutMemory, ASmallLayoutKeepsNothingAmongTheSpareBuffers) {
    const auto root = Parse(PanelOf(20));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(LayoutTree(*root, 100, -1).children.back().bounds.Y, 19);
    EXPECT_EQ(details::KeptBoxBlockBytes(), 0u);
    EXPECT_EQ(plotwick::details::SpareBytes(), 0u);
}

}  // namespace
}  // namespace plotwick::render::test
