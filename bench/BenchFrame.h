// The frame the drawing benchmarks share: at 640 x 480, a scene of overlapping tilted grids at
// different depths (a few thousand textured triangles), drawn in no particular depth order, and
// the 256 x 256 texture they map.
#pragma once

#include "platform/raster/RasterTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

constexpr int FRAME_W = 640;
constexpr int FRAME_H = 480;
constexpr int FRAME_GRID = 24; // quads per grid side: 2 x 24 x 24 = 1152 triangles a grid
constexpr int FRAME_LAYERS = 3; // grids per frame
constexpr int FRAME_TEXTURE_SIDE = 256;

// A 5-6-5 texel of the checkered gradient texture.
inline uint16_t FrameTexel(int x, int y) {
    return static_cast<uint16_t>(((x ^ y) & 0x20) ? 0xFFFF : (x << 8 | y >> 3));
}

// The frame's triangles, three vertices each.
inline std::vector<RasterVertex> FrameTriangles() {
    std::vector<RasterVertex> triangles;
    uint32_t seed = 12345;
    auto jitter = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    };
    for (int layer = 0; layer < FRAME_LAYERS; ++layer) {
        const float offset = 40.0f * layer;
        auto vertex = [&](int i, int j) {
            const float x = -20.0f + offset + (FRAME_W + 40.0f - 2 * offset) * i / FRAME_GRID;
            const float y = -10.0f + offset + (FRAME_H + 20.0f - 2 * offset) * j / FRAME_GRID;
            // Depth rises across the grid and differs per layer, so the layers interleave.
            const float eye = 100.0f + 40.0f * layer + 3.0f * (i - j) + 4.0f * jitter();
            const float rhw = 1.0f / eye;
            const uint32_t shade = 0xFF000000u | (0x808080u + 0x010101u * ((i * 5 + j * 3) & 0x7F));
            return RasterVertex{x + jitter(), y + jitter(), eye / 400.0f, rhw,
                                shade,        0xFF000000u,  i / 6.0f,     j / 6.0f};
        };
        for (int j = 0; j < FRAME_GRID; ++j) {
            for (int i = 0; i < FRAME_GRID; ++i) {
                const RasterVertex a = vertex(i, j), b = vertex(i + 1, j);
                const RasterVertex c = vertex(i + 1, j + 1), d = vertex(i, j + 1);
                triangles.insert(triangles.end(), {a, b, c, a, c, d});
            }
        }
    }
    return triangles;
}

// Pixels the triangles cover inside the frame, roughly: each triangle's area in the proportion
// of its bounding box that lies inside the frame.
inline double FrameCoveredPixels(const std::vector<RasterVertex>& v) {
    double total = 0;
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        const RasterVertex &a = v[i], &b = v[i + 1], &c = v[i + 2];
        const double area = std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        const double x0 = std::min({a.x, b.x, c.x}), x1 = std::max({a.x, b.x, c.x});
        const double y0 = std::min({a.y, b.y, c.y}), y1 = std::max({a.y, b.y, c.y});
        const double box = (x1 - x0) * (y1 - y0);
        const double inside = std::max(0.0, std::min<double>(x1, FRAME_W) - std::max(0.0, x0)) *
                              std::max(0.0, std::min<double>(y1, FRAME_H) - std::max(0.0, y0));
        total += box > 0 ? area * inside / box : 0;
    }
    return total;
}
