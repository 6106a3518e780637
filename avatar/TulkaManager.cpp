// The slot table: allocation, the priority-ordered list, enabling and the presets' life.
#include "avatar/TulkaManager.h"

#include "avatar/Deformation.h"
#include "avatar/SameWord.h"

// Keeps the slots in a fixed array, threaded by index into a doubly linked list that starts at
// slot 0. AllocSlot takes the lowest free entry and appends it at tail, SetPriority moves it, and
// FreeSlot and Clear delete its presets and unlink it. Recompute and ApplyAll walk the list and
// use the chains of the slots that are on. changeCounter rises with insertions and removals, which
// tells holders of slot numbers to look them up again.
TulkaManager::TulkaManager(SceneRoot* root) : SceneController(root) {
    InitFirst();
}

TulkaManager::~TulkaManager() {
    Clear();
}

void TulkaManager::InitFirst() {
    for (TulkaSlot& slot : slots) {
        slot = TulkaSlot();
    }
    // Slot 0 is in use and is the tail from the start, so AllocSlot and InsertOrdered have a slot
    // to copy from and link behind.
    TulkaSlot& first = slots[TULKA_FIRST];
    first.group = "FIRST";
    first.index = TULKA_FIRST;
    tail = TULKA_FIRST;
}

void TulkaManager::DeleteChain(int index) {
    Deformation* preset = slots[index].chain;
    while (preset) {
        Deformation* next = preset->next;
        delete preset;
        preset = next;
    }
    slots[index].chain = nullptr;
}

void TulkaManager::Unlink(int index) {
    TulkaSlot& slot = slots[index];
    // A listed slot has a neighbour or is the tail, so this test leaves free slots alone.
    if (slot.previous < 0 && slot.next < 0 && tail != index) {
        return; // not in the list
    }
    if (slot.previous >= 0) {
        slots[slot.previous].next = slot.next;
    }
    if (slot.next >= 0) {
        slots[slot.next].previous = slot.previous;
    } else {
        tail = slot.previous >= 0 ? slot.previous : TULKA_FIRST;
    }
    slot.previous = -1;
    slot.next = -1;
}

void TulkaManager::InsertOrdered(int index, int after) {
    // A negative position means the end of the list. The slot's old links are overwritten without
    // a look, so a slot already in the list must be unlinked first.
    if (after < 0) {
        after = tail;
    }
    TulkaSlot& slot = slots[index];
    slot.previous = after;
    slot.next = slots[after].next;
    slots[after].next = index;
    if (slot.next >= 0) {
        slots[slot.next].previous = index;
    } else {
        tail = index;
    }
    ++changeCounter;
}

void TulkaManager::Clear() {
    for (int i = 1; i < TULKA_SLOT_COUNT; ++i) {
        if (slots[i].index != -1) {
            // Unlinking and deleting come before the reset, which wipes the links and the chain
            // pointer they need.
            Unlink(i);
            DeleteChain(i);
            slots[i] = TulkaSlot();
            ++changeCounter;
        }
    }
    // The loop above leaves out slot 0, whose presets are deleted here while the slot itself
    // stays.
    for (int i = 0; i < TULKA_SLOT_COUNT; ++i) {
        DeleteChain(i);
    }
    listChanged = 1;
    needsApply = 1;
}

TulkaSlot* TulkaManager::AllocSlot() {
    for (int i = 1; i < TULKA_SLOT_COUNT; ++i) {
        TulkaSlot& slot = slots[i];
        if (slot.index != -1) {
            continue;
        }
        slot.chain = nullptr;
        slot.weight = 1.0f;
        slot.defaultWeight = 1.0f;
        slot.index = i;
        // With the tail's priority the new slot can go last without breaking the order. It is
        // still off and unnamed; the caller fills it in.
        slot.priority = slots[tail].priority;
        slot.menuWindow = slots[tail].menuWindow;
        InsertOrdered(i, -1);
        listChanged = 1;
        return &slot;
    }
    return nullptr;
}

bool TulkaManager::FreeSlot(int index) {
    if (index < 0 || index >= TULKA_SLOT_COUNT) {
        return false;
    }
    DeleteChain(index);
    // Slot 0 only loses its presets, because the list must keep its head.
    if (index != TULKA_FIRST && slots[index].index != -1) {
        Unlink(index);
        slots[index] = TulkaSlot();
        ++changeCounter;
        listChanged = 1;
    }
    needsApply = 1;
    return true;
}

