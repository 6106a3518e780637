// The bank picker's two banks of patch images: fabrics and motifs. Each patch is a grey pattern
// that modulates the layer it is chosen for (white keeps the layer's colour), and each bank has
// an icon of 32-pixel cells, one per patch, read down each column first; the cell after the
// patches ("NONE", drawn as a cross) takes the pattern off again.
#include "tools/mkdata/MkData.h"
#include "tools/mkdata/MkTexture.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int PATCH_SIZE = 256; // the avatar's textures, which a patch modulates
constexpr int ICON_WIDTH = 256;
constexpr int ICON_HEIGHT = 128;
constexpr int CELL = 32;
constexpr int ROWS = ICON_HEIGHT / CELL;

using Pattern = std::function<int(int x, int y)>; // brightness 0 .. 255 at texel (x, y)

struct Patch {
    const char* file;
    Pattern pattern;
};

uint32_t Grey(int level) {
    const uint32_t v = uint32_t(level < 0 ? 0 : level > 255 ? 255 : level);
    return 0xFF000000u | v << 16 | v << 8 | v;
}

const std::vector<Patch>& Fabrics() {
    static const std::vector<Patch> patches = {
        {"rayures.tga", [](int, int y) { return (y / 16) % 2 ? 150 : 255; }},
        {"carreaux.tga", [](int x, int y) { return ((x / 32 + y / 32) % 2) ? 170 : 255; }},
        {"pois.tga",
         [](int x, int y) {
             const int dx = x % 32 - 16, dy = y % 32 - 16;
             return dx * dx + dy * dy < 64 ? 120 : 255;
         }},
        {"vagues.tga",
         [](int x, int y) {
             return 200 + int(55.0 * std::sin((y + 12.0 * std::sin(x / 20.0)) / 6.0));
         }},
        {"ecossais.tga", [](int x, int y) { return 255 - ((x / 8) % 4 == 0 ? 60 : 0) - ((y / 8) % 4 == 0 ? 60 : 0); }},
        {"chevrons.tga", [](int x, int y) { return ((x + std::abs(y % 32 - 16)) / 12) % 2 ? 160 : 255; }},
    };
    return patches;
}

const std::vector<Patch>& Motifs() {
    static const std::vector<Patch> patches = {
        {"etoiles.tga",
         [](int x, int y) {
             const int dx = std::abs(x % 64 - 32), dy = std::abs(y % 64 - 32);
             return dx + dy < 10 || (dx < 2 && dy < 20) || (dy < 2 && dx < 20) ? 90 : 255;
         }},
        {"losanges.tga", [](int x, int y) { return (std::abs(x % 48 - 24) + std::abs(y % 48 - 24)) < 14 ? 140 : 255; }},
        {"grain.tga", [](int x, int y) { return 215 + ((x * 37 + y * 91 + x * y) % 41); }},
    };
    return patches;
}

// A bank file: its name, icon and patches, in the bank's folder.
bool WriteBank(const MkDataFolder& data, const std::string& title, const std::string& name,
               const std::vector<Patch>& patches) {
    const std::string folder = "Banks/" + title + "/";
    if (!data.MakeFolder("Banks/" + title)) {
        return false;
    }
    for (const Patch& patch : patches) {
        if (!SaveTexture(data.Path(folder + patch.file), PATCH_SIZE, PATCH_SIZE,
                         [&](int x, int y) { return Grey(patch.pattern(x, y)); })) {
            return false;
        }
    }
    // The icon shows each patch shrunk into its cell, on a dark ground with a light frame.
    const bool icon = SaveTexture(data.Path(folder + "icones.tga"), ICON_WIDTH, ICON_HEIGHT,
                                  [&](int x, int y) -> uint32_t {
                                      const size_t cell = size_t(y / CELL + (x / CELL) * ROWS);
                                      const int cx = x % CELL, cy = y % CELL;
                                      if (cell == patches.size()) {
                                          return cx == cy || cx == CELL - 1 - cy ? 0xFFC03030u
                                                                                 : 0xFFF0F0F0u;
                                      }
                                      if (cell > patches.size()) {
                                          return 0xFF202428u;
                                      }
                                      if (cx == 0 || cy == 0 || cx == CELL - 1 || cy == CELL - 1) {
                                          return 0xFFD8D0B0u;
                                      }
                                      const int scale = PATCH_SIZE / CELL;
                                      return Grey(patches[cell].pattern(cx * scale, cy * scale));
                                  });
    std::ofstream bank(data.Path(folder + title + ".bnk"), std::ios::binary);
    bank << "[TYPE]\r\nBANK\r\n[VERSION]\r\n1.0\r\n[CREATOR]\r\nZorvel\r\n[Info]\r\n"
         << "Name," << name << "\r\nList,icones.tga\r\nNbPatch," << patches.size() + 1
         << "\r\n[PXM]\r\n";
    for (size_t i = 0; i < patches.size(); ++i) {
        bank << i + 1 << "," << patches[i].file << "\r\n";
    }
    bank << patches.size() + 1 << ",NONE\r\n";
    bank.close();
    if (!icon || !bank) {
        std::fprintf(stderr, "mkdata: cannot write the bank %s\n", title.c_str());
        return false;
    }
    return true;
}

bool WriteBanks(const MkDataFolder& data) {
    return WriteBank(data, "Tissus", "Tissus", Fabrics()) &&
           WriteBank(data, "Motifs", "Motifs", Motifs());
}

} // namespace

MKDATA_GENERATOR(WriteBanks);
