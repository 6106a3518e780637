// Which boards KVXvoodoo2.so drives and how its device record reads.
#include "KVX/KVXvoodoo2/KVXvoodoo2.h"

#include <strings.h>

namespace {

const struct {
    const char* hardware;
    int kind;
} HARDWARE_NAMES[] = {
    {"Voodoo2", KVX_VOODOO2_BOARD}, {"Voodoo2 (tmp)", KVX_VOODOO2_BOARD},
    {"Voodoo3", KVX_VOODOO3_BOARD}, {"Voodoo3 (tm)", KVX_VOODOO3_BOARD},
    {"Banshee", KVX_BANSHEE_BOARD}, {"Banshee (tm)", KVX_BANSHEE_BOARD},
};

int Identify(const char* hardware) {
    if (hardware == nullptr) {
        return -1;
    }
    for (const auto& known : HARDWARE_NAMES) {
        if (strcasecmp(hardware, known.hardware) == 0) {
            return known.kind;
        }
    }
    return -1;
}

const char* Name(int kind) {
    switch (kind) {
    case KVX_VOODOO3_BOARD:
        return "3dfx Voodoo3(cm)";
    case KVX_BANSHEE_BOARD:
        return "3dfx Voodoo Banshee(cm)";
    default:
        return "3dfx Voodoo2";
    }
}

// NOTE: no board of this library renders windowed (every windowed opening is refused), so no
// record offers it: the front-end then always opens these boards full screen.
int32_t Caps(int) {
    return KVXcaps::hardwareAccelerated | KVXcaps::canRunFullScreen;
}

const KVXglideBoard BOARD = {KVX_TAG_VOODOO2, KVX_DEVICE_VOODOO2, &Identify, &Name, &Caps, true};

} // namespace

const KVXglideBoard& KVXvoodoo2Board() {
    return BOARD;
}
