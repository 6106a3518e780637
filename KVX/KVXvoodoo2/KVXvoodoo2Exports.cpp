// The five exports of KVXvoodoo2.so.
#include "KVX/KVXvoodoo2/KVXvoodoo2.h"

// Binds the shared Glide driver code to this library's board record: creation, destruction and
// device listing pass the same record, while the version check and the build tag go straight
// through without one.
KVX_EXPORT int KVXcheckVersion(int major, int minor) {
    return KVXversionAccepted(major, minor);
}

KVX_EXPORT KVXdriver* KVXcreateDrv(KVXlogCallback log) {
    return KVXglideCreate(log, KVXvoodoo2Board());
}

KVX_EXPORT void KVXdestroyDrv(KVXdriver* driver) {
    KVXglideDestroy(driver, KVXvoodoo2Board());
}

KVX_EXPORT int KVXgetInfo(KVXdriver* driver, KVXdeviceCallback callback,
                          const KVXdeviceInfo* filter, intptr_t userValue) {
    return KVXglideGetInfo(driver, KVXvoodoo2Board(), callback, filter, userValue);
}

KVX_EXPORT const uint8_t* KVXsetInfo() {
    return KVXbuildTag();
}
