// What the world asks of the gesture bank that animates its objects. A world gets a GestureBank
// unless the createGestureBank hook makes another (tests record the calls that way).
#pragma once

#include <cstdint>
#include <string>

class BodyInstance;
class GesturePlayer;

constexpr int WORLD_GESTURE_SEQUENCES = 100; // sequences a world's bank holds
constexpr int WORLD_GESTURE_PLAYERS = 200; // players a world's bank holds

class WorldGestureBank {
  public:
    virtual ~WorldGestureBank() = default;

    // A player of target for a gesture file or the keyframes of a 3DS file (by extension);
    // null when the file cannot be read or the bank is full.
    virtual GesturePlayer* LoadFile(BodyInstance* target, const std::string& path) = 0;
    virtual void FreePlayer(GesturePlayer* player) = 0;
    // Frees every player bound to body.
    virtual void FreePlayersOfBody(BodyInstance* body) = 0;
    // Drops every player and sequence.
    virtual void Clear() = 0;
    // Every playing player that has a sequence is updated to frameTime.
    virtual void AdvancePlaying(uint32_t frameTime) = 0;
};
