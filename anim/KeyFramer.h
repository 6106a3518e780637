// Placeholder for the keyframer until it is built: never created, so the builder has none.
#pragma once

#include "core/scene/SceneController.h"

#include <cstdint>

class BodyInstance;
class GesturePlayer;
class JointNameMap;
class QRN_File;
class TulkaManager;
class World;

class KeyFramer : public SceneController {
  public:
    // Null while the keyframer is not built.
    static KeyFramer* Create(SceneRoot*, World*, QRN_File*) { return nullptr; }

    int Update(uint32_t) override { return 0; }
    int Step() override { return 0; }

    void BindAvatar(BodyInstance* body) { bound = body; }
    void Reset(BodyInstance*) { bound = nullptr; }
    void ApplyPose() {}
    void SetPresetManager(TulkaManager* manager) { presets = manager; }

    // Placeholder until the keyframer is built: no map and no gesture in any of the 12 slots.
    const JointNameMap* JointNames() const { return nullptr; }
    GesturePlayer* const* GestureSlots() { return slots; }

    uint8_t keysEnabled = 1; // the builder's head-only mode turns the digit keys off

  private:
    explicit KeyFramer(SceneRoot* root) : SceneController(root) { name = "AniOrv"; }

    BodyInstance* bound = nullptr;
    TulkaManager* presets = nullptr;
    GesturePlayer* slots[12] = {};
};
