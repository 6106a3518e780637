// The Direct3D driver's textures: managed 16-bit surfaces without alpha in power-of-two sizes,
// made from images, memory or files; their keys, locks and binding to the device's stages.
#include "KVX/KVXd3d/KVXd3dDriver.h"

#include "KVX/KVXd3d/KVXd3dImage.h"

#include <cstring>

namespace {

// The 16-bit RGB format without alpha with the largest red mask.
struct TextureFormatChoice {
    // Until this is set the format is blank, and the first suitable format is accepted whatever
    // its mask.
    bool found = false;
    DDPixelFormat format = {};

    // Static so that it can be passed as a plain callback, with the choice travelling through
    // context. It returns DDENUMRET_OK for unsuitable formats too, so the enumeration goes on to
    // the end. When both layouts are offered, 565 wins over 555 because 0xF800 is greater than
    // 0x7C00.
    static int32_t OnFormat(const DDPixelFormat* format, void* context) {
        auto* choice = static_cast<TextureFormatChoice*>(context);
        if ((format->flags & DDPF_RGB) && !(format->flags & DDPF_ALPHAPIXELS) &&
            format->bitCount == 16 &&
            (!choice->found || format->redMask > choice->format.redMask)) {
            choice->found = true;
            choice->format = *format;
        }
        return DDENUMRET_OK;
    }
};

constexpr uint32_t RED_MASK_555 = 0x7C00;
constexpr uint32_t RED_MASK_565 = 0xF800;

} // namespace

// A lock still held is ended first, while the surface exists. The texture interface and the
// surface each hold their own reference, so both need a release.
KVXd3dTexture::~KVXd3dTexture() {
    if (locked && surface != nullptr) {
        surface->Unlock(nullptr);
    }
    if (texture != nullptr) {
        texture->Release();
    }
    if (surface != nullptr) {
        surface->Release();
    }
}

int KVXd3dDriver::KVXcreateTexture(int kind, void* source, char* name, int format, int width,
                                   int height) {
    int result = 0;
    if (!common.OutsideScene(&result)) {
        return -1;
    }
    return CreateTexture(kind, source, name, format, width, height);
}

