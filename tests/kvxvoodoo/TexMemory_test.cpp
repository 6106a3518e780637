// The texture-memory manager: best fit, the 2 MB fence, the largest gap and the
// fragmentation figure.
#include "KVX/KVXvoodoo/KVXglideTexMemory.h"

#include <gtest/gtest.h>

namespace {

TEST(TexMemoryManager, ATextureNeverStraddlesTheFenceAt2MB) {
    TexMemoryManager memory;
    memory.Reset(4u << 20);
    // 256 x 256 1-5-5-5 textures: 131072 bytes each; 31 of them fill 4 MB minus the fence.
    for (int i = 0; i < 31; ++i) {
        const int block = memory.Allocate(131072);
        ASSERT_GE(block, 0) << i;
        const uint32_t start = memory.Address(block);
        const uint32_t end = start + 131072;
        EXPECT_TRUE(end <= KVXGLIDE_FENCE_ADDRESS || start >= KVXGLIDE_FENCE_ADDRESS + 8) << start;
    }
    EXPECT_LT(memory.Allocate(131072), 0);
}

TEST(TexMemoryManager, TheSmallestGapThatHoldsTheSizeWins) {
    TexMemoryManager memory;
    memory.Reset(1u << 20); // no fence
    const int a = memory.Allocate(1000);
    const int b = memory.Allocate(3000);
    const int c = memory.Allocate(500);
    EXPECT_EQ(memory.Address(b), 1000u);
    EXPECT_EQ(memory.Address(c), 4000u);
    memory.Free(a); // a gap of 1000 at 0, beside the large one after c (at 4504)
    EXPECT_EQ(memory.Address(memory.Allocate(800)), 0u);
    // 200 bytes are left at 800: too small for 2000, which goes after c.
    EXPECT_EQ(memory.Address(memory.Allocate(2000)), 4504u);
    EXPECT_EQ(memory.Address(memory.Allocate(200)), 800u);
}

TEST(TexMemoryManager, SizesRoundUpTo8AndGapsAreMeasuredBetweenBlocks) {
    TexMemoryManager memory;
    memory.Reset(1u << 20);
    EXPECT_EQ(memory.LargestGap(), 1u << 20);
    EXPECT_EQ(memory.Fragmentation(), 0);
    const int a = memory.Allocate(5);
    const int b = memory.Allocate(800);
    EXPECT_EQ(memory.Address(b), 8u);
    memory.Free(a);
    // The gap of 8 before the last block (800 bytes): 1 percent.
    EXPECT_EQ(memory.Fragmentation(), 1);
    EXPECT_EQ(memory.LargestGap(), (1u << 20) - 808);
}

TEST(TexMemoryManager, TheFenceCountsAsTheLastBlock) {
    TexMemoryManager memory;
    memory.Reset(4u << 20);
    // Only the fence: the whole 2 MB before it is the gap.
    EXPECT_EQ(memory.Fragmentation(), static_cast<int>(100ull * KVXGLIDE_FENCE_ADDRESS / 8));
    EXPECT_EQ(memory.BlockCount(), 1);
}

} // namespace
