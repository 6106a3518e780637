// What tests see of the recording driver: besides the five exports of every driver library,
// the recorder exports a call log and the contents of its buffers.
#pragma once

#include "KVX/KVX.h"

#include <cstdint>

constexpr int32_t KVX_TAG_RECORDER = 0x52; // the recorder's own tag in the object head
constexpr int KVX_RECORDER_MAX_DEVICES = 16; // devices KVXrecorderSetDevices keeps

KVX_EXPORT int KVXcheckVersion(int major, int minor);
KVX_EXPORT KVXdriver* KVXcreateDrv(KVXlogCallback log);
KVX_EXPORT void KVXdestroyDrv(KVXdriver* driver);
KVX_EXPORT int KVXgetInfo(KVXdriver* driver, KVXdeviceCallback callback,
                          const KVXdeviceInfo* filter, intptr_t userValue);
KVX_EXPORT const uint8_t* KVXsetInfo();

// Every call since the last clear, one line each: "KVXname(arguments) = result". Drawn
// primitives add "draw ..." lines and performed queue entries "blit ..." lines.
KVX_EXPORT const char* KVXrecorderLog();
KVX_EXPORT void KVXrecorderClearLog();
// The devices KVXgetInfo reports (at most KVX_RECORDER_MAX_DEVICES); a null list restores the
// one default device, a hardware Direct3D-kind device that runs windowed and full screen.
KVX_EXPORT void KVXrecorderSetDevices(const KVXdeviceInfo* devices, int count);
// The 5-6-5 pixels of a buffer of the live driver's open screen (width x height, no padding),
// or null.
KVX_EXPORT const uint16_t* KVXrecorderBuffer(int buffer);
