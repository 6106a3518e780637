// The Direct3D driver's bitmaps: pixels in the screen's format kept by the driver and blitted
// through system-memory surfaces over them; their keys, locks, the queue's blits, and what a
// screen reopening does to them.
#include "KVX/KVXd3d/KVXd3dDriver.h"

#include "KVX/KVXd3d/KVXd3dImage.h"

#include <cstring>

// Bitmap records live in the common handle table; CreateBitmap fills one and MakeBitmapSurface
// lays a DirectDraw surface over its pixels. Draws and grabs do not blit at once: QueueBitmap puts
// them on the shared draw list, AdmitBitmap decides which bitmaps may join, and Flush looks each
// handle up again, blits in list order and empties the list. A screen change takes two steps,
// ReleaseBitmapSurfaces and then RebuildBitmapSurfaces once screenFormat holds the new format,
// with the pixels kept in memory in between. A surface points into its record's pixels, so it has
// to be released before they are freed or moved.
KVXd3dBitmap::~KVXd3dBitmap() {
    ReleaseSurface();
}

// Can be called repeatedly, since the pointer is cleared after the release. Called from the
// destructor it runs before the pixels member is destroyed, so the surface does not outlive the
// memory it points at.
void KVXd3dBitmap::ReleaseSurface() {
    if (surface != nullptr) {
        surface->Release();
        surface = nullptr;
    }
}

// The return value is a handle, so a refusal inside a scene gives -1 and the code left in result
// is dropped.
int KVXd3dDriver::KVXcreateBitmap(int kind, void* source, char* name, int format, int width,
                                  int height) {
    int result = 0;
    if (!common.OutsideScene(&result)) {
        return -1;
    }
    return CreateBitmap(kind, source, name, format, width, height);
}

int KVXd3dDriver::CreateBitmap(int kind, void* source, char* name, int format, int width,
                               int height) {
    KVXd3dImage image;
    std::string recordName;
    bool isNew = false;
    bool pixelsGiven = false;
    const int handle = OpenSource(KVX_OBJECT_BITMAP, kind, source, name, format, width, height,
                                  &image, &recordName, &isNew, &pixelsGiven);
    // A handle that is not new already has its record, so it goes back as it is, with no
    // conversion and no second surface.
    if (handle < 0 || !isNew) {
        return handle;
    }
    // Zero bytes per pixel means there is no screen format to convert to. It is tested first, so
    // Convert is not called in that case.
    if (screenFormat.bytesPerPixel == 0 || !image.Convert(screenFormat.code)) {
        KVXD3D_REPORT(KVX_ERRCLASS_API, KVX_ERR_GENERAL_BITMAP_OPERATION_ERROR, DD_OK);
        return -1;
    }
    const PXMimage* converted = image.Get();
    auto record = std::make_unique<KVXd3dBitmap>();
    record->name = recordName;
    record->width = converted->width;
    record->height = converted->height;
    record->format = screenFormat.code;
    // Rows are packed without padding: 640 x 480 at 2 bytes per pixel gives a pitch of 1280 and
    // 614400 bytes. The single memcpy below relies on the converted image having the same layout.
    record->pitch = converted->width * screenFormat.bytesPerPixel;
    const size_t bytes = static_cast<size_t>(record->pitch) * static_cast<size_t>(record->height);
    // A bitmap created without pixels keeps these zeros as its content.
    record->pixels.assign(bytes, 0);
    if (pixelsGiven) {
        std::memcpy(record->pixels.data(), converted->channel[0], bytes);
    }
    // Taken before the move, because record is empty once Place has been given it.
    KVXd3dBitmap* bitmap = record.get();
    common.Place(KVX_OBJECT_BITMAP, handle, std::move(record));
    if (!MakeBitmapSurface(*bitmap)) {
        // The record is already in the table here, so a failed surface has to take it out again;
        // otherwise the handle would name a bitmap that cannot be blitted.
        common.bitmaps.Take(handle).reset();
        return -1;
    }
    return handle;
}

