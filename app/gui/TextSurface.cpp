// Text is written straight into locked texture memory through a 256-entry colour ramp, so a
// label costs one table lookup per glyph pixel.
#include "app/gui/TextSurface.h"

#include "KVX/KVXtypes.h"
#include "app/gui/BitmapFont.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/EngineList.h"
#include "core/scene/EngineObject.h"
#include "core/scene/Material.h"
#include "core/scene/Texture.h"
#include "core/scene/World.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

int BytesPerPixel(int format) {
    switch (format) {
    case KVX_PIXFMT_PAL8:
    case KVX_PIXFMT_GREY8:
        return 1;
    case KVX_PIXFMT_RGB555:
    case KVX_PIXFMT_RGB565:
        return 2;
    case KVX_PIXFMT_RGB24:
        return 3;
    case KVX_PIXFMT_RGB32:
        return 4;
    default:
        return 0;
    }
}

bool DrawableFormat(int format) {
    return format == KVX_PIXFMT_PAL8 || format == KVX_PIXFMT_RGB555 || format == KVX_PIXFMT_RGB565;
}

// Drops one counted reference; the texture goes with its last one.
void ReleaseTexture(TextureObject*& texture) {
    if (DropTextureReference(texture)) {
        delete texture;
    }
    texture = nullptr;
}

bool MeshListedIn(const World& world, const EngineObject* mesh) {
    for (int i = 0; i < WORLD_MAX_MESHES; ++i) {
        if (world.GetMesh(i) == mesh) {
            return true;
        }
    }
    return false;
}

} // namespace

TextSurface::TextSurface(BodyInstance* templateObject, int number, int surfaceFlags)
    : materialNumber(number), flags(surfaceFlags) {
    BitmapFont::Instance().AddRef();
    if (!(flags & SURFACE_CLONE)) {
        object = templateObject;
        material = GlobalMaterials.Get(number);
        if ((flags & SURFACE_DRAW) && material && material->texture) {
            SetTarget(material->texture);
            // The clean picture must not be found by name and shared by a later material.
            background = TextureObject::Duplicate(material->texture);
            Unlink(TextureList, background);
            background->referenceCount = 1;
        }
    } else {
        object = templateObject ? templateObject->Clone() : nullptr;
        ownsObject = object != nullptr;
        const MaterialRecord* source = GlobalMaterials.Get(number);
        MaterialRecord* copy = source ? GlobalMaterials.AddCopy(*source) : nullptr;
        if (copy) {
            material = copy;
            ownsMaterial = true;
            materialNumber = GlobalMaterials.IndexOf(copy);
            background = copy->texture; // still the template's own
            if (background) {
                ++background->referenceCount;
            }
            copy->MakeTextureUnique();
            if (flags & SURFACE_DRAW) {
                SetTarget(copy->texture);
            }
            if (object) {
                object->SwapFaceMaterial(uint16_t(number), uint16_t(materialNumber));
            }
        }
    }
    opaque = 0;
}

TextSurface::~TextSurface() {
    ReleaseTexture(target);
    ReleaseTexture(background);
    if (ownsMaterial) {
        GlobalMaterials.Free(materialNumber);
    }
    if (ownsObject) {
        ReleaseClone();
    }
    BitmapFont::Instance().Release();
}

void TextSurface::ReleaseClone() {
    EngineObject* mesh = object->mesh;
    World* world = GetCurrentWorld();
    if (world && mesh && MeshListedIn(*world, mesh)) {
        object->world = world;
        world->RemoveObject(object, true);
    } else {
        // The world pointer a clone inherits may name a world that is gone.
        object->world = nullptr;
        delete object;
        if (!meshHandedToWorld) {
            FreeEngineObject(mesh);
        }
    }
    object = nullptr;
}

void TextSurface::SetTarget(TextureObject* texture) {
    if (texture != target) {
        ReleaseTexture(target);
        target = texture;
        if (target) {
            ++target->referenceCount;
        }
    }
    if (TexturePixelFormat != rampFormat) {
        BuildRamp();
    }
    columns = target ? target->width / glyphWidth : 0;
    rows = target ? target->height / glyphHeight : 0;
}

