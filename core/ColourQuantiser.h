// Reduction of an RGB image to at most 256 colours for palettised textures, by Xiaolin Wu's
// greedy orthogonal bipartition of colour space (variance-minimising box cuts over cumulative
// colour moments).
#pragma once

#include <cstdint>

constexpr int QUANTISER_MAX_COLOURS = 256; // boxes of the partition; larger requests are held here

class ColourQuantiser {
  public:
    // Writes one palette index per pixel into indices and one entry 0x00RRGGBB per colour
    // produced into palette (at most maxColours, held to 1..QUANTISER_MAX_COLOURS); entries
    // beyond those produced are left as they were. False when there are no pixels (count below
    // 1) or memory is short; the outputs may then be partly written.
    // NOTE: the statistics are one module-wide instance: not reentrant.
    static bool Quantise(const uint8_t* red, const uint8_t* green, const uint8_t* blue, int count,
                         uint8_t* indices, uint32_t* palette, int maxColours);
};
