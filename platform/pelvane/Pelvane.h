// The device chooser's one export, loaded at run time from Pelvane.so when the user must choose
// the 3D device.
#pragma once

#include "KVX/KVXtypes.h"

extern "C" {
// Shows the count devices under the title and returns the index of the one chosen, or -1 when
// the user cancels.
typedef int (*GetObjClassFunc)(const KVXdeviceInfo* devices, int count, const char* title);
}
