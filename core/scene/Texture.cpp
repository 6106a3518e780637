// The texture objects and their device textures, reached through the active driver.
#include "core/scene/Texture.h"

#include "KVX/KVXdriver.h"
#include "core/engine/ActiveDriver.h"
#include "core/scene/EngineList.h"

#include <cstdio>
#include <cstring>
#include <string>

// Keeps a global list of texture objects and creates, copies, locks and releases their device
// textures through ActiveDriver. Constructing an object links it into the list without a device
// texture; LoadFromFile or CopyFrom then makes one, reads its size back and adds it to the global
// counts. Lock makes the texels reachable until the matching Unlock. Releasing subtracts what was
// added, so size and bit depth must not change between the two.
TextureObject* TextureList = nullptr;
int32_t TextureCount = 0;
int32_t DeviceTextureCount = 0;
int64_t TextureMemoryUsed = 0;
int32_t TexturePixelFormat = 0;
int32_t TextureBitsPerPixel = 0;
int32_t TextureFilter = KVX_TEXFILTER_NEAREST;
int32_t TextureCopyCounter = 0;

namespace {

int BitsOfFormat(int format) {
    switch (format) {
    case KVX_PIXFMT_PAL8:
    case KVX_PIXFMT_GREY8:
        return 8;
    case KVX_PIXFMT_RGB24:
        return 24;
    case KVX_PIXFMT_RGB32:
        return 32;
    default: // the 16-bit formats
        return 16;
    }
}

} // namespace

void SetTextureName(char* name, const char* text) {
    // snprintf returns the length the whole text needs, so 63 characters are accepted and 64
    // already clear the name.
    if (!text || std::snprintf(name, TEXTURE_NAME_CHARS, "%s", text) >= TEXTURE_NAME_CHARS) {
        name[0] = '\0'; // a longer text gives no name rather than a cut one
    }
}

void SetCopyName(char* name, const char* base, int number) {
    // Built in a separate buffer because base may be name itself. 80 bytes hold 63 characters, the
    // "#", any int and the terminating zero.
    char copy[TEXTURE_NAME_CHARS + 16];
    const int length = std::snprintf(copy, sizeof copy, "%.63s#%d", base, number);
    // The cut falls on the end, so the number goes first: "wall" with 7 gives "wall#7", but a base
    // of 63 characters keeps no suffix at all.
    const size_t kept = length < TEXTURE_NAME_CHARS ? size_t(length) : TEXTURE_NAME_CHARS - 1;
    std::memcpy(name, copy, kept);
    name[kept] = '\0';
}

// Only counts: the object is not deleted at 0. A count already at 0 returns false, so true comes
// once, on the step from 1 to 0.
bool DropTextureReference(TextureObject* texture) {
    if (!texture || texture->referenceCount <= 0) {
        return false;
    }
    return --texture->referenceCount == 0;
}

TextureObject::TextureObject(const char* text) {
    SetTextureName(name, text);
    LinkAtHead(TextureList, this);
    serial = TextureCount++;
}

TextureObject::~TextureObject() {
    ReleaseDeviceTexture();
    --TextureCount;
    Unlink(TextureList, this);
}

// The object is returned even when the device copy fails, so the caller should look at
// deviceHandle. Its reference count is still 0.
TextureObject* TextureObject::Duplicate(const TextureObject* source) {
    TextureObject* texture = new TextureObject();
    if (source) {
        texture->CopyFrom(*source);
    }
    return texture;
}

void TextureObject::CountDeviceTexture(int direction) {
    DeviceTextureCount += direction;
    // Widened to 64 bits before multiplying. A 256 by 128 texture at 16 bits counts 65536 bytes,
    // added or subtracted by direction.
    TextureMemoryUsed += direction * (int64_t(width) * height * TextureBitsPerPixel / 8);
}

void TextureObject::ReleaseDeviceTexture() {
    if (deviceHandle == TEXTURE_NO_HANDLE) {
        return;
    }
    if (ActiveDriver) {
        ActiveDriver->KVXreleaseTexture(deviceHandle);
    }
    // Counted out even without a driver, and while width and height still describe the texture
    // being released.
    CountDeviceTexture(-1);
    deviceHandle = TEXTURE_NO_HANDLE;
}

