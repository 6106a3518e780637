// Reading a VRML world's gestures: the token scan and the interpolators' keys.
#include "anim/vrml/VrmlGestureImporter.h"
#include "anim/vrml/VrmlTokenReader.h"
#include "core/CLocaleNumbers.h"

#include <cmath>
#include <cstring>

namespace {

// The number that follows prefix at the start of name, or -1 when name does not start so or
// no digits follow; *rest is set past the digits.
long NumberAfter(const std::string& name, const char* prefix, const char** rest) {
    // "PI3_12" with the prefix "PI" gives 3 and leaves *rest at "_12". On failure *rest is not
    // touched, so a caller has to look at the returned number before it uses the pointer.
    const size_t length = std::strlen(prefix);
    if (name.compare(0, length, prefix) != 0) {
        return -1;
    }
    const char* digits = name.c_str() + length;
    char* end = nullptr;
    const long number = CLocaleStrtol(digits, &end, 10);
    if (end == digits || number < 0) {
        return -1;
    }
    if (rest) {
        *rest = end;
    }
    return number;
}

// The index is not checked here, so callers first make sure that g lies in 0 to VRML_GESTURES - 1.
// The sequence is made on first use, which lets a gesture's time sensor and interpolators come in
// any order in the file.
GestureSequence& GestureOf(VrmlGestureScan& scan, long g) {
    if (!scan.gestures[g]) {
        scan.gestures[g] = std::make_unique<GestureSequence>();
    }
    return *scan.gestures[g];
}

// The names of a list ("[ "a", "b" ]") up to max of them.
void ReadNames(VrmlTokenReader& reader, size_t max, std::vector<std::string>& names) {
    names.clear();
    if (reader.LastDelimiter() == ']') {
        return;
    }
    std::string name;
    // An empty name gives 0, not -1, and is kept, so the names after it hold their position in the
    // list. Names past max stay unread, and the caller's scan goes on among them.
    while (names.size() < max && reader.ReadString(name, VRML_NAME_SIZE) >= 0) {
        names.push_back(name);
        if (reader.LastDelimiter() == ']' || reader.LastDelimiter() == 0) {
            break;
        }
    }
}

// haveCycle and cycle belong to Scan and outlive a single sensor: one without a cycleInterval of
// its own takes the value last read from an earlier sensor.
void ReadTimeSensor(VrmlTokenReader& reader, const std::string& defName, bool& haveCycle,
                    float& cycle, VrmlGestureScan& scan) {
    const long g = NumberAfter(defName, "TS", nullptr);
    if (g < 0) {
        return; // not one of ours: the scan goes on inside it
    }
    std::string token;
    while (reader.LastDelimiter() != '}' && reader.NextToken(token) != 0) {
        if (token == "cycleInterval" && reader.LastDelimiter() != '}') {
            // Reading the number also moves the last delimiter on: in "cycleInterval 2.5}" it is
            // the brace after 2.5 that ends the loop.
            reader.ReadFloat(cycle);
            haveCycle = true;
        }
    }
    if (g < VRML_GESTURES && haveCycle) {
        GestureOf(scan, g).length = cycle;
    } else if (g < VRML_GESTURES) {
        // No interval has been read so far, but the gesture is created all the same, with its
        // length as the constructor left it.
        GestureOf(scan, g);
    }
}

void ReadInterpolator(VrmlTokenReader& reader, const std::string& defName, const char* prefix,
                      VrmlKeyKind kind, float keyCountLessOne, VrmlGestureScan& scan) {
    const char* rest = nullptr;
    const long g = NumberAfter(defName, prefix, &rest);
    // rest is still null when no number was found, so this test has to come before *rest is looked
    // at. "PI3_12" passes with gesture 3 and goes on to joint 12.
    if (g < 0 || g >= VRML_GESTURES) {
        reader.SkipNode();
        return;
    }
    const long j = *rest == '_' ? NumberAfter(rest, "_", nullptr) : -1;
    if (j < 0 || j >= VRML_MAX_JOINT_NAMES) {
        // GestureOf has not been called yet, so a name without a usable joint number leaves no
        // empty gesture in the scan.
        reader.SkipNode();
        return;
    }
    VrmlGestureImporter::ReadKeys(reader, GestureOf(scan, g), static_cast<int>(j), kind,
                                  keyCountLessOne);
}

} // namespace

