// The recording driver's bitmaps and textures: 5-6-5 copies in memory, locked, keyed, queued
// and copied to and from the screen buffers as the contract says.
#include "KVXrecorderDriver.h"

#include "platform/pxm/Pxm.h"

#include <cstring>
#include <memory>

namespace {

// Turns images, files and raw memory into 5-6-5 objects, hands out their pixels, and copies
// between them and the screen buffers. Records live in common and are found by handle; most calls
// first ask OutsideScene and then look the record up. Draws and grabs just join a queue, so pixels
// move later, when Flush walks it and PerformEntry copies each entry. A change made to a bitmap
// between queueing and flushing therefore shows in the result.
const char* KindName(KVXobjectKind kind) {
    return kind == KVX_OBJECT_BITMAP ? "Bitmap" : "Texture";
}

// Takes 8-bit parts and drops the low bits without rounding: 255, 128, 64 becomes 0xF800 + 0x0400
// + 0x0008 = 0xFC08.
uint16_t Rgb565(unsigned r, unsigned g, unsigned b) {
    return static_cast<uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
}

// Built from single bytes, so the source needs no alignment and the byte order of the machine does
// not matter.
uint16_t ReadLE16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Converts width x height pixels of a memory format into 5-6-5.
void ConvertMemory(const uint8_t* src, int format, size_t count, uint16_t* out) {
    const uint8_t* palette = src + count; // PAL8: the palette follows the indices
    for (size_t i = 0; i < count; ++i) {
        switch (format) {
        case KVX_PIXFMT_PAL8: {
            // Palette entries are three bytes, red first: index 5 reads bytes 15 to 17 after the
            // last index.
            const uint8_t* e = palette + 3 * src[i];
            out[i] = Rgb565(e[0], e[1], e[2]);
            break;
        }
        case KVX_PIXFMT_GREY8:
            out[i] = Rgb565(src[i], src[i], src[i]);
            break;
        case KVX_PIXFMT_RGB555: {
            const uint16_t p = ReadLE16(src + 2 * i);
            // Red and green move up one bit to make room for a sixth green bit, which stays 0;
            // blue stays put. White 0x7FFF thus becomes 0xFFDF, not 0xFFFF.
            out[i] = static_cast<uint16_t>(((p & 0x7FE0) << 1) | (p & 0x001F));
            break;
        }
        case KVX_PIXFMT_RGB565:
            out[i] = ReadLE16(src + 2 * i);
            break;
        case KVX_PIXFMT_RGB24:
            out[i] = Rgb565(src[3 * i], src[3 * i + 1], src[3 * i + 2]);
            break;
        default: // KVX_PIXFMT_RGB32: blue, green, red, alpha
            out[i] = Rgb565(src[4 * i + 2], src[4 * i + 1], src[4 * i]);
            break;
        }
    }
}

// An image object the recorder opened itself, closed on every path.
struct ImageObject {
    // Set just for images opened from a file; an image passed in by the caller is not closed here.
    PXMimage* owned = nullptr;
    ~ImageObject() { PXMclose(owned); }
};

} // namespace

