// The world's life, its display list, lookups, the cursor and the animation hooks.
#include "core/scene/World.h"

#include "core/MessageBoxes.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/EngineObject.h"
#include "core/scene/GestureBank.h"
#include "core/scene/WorldGestureBank.h"
#include "platform/os/Clock.h"

namespace {

// Keeps the placed objects and meshes of a scene, the null-ended list of what is drawn, a cursor
// chosen by slot, and the bank that plays animations. The tables own their contents, and
// DeleteEverything empties them for both Clear and the destructor. The display list only points
// into them and is kept packed, so a walk may stop at the first null. For animations,
// StampFrameTime sets the time that AdvanceAnimations then uses. Two file-wide variables track the
// current world and the number alive.
World* currentWorld = nullptr;
int liveWorlds = 0;

} // namespace

World* GetCurrentWorld() {
    return currentWorld;
}

int GetLiveWorldCount() {
    return liveWorlds;
}

World::World() {
    // A registered factory supplies the bank; without one, a plain GestureBank is made and given
    // its capacity here. Either way it receives this world while the constructor is still running.
    if (const auto& create = GetWorldServices().createGestureBank) {
        gestureBank = create(this);
    } else {
        auto bank = std::make_unique<GestureBank>();
        bank->Init(WORLD_GESTURE_SEQUENCES, WORLD_GESTURE_PLAYERS, this);
        gestureBank = std::move(bank);
    }
    ++liveWorlds;
    if (!currentWorld) {
        currentWorld = this;
    }
}

World::~World() {
    DeleteEverything();
    // No surviving world takes over: the current one stays null until another world is
    // constructed.
    if (currentWorld == this) {
        currentWorld = nullptr;
    }
    // Released after DeleteEverything, which still needs the bank to clear it.
    gestureBank.reset();
    --liveWorlds;
}

void World::Clear() {
    DeleteEverything();
}

// Leaves the view, cameras, data folder, background material, miss count and frame time alone, so
// the world can be filled again.
void World::DeleteEverything() {
    objectCount = 0;
    if (gestureBank) {
        // The bank is emptied while the objects still exist, since animations are loaded for a
        // target object.
        gestureBank->Clear();
    }
    for (BodyInstance*& object : objects) {
        if (object) {
            // Already out of the tables: its destructor must not detach it again.
            object->world = nullptr;
            delete object;
            object = nullptr;
        }
    }
    displayList.fill(nullptr);
    // NOTE: both would name deleted objects (or, for the cursor, a later object in its slot).
    cursorIndex = -1;
    surround = nullptr;
    meshCount = 0;
    for (std::string& path : meshPaths) {
        path.clear();
    }
    for (EngineObject*& mesh : meshes) {
        if (mesh) {
            EngineObject* freed = mesh;
            // One mesh may stand in several slots. All of them are cleared before the single free,
            // or a later slot would free it again. The copy in freed is needed because mesh refers
            // to a slot this loop clears.
            for (EngineObject*& other : meshes) {
                if (other == freed) {
                    other = nullptr;
                }
            }
            FreeEngineObject(freed);
        }
    }
}

EngineObject* World::GetMesh(int i) const {
    return (i >= 0 && i < WORLD_MAX_MESHES) ? meshes[i] : nullptr;
}

BodyInstance* World::GetObject(int i) const {
    // The array has one more entry than the limit; the check keeps it out of reach and turns a
    // cursorIndex of -1 into null.
    return (i >= 0 && i < WORLD_MAX_OBJECTS) ? objects[i] : nullptr;
}

bool World::IsListed(const BodyInstance* object) const {
    for (const BodyInstance* listed : displayList) {
        if (!listed) {
            return false;
        }
        if (listed == object) {
            return true;
        }
    }
    return false;
}

void World::AppendToDisplayList(BodyInstance* object) {
    for (int i = 0; i < WORLD_MAX_OBJECTS; ++i) {
        if (!displayList[i]) {
            displayList[i] = object;
            // Index i is at most 2047, so the ending null always fits in the 2049 entries. A full
            // list is left unchanged, without notice.
            displayList[i + 1] = nullptr;
            return;
        }
    }
}