// Serves both creation and the rebuild after a screen change: an old surface is released first,
// and a key set earlier is put on the new one. On failure the surface pointer is null and the
// record stays in the table; removing it is left to the caller.
bool KVXd3dDriver::MakeBitmapSurface(KVXd3dBitmap& bitmap) {
    bitmap.ReleaseSurface();
    if (ddraw4 == nullptr) {
        KVXD3D_REPORT(KVX_ERRCLASS_STATE, KVX_ERR_MUST_BE_INITIALIZED, DD_OK);
        return false;
    }
    // NOTE: the surface reads the record's own pixels where they are, at every blit.
    DDSurfaceDesc desc = {};
    desc.size = sizeof(desc);
    desc.flags =
        DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_LPSURFACE | DDSD_PIXELFORMAT;
    desc.caps = {DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY, 0};
    desc.width = bitmap.width;
    desc.height = bitmap.height;
    desc.pitch = bitmap.pitch;
    // The vector must not be reallocated while this surface exists. After the pixels are assigned
    // anew, as ConvertBitmap does, the surface has to be made again.
    desc.surface = bitmap.pixels.data();
    desc.pixelFormat = screenFormat.raw;
    const DDResult r = ddraw4->CreateSurface(&desc, &bitmap.surface);
    if (r != DD_OK) {
        bitmap.surface = nullptr;
        KVXD3D_REPORT(KVX_ERRCLASS_RESOURCE, KVX_ERR_INVALID_BITMAP_SURFACE, r);
        return false;
    }
    if (bitmap.hasColorKey) {
        SetBitmapKeyOnSurface(bitmap);
    }
    return true;
}

void KVXd3dDriver::SetBitmapKeyOnSurface(KVXd3dBitmap& bitmap) {
    // The low and high ends of the key range are equal, so exactly one pixel value matches.
    const DDColorKey key = {bitmap.colorKeyPixel, bitmap.colorKeyPixel};
    bitmap.surface->SetColorKey(DDCKEY_SRCBLT, &key);
    // NOTE: a keyed grab writes only over the bitmap's key-coloured pixels, and the blit looks
    // for that key as the destination's key: without it the grab would use a key never set.
    bitmap.surface->SetColorKey(DDCKEY_DESTBLT, &key);
}

// Only the surfaces go. Records, pixels and handles stay in the table, which is what lets
// RebuildBitmapSurfaces restore the bitmaps.
void KVXd3dDriver::ReleaseBitmapSurfaces() {
    for (int handle = 0; handle < KVX_TABLE_SLOTS; ++handle) {
        if (auto* bitmap = static_cast<KVXd3dBitmap*>(common.bitmaps.Get(handle))) {
            bitmap->ReleaseSurface();
        }
    }
}

// The record is changed only after both image steps have succeeded, so a false return leaves it in
// its old format. The surface is not touched here; the caller has to make a new one.
bool KVXd3dDriver::ConvertBitmap(KVXd3dBitmap& bitmap, int newFormat) {
    KVXd3dImage image;
    if (!image.FromMemory(bitmap.pixels.data(), bitmap.format, bitmap.width, bitmap.height,
                          bitmap.name.c_str()) ||
        !image.Convert(newFormat)) {
        return false;
    }
    bitmap.format = newFormat;
    // Uses the screen's pixel size, so newFormat has to be the screen's format code, as it is in
    // RebuildBitmapSurfaces. A bitmap 100 pixels wide going from 2 to 4 bytes per pixel changes
    // its pitch from 200 to 400.
    bitmap.pitch = bitmap.width * screenFormat.bytesPerPixel;
    bitmap.pixels.assign(image.Get()->channel[0],
                         image.Get()->channel[0] + static_cast<size_t>(bitmap.pitch) *
                                                       static_cast<size_t>(bitmap.height));
    // Derived from the stored RGB key and not from the old pixel value, so repeated format changes
    // do not add up rounding losses in the key.
    bitmap.colorKeyPixel = KVXd3dKeyPixel(bitmap.colorKey, newFormat);
    return true;
}

// Goes through the whole table and gives each bitmap a new surface, even when its format has not
// changed. A bitmap that fails either step is removed whatever its reference count, and its handle
// is then empty.
void KVXd3dDriver::RebuildBitmapSurfaces() {
    for (int handle = 0; handle < KVX_TABLE_SLOTS; ++handle) {
        auto* bitmap = static_cast<KVXd3dBitmap*>(common.bitmaps.Get(handle));
        if (bitmap == nullptr) {
            continue;
        }
        // Same handle, name, key and reference count; only the pixels follow the new format.
        if (bitmap->format != screenFormat.code && !ConvertBitmap(*bitmap, screenFormat.code)) {
            KVXD3D_REPORT(KVX_ERRCLASS_API, KVX_ERR_GENERAL_BITMAP_OPERATION_ERROR, DD_OK);
            common.bitmaps.Take(handle).reset();
            continue;
        }
        if (!MakeBitmapSurface(*bitmap)) {
            common.bitmaps.Take(handle).reset();
        }
    }
}

