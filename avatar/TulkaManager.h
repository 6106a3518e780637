// Placeholder for the deformation-preset manager until it is built: it holds no presets.
#pragma once

#include "core/scene/SceneController.h"

#include <string>

class QRN_File;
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

    void BuildMenu() {}
    void SetEnabled(int, bool) {}
    bool FreeSlot(int index) { return index < 256; }
    // True when the file has a "DEFORMATIONS" section (it is then selected).
    bool HasSection(QRN_File* file);
    // One preset block of a layer file; the placeholder reads none and returns -1.
    int ReadBlocks(QRN_File*, const std::string&, EngineObject*, int, const std::string&) {
        return -1;
    }
};
