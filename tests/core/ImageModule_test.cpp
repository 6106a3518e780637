// The image module's blend tables against their integer definitions, entry by entry.
#include "core/ImageModule.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(ImageModule, TablesHoldTheirIntegerValues) {
    ASSERT_TRUE(InitImageModule());
    ASSERT_NE(nullptr, MultiplyTable);
    ASSERT_NE(nullptr, ShadeTable);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(MultiplyTable) % 64);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(ShadeTable) % 64);
    int wrongMultiply = 0, wrongShade = 0;
    for (int r = 0; r < 256; ++r) {
        for (int c = 0; c < 256; ++c) {
            // floor((0.05 + 0.95 r / 255) c) = floor(c (255 + 19 r) / 5100) exactly.
            wrongMultiply += MultiplyTable[r * 256 + c] != r * c / 255;
            wrongShade += ShadeTable[r * 256 + c] != c * (255 + 19 * r) / 5100;
        }
    }
    EXPECT_EQ(0, wrongMultiply);
    EXPECT_EQ(0, wrongShade);
#if defined(__x86_64__)
    EXPECT_EQ(1, HasMMX); // every x86-64 processor has it
#endif
    FreeImageModule();
    EXPECT_EQ(nullptr, MultiplyTable);
    EXPECT_EQ(nullptr, ShadeTable);
}

} // namespace
