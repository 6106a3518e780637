// Key, button and pointer state, kept in one table per process (one UI thread).
#include "platform/os/Input.h"

#include "platform/os/VirtualKeys.h"

#include <algorithm>
#include <array>

namespace {

struct KeyEntry {
    bool down = false;
    // Outlives the release, so a press shorter than the polling interval is still seen once.
    bool pressedSincePoll = false;
};

struct InputState {
    std::array<KeyEntry, VK_COUNT> keys{};
    OsPoint pointer;
    int displayCount = 0;
    bool clipped = false;
    OsRect clip;
};

InputState& State() {
    static InputState state;
    return state;
}

} // namespace

int16_t OsGetAsyncKeyState(int vk) {
    if (vk < 0 || vk >= VK_COUNT) {
        return 0;
    }
    // A key held since the last query gives 0x8001 and then 0x8000. One pressed and released
    // between queries gives 0x0001 and then 0.
    KeyEntry& key = State().keys[vk];
    uint16_t result = 0;
    if (key.down) {
        result |= 0x8000;
    }
    if (key.pressedSincePoll) {
        result |= 0x0001;
    }
    key.pressedSincePoll = false;
    return static_cast<int16_t>(result);
}

void OsSetKeyState(int vk, bool down) {
    if (vk < 0 || vk >= VK_COUNT) {
        return;
    }
    KeyEntry& key = State().keys[vk];
    // Only the change from up to down counts as a press, so repeated reports of a held key do not
    // set the mark again.
    if (down && !key.down) {
        key.pressedSincePoll = true;
    }
    key.down = down;
}

void OsResetKeyState() {
    State().keys.fill(KeyEntry{});
}

OsPoint OsGetCursorPos() {
    return State().pointer;
}

void OsSetCursorPos(int x, int y) {
    // Warping takes the same path as real movement, so the clip rectangle applies to it too.
    OsNotePointerMoved(x, y);
}

void OsNotePointerMoved(int x, int y) {
    InputState& s = State();
    if (s.clipped) {
        // Right and bottom are exclusive: a clip from 0 to 640 allows 0 to 639. The inner max
        // keeps the upper bound from falling below the lower one for an empty rectangle, which
        // std::clamp does not allow.
        x = std::clamp(x, s.clip.left, std::max(s.clip.left, s.clip.right - 1));
        y = std::clamp(y, s.clip.top, std::max(s.clip.top, s.clip.bottom - 1));
    }
    s.pointer = OsPoint{x, y};
}

int OsShowCursor(bool show) {
    InputState& s = State();
    s.displayCount += show ? 1 : -1;
    return s.displayCount;
}

int OsCursorDisplayCount() {
    return State().displayCount;
}

void OsClipCursor(const OsRect* rect) {
    InputState& s = State();
    // Freeing the pointer leaves the old rectangle stored, so its values count only while this
    // flag is set.
    s.clipped = rect != nullptr;
    if (rect) {
        s.clip = *rect;
    }
}

bool OsCursorClip(OsRect& out) {
    out = State().clip;
    return State().clipped;
}
