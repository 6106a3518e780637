// The driver contract shared by the host and every driver library: the five exports, the
// records, the driver interface and the error codes. Interface version 1.14.
#pragma once

#include "KVX/KVXdriver.h"
#include "KVX/KVXerrors.h"
#include "KVX/KVXtypes.h"

#include <cstdint>

constexpr int KVX_VERSION_MAJOR = 1;
constexpr int KVX_VERSION_MINOR = 14;

constexpr int KVX_BUILD_TAG_BYTES = 9; // eight letters and 0xFF, no terminating zero

// The five exports, resolved by name with the C calling convention.
extern "C" {
typedef int (*KVXcheckVersionFunc)(int major, int minor);
typedef KVXdriver* (*KVXcreateDrvFunc)(KVXlogCallback log);
typedef void (*KVXdestroyDrvFunc)(KVXdriver* driver);
// userValue is pointer-sized: the host passes a path through it to the device callback.
typedef int (*KVXgetInfoFunc)(KVXdriver* driver, KVXdeviceCallback callback,
                              const KVXdeviceInfo* filter, intptr_t userValue);
typedef const uint8_t* (*KVXsetInfoFunc)();
}

// Marks the five functions a driver library exports; everything else stays inside it.
#define KVX_EXPORT extern "C" __attribute__((visibility("default")))

// What each library's exports share.

// 1 for the one interface version the contract accepts, else 0.
int KVXversionAccepted(int major, int minor);
// The static 9-byte build tag.
const uint8_t* KVXbuildTag();
// True when every caps bit of the filter is also set in the device's caps.
bool KVXdevicePassesFilter(const KVXdeviceInfo& device, const KVXdeviceInfo& filter);