void TextureObject::ReadSize() {
    if (deviceHandle == TEXTURE_NO_HANDLE || !ActiveDriver) {
        width = height = 0;
        return;
    }
    // Locking serves only to have the driver fill in the surface description; the texels are not
    // used.
    KVXsurfaceInfo info = {};
    ActiveDriver->KVXlockTexture(deviceHandle, &info);
    ActiveDriver->KVXunlockTexture(deviceHandle);
    width = info.width;
    height = info.height;
    pitch = info.pitch;
    // The first texture measured sets the format and bit depth for the whole program; later ones
    // do not change them.
    if (TexturePixelFormat == 0) {
        TexturePixelFormat = info.format;
        TextureBitsPerPixel = BitsOfFormat(info.format);
    }
}

bool TextureObject::LoadFromFile(const char* path) {
    // The old texture goes first, so a failed load leaves the object without any device texture.
    ReleaseDeviceTexture();
    if (!ActiveDriver || !path) {
        return false;
    }
    std::string file = path; // the driver takes the name as writable text
    deviceHandle = ActiveDriver->KVXcreateTexture(KVX_SOURCE_FILE, nullptr, file.data(), 0, 0, 0);
    // NOTE: a failed creation has been reported by the driver; filtering the missing handle
    // would only add a second, misleading report.
    if (deviceHandle == TEXTURE_NO_HANDLE) {
        width = height = 0;
        return false;
    }
    ActiveDriver->KVXtexFilter(deviceHandle, TextureFilter, TextureFilter);
    // The size must be read before counting, since CountDeviceTexture works from width, height and
    // the bit depth set here.
    ReadSize();
    CountDeviceTexture(1);
    return true;
}

bool TextureObject::CopyFrom(const TextureObject& source) {
    ReleaseDeviceTexture();
    // The name and the copy number are used up even when the copy then fails. The source must be
    // another object, because this one's handle was just released.
    SetCopyName(name, source.name, TextureCopyCounter++);
    if (!ActiveDriver || source.deviceHandle == TEXTURE_NO_HANDLE) {
        return false;
    }
    KVXsurfaceInfo info = {};
    if (ActiveDriver->KVXlockTexture(source.deviceHandle, &info) != 1) {
        return false;
    }
    // The source stays locked until the new texture exists, as info.pixels points into its locked
    // surface.
    deviceHandle = ActiveDriver->KVXcreateTexture(KVX_SOURCE_MEMORY, info.pixels, name, info.format,
                                                  info.width, info.height);
    if (deviceHandle != TEXTURE_NO_HANDLE) {
        ActiveDriver->KVXtexFilter(deviceHandle, TextureFilter, TextureFilter);
        ReadSize();
        CountDeviceTexture(1);
    }
    ActiveDriver->KVXunlockTexture(source.deviceHandle);
    return deviceHandle != TEXTURE_NO_HANDLE;
}

bool TextureObject::Lock() {
    ++lockCount;
    // Only the outermost lock calls the driver; inner ones just raise the count and share the same
    // pointers.
    if (lockCount == 1) {
        KVXsurfaceInfo info = {};
        if (!ActiveDriver || deviceHandle == TEXTURE_NO_HANDLE ||
            ActiveDriver->KVXlockTexture(deviceHandle, &info) != 1) {
            // A failed lock leaves the count at 0, so the caller must not pair it with an Unlock.
            lockCount = 0;
            return false;
        }
        width = info.width;
        height = info.height;
        pitch = info.pitch;
        pixels = static_cast<uint8_t*>(info.pixels);
        palette = static_cast<uint32_t*>(info.palette);
    }
    return true;
}

bool TextureObject::Unlock() {
    // Unlocking something not locked changes nothing and reports true; false means outer locks
    // remain.
    if (lockCount == 0) {
        return true;
    }
    if (--lockCount == 0) {
        if (ActiveDriver) {
            ActiveDriver->KVXunlockTexture(deviceHandle);
        }
        pixels = nullptr;
        palette = nullptr;
    }
    return lockCount == 0;
}

void FreeAllTextures() {
    // Each destructor unlinks its object and so moves the list head on, which ends the loop.
    // Reference counts are not consulted, so pointers held elsewhere become invalid.
    while (TextureList) {
        delete TextureList;
    }
}
