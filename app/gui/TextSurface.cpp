// The surface's own copies of the template object, material and texture, its colour ramp and
// the restore of the clean picture.
#include "app/gui/TextSurface.h"
#include "app/gui/TextSurface_local.h"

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

// Drops one counted reference; the texture goes with its last one.
void ReleaseTexture(TextureObject*& texture) {
    // The caller's pointer is cleared even when other holders keep the texture alive, so a second
    // release of the same member can't drop the count twice.
    if (DropTextureReference(texture)) {
        delete texture;
    }
    texture = nullptr;
}

// Compares addresses over the whole mesh table, so a mesh is found only while the world still
// lists that very one.
bool MeshListedIn(const World& world, const EngineObject* mesh) {
    for (int i = 0; i < WORLD_MAX_MESHES; ++i) {
        if (world.GetMesh(i) == mesh) {
            return true;
        }
    }
    return false;
}

} // namespace

// Without SURFACE_CLONE the surface works on the template object and its shared material and owns
// neither. With it, object and material are copies that the destructor must give back. A failed
// material copy leaves material, target and background null, which the drawing methods check.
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
            // Once out of the list, the duplicate is held by this surface alone; the count of 1
            // lets ReleaseTexture delete it.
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
            // Must be read before MakeTextureUnique, after which the copy no longer points at the
            // template's picture. The extra reference is the one the destructor drops.
            background = copy->texture; // still the template's own
            if (background) {
                ++background->referenceCount;
            }
            copy->MakeTextureUnique();
            if (flags & SURFACE_DRAW) {
                SetTarget(copy->texture);
            }
            if (object) {
                // The clone's faces still name the template's material number; they have to be
                // moved to the copy's index, or drawing would not show on the clone.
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

// The mesh pointer is read first because the object may be gone by the time the mesh is freed. A
// mesh in the current world's table leaves through that world; otherwise it is freed here, unless
// it was handed to a world, which would make this a second free.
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

// Holds a counted reference to the target, and setting the same texture again leaves the count
// alone. Only whole glyph cells count: a 128 by 64 texture with 16 by 32 glyphs has 8 columns and
// 2 rows.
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
    // The background member is not touched, so CopyBackground(nullptr) still restores the clean
    // template picture.
    material->SetTexture(texture);
    if (flags & SURFACE_DRAW) {
        SetTarget(material->texture);
    }
}

// Scales the text colour by glyph intensity i and packs it for the pixel format. Full red at full
// intensity gives 255 * 255 >> 11 = 31, the largest 5-bit value; green in 565 shifts by 10 and
// reaches 63. Palette formats use the glyph value itself as the index.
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
        // The masks keep each channel's top bits and the shifts put them in place: red 255 becomes
        // 248 << 7 = 0x7C00.
        textColour = ((r & 0xF8u) << 7) + ((g & 0xF8u) << 2) + (b >> 3);
        break;
    case KVX_PIXFMT_RGB565:
        textColour = ((r & 0xF8u) << 8) + ((g & 0xFCu) << 3) + (b >> 3);
        break;
    default:
        break;
    }
    // Needed even when the format is unchanged, since the ramp is scaled from the colour just set.
    BuildRamp();
}

bool TextSurface::CopyBackground(TextureObject* texture) {
    TextureObject* source = texture ? texture : background;
    if (!source || !target) {
        return false;
    }
    const int bytes = TexelBytes();
    // These formats have no text drawing either, so the target is blanked instead of copied.
    if (TexturePixelFormat == KVX_PIXFMT_RGB24 || TexturePixelFormat == KVX_PIXFMT_RGB32) {
        Clear();
        return true;
    }
    if (!target->Lock()) {
        return false;
    }
    if (!source->Lock()) {
        // Undoes the first lock, so a failed copy leaves the target unlocked.
        target->Unlock();
        return false;
    }
    if (target->pixels && source->pixels) {
        const size_t rowBytes = size_t(std::min(target->width, source->width)) * size_t(bytes);
        const int height = std::min(target->height, source->height);
        for (int y = 0; y < height; ++y) {
            // Rows go one at a time because the two pitches may differ; target pixels beyond the
            // smaller size keep their contents.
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
        const size_t rowBytes = size_t(target->width) * size_t(TexelBytes());
        for (int y = 0; y < target->height; ++y) {
            std::memset(target->pixels + size_t(y) * size_t(target->pitch), 0, rowBytes);
        }
    }
    target->Unlock();
}
