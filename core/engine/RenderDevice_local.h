// What the render device's files share: the devices collected during Init, the saved choice
// and the video mode kept for full screen.
#pragma once

#include "core/engine/RenderDevice.h"

#include <string>
#include <vector>

// The devices reported during one Init, and which one is chosen.
struct DeviceChoice {
    std::vector<KVXdeviceInfo> devices; // at most RENDER_DEVICE_MAX_DEVICES
    int chosenIndex = -1;
    bool chosen = false;
    bool saved = false; // the settings name a device
    std::string savedName;
    int savedCaps = 0;
};

// The last offered mode whose refresh is at most VIDEO_MODE_MAX_REFRESH (0 counts as such).
struct VideoModeChoice {
    KVXvideoMode mode = {};
    bool found = false;

    void Reset() { *this = VideoModeChoice(); }
    void Offer(const KVXvideoMode& m) {
        if (m.refresh <= VIDEO_MODE_MAX_REFRESH) {
            mode = m;
            found = true;
        }
    }
};

DeviceChoice& TheDeviceChoice();
VideoModeChoice& TheVideoModeChoice();
