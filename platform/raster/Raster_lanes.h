// The lane lists of the SIMD depth tests: for each 8-bit compare mask, the lanes set, in order,
// and how many. Data only (built at compile time), so that the kernels of every instruction set
// may share it. Only the platform/raster kernels include this.
#pragma once

#include <cstdint>

namespace raster_lanes {

struct LaneLists {
    uint8_t lanes[256][8];
    uint8_t count[256];
};

constexpr LaneLists MakeLaneLists() {
    LaneLists t{};
    for (int m = 0; m < 256; ++m) {
        int c = 0;
        for (int lane = 0; lane < 8; ++lane) {
            if (m & (1 << lane)) {
                t.lanes[m][c++] = static_cast<uint8_t>(lane);
            }
        }
        t.count[m] = static_cast<uint8_t>(c);
    }
    return t;
}

inline constexpr LaneLists LANE_LISTS = MakeLaneLists();

} // namespace raster_lanes