int KVXd3dDriver::KVXreleaseBitmap(int handle) {
    int result = 0;
    if (!common.OutsideScene(&result)) {
        return result;
    }
    return common.Release(KVX_OBJECT_BITMAP, handle);
}

int KVXd3dDriver::KVXlockBitmap(int handle, KVXsurfaceInfo* out) {
    return DescribeObject(KVX_OBJECT_BITMAP, handle, out, true);
}

int KVXd3dDriver::KVXdescribeBitmap(int handle, KVXsurfaceInfo* out) {
    return DescribeObject(KVX_OBJECT_BITMAP, handle, out, false);
}

// Only clears the flag, because locking a bitmap hands out the driver's own memory and takes no
// DirectDraw lock. Locks are not counted: one unlock ends any number of them, and unlocking a
// bitmap that is not locked also returns 1.
int KVXd3dDriver::KVXunlockBitmap(int handle) {
    int result = 0;
    if (!common.OutsideScene(&result)) {
        return result;
    }
    KVXobject* bitmap = common.Lookup(KVX_OBJECT_BITMAP, handle, &result);
    if (bitmap == nullptr) {
        return result;
    }
    bitmap->locked = false;
    return 1;
}

// Shared by the lock and describe calls of bitmaps and textures. A bitmap is answered from its
// record alone, while a texture has to ask its DirectDraw surface for the pitch and address.
// Returns 1 on success.
int KVXd3dDriver::DescribeObject(KVXobjectKind kind, int handle, KVXsurfaceInfo* out, bool lock) {
    int result = 0;
    if (!common.OutsideScene(&result)) {
        return result;
    }
    KVXobject* record = common.Lookup(kind, handle, &result);
    if (record == nullptr) {
        return result;
    }
    const int surfaceKind = lock ? KVX_SURFACE_LOCKED : KVX_SURFACE_DESCRIBED;
    if (kind == KVX_OBJECT_BITMAP) {
        if (out == nullptr) {
            return 0;
        }
        auto* bitmap = static_cast<KVXd3dBitmap*>(record);
        KVXcommon::FillSurfaceInfo(*bitmap, false, surfaceKind, bitmap->pitch,
                                   bitmap->pixels.data(), out);
        // Describing a bitmap that is already locked must not unlock it, so the flag is only ever
        // raised here.
        bitmap->locked = bitmap->locked || lock;
        return 1;
    }
    if (out == nullptr) {
        KVXD3D_REPORT(KVX_ERRCLASS_VALUE, KVX_ERR_NONE, DD_OK);
        return 0;
    }
    auto* texture = static_cast<KVXd3dTexture*>(record);
    DDSurfaceDesc desc = {};
    desc.size = sizeof(desc);
    if (lock) {
        const DDResult r = texture->surface->Lock(nullptr, &desc, DDLOCK_WAIT);
        if (r != DD_OK) {
            KVXD3D_REPORT(KVX_ERRCLASS_API, KVX_ERR_CANNOT_LOCK_BITMAP_SURFACE, r);
            return 0;
        }
        // Remembered so that KVXunlockTexture and the destructor know there is a surface lock to
        // undo.
        texture->locked = true;
    } else {
        const DDResult r = texture->surface->GetSurfaceDesc(&desc);
        if (r != DD_OK) {
            KVXD3D_REPORT(KVX_ERRCLASS_API, KVX_ERR_CANNOT_DESCRIBE_BITMAP_SURFACE, r);
            return 0;
        }
    }
    KVXcommon::FillSurfaceInfo(*texture, true, surfaceKind, desc.pitch, desc.surface, out);
    return 1;
}

int KVXd3dDriver::KVXbitmapColorKey(int handle, uint32_t rgb) {
    int result = 0;
    if (!common.OutsideScene(&result)) {
        return result;
    }
    auto* bitmap = static_cast<KVXd3dBitmap*>(common.Lookup(KVX_OBJECT_BITMAP, handle, &result));
    if (bitmap == nullptr) {
        return result;
    }
    // The top byte is dropped: 0xFF00FF00 is stored as 0x00FF00. This RGB value is kept beside the
    // pixel value because ConvertBitmap needs it when the screen format changes.
    bitmap->colorKey = rgb & 0xFFFFFF;
    bitmap->colorKeyPixel = KVXd3dKeyPixel(rgb, screenFormat.code);
    bitmap->hasColorKey = true;
    // Without a surface the key just waits in the record, and MakeBitmapSurface applies it because
    // hasColorKey is set.
    if (bitmap->surface != nullptr) {
        SetBitmapKeyOnSurface(*bitmap);
    }
    return 1;
}

