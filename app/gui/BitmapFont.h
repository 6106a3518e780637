// The one glyph set every widget label is drawn with: 256 characters of 16 x 32 pixels, laid out
// 16 to a row in an 8-bit buffer 256 pixels wide, shared by every text surface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int FONT_GLYPH_WIDTH = 16;
constexpr int FONT_GLYPH_HEIGHT = 32;
constexpr int FONT_BUFFER_WIDTH = 256; // 16 glyph cells
constexpr int FONT_MAX_IMAGES = 16;

class BitmapFont {
  public:
    // fileName names the first of a numbered series: its character before a four-character
    // extension is replaced by '1', '2', ... and every file found in turn, up to 16, is stacked
    // into a new glyph buffer. The first missing number ends the series; with none found the
    // buffer is empty and text shows nothing. Always true.
    bool Load(const char* fileName);
    void AddRef() { ++references; }
    // At the last release the glyph buffer is freed.
    void Release();

    // The glyph intensity (0 transparent, else odd) of a pixel of character c's cell; 0 for
    // pixels the loaded images do not reach.
    uint8_t GlyphPixel(unsigned char c, int x, int y) const;
    size_t Size() const { return glyphs.size(); }
    int References() const { return references; }

    static BitmapFont& Instance();

  private:
    void AppendImage(const uint8_t* pixels, int pitch, int width, int height, int format);

    std::vector<uint8_t> glyphs;
    int references = 0;
};
