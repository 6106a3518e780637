// The process-wide hooks of gesture playback.
#include "core/scene/GestureHooks.h"

#include "core/scene/Import3ds.h"

namespace {

GestureSequence* Import3dsKeyframes(const std::string& path, EngineObject* mesh) {
    return Import3dsAnimation(path, mesh);
}

// The 3DS importer from the start; tests install their own.
GestureAnimationImporter animationImporter = Import3dsKeyframes;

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
