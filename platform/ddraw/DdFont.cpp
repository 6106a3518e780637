// Glyphs of the built-in font, written as pictures so a wrong pixel shows in review, and the
// text drawing of device contexts.
#include "platform/ddraw/DdFont.h"

#include "platform/raster/RasterPixel.h"
#include "platform/raster/RasterSurface.h"

namespace {

// Packs the dot pictures into one byte per glyph row the first time a printable character is
// looked up, then paints strings from those bytes. DdDrawText is the only way in from outside: it
// fetches each character's seven rows through GlyphRows, which picks the shared table or the
// hollow box, and expands them into a cell of 16-bit pixels. The table does not change once built,
// so drawing needs no set-up call and keeps no state between calls.
constexpr int FIRST_CHAR = 32;
// Both bounds are inclusive, giving 95 glyphs, and a glyph's index is its code minus 32: 'A' is
// 65, so index 33. The pictures must stay in code order with none left out; a short list would end
// in null pointers that the table's constructor reads through.
constexpr int LAST_CHAR = 126;

// One picture per character from ' ' to '~': seven rows of five columns, 'X' for ink.
const char* const GLYPH_PICTURES[LAST_CHAR - FIRST_CHAR + 1] = {
    "..... ..... ..... ..... ..... ..... .....", // ' '
    "..X.. ..X.. ..X.. ..X.. ..X.. ..... ..X..", // !
    ".X.X. .X.X. .X.X. ..... ..... ..... .....", // "
    ".X.X. .X.X. XXXXX .X.X. XXXXX .X.X. .X.X.", // #
    "..X.. .XXXX X.X.. .XXX. ..X.X XXXX. ..X..", // $
    "XX... XX..X ...X. ..X.. .X... X..XX ...XX", // %
    ".XX.. X..X. X.X.. .X... X.X.X X..X. .XX.X", // &
    "..X.. ..X.. .X... ..... ..... ..... .....", // '
    "...X. ..X.. .X... .X... .X... ..X.. ...X.", // (
    ".X... ..X.. ...X. ...X. ...X. ..X.. .X...", // )
    "..... ..X.. X.X.X .XXX. X.X.X ..X.. .....", // *
    "..... ..X.. ..X.. XXXXX ..X.. ..X.. .....", // +
    "..... ..... ..... ..... .XX.. ..X.. .X...", // ,
    "..... ..... ..... XXXXX ..... ..... .....", // -
    "..... ..... ..... ..... ..... .XX.. .XX..", // .
    "..... ....X ...X. ..X.. .X... X.... .....", // /
    ".XXX. X...X X..XX X.X.X XX..X X...X .XXX.", // 0
    "..X.. .XX.. ..X.. ..X.. ..X.. ..X.. .XXX.", // 1
    ".XXX. X...X ....X ...X. ..X.. .X... XXXXX", // 2
    "XXXXX ...X. ..X.. ...X. ....X X...X .XXX.", // 3
    "...X. ..XX. .X.X. X..X. XXXXX ...X. ...X.", // 4
    "XXXXX X.... XXXX. ....X ....X X...X .XXX.", // 5
    "..XX. .X... X.... XXXX. X...X X...X .XXX.", // 6
    "XXXXX ....X ...X. ..X.. .X... .X... .X...", // 7
    ".XXX. X...X X...X .XXX. X...X X...X .XXX.", // 8
    ".XXX. X...X X...X .XXXX ....X ...X. .XX..", // 9
    "..... .XX.. .XX.. ..... .XX.. .XX.. .....", // :
    "..... .XX.. .XX.. ..... .XX.. ..X.. .X...", // ;
    "...X. ..X.. .X... X.... .X... ..X.. ...X.", // <
    "..... ..... XXXXX ..... XXXXX ..... .....", // =
    ".X... ..X.. ...X. ....X ...X. ..X.. .X...", // >
    ".XXX. X...X ....X ...X. ..X.. ..... ..X..", // ?
    ".XXX. X...X ....X .XX.X X.X.X X.X.X .XXX.", // @
    ".XXX. X...X X...X XXXXX X...X X...X X...X", // A
    "XXXX. X...X X...X XXXX. X...X X...X XXXX.", // B
    ".XXX. X...X X.... X.... X.... X...X .XXX.", // C
    "XXX.. X..X. X...X X...X X...X X..X. XXX..", // D
    "XXXXX X.... X.... XXXX. X.... X.... XXXXX", // E
    "XXXXX X.... X.... XXXX. X.... X.... X....", // F
    ".XXX. X...X X.... X.XXX X...X X...X .XXXX", // G
    "X...X X...X X...X XXXXX X...X X...X X...X", // H
    ".XXX. ..X.. ..X.. ..X.. ..X.. ..X.. .XXX.", // I
    "..XXX ...X. ...X. ...X. ...X. X..X. .XX..", // J
    "X...X X..X. X.X.. XX... X.X.. X..X. X...X", // K
    "X.... X.... X.... X.... X.... X.... XXXXX", // L
    "X...X XX.XX X.X.X X.X.X X...X X...X X...X", // M
    "X...X X...X XX..X X.X.X X..XX X...X X...X", // N
    ".XXX. X...X X...X X...X X...X X...X .XXX.", // O
    "XXXX. X...X X...X XXXX. X.... X.... X....", // P
    ".XXX. X...X X...X X...X X.X.X X..X. .XX.X", // Q
    "XXXX. X...X X...X XXXX. X.X.. X..X. X...X", // R
    ".XXXX X.... X.... .XXX. ....X ....X XXXX.", // S
    "XXXXX ..X.. ..X.. ..X.. ..X.. ..X.. ..X..", // T
    "X...X X...X X...X X...X X...X X...X .XXX.", // U
    "X...X X...X X...X X...X X...X .X.X. ..X..", // V
    "X...X X...X X...X X.X.X X.X.X X.X.X .X.X.", // W
    "X...X X...X .X.X. ..X.. .X.X. X...X X...X", // X
    "X...X X...X .X.X. ..X.. ..X.. ..X.. ..X..", // Y
    "XXXXX ....X ...X. ..X.. .X... X.... XXXXX", // Z
    ".XXX. .X... .X... .X... .X... .X... .XXX.", // [
    "..... X.... .X... ..X.. ...X. ....X .....", // backslash
    ".XXX. ...X. ...X. ...X. ...X. ...X. .XXX.", // ]
    "..X.. .X.X. X...X ..... ..... ..... .....", // ^
    "..... ..... ..... ..... ..... ..... XXXXX", // _
    ".X... ..X.. ...X. ..... ..... ..... .....", // `
    "..... ..... .XXX. ....X .XXXX X...X .XXXX", // a
    "X.... X.... X.XX. XX..X X...X X...X XXXX.", // b
    "..... ..... .XXX. X.... X.... X...X .XXX.", // c
    "....X ....X .XX.X X..XX X...X X...X .XXXX", // d
    "..... ..... .XXX. X...X XXXXX X.... .XXX.", // e
    "..XX. .X..X .X... XXX.. .X... .X... .X...", // f
    "..... .XXXX X...X X...X .XXXX ....X .XXX.", // g
    "X.... X.... X.XX. XX..X X...X X...X X...X", // h
    "..X.. ..... .XX.. ..X.. ..X.. ..X.. .XXX.", // i
    "...X. ..... ..XX. ...X. ...X. X..X. .XX..", // j
    "X.... X.... X..X. X.X.. XX... X.X.. X..X.", // k
    ".XX.. ..X.. ..X.. ..X.. ..X.. ..X.. .XXX.", // l
    "..... ..... XX.X. X.X.X X.X.X X...X X...X", // m
    "..... ..... X.XX. XX..X X...X X...X X...X", // n
    "..... ..... .XXX. X...X X...X X...X .XXX.", // o
    "..... ..... XXXX. X...X XXXX. X.... X....", // p
    "..... ..... .XX.X X..XX .XXXX ....X ....X", // q
    "..... ..... X.XX. XX..X X.... X.... X....", // r
    "..... ..... .XXX. X.... .XXX. ....X XXXX.", // s
    ".X... .X... XXX.. .X... .X... .X..X ..XX.", // t
    "..... ..... X...X X...X X...X X..XX .XX.X", // u
    "..... ..... X...X X...X X...X .X.X. ..X..", // v
    "..... ..... X...X X...X X.X.X X.X.X .X.X.", // w
    "..... ..... X...X .X.X. ..X.. .X.X. X...X", // x
    "..... ..... X...X X...X .XXXX ....X .XXX.", // y
    "..... ..... XXXXX ...X. ..X.. .X... XXXXX", // z
    "...X. ..X.. ..X.. .X... ..X.. ..X.. ...X.", // {
    "..X.. ..X.. ..X.. ..X.. ..X.. ..X.. ..X..", // |
    ".X... ..X.. ..X.. ...X. ..X.. ..X.. .X...", // }
    "..... ..... .X... X.X.X ...X. ..... .....", // ~
};

// Already in packed form: 0x1F is 11111, a full edge, and 0x11 is 10001, the two sides.
const uint8_t MISSING_GLYPH[DD_FONT_GLYPH_HEIGHT] = {0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F};

struct GlyphTable {
    uint8_t rows[LAST_CHAR - FIRST_CHAR + 1][DD_FONT_GLYPH_HEIGHT] = {};

