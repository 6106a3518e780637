// The engine-side scene: the loaded meshes, the objects placed from them, the list drawn each
// frame, ten cameras, the 3D cursor, the sky, the surround and the bank of scene animations.
// Every part that shows something in 3D creates, finds, shows and hides its objects here.
#pragma once

#include "core/scene/Camera.h"
#include "core/scene/WorldServices.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

struct EngineObject;
class BodyInstance;
class GesturePlayer;
class RenderView;
class WorldGestureBank;

constexpr int WORLD_MAX_CAMERAS = 10;
constexpr int WORLD_MAX_MESHES = 2048; // beyond this ImportObject warns "TOO MUCH MESHES"
constexpr int WORLD_MAX_OBJECTS = 2048; // beyond this ImportObject warns "TOO MUCH OBJECTS"
constexpr int WORLD_DISPLAY_LIST_SIZE = WORLD_MAX_OBJECTS + 1; // room for the ending null
constexpr const char* WORLD_SKY_MATERIAL = "LeCiel";
constexpr int WORLD_SKY_GREY = 205; // the sky's three colours on the 0..255 scale

class World {
  public:
    // The first world made becomes the current one.
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Deletes every object and mesh and empties the gesture bank; the world stays usable.
    void Clear();

    // Places an object of the 3DS file dataFolder + fileName, named after the file's title and
    // shown unless the display list is full. A mesh already loaded under the same title (any
    // folder, any case) is shared and keeps its scale; a new one is scaled by scale. The
    // object's slot, or -1 after a warning box.
    int ImportObject(const char* fileName, float scale, bool weld);
    BodyInstance* LoadObject(const char* fileName, bool weld);
    // Takes an object made elsewhere (a clone) and its mesh into the tables; its slot or -1.
    int AddInstance(BodyInstance* object);
    // Imports the surround, scales it and measures it; its slot or -1.
    int LoadSurround(const char* fileName, float scale);
    // Makes the sky material from a texture file.
    void SetBackground(const char* textureFile);

    // Takes the object out of the world. With deleteIt the object is deleted, and its mesh
    // too when no other object uses it; otherwise the caller owns the object afterwards.
    void RemoveObject(BodyInstance* object, bool deleteIt);
    // Takes the object out of every table without deleting anything.
    void DetachObject(BodyInstance* object);

    // The first object of that name (case ignored); null, and one more miss, when none.
    BodyInstance* FindObject(const char* name);
    // False for null or a full display list; true when listed (already or now).
    bool Show(BodyInstance* object);
    void Hide(BodyInstance* object);
    void UnlinkObject(BodyInstance* object);

    void SetCursor(const char* name);
    BodyInstance* GetCursor() const;
    void ShowCursor();
    void HideCursor();

    void ResetMissCount() { missCount = 0; }
    int32_t GetMissCount() const { return missCount; }

    GesturePlayer* LoadAnimation(BodyInstance* target, const char* fileName);
    GesturePlayer* LoadAnimationInFolder(BodyInstance* target, const char* fileName);
    void ReleaseAnimation(GesturePlayer* player);
    // The tick count, kept as the time every animation of this frame is sampled at.
    uint32_t StampFrameTime();
    void AdvanceAnimations();

    Camera* GetCamera(int i) { return (i >= 0 && i < WORLD_MAX_CAMERAS) ? &cameras[i] : nullptr; }
    EngineObject* GetMesh(int i) const;
    BodyInstance* GetObject(int i) const;
    int32_t GetMeshCount() const { return meshCount; }
    int32_t GetObjectCount() const { return objectCount; }
    // The objects drawn this frame, in order, ended by a null.
    BodyInstance* const* DisplayList() const { return displayList.data(); }
    bool IsDisplayListFull() const { return displayList[WORLD_MAX_OBJECTS - 1] != nullptr; }
    bool IsListed(const BodyInstance* object) const;

    void SetView(RenderView* v) { view = v; }
    RenderView* GetView() const { return view; }
    MaterialId GetBackgroundMaterial() const { return backgroundMaterial; }
    BodyInstance* GetSurround() const { return surround; }
    uint32_t GetFrameTime() const { return frameTime; }
    WorldGestureBank* GetGestureBank() const { return gestureBank.get(); }

    std::string dataFolder; // put in front of object and animation file names

  private:
    int FindMeshSlot(const EngineObject* mesh) const;
    int FindFreeMeshSlot() const;
    int FindObjectSlot(const BodyInstance* object) const;
    bool MeshInUse(const EngineObject* mesh) const;
    void ReleaseMesh(EngineObject* mesh);
    // The slot of the mesh imported from path (compared without regard to case), or -1.
    int FindImportedMesh(const std::string& path) const;
    // Appends without the full-list check; the caller made it.
    void AppendToDisplayList(BodyInstance* object);
    void DeleteEverything();

    int32_t missCount = 0;
    std::array<Camera, WORLD_MAX_CAMERAS> cameras;
    int32_t meshCount = 0;
    std::array<EngineObject*, WORLD_MAX_MESHES> meshes{};
    // The whole path each imported mesh was read from (the name in the mesh is cut to 15
    // characters); empty for meshes added with an object made elsewhere.
    std::array<std::string, WORLD_MAX_MESHES> meshPaths;
    int32_t objectCount = 0;
    std::array<BodyInstance*, WORLD_MAX_OBJECTS + 1> objects{}; // the last one stays null
    std::unique_ptr<WorldGestureBank> gestureBank;
    RenderView* view = nullptr;
    int32_t cursorIndex = -1;
    std::array<BodyInstance*, WORLD_DISPLAY_LIST_SIZE> displayList{};
    MaterialId backgroundMaterial = -1;
    BodyInstance* surround = nullptr;
    uint32_t frameTime = 0;
};

// The world made first while none was current, or null.
World* GetCurrentWorld();
int GetLiveWorldCount();