BodyInstance* World::FindObject(const char* name) {
    if (name) {
        for (BodyInstance* object : objects) {
            if (object && EngineNamesEqual(object->name, name)) {
                return object;
            }
        }
    }
    // A null name counts as a miss too.
    ++missCount;
    return nullptr;
}

bool World::Show(BodyInstance* object) {
    // Fullness is tested before membership, so with a full list even an object already in it gets
    // false.
    if (!object || IsDisplayListFull()) {
        return false;
    }
    if (IsListed(object)) {
        return true;
    }
    AppendToDisplayList(object);
    object->SetHidden(false);
    return true;
}

void World::Hide(BodyInstance* object) {
    if (!object) {
        return;
    }
    for (int i = 0; displayList[i]; ++i) {
        if (displayList[i] == object) {
            // The entries behind move up one, the ending null with them.
            for (int j = i; displayList[j]; ++j) {
                // Hiding B in A, B, C, null first copies C over B, then the null over the old C,
                // giving A, C, null. Drawing order is kept. An object not in the list is left as
                // it is, hidden flag included.
                displayList[j] = displayList[j + 1];
            }
            object->SetHidden(true);
            return;
        }
    }
}

// Detaches only the root node; the object stays in the tables and the display list.
void World::UnlinkObject(BodyInstance* object) {
    if (object && object->RootNode()) {
        object->RootNode()->Unlink();
    }
}

void World::SetCursor(const char* name) {
    if (BodyInstance* old = GetCursor()) {
        old->SetHidden(true);
    }
    if (name) {
        for (int i = 0; i < WORLD_MAX_OBJECTS; ++i) {
            BodyInstance* object = objects[i];
            if (object && EngineNamesEqual(object->name, name)) {
                // The slot is stored rather than the pointer, and GetCursor looks it up each time.
                // The object is not put in the display list here; ShowCursor does that.
                cursorIndex = i;
                object->SetHidden(false);
                object->noPick = 1;
                return;
            }
        }
    }
    // Also reached with a null name. The previous cursor is hidden by now, but cursorIndex still
    // refers to it.
    ShowWarningMessage(2, "Cursor Not Found", name ? name : "");
}

BodyInstance* World::GetCursor() const {
    return GetObject(cursorIndex);
}

void World::ShowCursor() {
    BodyInstance* cursor = GetCursor();
    if (!cursor || IsDisplayListFull()) {
        return;
    }
    if (!IsListed(cursor)) {
        AppendToDisplayList(cursor);
    }
    // Done for a listed cursor too, because SetCursor hides the old cursor without taking it off
    // the list.
    cursor->SetHidden(false);
}

void World::HideCursor() {
    Hide(GetCursor());
}

GesturePlayer* World::LoadAnimation(BodyInstance* target, const char* fileName) {
    if (!gestureBank || !fileName) {
        return nullptr;
    }
    return gestureBank->LoadFile(target, fileName);
}

GesturePlayer* World::LoadAnimationInFolder(BodyInstance* target, const char* fileName) {
    if (!fileName) {
        return nullptr;
    }
    // The two parts are joined as they are, so dataFolder must bring its own ending separator. The
    // temporary path lives until LoadAnimation returns.
    return LoadAnimation(target, (dataFolder + fileName).c_str());
}

void World::ReleaseAnimation(GesturePlayer* player) {
    if (gestureBank && player) {
        gestureBank->FreePlayer(player);
    }
}

uint32_t World::StampFrameTime() {
    frameTime = OsGetTickCount();
    return frameTime;
}

void World::AdvanceAnimations() {
    if (gestureBank) {
        // Uses the stored stamp, not the clock, so all animations of a frame share one time;
        // without a new StampFrameTime the previous time is passed again.
        gestureBank->AdvancePlaying(frameTime);
    }
}
