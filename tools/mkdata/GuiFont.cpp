// The bitmap font of the widget labels: printable ASCII from a 5 x 7 glyph table, doubled to
// 10 x 14 and centred in 16 x 32 cells, 16 cells to a row, on a black ground that the loader
// takes as transparent (its first pixel). One 256 x 256 image holds characters 0 to 127; the
// editor finds it through the place-holder digit of "font0.tga".
#include "tools/mkdata/Glyphs.h"
#include "tools/mkdata/MkData.h"
#include "tools/mkdata/MkTexture.h"

#include <cstdint>

namespace {

constexpr int CELL_WIDTH = 16;
constexpr int CELL_HEIGHT = 32;
constexpr int IMAGE_SIZE = 256; // 16 x 8 cells: characters 0 to 127
constexpr int SCALE = 2;
constexpr int LEFT = (CELL_WIDTH - 5 * SCALE) / 2;
constexpr int TOP = (CELL_HEIGHT - 7 * SCALE) / 2;
constexpr uint32_t GROUND = 0xFF000000;
constexpr uint32_t INK = 0xFFFFFFFF;

uint32_t FontPixel(int x, int y) {
    const int c = (y / CELL_HEIGHT) * 16 + x / CELL_WIDTH;
    const int column = (x % CELL_WIDTH - LEFT) / SCALE;
    const int row = (y % CELL_HEIGHT - TOP) / SCALE;
    if (x % CELL_WIDTH < LEFT || y % CELL_HEIGHT < TOP) {
        return GROUND;
    }
    return GlyphInk(c, column, row) ? INK : GROUND;
}

bool WriteGuiFont(const MkDataFolder& data) {
    return SaveTexture(data.Path("font1.tga"), IMAGE_SIZE, IMAGE_SIZE, FontPixel);
}

} // namespace

MKDATA_GENERATOR(WriteGuiFont);
