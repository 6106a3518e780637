// The engine-side scene. Placeholder until the world is built: frame stamping and animation
// advance only.
#pragma once

#include <cstdint>
#include <string>

class Camera;
class RenderView;

class World {
  public:
    World() = default;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void StampFrameTime() { ++frames; }
    void AdvanceAnimations() {}
    void SetView(RenderView* v) { view = v; }
    Camera* FirstCamera() const { return nullptr; }

    std::string dataFolder;
    uint32_t frames = 0;

  private:
    RenderView* view = nullptr;
};