    // Must run after GLYPH_PICTURES is set, which holds because that array is constant data and
    // the table is built on first use.
    GlyphTable() {
        for (int c = 0; c <= LAST_CHAR - FIRST_CHAR; ++c) {
            const char* picture = GLYPH_PICTURES[c];
            for (int row = 0; row < DD_FONT_GLYPH_HEIGHT; ++row) {
                uint8_t bits = 0;
                for (int col = 0; col < DD_FONT_GLYPH_WIDTH; ++col) {
                    // The extra 1 steps over the space between rows. Row 6, column 4 is index 6 *
                    // 6 + 4 = 40, the last character of a 41-character picture, so each picture
                    // needs exactly this spacing.
                    const char ink = picture[row * (DD_FONT_GLYPH_WIDTH + 1) + col];
                    // Shifting left before adding puts the first column in the highest of the five
                    // bits: ".XXX." becomes 01110, or 0x0E. Anything but a capital 'X' counts as
                    // blank.
                    bits = static_cast<uint8_t>(bits << 1 | (ink == 'X' ? 1 : 0));
                }
                rows[c][row] = bits;
            }
        }
    }
};

// The function-local static is built once, on the first call, and lives until exit, so row
// pointers taken from it stay valid.
const GlyphTable& Glyphs() {
    static const GlyphTable table;
    return table;
}

// The rows of a character's glyph, top first, bit 4 the leftmost column. Characters outside the
// printable range give a hollow box, as a missing glyph.
const uint8_t* GlyphRows(unsigned char c) {
    // Tabs and line breaks land here too: they are drawn as boxes and do not move the pen
    // specially.
    if (c < FIRST_CHAR || c > LAST_CHAR) {
        return MISSING_GLYPH;
    }
    return Glyphs().rows[c - FIRST_CHAR];
}

} // namespace

