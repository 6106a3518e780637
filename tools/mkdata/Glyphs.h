// Text in generated pictures: a 5 x 7 glyph for each printable ASCII character.
#pragma once

#include <string>

constexpr int GLYPH_COLUMNS = 5;
constexpr int GLYPH_ROWS = 7;

// Whether the glyph of character c has ink at (column, row), row 0 the top.
bool GlyphInk(int c, int column, int row);
// Whether text drawn from (0, 0), each glyph scale pixels per dot and one column apart, has ink
// at pixel (x, y).
bool TextInk(const std::string& text, int scale, int x, int y);
