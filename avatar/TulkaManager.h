// Placeholder for the deformation-preset manager until it is built: it holds no presets.
#pragma once

#include "core/scene/SceneController.h"

struct Deformation;
struct EngineObject;

class TulkaManager : public SceneController {
  public:
    explicit TulkaManager(SceneRoot* root) : SceneController(root) {}

    int Update(uint32_t) override { return 0; }
    int Step() override { return 0; }

    void ResetWeights() {}
    void ResolveMembers(EngineObject*) {}
    // True when the presets must be applied again.
    bool Recompute() { return false; }
    void ApplyAll(EngineObject*) {}
    // The first preset of slot 0, or null.
    Deformation* FirstDeformation() const { return nullptr; }
};
