// The screenshot grabber and the run's screenshot count.
#include "app/gui/ScreenGrabber.h"

#include "core/engine/RenderView.h"
#include "core/scene/World.h"
#include "platform/os/VirtualKeys.h"

#include <cstdio>

namespace {

// Shared by every grabber and never reset, so no screenshot of a run overwrites another.
int32_t screenshotCount = 0;

} // namespace

ScreenGrabber::ScreenGrabber(SceneRoot* root) : SceneController(root) {
    state = CONTROLLER_ACTIVE;
    acceptsKeys = true;
}

std::string NextScreenshotName(const std::string& dataFolder) {
    char number[16];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(screenshotCount));
    screenshotCount++;
    return dataFolder + "img" + number + ".tga";
}

void ScreenGrabber::OnKeyUp(unsigned vk, unsigned, unsigned) {
    if (vk != VK_F11) {
        return;
    }
    World* world = GetCurrentWorld();
    const std::string fileName = NextScreenshotName(world ? world->dataFolder : std::string());
    // Without a world there is no data folder, and without a device nothing is written; the
    // count has moved on all the same.
    if (world) {
        EngineSaveScreenshot(fileName);
    }
}

SceneController* MakeScreenGrabber(SceneRoot* root, World*, QRN_File*) {
    return new ScreenGrabber(root);
}
