// The Glide driver's bitmaps: 5-6-5 images in system memory, copied with scaling into and out
// of the front or back buffer through Glide's linear frame buffer when the queue is flushed.
#include "KVX/KVXvoodoo/KVXglideDriver.h"

#include "KVX/KVXd3d/KVXd3dImage.h"

#include <cstring>

namespace {

// Bitmaps stay in system memory as 16-bit pixels, and drawing or grabbing one only queues an entry
// in common.drawList. KVXflushBitmaps later walks that list outside a scene: CopyQueued locks a
// buffer once for each direction that has entries and passes them to ScaledCopy. Drawing and
// grabbing differ only in which CopySide is the source. Pixels and colour keys are read at the
// flush, so a change made after queueing still shows in the copy.
uint16_t Key565(uint32_t rgb) {
    return static_cast<uint16_t>(((rgb >> 19) & 0x1F) << 11 | ((rgb >> 10) & 0x3F) << 5 |
                                 ((rgb >> 3) & 0x1F));
}

// One side of a copy: 16-bit pixels, a stride in bytes, and a rectangle (right and bottom
// exclusive).
struct CopySide {
    uint8_t* pixels;
    size_t stride;
    KVXrect rect;

    uint16_t* Row(int y) const {
        return reinterpret_cast<uint16_t*>(pixels + static_cast<size_t>(y) * stride);
    }
};

// Destination pixel i of a span n takes source pixel (step / 2 + i x step) >> 16 of a span m,
// with step = (m << 16) / n; keyed copies leave out source pixels equal to the key.
void ScaledCopy(const CopySide& from, const CopySide& to, bool keyed, uint16_t key) {
    const int fromWidth = from.rect.right - from.rect.left;
    const int fromHeight = from.rect.bottom - from.rect.top;
    const int toWidth = to.rect.right - to.rect.left;
    const int toHeight = to.rect.bottom - to.rect.top;
    // An empty or inverted rectangle copies nothing, which also keeps the divisions below from
    // dividing by zero.
    if (fromWidth <= 0 || fromHeight <= 0 || toWidth <= 0 || toHeight <= 0) {
        return;
    }
    // 16.16 fixed point. Shrinking 4 pixels to 2 gives step 131072, so targets 0 and 1 read
    // sources 1 and 3; stretching 2 to 4 gives step 32768, and the targets read 0, 0, 1, 1.
    const uint32_t stepX =
        (static_cast<uint32_t>(fromWidth) << 16) / static_cast<uint32_t>(toWidth);
    const uint32_t stepY =
        (static_cast<uint32_t>(fromHeight) << 16) / static_cast<uint32_t>(toHeight);
    for (int j = 0; j < toHeight; ++j) {
        uint32_t row = (stepY / 2 + static_cast<uint32_t>(j) * stepY) >> 16;
        row = row < static_cast<uint32_t>(fromHeight) ? row : static_cast<uint32_t>(fromHeight - 1);
        const uint16_t* source = from.Row(from.rect.top + static_cast<int>(row)) + from.rect.left;
        uint16_t* target = to.Row(to.rect.top + j) + to.rect.left;
        for (int i = 0; i < toWidth; ++i) {
            // The column stays in range without a clamp: the largest sum is less than toWidth x
            // stepX, which is at most fromWidth << 16.
            const uint16_t pixel = source[(stepX / 2 + static_cast<uint32_t>(i) * stepX) >> 16];
            if (!keyed || pixel != key) {
                target[i] = pixel;
            }
        }
    }
}

} // namespace