int KVXrecorderDriver::CreateObject(KVXobjectKind kind, int sourceKind, void* source, char* name,
                                    int format, int width, int height) {
    const bool texture = kind == KVX_OBJECT_TEXTURE;
    int ignored = 0;
    // Inside a scene creation fails with -1; the value OutsideScene supplies is dropped, because 0
    // or more would read as a handle.
    if (!common.OutsideScene(&ignored)) {
        return -1;
    }
    // Image objects and files become four-channel pixels through the image library, as in
    // the real drivers; a failure of the library reports as theirs does.
    ImageObject image;
    // Both kinds end as 32-bit memory, so the checks and the conversion further down are shared
    // with plain memory sources.
    if (sourceKind == KVX_SOURCE_IMAGE || sourceKind == KVX_SOURCE_FILE) {
        if (name == nullptr) {
            KVX_REPORT(common.reporter, KVX_ERRCLASS_VALUE, KVX_ERR_INVALID_BITMAP_NAME);
            return -1;
        }
        if (sourceKind == KVX_SOURCE_IMAGE && source == nullptr) {
            KVX_REPORT(common.reporter, KVX_ERRCLASS_VALUE, KVX_ERR_INVALID_BITMAP_DATA);
            return -1;
        }
        PXMimage* object = static_cast<PXMimage*>(source);
        if (sourceKind == KVX_SOURCE_FILE) {
            if (PXMopen(&object, name, PXM_MODE_READ) != PXM_OK) {
                object = nullptr;
            }
            // Handed over before loading, so an image that opens but fails to load is still closed
            // on return.
            image.owned = object;
            if (object != nullptr && object->load(object) != PXM_OK) {
                object = nullptr;
            }
        }
        // The conversion is asked of the object itself, so an image supplied by the caller is the
        // one converted.
        if (object == nullptr || object->convert(object, PXM_FORMAT_BGRA32) != PXM_OK) {
            KVX_REPORT(common.reporter, KVX_ERRCLASS_API, KVX_ERR_GENERAL_BITMAP_OPERATION_ERROR);
            return -1;
        }
        // The pixels belong to the image object, which stays open until this method returns; by
        // then they have been copied. The caller's format and size are replaced by those of the
        // image.
        source = object->channel[0];
        format = KVX_PIXFMT_RGB32;
        width = object->width;
        height = object->height;
        sourceKind = KVX_SOURCE_MEMORY;
    }
    if (sourceKind != KVX_SOURCE_MEMORY) {
        // An unknown source kind is reported for textures; for bitmaps the -1 is the whole answer.
        if (texture) {
            KVX_REPORT(common.reporter, KVX_ERRCLASS_VALUE, KVX_ERR_INVALID_BITMAP_FORMAT);
        }
        return -1;
    }
    if (sourceKind == KVX_SOURCE_MEMORY && KVXmemoryPixelBytes(format, texture) == 0) {
        KVX_REPORT(common.reporter, KVX_ERRCLASS_VALUE, KVX_ERR_INVALID_BITMAP_FORMAT);
        return -1;
    }
    // Both sides must lie in 1 to 4096, for sizes read from an image as well as for those the
    // caller gave.
    if (width <= 0 || height <= 0 || width > KVX_RECORDER_MAX_SIDE ||
        height > KVX_RECORDER_MAX_SIDE) {
        KVX_REPORT(common.reporter, KVX_ERRCLASS_API, KVX_ERR_GENERAL_BITMAP_OPERATION_ERROR);
        return -1;
    }
    std::string recordName;
    bool isNew = false;
    const int handle = common.PrepareCreate(kind, name, nullptr, &recordName, &isNew);
    // A negative handle is a failure. A handle that is not new is returned as it is, so the source
    // pixels are not read for it.
    if (handle < 0 || !isNew) {
        return handle;
    }
    auto record = std::make_unique<KVXrecorderObject>();
    record->name = recordName;
    record->width = width;
    record->height = height;
    record->format = KVX_RECORDER_FORMAT;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // A null memory source is allowed and leaves the object black.
    record->pixels.assign(count, 0);
    if (sourceKind == KVX_SOURCE_MEMORY && source != nullptr) {
        // The source must hold all count pixels in its format; for PAL8 the palette must follow
        // directly after the indices.
        ConvertMemory(static_cast<const uint8_t*>(source), format, count, record->pixels.data());
    }
    // Ownership of the record passes to common under the handle prepared above.
    common.Place(kind, handle, std::move(record));
    return handle;
}

int KVXrecorderDriver::KVXcreateTexture(int kind, void* source, char* name, int format, int width,
                                        int height) {
    const int handle = CreateObject(KVX_OBJECT_TEXTURE, kind, source, name, format, width, height);
    // The source pointer is left out of the line, and a null name is printed as "(null)" rather
    // than handed to %s.
    KVXrecorderLogLine("KVXcreateTexture(%d, \"%s\", %d, %d, %d) = %d", kind,
                       name != nullptr ? name : "(null)", format, width, height, handle);
    return handle;
}

