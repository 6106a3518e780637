// Key sampling shared by the player and the gesture tools of this folder.
#pragma once

#include "core/scene/GestureKey.h"

#include <cstdint>
#include <vector>

enum class GestureBlend { Slerp, Lerp };

// Samples keys at t, walking from cursor on, with (t0, value) as the point before the first key
// walked. value (four floats) receives the result: a key at exactly t, a blend toward the first
// key after t, or the last key passed. Returns the new cursor: the index of the key reached,
// or -1 when every key is passed. A negative cursor samples nothing.
int32_t SampleGestureKeys(const std::vector<GestureKey>& keys, int32_t cursor, float t, float t0,
                          float value[4], GestureBlend blend);

// The index of the first key at t or later; -1 when none.
int32_t FirstGestureKeyFrom(const std::vector<GestureKey>& keys, float t);
