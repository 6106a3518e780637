// The 3D cursor controller. Placeholder until the cursor is built: it only records its form so
// that the busy bracket can switch it.
#pragma once

#include "core/scene/SceneController.h"

class Kestrova : public SceneController {
  public:
    explicit Kestrova(SceneRoot* root) : SceneController(root) { name = "Kestrova"; }
    int Update(uint32_t) override { return 0; }
    int Step() override { return 0; }

    void SetBusy() { busy = true; }
    void SetDefault() { busy = false; }
    bool IsBusy() const { return busy; }
    // Forgets the buttons held, so that a press seen before a menu opened starts no drag.
    void ResetButtons() { buttons = 0; }
    uint8_t buttons = 0; // the button state of the last frame

  private:
    bool busy = false;
};
