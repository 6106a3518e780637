// Placeholder for the texture patches until the texture engine is built: a patch knows which
// avatar textures it paints and with which image, its Level, tint and opacity; it paints nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QRN_File;

class TexturePatch {
  public:
    TexturePatch();
    virtual ~TexturePatch() = default;

    // Reads section "TXQ"; false when the file has none.
    bool Read(QRN_File* file);
    bool Paints(int texture) const {
        return texture >= 0 && texture < static_cast<int>(painted.size()) && painted[texture];
    }

    std::string overlayName;
    uint8_t hasOverlay = 0;
    float level = -1.0f; // 0.0 replaces the textures, any other Level blends over them
    float opacity = 1.0f;
    uint8_t tint[6] = {255, 255, 255, 255, 255, 255};
    std::vector<std::string> images; // one per avatar texture
    std::vector<uint8_t> painted;
};
