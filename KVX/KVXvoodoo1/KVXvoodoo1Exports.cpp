// The five exports of KVXvoodoo1.so.
#include "KVX/KVXvoodoo1/KVXvoodoo1.h"

// Forwards each entry point to the shared Glide driver code, handing over this library's board
// record for creation, destruction and device listing; the version check and the build tag need no
// board.
KVX_EXPORT int KVXcheckVersion(int major, int minor) {
    return KVXversionAccepted(major, minor);
}

KVX_EXPORT KVXdriver* KVXcreateDrv(KVXlogCallback log) {
    return KVXglideCreate(log, KVXvoodoo1Board());
}

KVX_EXPORT void KVXdestroyDrv(KVXdriver* driver) {
    KVXglideDestroy(driver, KVXvoodoo1Board());
}

KVX_EXPORT int KVXgetInfo(KVXdriver* driver, KVXdeviceCallback callback,
                          const KVXdeviceInfo* filter, intptr_t userValue) {
    return KVXglideGetInfo(driver, KVXvoodoo1Board(), callback, filter, userValue);
}

KVX_EXPORT const uint8_t* KVXsetInfo() {
    return KVXbuildTag();
}
