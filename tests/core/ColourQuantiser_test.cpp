// The colour quantiser: every palette entry is the integer mean of the pixels given its index,
// indices stay below the colours produced, and the edge cases of few colours and no pixels.
#include "core/ColourQuantiser.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>
#include <vector>

namespace {

constexpr uint32_t UNTOUCHED = 0xDEADBEEF; // no entry can have a non-zero top byte

struct Image {
    std::vector<uint8_t> r, g, b;
    void Add(uint8_t red, uint8_t green, uint8_t blue) {
        r.push_back(red);
        g.push_back(green);
        b.push_back(blue);
    }
    int Count() const { return int(r.size()); }
};

struct Result {
    bool ok = false;
    std::vector<uint8_t> indices;
    std::vector<uint32_t> palette;
    int produced = 0; // entries written
};

Result Quantise(const Image& image, int maxColours) {
    Result result;
    result.indices.assign(image.r.size(), 0xEE);
    result.palette.assign(QUANTISER_MAX_COLOURS + 4, UNTOUCHED);
    result.ok =
        ColourQuantiser::Quantise(image.r.data(), image.g.data(), image.b.data(), image.Count(),
                                  result.indices.data(), result.palette.data(), maxColours);
    while (result.produced < int(result.palette.size()) &&
           result.palette[size_t(result.produced)] != UNTOUCHED) {
        ++result.produced;
    }
    return result;
}

// Each entry equals the integer mean of the pixels that point at it.
void ExpectMeans(const Image& image, const Result& result) {
    std::map<int, std::array<int64_t, 4>> sums;
    for (int k = 0; k < image.Count(); ++k) {
        auto& s = sums[result.indices[size_t(k)]];
        s[0] += image.r[size_t(k)];
        s[1] += image.g[size_t(k)];
        s[2] += image.b[size_t(k)];
        s[3] += 1;
    }
    for (const auto& [index, s] : sums) {
        ASSERT_LT(index, result.produced);
        const uint32_t mean =
            uint32_t(s[0] / s[3]) << 16 | uint32_t(s[1] / s[3]) << 8 | uint32_t(s[2] / s[3]);
        EXPECT_EQ(mean, result.palette[size_t(index)]) << index;
    }
}

TEST(ColourQuantiser, RandomImagesKeepTheirProperties) {
    std::mt19937 random(7);
    for (int maxColours : {1, 2, 16, 256}) {
        SCOPED_TRACE(maxColours);
        Image image;
        for (int k = 0; k < 5000; ++k) {
            image.Add(uint8_t(random()), uint8_t(random()), uint8_t(random() % 64));
        }
        const Result result = Quantise(image, maxColours);
        ASSERT_TRUE(result.ok);
        EXPECT_EQ(maxColours, result.produced); // thousands of cells: every colour is used
        ExpectMeans(image, result);
    }
}

TEST(ColourQuantiser, SeparateColoursEachGetTheirOwnEntry) {
    Image image;
    const uint8_t levels[2] = {16, 240};
    for (int i = 0; i < 8; ++i) {
        for (int n = 0; n <= i; ++n) {
            image.Add(levels[i & 1], levels[(i >> 1) & 1], levels[(i >> 2) & 1]);
        }
    }
    const Result result = Quantise(image, 8);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(8, result.produced);
    ExpectMeans(image, result);
    std::map<uint32_t, int> entries;
    for (int i = 0; i < 8; ++i) {
        ++entries[result.palette[size_t(i)]];
    }
    EXPECT_EQ(8u, entries.size());
}

TEST(ColourQuantiser, EdgeCases) {
    Image one;
    for (int k = 0; k < 10; ++k) {
        one.Add(255, 0, 128);
    }
    Result result = Quantise(one, 256);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(1, result.produced);
    EXPECT_EQ(0x00FF0080u, result.palette[0]);
    for (uint8_t index : result.indices) {
        EXPECT_EQ(0, index);
    }

    // Colours that differ in their three lowest bits share a cell and one entry.
    Image shared;
    shared.Add(200, 17, 3);
    shared.Add(201, 17, 3);
    shared.Add(207, 23, 7);
    result = Quantise(shared, 256);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(1, result.produced);
    EXPECT_EQ(uint32_t(608 / 3) << 16 | uint32_t(57 / 3) << 8 | uint32_t(13 / 3),
              result.palette[0]);

    // Fewer cells than colours asked for: it stops early and leaves the rest of the palette.
    Image three;
    three.Add(0, 0, 0);
    three.Add(128, 0, 0);
    three.Add(0, 0, 255);
    three.Add(0, 0, 250);
    result = Quantise(three, 256);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(3, result.produced);
    ExpectMeans(three, result);
    EXPECT_EQ(result.indices[2], result.indices[3]);

    Image none;
    EXPECT_FALSE(Quantise(none, 256).ok);

    // Requests beyond the box array are held to it.
    Image many;
    std::mt19937 random(3);
    for (int k = 0; k < 20000; ++k) {
        many.Add(uint8_t(random()), uint8_t(random()), uint8_t(random()));
    }
    result = Quantise(many, 1000);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(QUANTISER_MAX_COLOURS, result.produced);
}

} // namespace
