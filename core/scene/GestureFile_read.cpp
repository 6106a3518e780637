// Reading gesture files: the playback settings, the members' keys onto the nodes of the body by
// name, and the optional weight curves and sound markers. Every count the file gives is checked
// before it is used.
#include "core/scene/GestureFile.h"

#include "core/CLocaleNumbers.h"
#include "core/ErrorLog.h"
#include "core/MessageBoxes.h"
#include "core/PathHelpers.h"
#include "core/SectionFile.h"
#include "core/SoundTable.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/GesturePlayer.h"
#include "core/scene/GestureSequence.h"
#include "core/scene/World.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// Builds a new sequence from a section file and gives it to a player only when its counts were
// accepted. Read collects the "Sequence" lines into the new sequence and a Settings record, then
// ReadMembers turns the member sections into tracks by looking up node names in the body. A
// refused count travels back as false with a reason text, which Read shows in a warning box.
// Weight curves and sound markers come last, since they are read through the sequence already
// bound to the player. All steps share one open file and its current line, so each helper has to
// leave that line where its caller's next NextLine expects it.
constexpr size_t GESTURE_REASON_SIZE = 96; // one line of a refusal box

// The defaults stand for lines the file does not have. The values are kept apart from the player
// so that a refused file cannot change it.
struct Settings {
    int members = 0;
    bool loop = false;
    bool move = false;
    float speed = GESTURE_DEFAULT_SPEED;
};

// Compares without regard to case and over the whole length: "Speed" matches "speed", but "Speeds"
// does not, since the loop ends at 5 and the key has 6 characters. The casts matter because
// tolower is undefined for negative char values.
bool KeyIs(const std::string& key, const char* expected) {
    size_t i = 0;
    for (; expected[i]; ++i) {
        if (i >= key.size() || std::tolower(static_cast<unsigned char>(key[i])) !=
                                   std::tolower(static_cast<unsigned char>(expected[i]))) {
            return false;
        }
    }
    return i == key.size();
}

// Tells a timed line from a name line. A sign or a leading point does not count, so "-5" is taken
// as a name among the curves and skipped among the markers.
bool BeginsWithDigit(const std::string& field) {
    return !field.empty() && field[0] >= '0' && field[0] <= '9';
}

// A field already read, as a number; beyond the float range it is the largest float.
float FieldNumber(const std::string& field) {
    const double limit = FLT_MAX;
    // Clamped while still a double, because converting a value beyond the float range is
    // undefined: "1e60" becomes FLT_MAX. Callers pass only fields that begin with a digit.
    return static_cast<float>(std::clamp(CLocaleStrtod(field.c_str(), nullptr), -limit, limit));
}

// Unit length; an all-zero quaternion is the identity.
void NormaliseRotation(GestureKey& key) {
    // The length would be zero and the scale infinite. Key lines missing at the end of a section
    // read as zeros and so arrive here too.
    if (key.x == 0.0f && key.y == 0.0f && key.z == 0.0f && key.w == 0.0f) {
        key.w = 1.0f;
        return;
    }
    // In double, so that large components do not overflow the sum.
    const double x = key.x, y = key.y, z = key.z, w = key.w;
    // For example (0, 0, 0, 2) has length 2 and scale 0.5, which gives (0, 0, 0, 1).
    const double scale = 1.0 / std::sqrt(x * x + y * y + z * z + w * w);
    key.x = static_cast<float>(x * scale);
    key.y = static_cast<float>(y * scale);
    key.z = static_cast<float>(z * scale);
    key.w = static_cast<float>(w * scale);
}

// Starts on the current line, without a NextLine of its own. The lines may come in any order,
// unknown keys are passed over, and a repeated key overwrites the earlier value.
void ReadSequenceKeys(QRN_File& file, GestureSequence& sequence, Settings& settings) {
    std::string key;
    for (; !file.EndOfSection && !file.NoSection; file.NextLine()) {
        file.ReadString(key);
        if (KeyIs(key, "Name")) {
            file.ReadString(sequence.name);
        } else if (KeyIs(key, "Length")) {
            sequence.length = file.ReadFloat();
        } else if (KeyIs(key, "Start")) {
            sequence.start = file.ReadFloat();
        } else if (KeyIs(key, "End")) {
            sequence.end = file.ReadFloat();
        } else if (KeyIs(key, "NbMembers")) {
            settings.members = file.ReadInt();
        } else if (KeyIs(key, "Loop")) {
            settings.loop = true;
        } else if (KeyIs(key, "moveEnabled")) {
            settings.move = true;
        } else if (KeyIs(key, "speed")) {
            settings.speed = file.ReadFloat();
        }
    }
}