// Paints cell by cell, left to right on a single line. Length alone decides how much is read, so a
// terminating zero does not stop it and would be drawn as a box.
int DdDrawText(RasterSurface& surface, int x, int y, const char* text, int length,
               uint32_t textArgb, uint32_t backArgb, bool opaque) {
    // The two-byte test guards the uint16_t writes below; other pixel sizes draw nothing and
    // return 0.
    if (surface.IsEmpty() || text == nullptr || length <= 0 ||
        RasterBytesPerPixel(surface.Format()) != 2) {
        return 0;
    }
    // Both colours are packed once, since the surface's format is the same for the whole string.
    const uint16_t ink = RasterPack(surface.Format(), textArgb);
    const uint16_t paper = RasterPack(surface.Format(), backArgb);
    for (int i = 0; i < length; ++i) {
        // The cast matters where char is signed: byte 0xE9 would otherwise be negative; as 233 it
        // is above 126 and gets the box.
        const uint8_t* rows = GlyphRows(static_cast<unsigned char>(text[i]));
        const int cellX = x + i * DD_FONT_CELL_WIDTH;
        for (int row = 0; row < DD_FONT_CELL_HEIGHT; ++row) {
            const int py = y + row;
            // Tested before Row(py) is asked for, so text partly above or below the surface loses
            // only the rows outside it.
            if (py < 0 || py >= surface.Height()) {
                continue;
            }
            const int glyphRow = (row - DD_FONT_GLYPH_TOP) / DD_FONT_ROW_SCALE;
            // The first test is needed because integer division rounds toward zero: cell row 0
            // gives (0 - 1) / 2 = 0 and would repeat the glyph's top row. Rows 1 to 14 map to
            // glyph rows 0 to 6; row 15 gives 7 and is blank.
            const bool inGlyph = row >= DD_FONT_GLYPH_TOP && glyphRow < DD_FONT_GLYPH_HEIGHT;
            // Blank rows still go through the column loop with no bits set, so an opaque cell gets
            // its background there as well.
            const uint8_t bits = inGlyph ? rows[glyphRow] : 0;
            uint16_t* line = reinterpret_cast<uint16_t*>(surface.Row(py));
            for (int col = 0; col < DD_FONT_CELL_WIDTH; ++col) {
                const int px = cellX + col;
                if (px < 0 || px >= surface.Width()) {
                    continue;
                }
                const int glyphCol = col - DD_FONT_GLYPH_LEFT;
                // The range tests come first to keep the shift count valid: columns 1 to 5 shift
                // by 4 down to 0, while column 6 would shift by -1, which is undefined.
                const bool lit = glyphCol >= 0 && glyphCol < DD_FONT_GLYPH_WIDTH &&
                                 ((bits >> (DD_FONT_GLYPH_WIDTH - 1 - glyphCol)) & 1) != 0;
                if (lit) {
                    line[px] = ink;
                } else if (opaque) {
                    // When not opaque, unlit pixels keep what the surface already held.
                    line[px] = paper;
                }
            }
        }
    }
    // Counts clipped cells too: three characters return 24 even when some or all lie off the
    // surface.
    return length * DD_FONT_CELL_WIDTH;
}
