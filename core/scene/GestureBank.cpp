// The bank's slots: claiming and freeing players, loading gesture files and 3DS keyframes,
// sharing, replacing and deleting sequences, and updating every playing player.
#include "core/scene/GestureBank.h"

#include "core/PathHelpers.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/GestureFile.h"
#include "core/scene/GestureHooks.h"
#include "core/scene/GesturePlayer.h"
#include "core/scene/GestureSequence.h"
#include "core/scene/World.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// Advances by GESTURE_BANK_ID_STEP for every bank initialised, so that players of different
// banks never share an id in a node's claim.
uint32_t nextIdBase = 0;

// Bases run 0, 0x10000, 0x20000 and so on up to 0xFFFE0000, after which they start again at 0.
uint32_t TakeIdBase() {
    const uint32_t base = nextIdBase;
    nextIdBase += GESTURE_BANK_ID_STEP;
    // NOTE: the last base would give slot 0xFFFF the id -1, which marks a free node.
    if (nextIdBase == 0u - GESTURE_BANK_ID_STEP) {
        nextIdBase = 0;
    }
    return base;
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

} // namespace

GestureBank::GestureBank() = default;

GestureBank::~GestureBank() {
    Clear();
}

// The id is the base plus the slot, so slot 3 on base 0x20000 gets 0x20003, and FreePlayer reads
// the slot back from the low 16 bits. The assignment drops the sequence pointer without deleting
// anything, so a bound player must go through Unbind first.
void GestureBank::ResetPlayer(GesturePlayer& player, int slot, uint32_t idBase) {
    player = GesturePlayer();
    player.bank = this;
    player.owner = owner;
    player.id = static_cast<int32_t>(idBase + static_cast<uint32_t>(slot));
}

void GestureBank::Init(int capacity, int count, World* bankOwner) {
    owner = bankOwner;
    // The players array marks the bank as initialised. A count of 0 still allocates a non-null
    // array, so a later call takes the other branch and keeps the first sizes.
    if (!players) {
        sequenceCapacity = std::max(capacity, 0);
        playerCount = std::min(std::max(count, 0), GESTURE_BANK_MAX_PLAYERS);
        // The trailing parentheses zero the array, and a null entry is what marks a slot as free.
        sequences.reset(new GestureSequence*[static_cast<size_t>(sequenceCapacity)]());
        players.reset(new GesturePlayer[static_cast<size_t>(playerCount)]);
    } else {
        for (int i = 0; i < playerCount; ++i) {
            // Sequences that sit in a slot survive this, as Unbind deletes only those held by no
            // slot and no other player.
            Unbind(players[i]);
        }
    }
    const uint32_t base = TakeIdBase();
    for (int i = 0; i < playerCount; ++i) {
        ResetPlayer(players[i], i, base);
    }
}

GesturePlayer* GestureBank::Player(int slot) const {
    return slot >= 0 && slot < playerCount ? &players[slot] : nullptr;
}

GestureSequence* GestureBank::Sequence(int slot) const {
    return slot >= 0 && slot < sequenceCapacity ? sequences[slot] : nullptr;
}

int GestureBank::FindSequenceSlot(const GestureSequence* sequence) const {
    // The test for null keeps a null argument from matching the first empty slot.
    for (int i = 0; sequence && i < sequenceCapacity; ++i) {
        if (sequences[i] == sequence) {
            return i;
        }
    }
    return -1;
}

int GestureBank::FindFreeSequenceSlot() const {
    for (int i = 0; i < sequenceCapacity; ++i) {
        if (!sequences[i]) {
            return i;
        }
    }
    return -1;
}

bool GestureBank::AnyPlayerUses(const GestureSequence* sequence,
                                const GesturePlayer* except) const {
    for (int i = 0; i < playerCount; ++i) {
        if (&players[i] != except && players[i].sequence == sequence) {
            return true;
        }
    }
    return false;
}

void GestureBank::DeleteIfUnheld(GestureSequence* sequence) {
    if (sequence && FindSequenceSlot(sequence) < 0 && !AnyPlayerUses(sequence, nullptr)) {
        delete sequence;
    }
}

// The player lets go of the sequence before DeleteIfUnheld runs; otherwise its own pointer would
// count as a holder and the sequence would never be deleted here.
void GestureBank::Unbind(GesturePlayer& player) {
    GestureSequence* sequence = player.sequence;
    player.playing = 0;
    player.sequence = nullptr;
    player.body = nullptr;
    DeleteIfUnheld(sequence);
}

