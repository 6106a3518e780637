// Which board KVXvoodoo1.so drives and how its device record reads.
#include "KVX/KVXvoodoo1/KVXvoodoo1.h"

#include <cstring>

namespace {

// The hardware string must match exactly, letter case included.
int Identify(const char* hardware) {
    return hardware != nullptr && std::strcmp(hardware, "Voodoo Graphics") == 0 ? 0 : -1;
}

const char* Name(int) {
    return "3dfx Voodoo";
}

int32_t Caps(int) {
    return KVXcaps::hardwareAccelerated | KVXcaps::canRunFullScreen;
}

// This library frees glide3x after its last driver object.
const KVXglideBoard BOARD = {KVX_TAG_VOODOO1, KVX_DEVICE_VOODOO1, &Identify, &Name, &Caps, false};

} // namespace

const KVXglideBoard& KVXvoodoo1Board() {
    return BOARD;
}
