// The start screen (a background with the title and the frames of a spinner drawn over it while
// the scene loads) and the end screen shown at exit. Sprites are drawn without a colour key, so
// each frame is painted on the colour of the band it is drawn on.
#include "tools/mkdata/MkData.h"
#include "tools/mkdata/MkTexture.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;
constexpr int SPRITE_SIZE = 64;
constexpr int SPRITE_FRAMES = 8;
// Where the scene description puts the sprites ("Coord"); the band behind them is plain.
constexpr int SPRITE_X = (SCREEN_WIDTH - SPRITE_SIZE) / 2;
constexpr int SPRITE_Y = 352;
static_assert(SPRITE_X == 288 && SPRITE_Y == 352, "Orvi.scn's Coord must match");
constexpr int BAND_TOP = SPRITE_Y - 16;
constexpr int BAND_BOTTOM = SPRITE_Y + SPRITE_SIZE + 16;
constexpr uint32_t BAND_COLOUR = 0xFF1A2340;

// "ZORVEL" in a 5 x 7 block font, one string of rows per letter.
constexpr const char* TITLE_GLYPHS[6][7] = {
    {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"},
    {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},
    {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"},
    {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."},
    {"#####", "#....", "#....", "####.", "#....", "#....", "#####"},
    {"#....", "#....", "#....", "#....", "#....", "#....", "#####"},
};
constexpr int TITLE_CELL = 10; // pixels per glyph cell
constexpr int TITLE_TOP = 130;
constexpr int TITLE_GAP = 2; // cells between letters

bool InTitle(int x, int y) {
    const int letterCells = 5 + TITLE_GAP;
    const int width = (6 * letterCells - TITLE_GAP) * TITLE_CELL;
    const int left = (SCREEN_WIDTH - width) / 2;
    if (x < left || y < TITLE_TOP || y >= TITLE_TOP + 7 * TITLE_CELL) {
        return false;
    }
    const int column = (x - left) / TITLE_CELL;
    const int letter = column / letterCells;
    const int cell = column % letterCells;
    const int row = (y - TITLE_TOP) / TITLE_CELL;
    return letter < 6 && cell < 5 && TITLE_GLYPHS[letter][row][cell] == '#';
}

uint32_t Rgb(int r, int g, int b) {
    return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// A vertical gradient from top to bottom colour with the title in titleColour.
uint32_t ScreenPixel(int x, int y, const int top[3], const int bottom[3], uint32_t titleColour) {
    if (InTitle(x, y)) {
        return titleColour;
    }
    const float t = static_cast<float>(y) / static_cast<float>(SCREEN_HEIGHT - 1);
    int c[3];
    for (int i = 0; i < 3; ++i) {
        c[i] = static_cast<int>(static_cast<float>(top[i]) +
                                (static_cast<float>(bottom[i] - top[i])) * t);
    }
    return Rgb(c[0], c[1], c[2]);
}

bool WriteStartBackground(const MkDataFolder& data) {
    static const int top[3] = {10, 14, 40};
    static const int bottom[3] = {40, 60, 110};
    return SaveTexture(data.Path("Screens/start.tga"), SCREEN_WIDTH, SCREEN_HEIGHT,
                       [](int x, int y) {
                           if (y >= BAND_TOP && y < BAND_BOTTOM) {
                               return BAND_COLOUR;
                           }
                           return ScreenPixel(x, y, top, bottom, Rgb(240, 200, 90));
                       });
}

// Frame k of the spinner: eight dots on a circle, dot k brightest and the ones behind it fading.
bool WriteSpinnerFrame(const MkDataFolder& data, int frame) {
    const std::string name = "Screens/spin" + std::to_string(frame) + ".tga";
    return SaveTexture(data.Path(name), SPRITE_SIZE, SPRITE_SIZE, [frame](int x, int y) {
        for (int dot = 0; dot < SPRITE_FRAMES; ++dot) {
            const float angle = 6.2831853f * static_cast<float>(dot) / SPRITE_FRAMES;
            const float cx = 32.0f + 22.0f * std::cos(angle);
            const float cy = 32.0f + 22.0f * std::sin(angle);
            const float dx = static_cast<float>(x) + 0.5f - cx;
            const float dy = static_cast<float>(y) + 0.5f - cy;
            if (dx * dx + dy * dy <= 25.0f) {
                const int behind = (frame - dot + SPRITE_FRAMES) % SPRITE_FRAMES;
                const int level = 255 - behind * 26;
                return Rgb(level, level * 4 / 5, level / 3);
            }
        }
        return BAND_COLOUR;
    });
}

bool WriteEndScreen(const MkDataFolder& data) {
    static const int top[3] = {50, 12, 20};
    static const int bottom[3] = {12, 6, 10};
    return SaveTexture(data.Path("Screens/end.tga"), SCREEN_WIDTH, SCREEN_HEIGHT, [](int x, int y) {
        return ScreenPixel(x, y, top, bottom, Rgb(230, 230, 240));
    });
}

bool WriteStartEndScreens(const MkDataFolder& data) {
    if (!data.MakeFolder("Screens")) {
        std::fprintf(stderr, "mkdata: cannot create %s\n", data.Path("Screens").c_str());
        return false;
    }
    bool written = WriteStartBackground(data) && WriteEndScreen(data);
    for (int frame = 0; frame < SPRITE_FRAMES && written; ++frame) {
        written = WriteSpinnerFrame(data, frame);
    }
    return written;
}

} // namespace

MKDATA_GENERATOR(WriteStartEndScreens);
