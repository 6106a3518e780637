// The process-wide hooks of gesture playback.
#include "core/scene/GestureHooks.h"

namespace {

GestureAnimationImporter animationImporter = nullptr;

GestureCaptureHooks& CaptureHooks() {
    static GestureCaptureHooks hooks;
    return hooks;
}

} // namespace

void SetGestureAnimationImporter(GestureAnimationImporter importer) {
    animationImporter = importer;
}

GestureSequence* ImportGestureAnimation(const std::string& path, EngineObject* mesh) {
    return animationImporter ? animationImporter(path, mesh) : nullptr;
}

void SetGestureCaptureHooks(const GestureCaptureHooks& hooks) {
    CaptureHooks() = hooks;
}

const GestureCaptureHooks& GetGestureCaptureHooks() {
    return CaptureHooks();
}