bool VrmlGestureImporter::Scan(const std::string& path, float keyCountLessOne,
                               VrmlGestureScan& scan) {
    VrmlTokenReader reader;
    if (!reader.Open(path)) {
        return false;
    }
    std::string token;
    std::string defName;
    bool haveCycle = false;
    float cycle = 0.0f;
    char before;
    while ((before = reader.NextToken(token)) != 0) {
        // With '#' before it, the token is the first word of a comment, like "VRML" in "#VRML V2.0
        // utf8"; the rest of that line is dropped too.
        if (before == '#') {
            reader.SkipLine();
            continue;
        }
        if (token == "DEF") {
            // "DEF TS3 TimeSensor" leaves "TS3" in defName and "TimeSensor" in token, so the tests
            // below see the node type with or without a DEF.
            if (reader.NextToken(defName) == 0 || reader.NextToken(token) == 0) {
                break;
            }
        }
        if (token == "Shape") {
            reader.SkipNode();
        } else if (token == "TimeSensor") {
            ReadTimeSensor(reader, defName, haveCycle, cycle, scan);
        } else if (token == "PositionInterpolator") {
            ReadInterpolator(reader, defName, "PI", VRML_POSITION_KEYS, keyCountLessOne, scan);
        } else if (token == "OrientationInterpolator") {
            ReadInterpolator(reader, defName, "OI", VRML_ROTATION_KEYS, keyCountLessOne, scan);
        } else if (token == "gestureNames") {
            ReadNames(reader, VRML_GESTURES, scan.gestureNames);
            // The placeholder is emptied, not erased: "Walk", "DoNothing", "Run" becomes "Walk",
            // "", "Run", and "Run" stays at position 2.
            for (std::string& name : scan.gestureNames) {
                if (name == VRML_NO_GESTURE) {
                    name.clear();
                }
            }
        } else if (token == "jointNames") {
            ReadNames(reader, VRML_MAX_JOINT_NAMES, scan.jointNames);
        }
    }
    return true;
}

void VrmlGestureImporter::ReadKeys(VrmlTokenReader& reader, GestureSequence& sequence, int joint,
                                   VrmlKeyKind kind, float keyCountLessOne) {
    // A joint's position and rotation interpolators share one track; whichever comes second finds
    // the track the first one made.
    GestureTrack* track = sequence.FindTrack(joint);
    if (!track) {
        sequence.tracks.emplace_back();
        track = &sequence.tracks.back();
        track->joint = joint;
    }
    float times[VRML_MAX_KEYS] = {};
    int n = 0;
    std::string token;
    while (reader.LastDelimiter() != '}' && reader.NextToken(token) != 0) {
        if (token == "key" && reader.LastDelimiter() != '}') {
            // File times are fractions: with keyCountLessOne at 30, 0.5 becomes 15. n also sets
            // how many values a later keyValue list gives, so "key" has to come first; a keyValue
            // without it stores an empty list.
            n = reader.ReadFloats(times, VRML_MAX_KEYS);
            for (int k = 0; k < n; ++k) {
                times[k] *= keyCountLessOne;
            }
        } else if (token == "keyValue" && reader.LastDelimiter() != '}') {
            const int count = kind == VRML_POSITION_KEYS ? 3 : 4;
            // The new list replaces the track's keys of this kind instead of adding to them. For
            // positions w stays 0.
            std::vector<GestureKey> keys(static_cast<size_t>(n), GestureKey{0, 0, 0, 0, 0});
            for (int k = 0; k < n; ++k) {
                float v[4] = {};
                // A list shorter than its keys leaves the rest zero instead of reading on.
                for (int i = 0; i < count && reader.LastDelimiter() != ']' &&
                                reader.LastDelimiter() != '}' && reader.LastDelimiter() != 0;
                     ++i) {
                    reader.ReadFloat(v[i]);
                }
                keys[k].time = times[k];
                if (kind == VRML_POSITION_KEYS) {
                    // The x axis is mirrored as well as scaled: (1, 0, 2) becomes about (-124.92,
                    // 0, 249.85).
                    keys[k].x = -VRML_POSITION_FACTOR * v[0];
                    keys[k].y = VRML_POSITION_FACTOR * v[1];
                    keys[k].z = VRML_POSITION_FACTOR * v[2];
                } else {
                    // Axis and angle become a quaternion, mirrored in x like the positions: the
                    // angle changes sign and so does the axis's x. A turn of 1.5708 about (0, 1,
                    // 0) gives h = -0.7854, s = -0.7071 and the quaternion (0, -0.7071, 0,
                    // 0.7071).
                    const float h = -v[3] / 2.0f;
                    const float s = std::sin(h);
                    float q[4] = {-v[0] * s, v[1] * s, v[2] * s, std::cos(h)};
                    const float length2 = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
                    // An axis that is not of unit length is evened out here, and the test keeps a
                    // zero length from being divided by. Missing values, read as zeros, come to
                    // (0, 0, 0, 1), which is no rotation.
                    if (length2 > 0.0f) {
                        const float inverse = 1.0f / std::sqrt(length2);
                        for (float& e : q) {
                            e *= inverse;
                        }
                    } else {
                        q[3] = 1.0f;
                    }
                    keys[k].x = q[0];
                    keys[k].y = q[1];
                    keys[k].z = q[2];
                    keys[k].w = q[3];
                }
            }
            (kind == VRML_POSITION_KEYS ? track->positionKeys : track->rotationKeys) = keys;
        }
    }
}