void TextSurface::SetBackground(TextureObject* texture) {
    if (!material) {
        return;
    }
    material->SetTexture(texture);
    if (flags & SURFACE_DRAW) {
        SetTarget(material->texture);
    }
}

void TextSurface::BuildRamp() {
    rampFormat = TexturePixelFormat;
    for (uint32_t i = 0; i < 256; ++i) {
        switch (rampFormat) {
        case KVX_PIXFMT_PAL8:
            ramp[i] = i;
            break;
        case KVX_PIXFMT_RGB555:
            ramp[i] = ((red * i) >> 11) << 10 | ((green * i) >> 11) << 5 | ((blue * i) >> 11);
            break;
        case KVX_PIXFMT_RGB565:
            ramp[i] = ((red * i) >> 11) << 11 | ((green * i) >> 10) << 5 | ((blue * i) >> 11);
            break;
        default:
            ramp[i] = 0;
            break;
        }
    }
}

void TextSurface::SetColour(uint8_t r, uint8_t g, uint8_t b) {
    red = r;
    green = g;
    blue = b;
    switch (TexturePixelFormat) {
    case KVX_PIXFMT_PAL8:
        textColour = b; // a palette index
        break;
    case KVX_PIXFMT_RGB555:
        textColour = ((r & 0xF8u) << 7) + ((g & 0xF8u) << 2) + (b >> 3);
        break;
    case KVX_PIXFMT_RGB565:
        textColour = ((r & 0xF8u) << 8) + ((g & 0xFCu) << 3) + (b >> 3);
        break;
    default:
        break;
    }
    BuildRamp();
}

// The target is locked by the caller. Pixels off the texture are skipped: a label's glyph rows
// run past a texture lower than one glyph, and line feeds move text further down.
void TextSurface::WritePixel(int x, int y, uint32_t value) {
    if (x < 0 || y < 0 || x >= target->width || y >= target->height) {
        return;
    }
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

bool TextSurface::CopyBackground(TextureObject* texture) {
    TextureObject* source = texture ? texture : background;
    if (!source || !target) {
        return false;
    }
    const int bytes = BytesPerPixel(TexturePixelFormat);
    if (TexturePixelFormat == KVX_PIXFMT_RGB24 || TexturePixelFormat == KVX_PIXFMT_RGB32) {
        Clear();
        return true;
    }
    if (!target->Lock()) {
        return false;
    }
    if (!source->Lock()) {
        target->Unlock();
        return false;
    }
    if (target->pixels && source->pixels) {
        const size_t rowBytes = size_t(std::min(target->width, source->width)) * size_t(bytes);
        const int height = std::min(target->height, source->height);
        for (int y = 0; y < height; ++y) {
            std::memmove(target->pixels + size_t(y) * size_t(target->pitch),
                         source->pixels + size_t(y) * size_t(source->pitch), rowBytes);
        }
    }
    source->Unlock();
    target->Unlock();
    return true;
}

void TextSurface::Clear() {
    if (!target || !target->Lock()) {
        return;
    }
    if (target->pixels) {
        const size_t rowBytes = size_t(target->width) * size_t(BytesPerPixel(TexturePixelFormat));
        for (int y = 0; y < target->height; ++y) {
            std::memset(target->pixels + size_t(y) * size_t(target->pitch), 0, rowBytes);
        }
    }
    target->Unlock();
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
    const int y0 = (target->height - glyphHeight) / 2;
    int first = 0;
    while (x0 < 0 && first < length) {
        ++first;
        x0 += glyphWidth;
    }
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
    if (dx == 0 || dy == 0) {
        for (int k = 0; k < length; ++k, x += sx, y += sy) {
            WritePixel(x, y, textColour);
        }
    } else {
        const int major = length;
        const int minor = std::min(dx, dy);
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
