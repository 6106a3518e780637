// HSV/RGB conversions: the sector table (hue as a ratio inside each pair of sectors), negative
// hues, greys, and the round trip the colour pickers rely on.
#include "core/Colour.h"

#include <gtest/gtest.h>

namespace {

TEST(Colour, HsvToRgbTable) {
    struct Case {
        float h, s, v;
        float r, g, b;
    } cases[] = {
        {30, 1, 1, 1, 1.0f / 3, 0}, // a ratio: not 0.5
        {0, 1, 1, 1, 0, 0},
        {90, 1, 1, 1.0f / 3, 1, 0},
        {120, 1, 1, 0, 1, 0},
        {180, 1, 1, 0, 1, 1},
        {240, 1, 1, 0, 0, 1},
        {300, 1, 1, 1, 0, 1},
        {360, 1, 1, 1, 0, 0},
        {60, 0.5f, 0.8f, 0.8f, 0.8f, 0.4f},
        {200, 0, 0.5f, 0.5f, 0.5f, 0.5f}, // grey: the hue does not matter
        {-90, 1, 1, 1, 0, 450.0f / -330}, // at -60 and below: the last sector's formula
    };
    for (const Case& c : cases) {
        Colour colour{};
        colour.HsvToRgb(c.h, c.s, c.v);
        EXPECT_FLOAT_EQ(colour.channel[0], c.r) << "hue " << c.h;
        EXPECT_FLOAT_EQ(colour.channel[1], c.g) << "hue " << c.h;
        EXPECT_FLOAT_EQ(colour.channel[2], c.b) << "hue " << c.h;
    }
}

TEST(Colour, RoundTrip) {
    for (float h : {10.0f, 30.0f, 75.0f, 110.0f, 150.0f, 200.0f, 260.0f, 330.0f}) {
        for (float s : {0.25f, 1.0f}) {
            for (float v : {0.5f, 1.0f}) {
                Colour colour{7.0f, {0, 0, 0}};
                colour.HsvToRgb(h, s, v);
                colour.RgbToHsv(colour.channel[0], colour.channel[1], colour.channel[2]);
                EXPECT_NEAR(colour.channel[0], h, 1e-3f) << h << " " << s << " " << v;
                EXPECT_NEAR(colour.channel[1], s, 1e-6f) << h << " " << s << " " << v;
                EXPECT_NEAR(colour.channel[2], v, 1e-6f) << h << " " << s << " " << v;
                EXPECT_EQ(colour.first, 7.0f);
            }
        }
    }
}

TEST(Colour, GreyKeepsThePreviousHue) {
    Colour colour{};
    colour.RgbToHsv(1.0f, 1.0f / 3, 0.0f);
    EXPECT_FLOAT_EQ(colour.channel[0], 30.0f);
    colour.RgbToHsv(0.4f, 0.4f, 0.4f);
    EXPECT_FLOAT_EQ(colour.channel[0], 30.0f);
    EXPECT_EQ(colour.channel[1], 0.0f);
    EXPECT_FLOAT_EQ(colour.channel[2], 0.4f);
}

} // namespace
