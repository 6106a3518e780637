// Gestures read back from a VRML world the export wrote: its position and orientation
// interpolators (named "PI<gesture>_<joint>" and "OI<gesture>_<joint>"), its time sensors
// ("TS<gesture>") and its lists of gesture and joint names. Everything else is read past.
#pragma once

#include "core/scene/GestureSequence.h"

#include <memory>
#include <string>
#include <vector>

class KeyFramer;
class VrmlTokenReader;

constexpr int VRML_GESTURES = 12;
constexpr int VRML_MAX_JOINT_NAMES = 128; // the joint-name table's size
constexpr int VRML_MAX_KEYS = 31; // per interpolator
constexpr float VRML_POSITION_FACTOR = 124.92427f; // undoes the export's 0.00800485
constexpr size_t VRML_NAME_SIZE = 250;
constexpr const char* VRML_NO_GESTURE = "DoNothing";

enum VrmlKeyKind { VRML_POSITION_KEYS = 1, VRML_ROTATION_KEYS = 2 };

// What one file holds, before it goes into the keyframer.
struct VrmlGestureScan {
    // Null until an interpolator or time sensor of that number is met. Track joints are still
    // positions in the joint-name list; a sequence's length holds its cycleInterval.
    std::unique_ptr<GestureSequence> gestures[VRML_GESTURES];
    std::vector<std::string> gestureNames; // "DoNothing" read as empty
    std::vector<std::string> jointNames;
};

class VrmlGestureImporter {
  public:
    // The world's gestures replace the keyframer's slots; false (nothing changed) when the
    // file cannot be opened.
    static bool Import(KeyFramer* keyframer, const std::string& path);

    // Scans the file at path (system form); false when it cannot be opened. Key times run from
    // 0 to keyCountLessOne.
    static bool Scan(const std::string& path, float keyCountLessOne, VrmlGestureScan& scan);

    // One interpolator's body into sequence's track of joint.
    static void ReadKeys(VrmlTokenReader& reader, GestureSequence& sequence, int joint,
                         VrmlKeyKind kind, float keyCountLessOne);
};
