// Making and destroying the Direct3D driver object.
#include "KVX/KVXd3d/KVXd3dDriver.h"
#include "KVX/KVXd3d/KVXd3dExports.h"

#include <new>

// Makes, destroys and queries the driver through the base pointer callers hold. Creation hands out
// an object only after Load succeeds. Destruction and queries test the tag first, because only
// this library's tag makes the object theirs to delete or downcast.
KVXdriver* KVXd3dCreate(KVXlogCallback log) {
    KVXd3dDriver* driver = new (std::nothrow) KVXd3dDriver(log);
    if (driver == nullptr) {
        KVXreportAllocationFailure(log);
        return nullptr;
    }
    if (!driver->Load()) {
        delete driver;
        return nullptr;
    }
    return driver;
}

void KVXd3dDestroy(KVXdriver* driver) {
    if (driver == nullptr) {
        return;
    }
    if (driver->tag != KVX_TAG_D3D) {
        KVX_REPORT((KVXreporter{driver, KVX_REPORT_API}), KVX_ERRCLASS_API, KVX_ERR_INVALID_OBJECT);
        return;
    }
    // Shutdown is a virtual call on the live object, so it must come before the delete.
    if (driver->initialised == 1) {
        driver->KVXshutdown();
    }
    delete driver;
}

int KVXd3dGetInfo(KVXdriver* driver, KVXdeviceCallback callback, const KVXdeviceInfo* filter,
                  intptr_t userValue) {
    if (driver == nullptr || driver->tag != KVX_TAG_D3D) {
        return 0;
    }
    return static_cast<KVXd3dDriver*>(driver)->GetInfo(callback, filter, userValue);
}
