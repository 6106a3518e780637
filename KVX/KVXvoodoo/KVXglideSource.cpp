// The first steps of both create operations: the source's checks, the table's naming rules
// and the image object the record is made from.
#include "KVX/KVXvoodoo/KVXglideDriver.h"

#include "KVX/KVXd3d/KVXd3dImage.h"

// Turns a caller's picture source into a loaded image and a table handle, from which both create
// calls build their record. The name is settled through common.PrepareCreate before pixels are
// loaded, so a name the table already holds gives back its handle at once. The caller may build a
// record only when the handle is not negative and *isNew is true.
int KVXglideDriver::OpenSource(KVXobjectKind kind, int sourceKind, void* source, char* name,
                               int format, int width, int height, KVXd3dImage* image,
                               std::string* recordName, bool* isNew, bool* pixelsGiven) {
    const bool texture = kind == KVX_OBJECT_TEXTURE;
    *isNew = false;
    *pixelsGiven = true;
    const char* key = nullptr;
    if (sourceKind == KVX_SOURCE_IMAGE && name != nullptr) {
        if (source == nullptr) {
            KVXGLIDE_REPORT(KVX_ERRCLASS_VALUE, KVX_ERR_INVALID_BITMAP_DATA);
            return -1;
        }
        image->Borrow(static_cast<PXMimage*>(source));
        key = image->Get()->name;
    } else if (sourceKind != KVX_SOURCE_IMAGE && sourceKind != KVX_SOURCE_MEMORY &&
               sourceKind != KVX_SOURCE_FILE) {
        if (texture) {
            KVXGLIDE_REPORT(KVX_ERRCLASS_VALUE, KVX_ERR_INVALID_BITMAP_FORMAT);
        }
        return -1;
    }
    const int handle = common.PrepareCreate(kind, name, key, recordName, isNew);
    // An existing handle returns here, before the format is checked or a file is read.
    if (handle < 0 || !*isNew) {
        return handle;
    }
    *isNew = false;
    if (sourceKind == KVX_SOURCE_MEMORY) {
        if (KVXmemoryPixelBytes(format, texture) == 0) {
            KVXGLIDE_REPORT(KVX_ERRCLASS_VALUE, KVX_ERR_INVALID_BITMAP_FORMAT);
            return -1;
        }
        *pixelsGiven = source != nullptr;
        // A null memory source is not refused here: pixelsGiven turns false, and the create call
        // then keeps its zeroed pixels instead of copying.
        if (!image->FromMemory(source, format, width, height, recordName->c_str())) {
            KVXGLIDE_REPORT(KVX_ERRCLASS_API, KVX_ERR_GENERAL_BITMAP_OPERATION_ERROR);
            return -1;
        }
    } else if (sourceKind == KVX_SOURCE_FILE && !image->FromFile(recordName->c_str())) {
        KVXGLIDE_REPORT(KVX_ERRCLASS_API, KVX_ERR_GENERAL_BITMAP_OPERATION_ERROR);
        return -1;
    }
    *isNew = true;
    return handle;
}