int KVXrecorderDriver::KVXcreateBitmap(int kind, void* source, char* name, int format, int width,
                                       int height) {
    const int handle = CreateObject(KVX_OBJECT_BITMAP, kind, source, name, format, width, height);
    KVXrecorderLogLine("KVXcreateBitmap(%d, \"%s\", %d, %d, %d) = %d", kind,
                       name != nullptr ? name : "(null)", format, width, height, handle);
    return handle;
}

int KVXrecorderDriver::KVXreleaseTexture(int handle) {
    int result = 0;
    if (common.OutsideScene(&result)) {
        result = common.Release(KVX_OBJECT_TEXTURE, handle);
    }
    KVXrecorderLogLine("KVXreleaseTexture(%d) = %d", handle, result);
    return result;
}

int KVXrecorderDriver::KVXreleaseBitmap(int handle) {
    int result = 0;
    if (common.OutsideScene(&result)) {
        result = common.Release(KVX_OBJECT_BITMAP, handle);
    }
    KVXrecorderLogLine("KVXreleaseBitmap(%d) = %d", handle, result);
    return result;
}

int KVXrecorderDriver::Describe(KVXobjectKind kind, int handle, KVXsurfaceInfo* out, bool lock) {
    int result = 0;
    if (common.OutsideScene(&result)) {
        auto* record = static_cast<KVXrecorderObject*>(common.Lookup(kind, handle, &result));
        if (record != nullptr) {
            // A found record starts again from 0, so a null out answers 0 and leaves the object
            // unlocked.
            result = 0;
            if (out != nullptr) {
                // A row is width * 2 bytes, as pixels are 16-bit without padding. The caller gets
                // a pointer to the stored pixels, not a copy.
                KVXcommon::FillSurfaceInfo(*record, kind == KVX_OBJECT_TEXTURE,
                                           lock ? KVX_SURFACE_LOCKED : KVX_SURFACE_DESCRIBED,
                                           record->width * 2, record->pixels.data(), out);
                // Describing a locked object must not unlock it, so the mark can be set here but
                // not cleared.
                record->locked = record->locked || lock;
                result = 1;
            }
        }
    }
    KVXrecorderLogLine("KVX%s%s(%d) = %d", lock ? "lock" : "describe", KindName(kind), handle,
                       result);
    return result;
}

// Locks are a mark, not a count: one unlock ends any number of locks, and unlocking an object that
// is not locked also answers 1.
int KVXrecorderDriver::Unlock(KVXobjectKind kind, int handle) {
    int result = 0;
    if (common.OutsideScene(&result)) {
        KVXobject* record = common.Lookup(kind, handle, &result);
        if (record != nullptr) {
            record->locked = false;
            result = 1;
        }
    }
    KVXrecorderLogLine("KVXunlock%s(%d) = %d", KindName(kind), handle, result);
    return result;
}

int KVXrecorderDriver::KVXlockTexture(int handle, KVXsurfaceInfo* out) {
    return Describe(KVX_OBJECT_TEXTURE, handle, out, true);
}
int KVXrecorderDriver::KVXdescribeTexture(int handle, KVXsurfaceInfo* out) {
    return Describe(KVX_OBJECT_TEXTURE, handle, out, false);
}
int KVXrecorderDriver::KVXlockBitmap(int handle, KVXsurfaceInfo* out) {
    return Describe(KVX_OBJECT_BITMAP, handle, out, true);
}
int KVXrecorderDriver::KVXdescribeBitmap(int handle, KVXsurfaceInfo* out) {
    return Describe(KVX_OBJECT_BITMAP, handle, out, false);
}
int KVXrecorderDriver::KVXunlockTexture(int handle) {
    return Unlock(KVX_OBJECT_TEXTURE, handle);
}
int KVXrecorderDriver::KVXunlockBitmap(int handle) {
    return Unlock(KVX_OBJECT_BITMAP, handle);
}

