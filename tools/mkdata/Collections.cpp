// The browser's collections under "Collections": one folder per collection with its icon beside
// it, in each one folder per menu window ("Skin", "Clothes", "Hats") holding the ".brz" icon
// descriptors of its layers. "Basic" offers the layers the avatar starts with; "Summer" brings
// layers of its own (a tanned skin and two tunics) with their textures.
#include "tools/mkdata/Glyphs.h"
#include "tools/mkdata/MkData.h"
#include "tools/mkdata/MkTexture.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int ICON_SIZE = 64;

bool WriteText(const std::string& path, const std::string& text) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "mkdata: cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && ok;
}

std::string Header(const char* type) {
    return std::string("[TYPE]\r\n") + type + "\r\n[VERSION]\r\n1.0\r\n[CREATOR]\r\nZorvel\r\n";
}

// A square of colour with a lighter frame and the name across its lower half.
bool SaveIcon(const MkDataFolder& data, const std::string& file, uint32_t colour,
              const std::string& name) {
    const int scale = name.size() > 5 ? 1 : 2;
    const int textWidth = int(name.size()) * (GLYPH_COLUMNS + 1) * scale;
    const int left = (ICON_SIZE - textWidth) / 2;
    const int top = ICON_SIZE - 4 - GLYPH_ROWS * scale;
    return SaveTexture(data.Path(file), ICON_SIZE, ICON_SIZE, [=](int x, int y) {
        if (x < 3 || y < 3 || x >= ICON_SIZE - 3 || y >= ICON_SIZE - 3) {
            return colour | 0x00404040u;
        }
        // The icons show their picture mirrored left to right: draw it mirrored.
        if (TextInk(name, scale, ICON_SIZE - 1 - x - left, y - top)) {
            return 0xFFFFFFFFu;
        }
        return ((x / 8 + y / 8) % 2) ? colour : (colour & 0xFFE0E0E0u);
    });
}

struct Layer {
    const char* collection;
    const char* menu; // the menu window's label, also the folder name
    const char* name;
    const char* layerFile; // relative to the data folder
    uint32_t colour;
};

// A layer file of its own: one texture painted at a Level.
struct OwnLayer {
    const char* path; // relative to the data folder, '/' between folders
    const char* name;
    int level;
    int textureSlot;
    const char* texture;
    uint32_t colourA;
    uint32_t colourB;
};

bool WriteOwnLayer(const MkDataFolder& data, const OwnLayer& layer) {
    const std::string folder = std::string(layer.path).substr(0, std::string(layer.path).rfind('/'));
    char text[512];
    std::snprintf(text, sizeof text,
                  ";A layer of the browser's \"Summer\" collection.\r\n[GENERAL]\r\nLevel,%d\r\n"
                  "Name,%s\r\n[TXQ]\r\n%d,%s\r\n",
                  layer.level, layer.name, layer.textureSlot, layer.texture);
    const uint32_t a = layer.colourA;
    const uint32_t b = layer.colourB;
    const bool tunic = layer.level >= 10;
    return SaveTexture(data.Path(folder + "/" + layer.texture), 64, 64,
                       [=](int x, int y) {
                           if (tunic && y < 20) {
                               return 0x00000000u; // the tunic leaves the shoulders bare
                           }
                           return ((x / 8 + y / 8) % 2) ? a : b;
                       }) &&
           WriteText(data.Path(layer.path), Header("FULLSAP") + text);
}

bool WriteCollections(const MkDataFolder& data) {
    const OwnLayer ownLayers[] = {
        {"Collections/Summer/Skin/Bronze.SAP", "Bronze", 0, 1, "bronze_skin.tga", 0xFFB07850u,
         0xFFA87048u},
        {"Collections/Summer/Clothes/Bleu.SAP", "Bleu", 10, 2, "bleu_tunic.tga", 0xFF3050B0u,
         0xFF244090u},
        {"Collections/Summer/Clothes/Vert.SAP", "Vert", 10, 2, "vert_tunic.tga", 0xFF30A050u,
         0xFF248040u},
    };
    const Layer layers[] = {
        {"Basic", "Skin", "Peau", "Collections\\Peau.SAP", 0xFFD0A080u},
        {"Basic", "Clothes", "Tunique", "Collections\\Tunique.SAP", 0xFFA02828u},
        {"Basic", "Hats", "Chapeau", "Collections\\Chapeau.SAP", 0xFF403020u},
        {"Summer", "Skin", "Bronze", "Collections\\Summer\\Skin\\Bronze.SAP", 0xFFB07850u},
        {"Summer", "Skin", "Peau", "Collections\\Peau.SAP", 0xFFD0A080u},
        {"Summer", "Clothes", "Bleu", "Collections\\Summer\\Clothes\\Bleu.SAP", 0xFF3050B0u},
        {"Summer", "Clothes", "Vert", "Collections\\Summer\\Clothes\\Vert.SAP", 0xFF30A050u},
        {"Summer", "Clothes", "Tunique", "Collections\\Tunique.SAP", 0xFFA02828u},
        {"Summer", "Hats", "Chapeau", "Collections\\Chapeau.SAP", 0xFF403020u},
    };
    bool ok = true;
    for (const char* collection : {"Basic", "Summer"}) {
        for (const char* menu : {"Skin", "Clothes", "Hats"}) {
            ok = ok && data.MakeFolder(std::string("Collections/") + collection + "/" + menu);
        }
    }
    ok = ok && SaveIcon(data, "Collections/Basic.tga", 0xFF506070u, "BASIC") &&
         SaveIcon(data, "Collections/Summer.tga", 0xFFB09030u, "SUMMER");
    for (const OwnLayer& layer : ownLayers) {
        ok = ok && WriteOwnLayer(data, layer);
    }
    for (const Layer& layer : layers) {
        const std::string folder =
            std::string("Collections/") + layer.collection + "/" + layer.menu + "/";
        const std::string icon = std::string(layer.name) + ".tga";
        const std::string descriptor = "[BROZER]\r\nsize,64,64\r\nicon," + icon + "\r\ndefault," +
                                       layer.layerFile + "\r\n";
        ok = ok && SaveIcon(data, folder + icon, layer.colour, layer.name) &&
             WriteText(data.Path(folder + layer.name + ".brz"), Header("BROZER") + descriptor);
    }
    return ok;
}

} // namespace

MKDATA_GENERATOR(WriteCollections);