// The record goes into the table only as the last step. An earlier failure just returns -1, and
// the unique_ptr destroys the record, whose destructor releases whatever had been made by then.
int KVXd3dDriver::CreateTexture(int kind, void* source, char* name, int format, int width,
                                int height) {
    KVXd3dImage image;
    std::string recordName;
    bool isNew = false;
    bool pixelsGiven = false;
    const int handle = OpenSource(KVX_OBJECT_TEXTURE, kind, source, name, format, width, height,
                                  &image, &recordName, &isNew, &pixelsGiven);
    if (handle < 0 || !isNew) {
        return handle;
    }

    TextureFormatChoice choice;
    // A missing device is turned into an error code, so it takes the same path as a failed
    // enumeration.
    const DDResult enumerated =
        device != nullptr ? device->EnumTextureFormats(&TextureFormatChoice::OnFormat, &choice)
                          : DDERR_INVALIDOBJECT;
    if (enumerated != DD_OK) {
        KVXD3D_REPORT(KVX_ERRCLASS_VALUE, KVX_ERR_CANNOT_ENUMERATE_BITMAP_FORMAT, enumerated);
        return -1;
    }
    int textureFormat = 0;
    uint32_t pixelMask = 0;
    // Only these two layouts are handled, because the image has to be converted to a matching
    // pixel format. Another 16-bit layout ends in the error below.
    if (choice.found && choice.format.redMask == RED_MASK_555) {
        textureFormat = KVX_PIXFMT_RGB555;
        // Bit 15 carries no colour in 555, so the mask clears it: a texel of 0xFFFF is stored as
        // 0x7FFF.
        pixelMask = 0x7FFF;
    } else if (choice.found && choice.format.redMask == RED_MASK_565) {
        textureFormat = KVX_PIXFMT_RGB565;
        pixelMask = 0xFFFF;
    } else {
        KVXD3D_REPORT(KVX_ERRCLASS_VALUE, KVX_ERR_CANNOT_FIND_SUITABLE_BITMAP_SURFACE_FORMAT,
                      DD_OK);
        return -1;
    }
    if (!image.Convert(textureFormat)) {
        KVXD3D_REPORT(KVX_ERRCLASS_API, KVX_ERR_GENERAL_BITMAP_OPERATION_ERROR, DD_OK);
        return -1;
    }
    // Chosen for blank textures as well, from the size the image reports. Only an image with
    // pixels is actually resized to it.
    const KVXd3dTextureSize size = KVXd3dChooseTextureSize(image.Get()->width, image.Get()->height);
    if (pixelsGiven && !image.Resize(size.width, size.height)) {
        KVXD3D_REPORT(KVX_ERRCLASS_API, KVX_ERR_GENERAL_BITMAP_OPERATION_ERROR, DD_OK);
        return -1;
    }

    auto record = std::make_unique<KVXd3dTexture>();
    record->name = recordName;
    record->width = size.width;
    record->height = size.height;
    record->format = textureFormat;
    record->pixelMask = pixelMask;
    // NOTE: the surface takes the chosen size also when no pixels were given, so that a blank
    // texture's surface agrees with the size and pitch its record reports.
    DDSurfaceDesc desc = {};
    desc.size = sizeof(desc);
    desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.caps = {DDSCAPS_TEXTURE, DDSCAPS2_TEXTUREMANAGE};
    desc.width = size.width;
    desc.height = size.height;
    desc.pixelFormat = choice.format;
    DDResult r =
        ddraw4 != nullptr ? ddraw4->CreateSurface(&desc, &record->surface) : DDERR_INVALIDOBJECT;
    if (r != DD_OK) {
        record->surface = nullptr;
        KVXD3D_REPORT(KVX_ERRCLASS_API, KVX_ERR_CANNOT_CREATE_BITMAP_SURFACE, r);
        return -1;
    }
    if (pixelsGiven) {
        DDSurfaceDesc locked = {};
        locked.size = sizeof(locked);
        r = record->surface->Lock(nullptr, &locked, DDLOCK_WAIT);
        if (r != DD_OK) {
            KVXD3D_REPORT(KVX_ERRCLASS_API, KVX_ERR_CANNOT_LOCK_BITMAP_SURFACE, r);
            return -1;
        }
        const uint8_t* from = image.Get()->channel[0];
        for (int y = 0; y < size.height; ++y) {
            // Rows of the surface lie locked.pitch bytes apart, which may be more than width x 2,
            // while the image is packed. At width 64, texel x = 3, y = 2 is read from byte (2 x 64
            // + 3) x 2 = 262 and written at 2 x pitch + 6.
            auto* row =
                static_cast<uint8_t*>(locked.surface) + static_cast<ptrdiff_t>(y) * locked.pitch;
            for (int x = 0; x < size.width; ++x) {
                uint16_t texel = 0;
                std::memcpy(&texel, from + (static_cast<size_t>(y) * size.width + x) * 2, 2);
                texel = static_cast<uint16_t>(texel & pixelMask);
                std::memcpy(row + x * 2, &texel, 2);
            }
        }
        r = record->surface->Unlock(nullptr);
        if (r != DD_OK) {
            KVXD3D_REPORT(KVX_ERRCLASS_API, KVX_ERR_CANNOT_UNLOCK_BITMAP_SURFACE, r);
            return -1;
        }
    }
    // Bind hands this interface to the device, so a surface without it is of no use and creation
    // fails.
    r = record->surface->GetTexture(&record->texture);
    if (r != DD_OK) {
        record->texture = nullptr;
        KVXD3D_REPORT(KVX_ERRCLASS_API, KVX_ERR_LOW_LEVEL_API_ERROR, r);
        return -1;
    }
    common.Place(KVX_OBJECT_TEXTURE, handle, std::move(record));
    return handle;
}

int KVXd3dDriver::KVXreleaseTexture(int handle) {
    int result = 0;
    if (!common.OutsideScene(&result)) {
        return result;
    }
    return common.Release(KVX_OBJECT_TEXTURE, handle);
}

// Clears each stage that holds the handle, as one texture may be bound to several. Resetting
// boundTexture matters too: BindSelected compares handles only, so a new texture placed under the
// same handle would otherwise be taken for one already bound.
void KVXd3dDriver::OnTextureFreed(int handle) {
    for (int stage = 0; stage < KVXD3D_STAGES; ++stage) {
        // NOTE: the device would otherwise keep drawing with a texture that is gone.
        if (boundTexture[stage] == handle) {
            Unbind(stage);
        }
    }
}