// Keeps the whole ARGB value next to its 5-6-5 form; 0xFF00FF00 gives the pixel 0x07E0, the alpha
// byte having no part in it.
int KVXrecorderDriver::KVXtexColorKey(int handle, uint32_t argb) {
    int result = 0;
    if (common.OutsideScene(&result)) {
        KVXobject* record = common.Lookup(KVX_OBJECT_TEXTURE, handle, &result);
        if (record != nullptr) {
            record->hasColorKey = true;
            record->colorKey = argb;
            record->colorKeyPixel = KVXrecorderPixel(argb);
            result = 1;
        }
    }
    KVXrecorderLogLine("KVXtexColorKey(%d, 0x%08X) = %d", handle, argb, result);
    return result;
}

int KVXrecorderDriver::KVXbitmapColorKey(int handle, uint32_t rgb) {
    int result = 0;
    if (common.OutsideScene(&result)) {
        KVXobject* record = common.Lookup(KVX_OBJECT_BITMAP, handle, &result);
        if (record != nullptr) {
            record->hasColorKey = true;
            // Drops the top byte from the stored key, whereas a texture key keeps it. The pixel
            // form ignores that byte anyway.
            record->colorKey = rgb & 0xFFFFFF;
            record->colorKeyPixel = KVXrecorderPixel(rgb);
            result = 1;
        }
    }
    KVXrecorderLogLine("KVXbitmapColorKey(%d, 0x%06X) = %d", handle, rgb, result);
    return result;
}

// Unlike setting the key, this has no scene check. The old key pixel may stay behind, since
// PerformEntry looks at hasColorKey before using it.
int KVXrecorderDriver::KVXclearBitmapColorKey(int handle) {
    int result = 0;
    KVXobject* record = common.Lookup(KVX_OBJECT_BITMAP, handle, &result);
    if (record != nullptr) {
        record->hasColorKey = false;
        record->colorKey = 0;
        result = 1;
    }
    KVXrecorderLogLine("KVXclearBitmapColorKey(%d) = %d", handle, result);
    return result;
}

int KVXrecorderDriver::KVXtexClamp(int handle, int u, int v) {
    const int result = common.TexClamp(handle, u, v);
    KVXrecorderLogLine("KVXtexClamp(%d, %d, %d) = %d", handle, u, v, result);
    return result;
}

int KVXrecorderDriver::KVXtexFilter(int handle, int min, int mag) {
    const int result = common.TexFilter(handle, min, mag);
    KVXrecorderLogLine("KVXtexFilter(%d, %d, %d) = %d", handle, min, mag, result);
    return result;
}

int KVXrecorderDriver::KVXdrawBitmap(int handle, const KVXrect* src, int buffer, const KVXrect* dst,
                                     int priority) {
    // As in the Direct3D library, a locked bitmap is not queued.
    const KVXcommon::Admit unlocked = [this](KVXobject& bitmap, int* result) {
        *result = common.drawList.Count();
        return !bitmap.locked;
    };
    const int result = common.QueueBitmap(false, handle, src, buffer, dst, priority, unlocked);
    KVXrecorderLogLine("KVXdrawBitmap(%d, %d, %d) = %d", handle, buffer, priority, result);
    return result;
}

int KVXrecorderDriver::KVXgrabBitmap(int buffer, const KVXrect* bufferRect, int handle,
                                     const KVXrect* bitmapRect, int priority) {
    // The queue takes the bitmap rectangle before the buffer rectangle in both directions, so the
    // arguments change places here. No lock test is passed for a grab.
    const int result = common.QueueBitmap(true, handle, bitmapRect, buffer, bufferRect, priority);
    KVXrecorderLogLine("KVXgrabBitmap(%d, %d, %d) = %d", buffer, handle, priority, result);
    return result;
}