// Reads count key lines of values floats each (time first) into keys. False, with a reason,
// for a count outside 0..GESTURE_MAX_FILE_KEYS.
bool ReadKeyBlock(QRN_File& file, int values, std::vector<GestureKey>& keys, const char* block,
                  int member, char (&reason)[GESTURE_REASON_SIZE]) {
    const int count = file.ReadInt();
    // This must come before the assign: a negative count cast to size_t would ask for an enormous
    // vector.
    if (count < 0 || count > GESTURE_MAX_FILE_KEYS) {
        snprintf(reason, sizeof reason, "Member%d: %s count %d refused", member, block, count);
        return false;
    }
    keys.assign(static_cast<size_t>(count), GestureKey{0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    for (GestureKey& key : keys) {
        // Past the end of the section every value reads as 0.
        file.NextLine();
        // The order is that of the file's columns. With values 5 a whole quaternion is read; with
        // 4 the loop stops before w, which keeps its 0. More than 5 would run past the array.
        float* fields[] = {&key.time, &key.x, &key.y, &key.z, &key.w};
        for (int v = 0; v < values; ++v) {
            *fields[v] = file.ReadFloat();
        }
    }
    return true;
}

// Reads section "Member<member>" into track when it names a node of body. Returns false with a
// reason for a refused count; *filled tells whether the track was used.
bool ReadMember(QRN_File& file, const BodyInstance& body, int member, GestureTrack& track,
                bool* filled, char (&reason)[GESTURE_REASON_SIZE]) {
    *filled = false;
    char section[32];
    snprintf(section, sizeof section, "Member%d", member);
    // A missing or empty section is no error, since Write leaves gaps in the numbering for joints
    // outside the body.
    if (!file.SelectSection(section) || file.EndOfSection) {
        return true;
    }
    std::string key;
    file.ReadString(key);
    if (!KeyIs(key, "name")) {
        return true;
    }
    std::string nodeName;
    file.ReadString(nodeName);
    // Joints are matched by name, so the keys find their node even when this body orders its nodes
    // differently. A name the body lacks drops the member without failing the file.
    const BodyNode* node = body.FindNode(nodeName.c_str());
    if (!node) {
        return true;
    }
    track = GestureTrack();
    // FindNode returns an element of body.nodes, so the pointer difference is the joint index.
    track.joint = static_cast<int32_t>(node - body.nodes);
    *filled = true;
    // ReadKeyBlock stops on its last key line, so the NextLine here moves to the line after the
    // block.
    for (file.NextLine(); !file.EndOfSection; file.NextLine()) {
        file.ReadString(key);
        bool ok = true;
        if (KeyIs(key, "Quaternions")) {
            ok = ReadKeyBlock(file, 5, track.rotationKeys, "Quaternions", member, reason);
            std::for_each(track.rotationKeys.begin(), track.rotationKeys.end(), NormaliseRotation);
        } else if (KeyIs(key, "Positions")) {
            ok = ReadKeyBlock(file, 4, track.positionKeys, "Positions", member, reason);
        } else if (KeyIs(key, "Scales")) {
            ok = ReadKeyBlock(file, 4, track.scaleKeys, "Scales", member, reason);
        }
        if (!ok) {
            return false;
        }
    }
    return true;
}

// Packs the used members to the front: a slot that was not filled is offered to the next member.
// With 4 members of which Member1 names an unknown node, the tracks hold Member0, Member2 and
// Member3, and the resize cuts the fourth slot.
bool ReadMembers(QRN_File& file, const BodyInstance& body, int count, GestureSequence& sequence,
                 char (&reason)[GESTURE_REASON_SIZE]) {
    sequence.tracks.assign(static_cast<size_t>(count), GestureTrack());
    size_t filled = 0;
    for (int i = 0; i < count; ++i) {
        bool used = false;
        if (!ReadMember(file, body, i, sequence.tracks[filled], &used, reason)) {
            return false;
        }
        filled += used ? 1 : 0;
    }
    sequence.tracks.resize(filled);
    return true;
}

// A line beginning with a digit adds a point to the open curve; any other line closes that curve
// and opens the next. Without the section the sequence keeps the curves it had.
void ReadCurves(QRN_File& file, GestureSequence& sequence) {
    if (!file.SelectSection("TULKAS")) {
        return;
    }
    std::vector<GestureWeightCurve> counted;
    GestureWeightCurve next;
    std::vector<GestureWeightKey> pending;
    std::string first;
    auto closeCurve = [&]() {
        if (!pending.empty()) {
            next.keys = std::move(pending);
            // A moved-from vector has no guaranteed contents, so it is emptied before the next
            // curve uses it.
            pending.clear();
            counted.push_back(std::move(next));
            next = GestureWeightCurve();
        }
    };
    for (; !file.EndOfSection && !file.NoSection &&
           counted.size() < static_cast<size_t>(GESTURE_MAX_CURVES);
         file.NextLine()) {
        file.ReadString(first);
        if (BeginsWithDigit(first)) {
            const float time = FieldNumber(first);
            const float weight = file.ReadFloat();
            // Points over the limit are still read, so that they are not mistaken for name lines.
            if (pending.size() < static_cast<size_t>(GESTURE_MAX_CURVE_KEYS)) {
                pending.push_back(GestureWeightKey{time, weight});
            }
            continue;
        }
        // A name line: the curve before it ends, or is replaced when it got no key.
        closeCurve();
        if (counted.size() < static_cast<size_t>(GESTURE_MAX_CURVES)) {
            next = GestureWeightCurve();
            next.slotGroup = first;
            file.ReadString(next.slotName);
        }
    }
    // The last curve has no name line after it to close it, so it is added here.
    if (counted.size() < static_cast<size_t>(GESTURE_MAX_CURVES)) {
        closeCurve();
    }
    sequence.curves = std::move(counted);
    sequence.curveStamp = 0;
}

void ReadMarkers(QRN_File& file, GestureSequence& sequence, const World* world) {
    // Cleared before the checks, so a file without the section, or a player without a world, ends
    // up with no markers.
    sequence.soundMarkers.clear();
    if (!world || !file.SelectSection("SOUND")) {
        return;
    }
    std::string first;
    std::string sound;
    for (; !file.EndOfSection && !file.NoSection &&
           sequence.soundMarkers.size() < static_cast<size_t>(GESTURE_MAX_SOUND_MARKERS);
         file.NextLine()) {
        file.ReadString(first);
        if (!BeginsWithDigit(first)) {
            continue;
        }
        const float time = FieldNumber(first);
        file.ReadString(sound);
        // Markers keep the order of the file, and FireSoundMarkers walks them in that order: one
        // at 200 listed after one at 500 waits until 500 has passed. The folder and the name are
        // joined with nothing between them.
        sequence.soundMarkers.push_back(
            GestureSoundMarker{time, SoundTable::Instance().Register(world->dataFolder + sound)});
    }
}

} // namespace

namespace GestureFile {

GestureSequence* Read(GesturePlayer& player, const std::string& givenPath) {
    const BodyInstance* body = player.body;
    if (!body) {
        return nullptr;
    }
    const std::string path = ReplacePathExtension(givenPath, GESTURE_FILE_EXTENSION);
    ErrorLog log;
    QRN_File file(&log);
    if (!file.Open(path) || !file.SelectSection("Sequence")) {
        return nullptr;
    }
    // Held by a unique_ptr so that the refusal below frees it; release passes it to the caller on
    // success.
    auto sequence = std::make_unique<GestureSequence>();
    sequence->name = GetPathTitle(path);
    sequence->end = GESTURE_DEFAULT_END;
    Settings settings;
    ReadSequenceKeys(file, *sequence, settings);

    char reason[GESTURE_REASON_SIZE] = "";
    bool ok = true;
    if (settings.members < 0) {
        snprintf(reason, sizeof reason, "NbMembers %d refused", settings.members);
        ok = false;
    } else if (settings.members > 0) {
        // NOTE: a body has at most ENGINE_MAX_NODES nodes, which bounds the tracks made here.
        const int count = static_cast<int>(
            std::min<uint32_t>(static_cast<uint32_t>(settings.members), body->nodeCount));
        // The smaller of the two counts is used: 100 members on a body of 20 nodes read Member0 to
        // Member19.
        ok = ReadMembers(file, *body, count, *sequence, reason);
    }
    if (!ok) {
        ShowWarningMessage(3, "Bad gesture file:", path, reason);
        return nullptr;
    }
    // A file without "End" ends at its length.
    sequence->end = std::min(sequence->end, sequence->length);

    // The player is changed only from here on, after the last check that can refuse the file.
    player.playing = 0;
    player.loop = settings.loop ? 1 : 0;
    player.moveEnabled = settings.move ? 1 : 0;
    player.lastTick = 0;
    player.time = 0.0f;
    player.speed = settings.speed;
    player.end = sequence->end;
    player.sequence = nullptr;
    if (settings.members == 0) {
        return sequence.release();
    }
    // Must be set before the two calls below, which do nothing for a player without a sequence.
    player.sequence = sequence.get();
    ReadWeightCurves(player, file);
    ReadSoundMarkers(player, file);
    return sequence.release();
}

void ReadWeightCurves(GesturePlayer& player, QRN_File& file) {
    if (player.sequence) {
        ReadCurves(file, *player.sequence);
    }
}

void ReadSoundMarkers(GesturePlayer& player, QRN_File& file) {
    if (player.sequence) {
        ReadMarkers(file, *player.sequence, player.owner);
    }
}

} // namespace GestureFile