GesturePlayer* GestureBank::ClaimPlayer(BodyInstance* body, GestureSequence* sequence) {
    if (!body || !sequence) {
        return nullptr;
    }
    for (int i = 0; i < playerCount; ++i) {
        // A pair that is already bound is returned as it stands, with its time, speed and playing
        // state untouched.
        if (players[i].body == body && players[i].sequence == sequence) {
            return &players[i];
        }
    }
    for (int i = 0; i < playerCount; ++i) {
        GesturePlayer& player = players[i];
        // Free means without a sequence here, whereas LoadFile looks for a player without a body.
        if (!player.sequence) {
            player.body = body;
            player.sequence = sequence;
            player.playing = 0;
            player.loop = 1;
            player.lastTick = 0;
            player.time = sequence->start;
            player.end = sequence->end;
            player.speed = GESTURE_DEFAULT_SPEED;
            player.bank = this;
            player.owner = owner;
            return &player;
        }
    }
    return nullptr;
}

GesturePlayer* GestureBank::LoadFile(BodyInstance* body, const std::string& path) {
    if (!body) {
        return nullptr;
    }
    const std::string extension = GetPathExtension(path);
    if (EqualsIgnoringCase(extension, "3DS")) {
        // Slot -1 lets bodies share one sequence per file name. If no player can be claimed
        // afterwards, the sequence stays in its slot and a later load finds it there.
        GestureSequence* sequence = LoadAnimation(body, path, -1);
        return sequence ? ClaimPlayer(body, sequence) : nullptr;
    }
    if (!EqualsIgnoringCase(extension, "ORX")) {
        return nullptr;
    }
    GesturePlayer* player = nullptr;
    for (int i = 0; i < playerCount && !player; ++i) {
        if (!players[i].body) {
            player = &players[i];
        }
    }
    if (!player) {
        return nullptr;
    }
    // The body is bound before the read, which is handed the player. Both failure paths below
    // clear it again, or the player would look taken to the next LoadFile.
    player->body = body;
    GestureSequence* sequence = GestureFile::Read(*player, path);
    if (!sequence) {
        player->body = nullptr;
        return nullptr;
    }
    const int slot = FindFreeSequenceSlot();
    if (slot < 0) {
        // The player must let go of the sequence before it is deleted, or it would be left with a
        // dangling pointer.
        player->sequence = nullptr;
        player->body = nullptr;
        delete sequence;
        return nullptr;
    }
    sequences[slot] = sequence;
    return player;
}

GestureSequence* GestureBank::LoadAnimation(BodyInstance* body, const std::string& path, int slot) {
    if (!body || !body->mesh) {
        return nullptr;
    }
    const std::string name = GetPathFileName(path);
    if (slot == -1) {
        for (int i = 0; i < sequenceCapacity; ++i) {
            if (sequences[i] && EqualsIgnoringCase(sequences[i]->name, name)) {
                return sequences[i];
            }
        }
        // The slot is looked up before the import, so a full bank returns null without reading the
        // file and no sequence is created that has nowhere to go.
        const int free = FindFreeSequenceSlot();
        GestureSequence* sequence = free >= 0 ? ImportGestureAnimation(path, body->mesh) : nullptr;
        if (sequence) {
            sequence->name = name;
            sequences[free] = sequence;
        }
        return sequence;
    }
    if (slot < 0 || slot >= sequenceCapacity) {
        return nullptr;
    }
    // NOTE: the import comes first, so that a file that cannot be read leaves the old
    // sequence to its players instead of deleting it under them.
    GestureSequence* sequence = ImportGestureAnimation(path, body->mesh);
    if (!sequence) {
        return nullptr;
    }
    sequence->name = name;
    GestureSequence* old = sequences[slot];
    // The new sequence goes in before the loop below, which therefore clears only other slots that
    // still hold the old one and leaves this one alone.
    sequences[slot] = sequence;
    if (old) {
        for (int i = 0; i < sequenceCapacity; ++i) {
            if (sequences[i] == old) {
                sequences[i] = nullptr;
            }
        }
        for (int i = 0; i < playerCount; ++i) {
            if (players[i].sequence == old) {
                // Only the pointer changes; the player's time, end and playing state carry over.
                players[i].sequence = sequence;
            }
        }
        delete old;
    }
    return sequence;
}

void GestureBank::FreePlayer(GesturePlayer* player) {
    if (!player || !players) {
        return;
    }
    // The low 16 bits give the slot whatever the bank's base is: 0x20003 gives 3. A player of
    // another bank can give the same slot, so the address comparison below decides whether it
    // belongs here.
    const int slot = static_cast<int>(static_cast<uint32_t>(player->id) & 0xFFFFu);
    if (slot < playerCount && &players[slot] == player) {
        FreePlayerSlot(slot);
    }
}

