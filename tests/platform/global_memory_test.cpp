/*
 * Exercises movable memory blocks through their handle: allocate, lock, resize, free, and failures
 * ordered in advance. The handle stays the same while the address behind it may change, so each
 * use locks again. Live-block counts are compared with a starting value, so blocks already held
 * elsewhere do not disturb the result.
 */
#include "platform/system/global_memory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(GlobalMemory, AMovableBlockMovesWhenResizedAndKeepsItsContents) {
    const std::size_t before = platform::LiveGlobalBlocks();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(platform::LiveGlobalBlocks(), before + 1);
    auto *first = static_cast<char *>(GlobalLock(block));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first[15], 0);
    // Nine bytes are the eight letters and the closing zero that EXPECT_STREQ needs later.
    std::memcpy(first, "calendar", 9);
    GlobalUnlock(block);

    EXPECT_EQ(GlobalReAlloc(block, 64, GMEM_MOVEABLE), block);
    EXPECT_EQ(GlobalSize(block), 64u);
    auto *second = static_cast<char *>(GlobalLock(block));
    EXPECT_NE(second, first);
    EXPECT_STREQ(second, "calendar");
    GlobalUnlock(block);

    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(platform::LiveGlobalBlocks(), before);
    EXPECT_EQ(GlobalLock(block), nullptr); // a freed handle is refused, not followed
}

TEST(GlobalMemory, FailuresCanBeArrangedForTests) {
    platform::FailNextGlobalAllocations(1);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 8), nullptr);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
    ASSERT_NE(block, nullptr);
    // Armed again because the first count of 1 was spent by the refused GlobalAlloc.
    platform::FailNextGlobalAllocations(1);
    EXPECT_EQ(GlobalReAlloc(block, 32, GMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GlobalSize(block), 8u); // the old block stays
    GlobalFree(block);
}

} // namespace
