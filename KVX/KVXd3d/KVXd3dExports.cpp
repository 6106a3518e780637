// The five exports of KVXd3d.so.
#include "KVX/KVXd3d/KVXd3dExports.h"

// Forwards each exported entry point to a single function and adds no checks, so null and tag
// handling for drivers stays in KVXd3dDestroy and KVXd3dGetInfo.
KVX_EXPORT int KVXcheckVersion(int major, int minor) {
    return KVXversionAccepted(major, minor);
}

KVX_EXPORT KVXdriver* KVXcreateDrv(KVXlogCallback log) {
    return KVXd3dCreate(log);
}

KVX_EXPORT void KVXdestroyDrv(KVXdriver* driver) {
    KVXd3dDestroy(driver);
}

KVX_EXPORT int KVXgetInfo(KVXdriver* driver, KVXdeviceCallback callback,
                          const KVXdeviceInfo* filter, intptr_t userValue) {
    return KVXd3dGetInfo(driver, callback, filter, userValue);
}

KVX_EXPORT const uint8_t* KVXsetInfo() {
    return KVXbuildTag();
}
