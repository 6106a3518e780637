// The players and sequences of one user of gestures: the world's scene animations, or the
// keyframer's gesture slots. The bank owns every sequence in its slots or bound to one of its
// players, and deletes each once nothing holds it any more.
#pragma once

#include "core/scene/WorldGestureBank.h"

#include <cstdint>
#include <memory>
#include <string>

class BodyInstance;
class GesturePlayer;
class GestureSequence;
class GestureWeightApplier;
class World;

constexpr uint32_t GESTURE_BANK_ID_STEP = 0x10000; // id bases of successive banks
constexpr int GESTURE_BANK_MAX_PLAYERS = 0x10000; // a slot must fit the low 16 bits of an id

class GestureBank : public WorldGestureBank {
  public:
    GestureBank();
    ~GestureBank() override;
    GestureBank(const GestureBank&) = delete;
    GestureBank& operator=(const GestureBank&) = delete;

    // Allocates the slots once (a later call keeps the first sizes) and resets every player
    // to its unbound state with a fresh id. Player counts beyond GESTURE_BANK_MAX_PLAYERS
    // are cut to it.
    void Init(int sequenceCapacity, int playerCount, World* bankOwner);

    // The player already bound to body and sequence, else the first player without a sequence,
    // now bound to them and ready to start; null when none is free or an argument is null. The
    // bank owns a sequence bound this way even when no slot holds it.
    GesturePlayer* ClaimPlayer(BodyInstance* body, GestureSequence* sequence);
    // A player of body for a gesture file ("OrX") or the keyframes of a 3DS file, by the
    // path's extension; null for any other extension, an unreadable file or a full bank.
    GesturePlayer* LoadFile(BodyInstance* body, const std::string& path) override;
    // The keyframes of a 3DS file as a sequence on body's mesh. slot -1: a sequence of the same
    // file name (case ignored) is shared, else the first free slot gets a new one. A slot in
    // range gets a new one in place of its old, and the old one's players move to it; a failed
    // import leaves the slot as it was. Null on failure or for any other slot.
    GestureSequence* LoadAnimation(BodyInstance* body, const std::string& path, int slot);

    // Frees the player when it is one of this bank's.
    void FreePlayer(GesturePlayer* player) override;
    // Stops and unbinds the player; its sequence is deleted when no other player uses it.
    void FreePlayerSlot(int slot);
    void FreePlayersOfBody(BodyInstance* body) override;
    void StopAll();
    // Unbinds every player and deletes every sequence.
    void Clear() override;
    // Clears every slot holding sequence, stops and unbinds its players and deletes it. False
    // when the bank did not hold it (then it is not deleted).
    bool RemoveSequence(GestureSequence* sequence);
    // newSequence takes one slot (one already holding it, else the old one's, else the first
    // free one), the old one's players move to it, and the old one is deleted when asked.
    // oldSequence may be null. False when the new sequence found no slot; it is still bound to
    // the players that moved to it, and otherwise stays the caller's.
    bool ReplaceSequence(GestureSequence* oldSequence, GestureSequence* newSequence,
                         bool deleteOld);

    // Updates every playing player that has a sequence; true when any of them runs on.
    bool UpdateAll(uint32_t tick);
    // UpdateAll at the owner world's frame time.
    bool UpdateAllNow();
    void AdvancePlaying(uint32_t frameTime) override { UpdateAll(frameTime); }

    int PlayerCount() const { return playerCount; }
    GesturePlayer* Player(int slot) const;
    int SequenceCapacity() const { return sequenceCapacity; }
    GestureSequence* Sequence(int slot) const;
    // The first slot holding sequence, or -1.
    int FindSequenceSlot(const GestureSequence* sequence) const;

    World* owner = nullptr;
    GestureWeightApplier* weightApplier = nullptr; // the deformation-preset manager, or null

  private:
    int FindFreeSequenceSlot() const;
    bool AnyPlayerUses(const GestureSequence* sequence, const GesturePlayer* except) const;
    // The player loses its body and sequence; the sequence is deleted when nothing else holds it.
    void Unbind(GesturePlayer& player);
    // Deletes sequence when no slot and no player holds it any more.
    void DeleteIfUnheld(GestureSequence* sequence);
    void ResetPlayer(GesturePlayer& player, int slot, uint32_t idBase);

    int sequenceCapacity = 0;
    std::unique_ptr<GestureSequence*[]> sequences;
    int playerCount = 0;
    std::unique_ptr<GesturePlayer[]> players;
};
