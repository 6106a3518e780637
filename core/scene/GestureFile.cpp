// Writing a player's gesture as a gesture file, and filling a player from the keyframes of a
// 3DS file.
#include "core/scene/GestureFile.h"

#include "core/CLocaleNumbers.h"
#include "core/ErrorLog.h"
#include "core/PathHelpers.h"
#include "core/SectionFile.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/EngineObject.h"
#include "core/scene/GestureHooks.h"
#include "core/scene/GesturePlayer.h"
#include "core/scene/GestureSequence.h"

namespace {

// Turns a player's sequence and playback settings into a section file, and fills a player from
// imported 3DS keyframes. Write puts the settings into "Sequence", then hands each track whose
// joint lies in the body to WriteMember, which stores the joint by name and its keys as counted
// blocks. Lines gather in a QRN_File whose log and contents last for one call, and the save comes
// at the very end. Load works the other way round and changes the player only once the import has
// succeeded.
constexpr size_t GESTURE_LINE_SIZE = 512; // five "%.4f" of the largest floats fit

// The name of the mesh node a joint stands for.
const char* JointName(const BodyInstance& body, int32_t joint) {
    // The index is not checked here: Write skips joints outside the body before it gets this far.
    const BodyNode& node = body.nodes[joint];
    return node.meshNode ? node.meshNode->name : "";
}

// The name has to be the first line of the section, because ReadMember ignores a member that
// begins with anything else. Once ok is false the && chains write nothing more.
bool WriteMember(QRN_File& file, const BodyInstance& body, const GestureTrack& track) {
    bool ok = file.NextLine() && file.WriteString(" Name ") &&
              file.WriteString(JointName(body, track.joint));
    char line[GESTURE_LINE_SIZE];
    if (!track.rotationKeys.empty()) {
        // The count must equal the number of key lines that follow, as ReadKeyBlock takes exactly
        // that many lines.
        ok = ok && file.NextLine() && file.WriteString(" Quaternions ") &&
             file.WriteInt(track.RotationKeyCount());
        for (const GestureKey& key : track.rotationKeys) {
            // The C locale keeps the decimal point a point, so the commas can only be separators.
            // A key at time 40 without rotation gives "  40.0000  ,0.0000,0.0000,0.0000,1.0000".
            CLocaleSnprintf(line, sizeof line, "  %.4f  ,%.4f,%.4f,%.4f,%.4f",
                            static_cast<double>(key.time), static_cast<double>(key.x),
                            static_cast<double>(key.y), static_cast<double>(key.z),
                            static_cast<double>(key.w));
            ok = ok && file.NextLine() && file.WriteString(line);
        }
    }
    if (!track.positionKeys.empty()) {
        ok = ok && file.NextLine() && file.WriteString(" Positions ") &&
             file.WriteInt(track.PositionKeyCount());
        for (const GestureKey& key : track.positionKeys) {
            // The w of a position is left out; ReadKeyBlock reads four values here and leaves w at
            // 0.
            CLocaleSnprintf(line, sizeof line, "  %.4f ,%.4f,%.4f,%.4f",
                            static_cast<double>(key.time), static_cast<double>(key.x),
                            static_cast<double>(key.y), static_cast<double>(key.z));
            ok = ok && file.NextLine() && file.WriteString(line);
        }
    }
    return ok;
}

} // namespace

namespace GestureFile {

bool Write(GesturePlayer& player, const std::string& givenPath, bool rename) {
    GestureSequence* sequence = player.sequence;
    const BodyInstance* body = player.body;
    if (!sequence || !body) {
        return false;
    }
    const std::string path = ReplacePathExtension(givenPath, GESTURE_FILE_EXTENSION);
    // This renames the sequence itself, before anything is saved, so the new name stays even when
    // Write returns false.
    if (rename) {
        sequence->name = GetPathTitle(path);
    }
    ErrorLog log;
    QRN_File file(&log);
    file.SetHeader(path, GESTURE_FILE_TYPE, GESTURE_FILE_VERSION, GESTURE_FILE_CREATOR);
    bool ok = file.AddSection("Sequence");
    ok = ok && file.NextLine() && file.WriteString(" Name   ") && file.WriteString(sequence->name);
    ok = ok && file.NextLine() && file.WriteString(" Length ") && file.WriteFloat(player.end);
    ok = ok && file.NextLine() && file.WriteString(" NbMembers ") &&
         file.WriteInt(sequence->TrackCount());
    // Loop and MoveEnabled carry no value: the line being there means true, its absence false.
    if (player.loop) {
        ok = ok && file.NextLine() && file.WriteString(" Loop ");
    }
    if (player.moveEnabled) {
        ok = ok && file.NextLine() && file.WriteString(" MoveEnabled ");
    }
    ok = ok && file.NextLine() && file.WriteString(" Speed ") && file.WriteFloat(player.speed);
    char section[32];
    for (size_t i = 0; i < sequence->tracks.size(); ++i) {
        const GestureTrack& track = sequence->tracks[i];
        // Section numbers keep the track index, so a skipped joint leaves a gap.
        if (track.joint < 0 || static_cast<uint32_t>(track.joint) >= body->nodeCount) {
            continue;
        }
        // "Member" and the 20 digits of the largest 64-bit index need 27 bytes with the
        // terminator.
        snprintf(section, sizeof section, "Member%zu", i);
        ok = ok && file.AddSection(section) && WriteMember(file, *body, track);
    }
    // NOTE: a file that lost a line would read back as another gesture: nothing is saved then.
    return ok && file.Save(nullptr);
}

GestureSequence* Load(GesturePlayer& player, const std::string& givenPath) {
    if (!player.body) {
        return nullptr;
    }
    const std::string path = ReplacePathExtension(givenPath, "3DS");
    GestureSequence* sequence = ImportGestureAnimation(path, player.body->mesh);
    if (!sequence) {
        return nullptr;
    }
    // The player is left stopped at the sequence start. No node is claimed yet; that happens in
    // Start.
    player.playing = 0;
    player.sequence = sequence;
    player.speed = GESTURE_DEFAULT_SPEED;
    player.time = sequence->start;
    player.lastTick = 0;
    player.end = sequence->end;
    sequence->name = GetPathTitle(path);
    player.pending = 1;
    return sequence;
}

} // namespace GestureFile
