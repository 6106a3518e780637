// What the five exports of every driver library have in common.
#include "KVX/KVX.h"

namespace {
const uint8_t BUILD_TAG[KVX_BUILD_TAG_BYTES] = {'Q', 'R', 'N', 'V', 'A', 'N', 'T', 'R', 0xFF};
}

int KVXversionAccepted(int major, int minor) {
    return major == KVX_VERSION_MAJOR && minor == KVX_VERSION_MINOR ? 1 : 0;
}

const uint8_t* KVXbuildTag() {
    return BUILD_TAG;
}

bool KVXdevicePassesFilter(const KVXdeviceInfo& device, const KVXdeviceInfo& filter) {
    return (device.caps & filter.caps) == filter.caps;
}
