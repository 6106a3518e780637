// Text, dots and lines written straight into the locked target texture; a glyph pixel costs
// one lookup in the 256-entry colour ramp.
#include "app/gui/BitmapFont.h"
#include "app/gui/TextSurface.h"
#include "app/gui/TextSurface_local.h"
#include "core/scene/Texture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// The target is locked by the caller. Pixels off the texture are skipped: a label's glyph rows
// run past a texture lower than one glyph, and line feeds move text further down.
void TextSurface::WritePixel(int x, int y, uint32_t value) {
    if (x < 0 || y < 0 || x >= target->width || y >= target->height) {
        return;
    }
    // Rows are pitch bytes apart, which can be more than the width needs. 16-bit values are stored
    // low byte first: 0x7C00 becomes 00, 7C.
    uint8_t* p = target->pixels + size_t(y) * size_t(target->pitch);
    switch (TexturePixelFormat) {
    case KVX_PIXFMT_PAL8:
        p[x] = uint8_t(value);
        break;
    case KVX_PIXFMT_RGB555:
    case KVX_PIXFMT_RGB565:
        p[2 * x] = uint8_t(value);
        p[2 * x + 1] = uint8_t(value >> 8);
        break;
    default:
        break;
    }
}

void TextSurface::DrawText(int x0, const char* text) {
    if (!target || !text || !DrawableFormat(TexturePixelFormat) || !target->Lock()) {
        return;
    }
    if (!target->pixels) {
        target->Unlock();
        return;
    }
    const BitmapFont& font = BitmapFont::Instance();
    const int length = int(std::strlen(text));
    // Negative for a texture lower than a glyph: height 16 gives -8, and WritePixel then lets only
    // glyph rows 8 to 23 through.
    const int y0 = (target->height - glyphHeight) / 2;
    int first = 0;
    // Drops whole glyphs that start left of the texture. From x0 = -20 two go and drawing starts
    // at 12.
    while (x0 < 0 && first < length) {
        ++first;
        x0 += glyphWidth;
    }
    // Only glyphs that fit completely are drawn: from x0 = 12 in a width of 128, (128 - 12) / 16 =
    // 7. A start beyond the right edge gives 0.
    const int cells = std::max(0, std::min((target->width - x0) / glyphWidth, length - first));
    int x = x0;
    int y = y0;
    for (int k = 0; k < cells; ++k) {
        const unsigned char c = static_cast<unsigned char>(text[first + k]);
        if (c == '\n') {
            x = x0;
            y += 8;
            continue;
        }
        for (int gy = 0; gy < glyphHeight; ++gy) {
            for (int gx = 0; gx < glyphWidth; ++gx) {
                const uint8_t v = font.GlyphPixel(c, gx, gy);
                if (v) {
                    WritePixel(x + gx, y + gy, ramp[v]);
                } else if (opaque) {
                    WritePixel(x + gx, y + gy, backgroundColour);
                }
            }
        }
        x += glyphWidth;
    }
    target->Unlock();
}

void TextSurface::DrawCentred(const char* text) {
    if (!target || !text) {
        return;
    }
    // Text wider than the texture gives a negative start, so DrawText cuts it at both ends: 10
    // characters on a width of 128 start at -16, lose the first and show the next 8.
    DrawText((target->width - int(std::strlen(text)) * glyphWidth) / 2, text);
}

void TextSurface::DrawFrom(int x, const char* text) {
    DrawText(x, text);
}

void TextSurface::PlotDot(int x, int y) {
    if (!target || !target->Lock()) {
        return;
    }
    if (target->pixels) {
        // A 5 by 5 square centred on the point, clipped at the edges.
        for (int py = y - 2; py <= y + 2; ++py) {
            for (int px = x - 2; px <= x + 2; ++px) {
                // Row 0 and column 0 stay untouched.
                if (px >= 1 && px <= target->width - 1 && py >= 1 && py <= target->height - 1) {
                    WritePixel(px, py, textColour);
                }
            }
        }
    }
    target->Unlock();
}

void TextSurface::DrawLine(int x0, int y0, int x1, int y1) {
    if (!target || !target->Lock()) {
        return;
    }
    if (!target->pixels) {
        target->Unlock();
        return;
    }
    const int dx = std::abs(x1 - x0);
    const int dy = std::abs(y1 - y0);
    const int sx = x1 > x0 ? 1 : (x1 < x0 ? -1 : 0);
    const int sy = y1 > y0 ? 1 : (y1 < y0 ? -1 : 0);
    const int length = std::max(dx, dy);
    int x = x0;
    int y = y0;
    // Straight lines plot before stepping, so the end point is left out: (0,0) to (3,0) sets x 0,
    // 1 and 2. Equal end points draw nothing.
    if (dx == 0 || dy == 0) {
        for (int k = 0; k < length; ++k, x += sx, y += sy) {
            WritePixel(x, y, textColour);
        }
    } else {
        const int major = length;
        const int minor = std::min(dx, dy);
        // Steps along the longer axis each time and along the shorter one when error falls below
        // zero. It plots after stepping, so the start is left out: (0,0) to (4,2) sets (1,0),
        // (2,1), (3,1) and (4,2).
        int error = major / 2;
        for (int k = 0; k < length; ++k) {
            error -= minor;
            const bool minorStep = error < 0;
            if (minorStep) {
                error += major;
            }
            if (dx >= dy) {
                x += sx;
                y += minorStep ? sy : 0;
            } else {
                y += sy;
                x += minorStep ? sx : 0;
            }
            WritePixel(x, y, textColour);
        }
    }
    target->Unlock();
}
