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

  private:
    bool busy = false;
};