int KVXrecorderDriver::KVXflushBitmaps() {
    int result = 0;
    if (common.OutsideScene(&result)) {
        result = Flush();
    }
    KVXrecorderLogLine("KVXflushBitmaps() = %d", result);
    return result;
}

// Performs the queue in the contract's order; the result is the number of entries performed.
int KVXrecorderDriver::Flush() {
    int performed = 0;
    // With no open screen there are no pixels to reach: the entries are dropped and the answer is
    // 0.
    if (screenOpen) {
        common.drawList.ForEachInOrder([&](const KVXdrawEntry& entry) {
            PerformEntry(entry);
            ++performed;
        });
    }
    // Done after the walk, so no entry is performed twice and the list does not change while it is
    // being read.
    common.drawList.Clear();
    return performed;
}

// A scaled copy, nearest pixel, between the bitmap rectangle and the buffer rectangle (both
// already clipped, right and bottom exclusive). Colour keying applies when the bitmap has a
// key and the entry's opacity bit was set: keyed source pixels of a draw are not copied, and a
// grab writes only over keyed bitmap pixels.
void KVXrecorderDriver::PerformEntry(const KVXdrawEntry& entry) {
    auto* bitmap = static_cast<KVXrecorderObject*>(common.bitmaps.Get(entry.handle));
    std::vector<uint16_t>& screen = buffers[entry.buffer];
    // The opacity bit is read from the state stored in the entry, so later state changes do not
    // affect it, while the key comes from the bitmap as it is now.
    const bool keyed =
        bitmap->hasColorKey && KVXgetField(entry.state, KVX_FIELD_OPACITY) == KVX_OPACITY_COLORKEY;
    // Keys are compared as 5-6-5 pixels, so colours that differ just in the dropped low bits match
    // too: 0x00FF00 and 0x01FF01 are both 0x07E0.
    const uint16_t key = static_cast<uint16_t>(bitmap->colorKeyPixel);
    const KVXrect& b = entry.bitmapRect;
    const KVXrect& s = entry.bufferRect;
    const int bw = b.right - b.left, bh = b.bottom - b.top;
    const int sw = s.right - s.left, sh = s.bottom - s.top;
    KVXrecorderLogLine("blit %s %d (%d, %d, %d, %d) %s %d (%d, %d, %d, %d)",
                       entry.grab ? "grab" : "draw", entry.handle, b.left, b.top, b.right, b.bottom,
                       entry.grab ? "<-" : "->", entry.buffer, s.left, s.top, s.right, s.bottom);
    for (int y = 0; y < sh; ++y) {
        // Maps a buffer row to a bitmap row, rounding down. Two bitmap rows over four buffer rows
        // give 0, 0, 1, 1; four over two give 0 and 2. As y stays below sh, the result stays below
        // b.bottom, and an empty rectangle never reaches the division.
        const int by = b.top + static_cast<int>(static_cast<int64_t>(y) * bh / sh);
        for (int x = 0; x < sw; ++x) {
            // The same mapping for columns, multiplied in 64 bits so that the product cannot
            // overflow.
            const int bx = b.left + static_cast<int>(static_cast<int64_t>(x) * bw / sw);
            // NOTE: both rectangles lie inside their surfaces after the queue's clipping.
            uint16_t& bitmapPixel = bitmap->pixels[static_cast<size_t>(by) * bitmap->width + bx];
            // Buffer rows are common.width pixels apart, the width stored when the screen was
            // opened.
            uint16_t& screenPixel =
                screen[static_cast<size_t>(s.top + y) * common.width + s.left + x];
            if (entry.grab) {
                // For a grab the key is looked for in the destination, so bitmap pixels of another
                // colour are protected; a draw below looks for it in the source.
                if (!keyed || bitmapPixel == key) {
                    bitmapPixel = screenPixel;
                }
            } else if (!keyed || bitmapPixel != key) {
                screenPixel = bitmapPixel;
            }
        }
    }
}
