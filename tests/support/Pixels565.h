// Pixel checks the stand-in tests share: 5-6-5 pixels compared with a tolerance, and the colour
// an SDL window shows.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

// Expects two packed 5-6-5 pixels to differ by at most tolerance steps in each channel.
inline void ExpectNear565(uint16_t expected, uint16_t actual, int tolerance) {
    const int er = expected >> 11, eg = (expected >> 5) & 0x3F, eb = expected & 0x1F;
    const int ar = actual >> 11, ag = (actual >> 5) & 0x3F, ab = actual & 0x1F;
    EXPECT_LE(std::abs(er - ar), tolerance) << std::hex << expected << " vs " << actual;
    EXPECT_LE(std::abs(eg - ag), tolerance) << std::hex << expected << " vs " << actual;
    EXPECT_LE(std::abs(eb - ab), tolerance) << std::hex << expected << " vs " << actual;
}

// The colour (0xRRGGBB) in the middle of what the window's renderer shows; 0 without one.
inline uint32_t ShownAtCentre(SDL_Window* window) {
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    EXPECT_NE(renderer, nullptr);
    if (renderer == nullptr) {
        return 0;
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    EXPECT_EQ(
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4), 0)
        << SDL_GetError();
    return pixels.empty() ? 0 : pixels[(h / 2) * w + w / 2] & 0xFFFFFF;
}
