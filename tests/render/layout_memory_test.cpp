// The big arrays of a layout are kept by the thread for its next layout, within bounds. Each case
// runs in a thread of its own, whose kept arrays start empty.
#include <cstddef>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <plotwick/render/details/layout_memory.hpp>
#include <plotwick/render/render.hpp>

#include "render/layout_test_support.hpp"

namespace plotwick::render::test {
namespace {

using details::GiveArray;
using details::LayoutNode;
using details::KeptArrayBytes;
using details::TakeArray;

template <class Body>
void InAThread(const Body& body) {
    std::thread thread(body);
    thread.join();
}

constexpr std::size_t kMiB = std::size_t{1} << 20;

TEST(LayoutMemory, AnArrayGivenBackIsTakenAgainWhenItFits) {
    InAThread([] {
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
    });
}

TEST(LayoutMemory, AThreadKeepsAFewArraysAndABoundedAmount) {
    InAThread([] {
        // Two of 20 MiB are more than a thread keeps: the second is freed.
        void* first = TakeArray(20 * kMiB);
        void* second = TakeArray(20 * kMiB);
        GiveArray(first, 20 * kMiB);
        GiveArray(second, 20 * kMiB);
        EXPECT_EQ(KeptArrayBytes(), 20 * kMiB);
        GiveArray(TakeArray(20 * kMiB), 20 * kMiB);
        EXPECT_EQ(KeptArrayBytes(), 20 * kMiB);
        // Nor more than a few blocks, however small.
        std::vector<void*> blocks;
        for (int i = 0; i < 20; ++i) blocks.push_back(TakeArray(64 << 10));
        for (void* block : blocks) GiveArray(block, 64 << 10);
        EXPECT_LT(KeptArrayBytes(), 20 * kMiB + 10 * (64 << 10));
        EXPECT_GT(KeptArrayBytes(), 20 * kMiB);
    });
}

TEST(LayoutMemory, ABigPanelsNodesAreKeptForTheNextLayout) {
    InAThread([] {
        std::string xaml = "<StackPanel>";
        for (int i = 0; i < 2000; ++i) xaml += "<Rectangle Height='1'/>";
        xaml += "</StackPanel>";
        const auto root = Parse(xaml);
        std::size_t bytes = 0;
        {
            const details::LayoutNode node = LayoutTree(*root, 100, -1);
            ASSERT_EQ(node.children.size(), 2000u);
            EXPECT_EQ(node.children.back().bounds.Y, 1999);
            bytes = node.children.capacity() * sizeof(details::LayoutNode);
        }
        EXPECT_GE(KeptArrayBytes(), bytes);
        const details::LayoutNode again = LayoutTree(*root, 100, -1);
        EXPECT_EQ(again.children.back().bounds.Y, 1999);
        EXPECT_LT(KeptArrayBytes(), bytes);  // taken again
    });
}

// A laid-out tree for pictures gives its arrays back when it goes: what is laid out after it
// (the command lays the chart out again for its warnings) takes that memory instead.
TEST(LayoutMemory, ALaidOutTreeGivesItsArraysBackWhenItGoes) {
    InAThread([] {
        std::string xaml = "<StackPanel>";
        for (int i = 0; i < 2000; ++i) xaml += "<Rectangle Height='1'/>";
        xaml += "</StackPanel>";
        const auto root = Parse(xaml);
        {
            const LayoutNode node = LayoutTree(*root, 100, -1);
        }
        ASSERT_GT(KeptArrayBytes(), 0u);
        {
            const render::LaidOutTree tree(*root);
            EXPECT_EQ(tree.Bounds().size(), 2001u);
        }
        EXPECT_EQ(KeptArrayBytes(), 0u);
    });
}

}  // namespace
}  // namespace plotwick::render::test
