// Saves the screen as a TGA file in the data folder each time F11 is released: img0.tga first,
// then img1.tga and so on, counted over the whole run.
#pragma once

#include "core/scene/SceneController.h"

#include <cstdint>
#include <string>

class QRN_File;
class World;

class ScreenGrabber : public SceneController {
  public:
    // Active and taking keys, without name or title.
    explicit ScreenGrabber(SceneRoot* root);

    int Update(uint32_t) override { return 0; }
    int Step() override { return 0; }
    void OnKeyDown(unsigned, unsigned, unsigned) override {}
    void OnKeyUp(unsigned vk, unsigned repeat, unsigned flags) override;
};

// The name the next screenshot takes in dataFolder (which ends with its separator); the count
// moves on to the one after.
std::string NextScreenshotName(const std::string& dataFolder);

// The maker start-up calls.
SceneController* MakeScreenGrabber(SceneRoot* root, World* world, QRN_File* scene);