void GestureBank::FreePlayerSlot(int slot) {
    if (slot < 0 || slot >= playerCount) {
        return;
    }
    GesturePlayer& player = players[slot];
    player.Stop();
    GestureSequence* sequence = player.sequence;
    // NOTE: the body goes too: a free player must not keep a body that may be deleted next,
    // and LoadFile reuses only players without one.
    player.sequence = nullptr;
    player.body = nullptr;
    // Unlike DeleteIfUnheld, this ignores slots as holders: when the last player goes, the
    // sequence is removed from its slots and deleted, so pointers taken earlier from Sequence() or
    // LoadAnimation() no longer hold.
    if (sequence && !AnyPlayerUses(sequence, nullptr)) {
        for (int i = 0; i < sequenceCapacity; ++i) {
            if (sequences[i] == sequence) {
                sequences[i] = nullptr;
            }
        }
        delete sequence;
    }
}

void GestureBank::FreePlayersOfBody(BodyInstance* body) {
    // Without the test for null, a null body would match every unbound player.
    for (int i = 0; body && i < playerCount; ++i) {
        if (players[i].body == body) {
            FreePlayerSlot(i);
        }
    }
}

void GestureBank::StopAll() {
    for (int i = 0; i < playerCount; ++i) {
        players[i].Stop();
    }
}

// All holders are emptied first and the deletes come last. A sequence found in two slots and on
// three players enters the list once and is deleted once.
void GestureBank::Clear() {
    // Each sequence once, however many slots and players hold it.
    std::vector<GestureSequence*> held;
    auto hold = [&held](GestureSequence* sequence) {
        if (sequence && std::find(held.begin(), held.end(), sequence) == held.end()) {
            held.push_back(sequence);
        }
    };
    for (int i = 0; i < playerCount; ++i) {
        hold(players[i].sequence);
        players[i].playing = 0;
        players[i].sequence = nullptr;
        players[i].body = nullptr;
    }
    for (int i = 0; i < sequenceCapacity; ++i) {
        hold(sequences[i]);
        sequences[i] = nullptr;
    }
    for (GestureSequence* sequence : held) {
        delete sequence;
    }
}

bool GestureBank::RemoveSequence(GestureSequence* sequence) {
    if (!sequence) {
        return false;
    }
    bool found = false;
    for (int i = 0; i < sequenceCapacity; ++i) {
        if (sequences[i] == sequence) {
            sequences[i] = nullptr;
            found = true;
        }
    }
    for (int i = 0; i < playerCount; ++i) {
        if (players[i].sequence == sequence) {
            // The player is stopped while its sequence is still bound and alive; the delete waits
            // until every slot and player has been visited.
            players[i].Stop();
            players[i].sequence = nullptr;
            found = true;
        }
    }
    // The argument is only compared until here, so a sequence this bank does not hold is left
    // untouched for its owner.
    if (found) {
        delete sequence;
    }
    return found;
}

bool GestureBank::ReplaceSequence(GestureSequence* oldSequence, GestureSequence* newSequence,
                                  bool deleteOld) {
    if (!newSequence) {
        return false;
    }
    if (oldSequence == newSequence) {
        // Replacing a sequence with itself must not reach the delete below, which would destroy
        // the one being kept; with null, the player loop is skipped and the delete does nothing.
        oldSequence = nullptr;
    }
    int keep = FindSequenceSlot(newSequence);
    if (keep < 0) {
        keep = FindSequenceSlot(oldSequence);
    }
    if (keep < 0) {
        keep = FindFreeSequenceSlot();
    }
    // Every mention of either sequence is wiped before the chosen slot is filled, so the new one
    // ends up in exactly one. With slots A, B and B replacing A, slot 1 is kept and slot 0 becomes
    // free.
    for (int i = 0; i < sequenceCapacity; ++i) {
        if (sequences[i] == newSequence || (oldSequence && sequences[i] == oldSequence)) {
            sequences[i] = nullptr;
        }
    }
    if (keep >= 0) {
        sequences[keep] = newSequence;
    }
    // The players move before the old sequence is deleted, and they move even when no slot was
    // found, in which case they alone hold the new one.
    for (int i = 0; oldSequence && i < playerCount; ++i) {
        if (players[i].sequence == oldSequence) {
            players[i].sequence = newSequence;
        }
    }
    if (deleteOld) {
        delete oldSequence;
    }
    return keep >= 0;
}

bool GestureBank::UpdateAll(uint32_t tick) {
    bool running = false;
    for (int i = 0; i < playerCount; ++i) {
        GesturePlayer& player = players[i];
        // The result is gathered in a flag instead of returned at once, so the players after the
        // first running one are still updated in this tick.
        if (player.playing && player.sequence && player.Update(tick)) {
            running = true;
        }
    }
    return running;
}

bool GestureBank::UpdateAllNow() {
    return owner ? UpdateAll(owner->GetFrameTime()) : false;
}
