// The image objects the Direct3D driver makes bitmaps and textures from: an image given by the
// host, one built from raw memory, or one read from a file, all through the image library.
#pragma once

#include "platform/pxm/Pxm.h"

#include <cstdint>

// The image a create operation works on. Images the driver made itself are closed with it.
class KVXd3dImage {
  public:
    KVXd3dImage() = default;
    KVXd3dImage(const KVXd3dImage&) = delete;
    KVXd3dImage& operator=(const KVXd3dImage&) = delete;
    ~KVXd3dImage() { PXMclose(owned); }

    // The host's own image object (not closed here).
    void Borrow(PXMimage* given) { image = given; }
    // width x height pixels of a memory format (1, 2 when grey is allowed, 4, 5, 6, 7), copied
    // from source, or zero pixels when source is null. False when the image library refuses.
    bool FromMemory(const void* source, int format, int width, int height, const char* name);
    // Opens and loads an image file. False when the image library refuses.
    bool FromFile(const char* path);

    PXMimage* Get() const { return image; }
    // Converts to a format code; false when the library refuses.
    bool Convert(int format) { return image->convert(image, format) == PXM_OK; }
    bool Resize(int width, int height) {
        return image->resize(image, width, height, PXM_RESIZE_FILTERED) == PXM_OK;
    }

  private:
    PXMimage* owned = nullptr;
    PXMimage* image = nullptr;
};