// Handed to QueueBitmap as its check on a bitmap. When it returns false, result holds what the
// call should report: an error for a missing surface, or the present length of the list for a
// locked bitmap.
bool KVXd3dDriver::AdmitBitmap(KVXobject& record, int* result) {
    auto& bitmap = static_cast<KVXd3dBitmap&>(record);
    if (bitmap.surface == nullptr) {
        *result = KVXD3D_REPORT(KVX_ERRCLASS_VALUE, KVX_ERR_INVALID_BITMAP_SURFACE, DD_OK);
        return false;
    }
    if (bitmap.locked) {
        *result = common.drawList.Count(); // skipped, not refused
        return false;
    }
    return true;
}

int KVXd3dDriver::KVXdrawBitmap(int handle, const KVXrect* src, int buffer, const KVXrect* dst,
                                int priority) {
    return common.QueueBitmap(
        false, handle, src, buffer, dst, priority,
        [this](KVXobject& record, int* result) { return AdmitBitmap(record, result); });
}

// The bitmap's rectangle comes before the buffer's in QueueBitmap for both directions, so a grab
// passes its destination first. The leading true marks the direction that Flush reads as
// entry.grab.
int KVXd3dDriver::KVXgrabBitmap(int buffer, const KVXrect* bufferRect, int handle,
                                const KVXrect* bitmapRect, int priority) {
    return common.QueueBitmap(
        true, handle, bitmapRect, buffer, bufferRect, priority,
        [this](KVXobject& record, int* result) { return AdmitBitmap(record, result); });
}

int KVXd3dDriver::KVXflushBitmaps() {
    int result = 0;
    if (!common.OutsideScene(&result)) {
        return result;
    }
    return Flush();
}

// Makes no scene check itself; KVXflushBitmaps does that before calling. Returns the result of the
// last blit made, or 0 when nothing was blitted.
int KVXd3dDriver::Flush() {
    int result = 0;
    common.drawList.ForEachInOrder([&](const KVXdrawEntry& entry) {
        auto* bitmap = static_cast<KVXd3dBitmap*>(common.bitmaps.Get(entry.handle));
        DDrawSurface* buffer = BufferSurface(entry.buffer);
        // The handle was stored when the entry was queued, and the bitmap may have been released
        // since. Such an entry is skipped and leaves result as it was.
        if (bitmap == nullptr || bitmap->surface == nullptr || buffer == nullptr) {
            return;
        }
        DDRect bitmapRect = {entry.bitmapRect.left, entry.bitmapRect.top, entry.bitmapRect.right,
                             entry.bitmapRect.bottom};
        DDRect bufferRect = {entry.bufferRect.left, entry.bufferRect.top, entry.bufferRect.right,
                             entry.bufferRect.bottom};
        // In a window the front buffer is the whole desktop, so window coordinates need the
        // window's origin added. With an origin of (100, 50), the rectangle 0, 0, 64, 64 becomes
        // 100, 50, 164, 114. The bitmap's rectangle is relative to the bitmap and stays.
        if (entry.buffer == KVX_FRONT_BUFFER && screenMode == KVX_SCREEN_WINDOWED) {
            bufferRect.left += originX;
            bufferRect.right += originX;
            bufferRect.top += originY;
            bufferRect.bottom += originY;
        }
        // Opacity comes from the state stored in the entry, so a state change after queueing does
        // not affect it. The key itself is the bitmap's present one.
        const bool keyed = bitmap->hasColorKey &&
                           KVXgetField(entry.state, KVX_FIELD_OPACITY) == KVX_OPACITY_COLORKEY;
        if (entry.grab) {
            // The bitmap is the destination here, and its surface lies over the record's pixels,
            // so the grabbed picture lands directly in them.
            result = bitmap->surface->Blt(&bitmapRect, buffer, &bufferRect,
                                          DDBLT_WAIT | (keyed ? DDBLT_KEYDEST : 0u));
        } else {
            result = buffer->Blt(&bufferRect, bitmap->surface, &bitmapRect,
                                 DDBLT_WAIT | (keyed ? DDBLT_KEYSRC : 0u));
        }
    });
    common.drawList.Clear();
    return result;
}
