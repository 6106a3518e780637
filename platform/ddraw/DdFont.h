// The built-in bitmap font of the stand-in's device contexts: printable ASCII in 5 x 7 glyphs on
// a 6 x 8 cell, drawn straight into a 16-bit surface.
#pragma once

#include <cstdint>

class RasterSurface;

constexpr int DD_FONT_CELL_WIDTH = 6;
constexpr int DD_FONT_CELL_HEIGHT = 8;
constexpr int DD_FONT_GLYPH_WIDTH = 5;
constexpr int DD_FONT_GLYPH_HEIGHT = 7;

// The rows of a character's glyph, top first, bit 4 the leftmost column. Characters outside the
// printable range give a hollow box, as a missing glyph.
const uint8_t* DdGlyphRows(unsigned char c);

// Draws length characters with the top-left of the first cell at (x, y), clipped to the
// surface: glyph pixels in textArgb and, when opaque, the rest of each cell in backArgb.
// Returns the width drawn in pixels.
int DdDrawText(RasterSurface& surface, int x, int y, const char* text, int length,
               uint32_t textArgb, uint32_t backArgb, bool opaque);
