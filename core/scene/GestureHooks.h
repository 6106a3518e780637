// What gesture playback borrows from parts built elsewhere: the 3DS keyframe importer, the
// application's frame capture and the deformation-preset manager that drives weight curves.
// Each part installs itself; an empty hook acts as that service being absent.
#pragma once

#include <string>

struct EngineObject;
class GestureSequence;

// A new sequence from the keyframer data of a 3DS file, its tracks on the nodes of mesh (by
// node name, GestureTrack::joint = the node's index); the caller owns it. Null when the file
// cannot be read. The 3DS importer is installed from the start (null removes it); tests may
// install their own. GestureBank::LoadAnimation and GestureFile::Load reach it through
// ImportGestureAnimation.
using GestureAnimationImporter = GestureSequence* (*)(const std::string& path, EngineObject* mesh);
void SetGestureAnimationImporter(GestureAnimationImporter importer);
// The installed importer's result; null without an importer.
GestureSequence* ImportGestureAnimation(const std::string& path, EngineObject* mesh);

// The application core's frame capture (its capture rate, StartCapture and SetCaptureCount),
// installed by the application; without it CaptureFrames does nothing.
struct GestureCaptureHooks {
    float (*frameTime)() = nullptr; // seconds of animation per captured frame
    void (*start)(int frames, const char* name) = nullptr;
    void (*setCount)(int frames) = nullptr;
};
void SetGestureCaptureHooks(const GestureCaptureHooks& hooks);
const GestureCaptureHooks& GetGestureCaptureHooks();

// The deformation-preset manager as a gesture bank sees it.
class GestureWeightApplier {
  public:
    virtual ~GestureWeightApplier() = default;
    // Moves the weights of the slots the curves of sequence name from their values at
    // previousTime to their values at currentTime (previousTime is later after a loop).
    virtual void ApplyWeightCurves(GestureSequence& sequence, float previousTime,
                                   float currentTime) = 0;
};