int KVXglideDriver::KVXcreateBitmap(int kind, void* source, char* name, int format, int width,
                                    int height) {
    KVXd3dImage image;
    std::string recordName;
    bool isNew = false;
    bool pixelsGiven = false;
    const int handle = OpenSource(KVX_OBJECT_BITMAP, kind, source, name, format, width, height,
                                  &image, &recordName, &isNew, &pixelsGiven);
    // A negative handle is a failure and a handle without isNew is a record already in the table;
    // both go back to the caller unchanged.
    if (handle < 0 || !isNew) {
        return handle;
    }
    if (!image.Convert(PXM_FORMAT_RGB565)) {
        KVXGLIDE_REPORT(KVX_ERRCLASS_API, KVX_ERR_GENERAL_BITMAP_OPERATION_ERROR);
        return -1;
    }
    auto record = std::make_unique<KVXglideBitmap>();
    record->name = recordName;
    record->width = image.Get()->width;
    record->height = image.Get()->height;
    record->format = KVX_PIXFMT_RGB565;
    // The zero fill is what a bitmap created without pixels keeps.
    record->pixels.assign(static_cast<size_t>(record->width) * record->height, 0);
    if (pixelsGiven) {
        std::memcpy(record->pixels.data(), image.Get()->channel[0], record->pixels.size() * 2);
    }
    // The record enters the table last, so a failed conversion leaves nothing half made under the
    // handle.
    common.Place(KVX_OBJECT_BITMAP, handle, std::move(record));
    return handle;
}

int KVXglideDriver::KVXreleaseBitmap(int handle) {
    return common.Release(KVX_OBJECT_BITMAP, handle);
}

int KVXglideDriver::DescribeBitmap(int handle, KVXsurfaceInfo* out, bool lock) {
    int result = 0;
    auto* bitmap = static_cast<KVXglideBitmap*>(common.Lookup(KVX_OBJECT_BITMAP, handle, &result));
    if (bitmap == nullptr) {
        return result;
    }
    // A null out returns before the locked flag is set, so such a call leaves no lock behind.
    if (out == nullptr) {
        return 0;
    }
    KVXcommon::FillSurfaceInfo(*bitmap, false, lock ? KVX_SURFACE_LOCKED : KVX_SURFACE_DESCRIBED,
                               2 * bitmap->width, bitmap->pixels.data(), out);
    if (lock) {
        bitmap->locked = true;
    }
    return 1;
}

int KVXglideDriver::KVXlockBitmap(int handle, KVXsurfaceInfo* out) {
    return DescribeBitmap(handle, out, true);
}

int KVXglideDriver::KVXdescribeBitmap(int handle, KVXsurfaceInfo* out) {
    return DescribeBitmap(handle, out, false);
}

int KVXglideDriver::KVXunlockBitmap(int handle) {
    int result = 0;
    KVXobject* bitmap = common.Lookup(KVX_OBJECT_BITMAP, handle, &result);
    if (bitmap == nullptr) {
        return result;
    }
    // Nothing needs uploading after an edit, because the next flush reads the record's own pixels.
    bitmap->locked = false;
    return 1;
}

int KVXglideDriver::KVXbitmapColorKey(int handle, uint32_t rgb) {
    int result = 0;
    KVXobject* bitmap = common.Lookup(KVX_OBJECT_BITMAP, handle, &result);
    if (bitmap == nullptr) {
        return result;
    }
    bitmap->colorKey = rgb & 0xFFFFFFu;
    // The key is reduced to the precision of the stored pixels so that they can be compared
    // directly: 0xFF8040 becomes 31, 32 and 8, or 0xFC08. Colours that differ only in the dropped
    // low bits therefore match the same key.
    bitmap->colorKeyPixel = Key565(rgb);
    bitmap->hasColorKey = true;
    return 1;
}

int KVXglideDriver::KVXclearBitmapColorKey(int handle) {
    int result = 0;
    KVXobject* bitmap = common.Lookup(KVX_OBJECT_BITMAP, handle, &result);
    if (bitmap == nullptr) {
        return result;
    }
    // Only the flag is cleared; CopyQueued tests it before it uses the stored key.
    bitmap->hasColorKey = false;
    return 1;
}

