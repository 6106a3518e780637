// Image objects for the create operations of the Direct3D driver.
#include "KVX/KVXd3d/KVXd3dImage.h"

#include "KVX/KVXtable.h"
#include "KVX/KVXtypes.h"

#include <cstring>

bool KVXd3dImage::FromMemory(const void* source, int format, int width, int height,
                             const char* name) {
    if (PXMcreate(&owned, width, height, format, 0, name) != PXM_OK) {
        owned = nullptr;
        return false;
    }
    image = owned;
    if (source == nullptr) {
        return true;
    }
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    const auto* bytes = static_cast<const uint8_t*>(source);
    // The contract's layouts are the library's, except the palette: 768 bytes of red, green,
    // blue after the indices.
    std::memcpy(owned->channel[0], bytes, pixels * KVXmemoryPixelBytes(format, true));
    if (format == KVX_PIXFMT_PAL8) {
        PXMpackPaletteRGB(bytes + pixels, owned->channel[1]);
    }
    return true;
}

bool KVXd3dImage::FromFile(const char* path) {
    if (PXMopen(&owned, path, PXM_MODE_READ) != PXM_OK) {
        owned = nullptr;
        return false;
    }
    image = owned;
    return owned->load(owned) == PXM_OK;
}
