// The image module's start-up: the two blend tables of the pixel operations, the image cache
// and the processor check.
#pragma once

#include <cstdint>

constexpr int BLEND_TABLE_SIDE = 256; // tables are indexed [row * 256 + column]

// MultiplyTable[r][c] = floor(r * c / 255).
extern uint8_t* MultiplyTable;
// ShadeTable[r][c] = floor((0.05 + 0.95 * r / 255) * c): the row darkens the column to 5 % at most.
extern uint8_t* ShadeTable;
// True when the processor reports MMX (CPUID leaf 1, EDX bit 23).
extern uint8_t HasMMX;

// Builds both tables, empties the image cache and sets HasMMX; false when the tables' memory
// cannot be had. A second call rebuilds nothing but empties the cache again.
bool InitImageModule();
// Deletes every cached image and both tables.
void FreeImageModule();