// Empties the table without regard to reference counts. Each texture is unbound before its record
// is destroyed, so the device is not left with a texture whose record is gone.
void KVXd3dDriver::FreeTextures() {
    if (d3d != nullptr) {
        d3d->EvictManagedTextures();
    }
    for (int handle = 0; handle < KVX_TABLE_SLOTS; ++handle) {
        if (common.textures.Get(handle) != nullptr) {
            OnTextureFreed(handle);
            common.textures.Take(handle).reset();
        }
    }
}

int KVXd3dDriver::KVXlockTexture(int handle, KVXsurfaceInfo* out) {
    return DescribeObject(KVX_OBJECT_TEXTURE, handle, out, true);
}

int KVXd3dDriver::KVXdescribeTexture(int handle, KVXsurfaceInfo* out) {
    return DescribeObject(KVX_OBJECT_TEXTURE, handle, out, false);
}

int KVXd3dDriver::KVXunlockTexture(int handle) {
    int result = 0;
    if (!common.OutsideScene(&result)) {
        return result;
    }
    auto* texture = static_cast<KVXd3dTexture*>(common.Lookup(KVX_OBJECT_TEXTURE, handle, &result));
    if (texture == nullptr) {
        return result;
    }
    // The surface is unlocked only if a lock was recorded, so a call without a lock does nothing
    // and still returns 1.
    if (texture->locked) {
        texture->surface->Unlock(nullptr);
        texture->locked = false;
    }
    return 1;
}

int KVXd3dDriver::KVXtexColorKey(int handle, uint32_t argb) {
    int result = 0;
    if (!common.OutsideScene(&result)) {
        return result;
    }
    KVXobject* texture = common.Lookup(KVX_OBJECT_TEXTURE, handle, &result);
    if (texture == nullptr) {
        return result;
    }
    // Goes on the surface at the next binding.
    texture->colorKey = argb;
    // Uses the texture's own format, which is chosen separately from the screen's and may differ
    // from it.
    texture->colorKeyPixel = KVXd3dKeyPixel(argb, texture->format);
    texture->hasColorKey = true;
    return 1;
}

void KVXd3dDriver::Unbind(int stage) {
    if (device != nullptr) {
        device->SetTexture(static_cast<uint32_t>(stage), nullptr);
    }
    // The value -1 means that nothing is bound, and it is set even without a device, so the
    // driver's record stays usable after the device has gone.
    boundTexture[stage] = -1;
}

// Only stage 0 follows the selection. Nothing is sent to the device when the selected handle is
// already bound.
void KVXd3dDriver::BindSelected() {
    if (common.selectedTexture[0] != boundTexture[0]) {
        Bind(0, common.selectedTexture[0]);
    }
}

// A handle of -1 clears the stage. An unknown handle is reported and leaves the earlier texture
// bound; boundTexture is unchanged as well, so BindSelected tries again, and reports again, at its
// next call while that handle stays selected.
void KVXd3dDriver::Bind(int stage, int handle) {
    if (handle == -1) {
        Unbind(stage);
        return;
    }
    auto* texture = static_cast<KVXd3dTexture*>(common.textures.Get(handle));
    if (texture == nullptr) {
        KVXD3D_REPORT(KVX_ERRCLASS_VALUE, KVX_ERR_INVALID_BITMAP_HANDLE, DD_OK);
        return;
    }
    // Every texture has a key, black until one is set; it is on the surface only while
    // colour keying is on.
    const bool keying = AppliedField(KVX_FIELD_OPACITY) == KVX_OPACITY_COLORKEY;
    if (keying && !texture->keyOnSurface) {
        const DDColorKey key = {texture->colorKeyPixel, texture->colorKeyPixel};
        texture->surface->SetColorKey(DDCKEY_SRCBLT, &key);
        texture->keyOnSurface = true;
    } else if (!keying && texture->keyOnSurface) {
        // A null key takes the colour key off the surface.
        texture->surface->SetColorKey(DDCKEY_SRCBLT, nullptr);
        texture->keyOnSurface = false;
    }
    ApplySamplers(stage, *texture);
    if (device != nullptr) {
        device->SetTexture(static_cast<uint32_t>(stage), texture->texture);
    }
    boundTexture[stage] = handle;
}
