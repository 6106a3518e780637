// What the exports of KVXd3d.so do, callable from tests that link the driver's code directly.
#pragma once

#include "KVX/KVX.h"

// A new driver object, or null after the report (the allocation failure is the critical one).
KVXdriver* KVXd3dCreate(KVXlogCallback log);
// Null is ignored; an object of another library is reported (32) and left alive.
void KVXd3dDestroy(KVXdriver* driver);
int KVXd3dGetInfo(KVXdriver* driver, KVXdeviceCallback callback, const KVXdeviceInfo* filter,
                  intptr_t userValue);
