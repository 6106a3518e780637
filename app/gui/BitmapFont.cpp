// Font images are read through the device textures, so they are converted from whatever
// format the driver keeps textures in.
#include "app/gui/BitmapFont.h"

#include "KVX/KVXtypes.h"
#include "core/scene/Texture.h"
#include "platform/mfc/CFile.h"

#include <cstring>
#include <string>

BitmapFont& BitmapFont::Instance() {
    static BitmapFont font;
    return font;
}

void BitmapFont::Release() {
    if (references > 0 && --references == 0) {
        std::vector<uint8_t>().swap(glyphs);
    }
}

uint8_t BitmapFont::GlyphPixel(unsigned char c, int x, int y) const {
    const size_t row = size_t(c / 16) * FONT_GLYPH_HEIGHT + size_t(y);
    const size_t offset = row * FONT_BUFFER_WIDTH + size_t(c % 16) * FONT_GLYPH_WIDTH + size_t(x);
    return offset < glyphs.size() ? glyphs[offset] : 0;
}

void BitmapFont::AppendImage(const uint8_t* pixels, int pitch, int width, int height, int format) {
    const size_t start = glyphs.size();
    glyphs.resize(start + size_t(width) * size_t(height), 0);
    uint8_t* out = glyphs.data() + start;
    if (format == KVX_PIXFMT_PAL8 || format == KVX_PIXFMT_GREY8) {
        const uint8_t key = pixels[0];
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = pixels + size_t(y) * size_t(pitch);
            for (int x = 0; x < width; ++x) {
                const uint8_t v = row[x];
                *out++ = v == key ? 0 : uint8_t((v & 0xFE) + 1);
            }
        }
    } else if (format == KVX_PIXFMT_RGB555 || format == KVX_PIXFMT_RGB565) {
        auto read = [&](int x, int y) {
            const uint8_t* p = pixels + size_t(y) * size_t(pitch) + size_t(x) * 2;
            return uint16_t(p[0] | p[1] << 8);
        };
        const uint16_t key = read(0, 0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint16_t p = read(x, y);
                // The blue bits carry the intensity; scaled to 8..249 and made odd.
                *out++ = p == key ? 0 : uint8_t(uint8_t(p * 8) + 1);
            }
        }
    }
    // NOTE: 24- and 32-bit textures are never drawn on; their cells stay transparent.
}

bool BitmapFont::Load(const char* fileName) {
    std::vector<uint8_t>().swap(glyphs);
    std::string name = fileName ? fileName : "";
    if (name.size() < 5) {
        return true;
    }
    const size_t digit = name.size() - 5;
    for (int number = 1; number <= FONT_MAX_IMAGES; ++number) {
        // Past 9 the place-holder runs on through the characters that follow '9'.
        name[digit] = char('0' + number);
        if (!CFile::GetStatus(name.c_str())) {
            break;
        }
        TextureObject image;
        if (!image.LoadFromFile(name.c_str()) || !image.Lock()) {
            continue;
        }
        if (image.pixels && image.width > 0 && image.height > 0) {
            AppendImage(image.pixels, image.pitch, image.width, image.height, TexturePixelFormat);
        }
        image.Unlock();
    }
    return true;
}