int KVXglideDriver::KVXdrawBitmap(int handle, const KVXrect* src, int buffer, const KVXrect* dst,
                                  int priority) {
    return common.QueueBitmap(false, handle, src, buffer, dst, priority);
}

int KVXglideDriver::KVXgrabBitmap(int buffer, const KVXrect* bufferRect, int handle,
                                  const KVXrect* bitmapRect, int priority) {
    // The rectangles swap places here because QueueBitmap takes the bitmap's one first in both
    // directions.
    return common.QueueBitmap(true, handle, bitmapRect, buffer, bufferRect, priority);
}

int KVXglideDriver::KVXflushBitmaps() {
    int result = 0;
    if (!common.OutsideScene(&result)) {
        return 0;
    }
    if (common.drawList.Count() == 0) {
        return 0;
    }
    // Frame-buffer writes ignore depth; everything else is as the frame left it.
    gr.grGlideGetState(stateBuffer);
    gr.grDepthBufferFunction(GR_CMP_ALWAYS);
    gr.grDepthMask(0);
    // All draws run before all grabs, so a grab sees what the same flush has drawn, whatever order
    // the calls were queued in.
    for (bool grab : {false, true}) {
        for (int buffer = KVX_FRONT_BUFFER; buffer <= KVX_BACK_BUFFER; ++buffer) {
            CopyQueued(grab, buffer);
        }
    }
    gr.grGlideSetState(stateBuffer);
    // The list is emptied even if a buffer could not be locked; those copies are dropped, not
    // retried.
    common.drawList.Clear();
    return 1;
}

void KVXglideDriver::CopyQueued(bool grab, int buffer) {
    // A first pass looks for matching entries, so that a buffer with no work is not locked.
    bool any = false;
    common.drawList.ForEachInOrder([&](const KVXdrawEntry& entry) {
        any = any || (entry.grab == grab && entry.buffer == buffer);
    });
    if (!any) {
        return;
    }
    const int32_t type = grab ? GR_LFB_READ_ONLY : GR_LFB_WRITE_ONLY;
    const int32_t glideBuffer =
        buffer == KVX_FRONT_BUFFER ? GR_BUFFER_FRONTBUFFER : GR_BUFFER_BACKBUFFER;
    GrLfbInfo info = {};
    // Glide requires the structure's size to be filled in before the lock.
    info.size = sizeof(info);
    if (!gr.grLfbLock(type, glideBuffer, GR_LFBWRITEMODE_565, GR_ORIGIN_UPPER_LEFT, 0, &info)) {
        return;
    }
    common.drawList.ForEachInOrder([&](const KVXdrawEntry& entry) {
        if (entry.grab != grab || entry.buffer != buffer) {
            return;
        }
        // The entry holds a handle, not a pointer, so the bitmap is looked up again now and the
        // entry is skipped if the slot is empty.
        auto* bitmap = static_cast<KVXglideBitmap*>(common.bitmaps.Get(entry.handle));
        if (bitmap == nullptr) {
            return;
        }
        const CopySide screen{static_cast<uint8_t*>(info.lfbPtr), info.strideInBytes,
                              entry.bufferRect};
        const CopySide image{reinterpret_cast<uint8_t*>(bitmap->pixels.data()),
                             static_cast<size_t>(bitmap->width) * 2, entry.bitmapRect};
        // Keying needs both a key on the bitmap and a nonzero opacity field in the state stored
        // with the entry; otherwise every pixel is copied.
        const bool keyed = bitmap->hasColorKey && KVXgetField(entry.state, KVX_FIELD_OPACITY) != 0;
        const uint16_t key = static_cast<uint16_t>(bitmap->colorKeyPixel);
        if (grab) {
            ScaledCopy(screen, image, keyed, key);
        } else {
            ScaledCopy(image, screen, keyed, key);
        }
    });
    gr.grLfbUnlock(type, glideBuffer);
}
