// Walking the keys of one joint of a player's sequence, with the keys before the sequence start
// skipped and times given from the start. One joint at a time for the whole process; deleting
// the sequence ends the walk.
#pragma once

#include "core/Quaternion.h"

#include <cstdint>

class GesturePlayer;
class GestureSequence;

// The walk moves to the track of joint; false, and no track, when there is none.
bool SelectGestureTrack(const GesturePlayer* player, int32_t joint);

int32_t GestureRotationKeyCount();
int32_t GesturePositionKeyCount();
// The time of key i from the sequence start; 0 for a key out of range or without a track.
float GestureRotationKeyTime(int32_t i);
float GesturePositionKeyTime(int32_t i);
// Rotation key i as axis and angle; axis (1, 0, 0) and angle 0 out of range or without a track.
void GestureRotationKeyValue(AxisAngle& out, int32_t i);
// Position key i (x, y, z, w); zeros out of range or without a track.
void GesturePositionKeyValue(float out[4], int32_t i);

// Called by a sequence as it is deleted.
void ForgetGestureTrackOf(const GestureSequence* sequence);