void TulkaManager::SetPriority(int index, uint32_t priority, bool reorder) {
    if (index <= TULKA_FIRST || index >= TULKA_SLOT_COUNT) {
        return;
    }
    TulkaSlot& slot = slots[index];
    slot.priority = priority;
    if (!reorder) {
        return;
    }
    // Only a priority that breaks the order against a neighbour moves the slot. With priorities 0,
    // 10, 20, 30, changing 30 to 10 puts the slot behind the existing 10; changing 10 to 30 puts
    // it in front of the existing 30.
    if (slot.previous >= 0 && priority < slots[slot.previous].priority) {
        // FIRST holds priority 0, so the walk ends there at the latest.
        int after = slot.previous;
        while (after >= 0 && priority < slots[after].priority) {
            after = slots[after].previous;
        }
        Unlink(index);
        InsertOrdered(index, after < 0 ? TULKA_FIRST : after);
    } else if (slot.next >= 0 && priority > slots[slot.next].priority) {
        int before = slot.next;
        Unlink(index);
        while (before >= 0 && slots[before].priority < priority) {
            before = slots[before].next;
        }
        InsertOrdered(index, before >= 0 ? slots[before].previous : -1);
    }
}

void TulkaManager::SetEnabled(int index, bool on) {
    // Slot 0 is refused, which keeps it off and so out of Recompute and ApplyAll.
    if (index <= TULKA_FIRST || index >= TULKA_SLOT_COUNT) {
        return;
    }
    slots[index].on = on ? 1 : 0;
    needsApply = 1;
}

int TulkaManager::FindSlot(const std::string& group, const std::string& name) const {
    for (int i = TULKA_FIRST; i >= 0; i = slots[i].next) {
        if (SameWord(slots[i].group, group) && SameWord(slots[i].name, name)) {
            return i;
        }
    }
    return -1;
}

TulkaSlot* TulkaManager::FirstSlot() {
    return NextSlot(&slots[TULKA_FIRST]);
}

TulkaSlot* TulkaManager::NextSlot(const TulkaSlot* slot) {
    if (!slot || slot->next < 0) {
        return nullptr;
    }
    return &slots[slot->next];
}

TulkaSlot* TulkaManager::SlotAt(int index) {
    if (index < 0 || index >= TULKA_SLOT_COUNT) {
        return nullptr;
    }
    return &slots[index];
}

Deformation* TulkaManager::SelectDeformation(int index, Deformation* preset) {
    TulkaSlot* slot = SlotAt(index);
    if (!slot || slot->index != index || !slot->chain) {
        return nullptr;
    }
    Deformation* found = slot->chain;
    // The walk does not stop at the match, because it also stamps the slot index on each preset of
    // the chain. A preset from elsewhere, or null, yields the first of the chain.
    for (Deformation* d = slot->chain; d; d = d->next) {
        d->slotIndex = index;
        if (d == preset) {
            found = d;
        }
    }
    return found;
}

void TulkaManager::ResolveMembers(const EngineObject* mesh) {
    for (TulkaSlot& slot : slots) {
        for (Deformation* d = slot.chain; d; d = d->next) {
            d->ResolveMembers(mesh);
        }
    }
}

bool TulkaManager::Recompute() {
    for (int i = TULKA_FIRST; i >= 0; i = slots[i].next) {
        if (!slots[i].on) {
            continue;
        }
        for (Deformation* d = slots[i].chain; d; d = d->next) {
            // BuildCurveTables stands on the left of the || so that it runs for each preset even
            // when needsApply is already set.
            needsApply = (d->BuildCurveTables() || needsApply) ? 1 : 0;
        }
    }
    return needsApply != 0;
}

void TulkaManager::ApplyAll(EngineObject* mesh) {
    for (int i = TULKA_FIRST; i >= 0; i = slots[i].next) {
        if (!slots[i].on) {
            continue;
        }
        for (Deformation* d = slots[i].chain; d; d = d->next) {
            d->Apply(mesh);
        }
    }
    needsApply = 0;
}
