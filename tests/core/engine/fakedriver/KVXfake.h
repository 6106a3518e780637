// What tests see of the fake driver library: the devices it reports, the video modes it
// offers, what its KVXgetInfo answers, and how many of its objects are alive.
#pragma once

#include "KVX/KVX.h"

constexpr int KVX_FAKE_MAX_DEVICES = 40; // more than the host's list holds before it grows
constexpr int KVX_FAKE_MAX_MODES = 8;

extern "C" {
typedef void (*KVXfakeSetDevicesFunc)(const KVXdeviceInfo* devices, int count);
typedef void (*KVXfakeSetModesFunc)(const KVXvideoMode* modes, int count);
typedef void (*KVXfakeSetInfoResultFunc)(int result);
typedef int (*KVXfakeLiveDriversFunc)();
}
