// The gesture fields: names, cycle times and the key lists of one joint's track, with times
// from the sequence start relative to the player's end and values in VRML's axes.
#include "anim/vrml/TemplateExporter.h"
#include "anim/vrml/TemplateExporter_local.h"
#include "anim/vrml/VrmlExport_local.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/GestureKeyIterator.h"
#include "core/scene/GesturePlayer.h"
#include "core/scene/GestureSequence.h"

// Turns a template field's arguments into gesture text appended to or stored in the caller's
// string. SelectTrack makes one joint's track the current one, and the key counts, times and
// values read afterwards take no track argument, so it has to succeed before them. KeyTimes and
// KeyValues build two lists that must pair up entry by entry, which is why both add an extra
// leading entry under the same condition. A false result means the arguments named nothing that
// can be written.
bool VrmlTemplateExporter::ValidGesture(int32_t g) const {
    return g >= 0 && g < nbGestures && gestures[g].player != nullptr;
}

// The range checks come first because the indexes are used to reach into the gestures and joints.
// On success the track stays selected as a side effect, although the method is const. Tracks are
// selected by node index, which differs from the joint number once nodes without vertices are left
// out of the joint list.
bool VrmlTemplateExporter::SelectTrack(int32_t g, int32_t j) const {
    return ValidGesture(g) && j >= 0 && j < JointCount() &&
           SelectGestureTrack(gestures[g].player, Joint(j).nodeIndex);
}

bool VrmlTemplateExporter::GestureNames(const char*& p, std::string& out) {
    // The blanks are skipped on a copy of the cursor, so that without ALL the expression is still
    // parsed from the original position.
    const char* all = p;
    SkipStatementBlanks(all);
    if (StartsWith(all, "ALL")) {
        p = all + 3;
        if (nbGestures == 0) {
            return false;
        }
        for (int32_t g = 0; g < nbGestures; g++) {
            // An empty slot also gets an entry, which keeps a name's place in the list equal to
            // its slot number. With slots 0 and 2 filled out of three, the middle entry is
            // "DoNothing".
            if (ValidGesture(g)) {
                out += "\"" + ExportTitle(gestures[g].player->sequence->name) + "\",";
            } else {
                out += "\"DoNothing\",";
            }
        }
        return true;
    }
    int32_t g = 0;
    if (!Expression(p, g) || !ValidGesture(g)) {
        return false;
    }
    out = ExportTitle(gestures[g].player->sequence->name);
    return true;
}

namespace {

// Rotation and position keys are separate lists with their own counts and times, so the same flag
// must be passed here and to KeyCount.
float KeyTime(bool rotation, int32_t i) {
    return rotation ? GestureRotationKeyTime(i) : GesturePositionKeyTime(i);
}

int32_t KeyCount(bool rotation) {
    return rotation ? GestureRotationKeyCount() : GesturePositionKeyCount();
}

std::string PositionItem(const Vector3& position, float scale) {
    return ExportNumber(-position.x * scale) + " " + ExportNumber(position.y * scale) + " " +
           ExportNumber(position.z * scale);
}

// Mirroring x reverses the sense of a turn, so the angle changes sign along with the axis's x. A
// turn of 0.5 about (1, 0, 0) gives "-1 0 0 -0.5", which is the same turn, as it should be about
// the mirrored axis.
std::string RotationItem(const AxisAngle& rotation) {
    return ExportNumber(-rotation.x) + " " + ExportNumber(rotation.y) + " " +
           ExportNumber(rotation.z) + " " + ExportNumber(-rotation.angle);
}

} // namespace

std::string ExportPositionText(const Vector3& position, float scale) {
    return PositionItem(position, scale);
}

std::string ExportRotationText(const Quaternion& rotation) {
    AxisAngle axisAngle;
    rotation.ToAxisAngle(axisAngle);
    return RotationItem(axisAngle);
}

// A time "0" comes first when the track does not start at 0, so that the value list can begin
// with the rest pose. NOTE: a player without a positive end leaves the times as they are
// instead of dividing by zero.
bool VrmlTemplateExporter::KeyTimes(const char*& p, bool rotation, std::string& out) {
    int32_t g = 0;
    int32_t j = 0;
    if (!Expression(p, g) || !Expression(p, j) || !SelectTrack(g, j)) {
        return false;
    }
    const int32_t count = KeyCount(rotation);
    const float end = gestures[g].player->end;
    for (int32_t i = 0; i < count; i++) {
        const float t = KeyTime(rotation, i);
        // With keys at 2 and 5 and an end of 10 the text is "0,0.2,0.5": three times for two keys.
        // A track without keys gives an empty text and still succeeds.
        if (i == 0 && t != 0.0f) {
            out += "0,";
        }
        if (i > 0) {
            out += ",";
        }
        out += ExportNumber(end > 0.0f ? t / end : t);
    }
    return true;
}

bool VrmlTemplateExporter::KeyValues(const char*& p, bool rotation, std::string& out) {
    int32_t g = 0;
    int32_t j = 0;
    if (!Expression(p, g) || !Expression(p, j) || !SelectTrack(g, j)) {
        return false;
    }
    const int32_t count = KeyCount(rotation);
    const int32_t node = Joint(j).nodeIndex;
    // The cast turns a negative index into a huge one, so a single comparison rejects both ends of
    // the range.
    const BodyNode* rest =
        body && static_cast<uint32_t>(node) < body->nodeCount ? &body->nodes[node] : nullptr;
    for (int32_t i = 0; i < count; i++) {
        // Must stay the same test as in KeyTimes, or the two lists would differ in length.
        if (i == 0 && KeyTime(rotation, 0) != 0.0f) {
            // Without a rest node the joint rests at the origin with the identity rotation.
            if (rotation) {
                out +=
                    (rest ? ExportRotationText(rest->rotation) : ExportRotationText({0, 0, 0, 1})) +
                    ",";
            } else {
                out +=
                    PositionItem(rest ? rest->position : Vector3(0, 0, 0), VRML_EXPORT_SCALE) + ",";
            }
        }
        if (i > 0) {
            out += ",";
        }
        if (rotation) {
            AxisAngle value;
            GestureRotationKeyValue(value, i);
            out += RotationItem(value);
        } else {
            // The position key fills a buffer of four floats, of which the first three are the
            // coordinates.
            float value[4];
            GesturePositionKeyValue(value, i);
            out += PositionItem(Vector3(value[0], value[1], value[2]), VRML_EXPORT_SCALE);
        }
    }
    return true;
}
