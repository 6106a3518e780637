// The built-in bitmap font of the stand-in's device contexts: printable ASCII in 5 x 7 glyphs
// drawn twice as tall on an 8 x 16 cell (the size of the system font text output is laid out
// for), straight into a 16-bit surface.
#pragma once

#include <cstdint>

class RasterSurface;

constexpr int DD_FONT_CELL_WIDTH = 8;
constexpr int DD_FONT_CELL_HEIGHT = 16;
constexpr int DD_FONT_GLYPH_WIDTH = 5;
constexpr int DD_FONT_GLYPH_HEIGHT = 7;
// Where the glyph sits in its cell, and how many cell rows each glyph row takes.
constexpr int DD_FONT_GLYPH_LEFT = 1;
constexpr int DD_FONT_GLYPH_TOP = 1;
constexpr int DD_FONT_ROW_SCALE = 2;

// Draws length characters with the top-left of the first cell at (x, y), clipped to the
// surface: glyph pixels in textArgb and, when opaque, the rest of each cell in backArgb.
// Returns the width drawn in pixels.
int DdDrawText(RasterSurface& surface, int x, int y, const char* text, int length,
               uint32_t textArgb, uint32_t backArgb, bool opaque);
