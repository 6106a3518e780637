// Engine textures: reference-counted objects, one global list of them, each owning a texture of
// the loaded render driver, made from an image file or copied from another texture, and the
// transfers between planar images and locked textures.
#pragma once

#include <cstdint>

class PlanarImage;

constexpr int TEXTURE_NAME_CHARS = 64; // at most 63 characters and the terminating zero
constexpr int TEXTURE_NO_HANDLE = -1;

struct TextureObject {
    // Linked at the head of TextureList; reference count 0, no device texture.
    explicit TextureObject(const char* name = nullptr);
    ~TextureObject();
    TextureObject(const TextureObject&) = delete;
    TextureObject& operator=(const TextureObject&) = delete;

    // A new unnamed texture; with a source, holding a device copy of the source's texels.
    static TextureObject* Duplicate(const TextureObject* source);

    void ReleaseDeviceTexture();
    // The device texture from an image file; true when the driver made one.
    bool LoadFromFile(const char* path);
    // A device copy of the source's texels, named after it with "#" and the next copy number.
    bool CopyFrom(const TextureObject& source);
    // Nested; the texels (and the palette of 8-bit textures) are reachable while locked.
    bool Lock();
    // True when no lock is left.
    bool Unlock();

    TextureObject* next = nullptr;
    TextureObject* previous = nullptr;
    char name[TEXTURE_NAME_CHARS] = {};
    int32_t referenceCount = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
    uint8_t* pixels = nullptr;
    uint32_t* palette = nullptr; // 256 entries 0x00RRGGBB, 8-bit textures only
    int32_t deviceHandle = TEXTURE_NO_HANDLE;
    int32_t lockCount = 0;
    int32_t serial = 0;

  private:
    void ReadSize();
    void CountDeviceTexture(int direction);
};

// Copies at most 63 characters of text into a name buffer of TEXTURE_NAME_CHARS.
void SetTextureName(char* name, const char* text);

// name := base + "#" + number in decimal, cut at 63 characters (base may be name itself).
void SetCopyName(char* name, const char* base, int number);

// Lowers a reference count without going below 0; true when it reached 0 from above.
bool DropTextureReference(TextureObject* texture);

extern TextureObject* TextureList;
extern int32_t TextureCount;
extern int32_t DeviceTextureCount;
extern int64_t TextureMemoryUsed;
// The device textures' pixel format, from the first texture whose size is read: 1 (8-bit with
// a palette), 4 (5-5-5), 5 (5-6-5), 6 (24-bit) or 7 (32-bit); 0 before.
extern int32_t TexturePixelFormat;
extern int32_t TextureBitsPerPixel;
// Minification and magnification filter of every device texture made here.
extern int32_t TextureFilter;
extern int32_t TextureCopyCounter;

// Destroys every texture of the list.
void FreeAllTextures();

// Writes the image into the locked texture in its pixel format (8-bit through the colour
// quantiser, 5-5-5, 5-6-5; other formats are left alone). Nothing when the lock fails or the
// image is not the texture's size.
void CopyImageToTexture(TextureObject* texture, const PlanarImage& image);
// Reads the overlapping area of the locked texture into the image's colour planes.
void CopyTextureToImage(PlanarImage& image, TextureObject* texture);
