// Gesture files: a section file of type "ORVIDAL" with the playback settings in "Sequence" and
// one "Member%d" section of rotation and position keys per animated joint, joints stored by the
// names of the body's mesh nodes. The extension is always "OrX". The reader also takes scale
// keys, start and end times, weight curves ("TULKAS") and sound markers ("SOUND").
#pragma once

#include <string>

class GesturePlayer;
class GestureSequence;
class QRN_File;

constexpr const char* GESTURE_FILE_TYPE = "ORVIDAL";
constexpr const char* GESTURE_FILE_VERSION = "1.0a";
constexpr const char* GESTURE_FILE_CREATOR = "Gesture";
constexpr const char* GESTURE_FILE_EXTENSION = "OrX";
constexpr int GESTURE_MAX_CURVES = 32; // further weight curves of a file are ignored
constexpr int GESTURE_MAX_CURVE_KEYS = 32; // further keys of one curve are ignored
constexpr int GESTURE_MAX_SOUND_MARKERS = 64; // further marker lines are ignored
// Key counts above this are refused: a section cannot hold more key lines.
constexpr int GESTURE_MAX_FILE_KEYS = 2048;

namespace GestureFile {

// Writes the player's sequence (the player needs a body and a sequence). With rename the
// sequence is first named after the file's title. False when the file cannot be written.
bool Write(GesturePlayer& player, const std::string& path, bool rename);

// A new sequence read onto the player's body, which the caller owns; the player takes the
// file's settings and, when the file has members, the sequence. Null, leaving the player as it
// was, without a body, when the file cannot be opened or has no "Sequence" section, and
// (after a warning box) when a count in it is negative or too large.
GestureSequence* Read(GesturePlayer& player, const std::string& path);

// The 3DS variant: the keyframes of the file (extension made "3DS") as a new sequence bound to
// the player, marked pending; the caller owns it. Null without a body or when it cannot be
// imported.
GestureSequence* Load(GesturePlayer& player, const std::string& path);

// The two optional sections, read from an open file into the player's sequence.
void ReadWeightCurves(GesturePlayer& player, QRN_File& file);
void ReadSoundMarkers(GesturePlayer& player, QRN_File& file);

} // namespace GestureFile
