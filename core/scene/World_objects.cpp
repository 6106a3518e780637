// Putting objects and meshes into the world and taking them out again.
#include "core/scene/World.h"

#include "core/MessageBoxes.h"
#include "core/engine/VertexProjection.h"
#include "core/PathHelpers.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/EngineObject.h"
#include "core/scene/WorldGestureBank.h"

#include <cstdio>
#include <strings.h>

namespace {

// The 3D view skips a body with more vertices than it can project; the user hears it once,
// when its mesh comes into the world.
void WarnWhenTooLargeToDraw(const EngineObject* mesh, const std::string& name) {
    // A mesh of exactly PROJECTED_VERTEX_CAPACITY vertices still draws, so only larger ones warn.
    // The mesh is taken in either way.
    if (mesh && mesh->vertexCount > static_cast<uint32_t>(PROJECTED_VERTEX_CAPACITY)) {
        char text[128];
        std::snprintf(text, sizeof text, "%u vertices: too many to draw (at most %d)",
                      static_cast<unsigned>(mesh->vertexCount), PROJECTED_VERTEX_CAPACITY);
        ShowWarningMessage(2, name, text);
    }
}

} // namespace

// Compares pointers, so a null mesh finds the first empty slot; FindFreeMeshSlot relies on that.
int World::FindMeshSlot(const EngineObject* mesh) const {
    for (int i = 0; i < WORLD_MAX_MESHES; ++i) {
        if (meshes[i] == mesh) {
            return i;
        }
    }
    return -1;
}

int World::FindFreeMeshSlot() const {
    return FindMeshSlot(nullptr);
}

// Passing null finds the first empty slot, which is how ImportObject and AddInstance look for
// room.
int World::FindObjectSlot(const BodyInstance* object) const {
    for (int i = 0; i < WORLD_MAX_OBJECTS; ++i) {
        if (objects[i] == object) {
            return i;
        }
    }
    return -1;
}

// Looks only at the bodies of this world, so a body must have left the objects table before its
// own mesh can count as unused.
bool World::MeshInUse(const EngineObject* mesh) const {
    for (const BodyInstance* object : objects) {
        if (object && object->mesh == mesh) {
            return true;
        }
    }
    return false;
}

// Every slot holding the mesh is emptied before the mesh is freed, so that no later search by path
// returns a dangling pointer. The caller checks MeshInUse first.
void World::ReleaseMesh(EngineObject* mesh) {
    for (int i = 0; i < WORLD_MAX_MESHES; ++i) {
        if (meshes[i] == mesh) {
            meshes[i] = nullptr;
            meshPaths[i].clear();
            --meshCount;
        }
    }
    FreeEngineObject(mesh);
}

// The comparison ignores case, so "Cube.3DS" and "cube.3ds" share one mesh. Meshes that came
// through AddInstance have an empty path and are never matched here.
int World::FindImportedMesh(const std::string& path) const {
    for (int i = 0; i < WORLD_MAX_MESHES; ++i) {
        if (meshes[i] && !meshPaths[i].empty() &&
            ::strcasecmp(meshPaths[i].c_str(), path.c_str()) == 0) {
            return i;
        }
    }
    return -1;
}

// Returns the object slot, or -1 after counting a miss. Scale and weld matter only when the file
// is really read: a file imported at 2.0 and again at 3.0 gives two bodies sharing one mesh scaled
// by 2.0.
int World::ImportObject(const char* fileName, float scale, bool weld) {
    if (!fileName) {
        ++missCount;
        return -1;
    }
    if (objectCount >= WORLD_MAX_OBJECTS) {
        ShowWarningMessage(2, "TOO MUCH OBJECTS", fileName);
        ++missCount;
        return -1;
    }
    const WorldServices& services = GetWorldServices();
    if (services.setTextureFolder) {
        services.setTextureFolder(dataFolder);
    }
    // Names hold 15 characters; meshes are shared by the whole path, so that two long titles
    // that begin alike stay two meshes.
    char title[ENGINE_NAME_SIZE];
    CopyEngineName(title, GetPathTitle(fileName).c_str());
    // The two parts are joined without a separator, so dataFolder has to end in one: "data/" and
    // "cube.3ds" give "data/cube.3ds".
    const std::string path = dataFolder + fileName;

    int meshSlot = FindImportedMesh(path);
    if (meshSlot < 0) {
        meshSlot = FindFreeMeshSlot();
    }
    if (meshSlot < 0) {
        ShowWarningMessage(2, "TOO MUCH MESHES", fileName);
        ++missCount;
        return -1;
    }
    // The object slot is found before the file is read, so a full world does not load a mesh that
    // no body would use.
    const int objectSlot = FindObjectSlot(nullptr);
    if (objectSlot < 0) {
        ShowWarningMessage(2, "TOO MUCH OBJECTS", fileName);
        ++missCount;
        return -1;
    }

    // A null entry means the slot is a free one and the file must be read; otherwise the slot
    // holds the mesh already imported from this path.
    EngineObject* mesh = meshes[meshSlot];
    if (!mesh) {
        mesh = services.importMesh ? services.importMesh(path, weld) : nullptr;
        if (!mesh) {
            ShowWarningMessage(2, "Import3DS ERROR", fileName);
            ++missCount;
            return -1;
        }
        WarnWhenTooLargeToDraw(mesh, fileName);
        // A scale that is not positive is refused: the mesh keeps its imported size.
        mesh->SetScale(scale);
        CopyEngineName(mesh->name, title);
        meshes[meshSlot] = mesh;
        meshPaths[meshSlot] = path;
        ++meshCount;
    }

    // If this fails, a mesh just read stays in its slot with its path, and a later import of the
    // same file reuses it.
    BodyInstance* object = BodyInstance::Create(mesh);
    if (!object) {
        ShowWarningMessage(2, "CreateObj ERROR", fileName);
        ++missCount;
        return -1;
    }
    object->world = this;
    objects[objectSlot] = object;
    ++objectCount;
    object->SetName(title);
    Show(object);
    return objectSlot;
}

BodyInstance* World::LoadObject(const char* fileName, bool weld) {
    return GetObject(ImportObject(fileName, 1.0f, weld));
}

// Adding a body the world already holds reuses its slot and leaves the counts alone. A body
// without a mesh is accepted and takes no mesh slot.
int World::AddInstance(BodyInstance* object) {
    if (!object) {
        ++missCount;
        return -1;
    }
    int meshSlot = -1;
    if (object->mesh) {
        meshSlot = FindMeshSlot(object->mesh);
        if (meshSlot < 0) {
            meshSlot = FindFreeMeshSlot();
        }
        if (meshSlot < 0) {
            ShowWarningMessage(2, "TOO MUCH MESHES", object->mesh->name);
            ++missCount;
            return -1;
        }
    }
    // Both slots are settled before either table changes, so a refusal leaves the world as it was.
    int objectSlot = FindObjectSlot(object);
    if (objectSlot < 0) {
        objectSlot = FindObjectSlot(nullptr);
    }
    if (objectSlot < 0) {
        ShowWarningMessage(2, "TOO MUCH OBJECTS", object->name);
        ++missCount;
        return -1;
    }
    if (meshSlot >= 0 && !meshes[meshSlot]) {
        WarnWhenTooLargeToDraw(object->mesh, object->name);
        meshes[meshSlot] = object->mesh;
        // No file path is known for this mesh, so a later import of its file reads a new mesh
        // instead of sharing this one.
        meshPaths[meshSlot].clear();
        ++meshCount;
    }
    if (!objects[objectSlot]) {
        objects[objectSlot] = object;
        ++objectCount;
    }
    object->world = this;
    Show(object);
    return objectSlot;
}

// The mesh is imported at 1.0 and the scale is set on the body, so it also takes effect when the
// mesh was already loaded. On failure the previous surround stays.
int World::LoadSurround(const char* fileName, float scale) {
    const int slot = ImportObject(fileName, 1.0f, true);
    if (slot >= 0) {
        surround = objects[slot];
        surround->SetModelScale(scale);
        BoundingBox box;
        surround->UpdateBounds(box);
    }
    return slot;
}

// Without a file name or a hook the old background stays, but when the hook itself fails, its -1
// replaces the old material.
void World::SetBackground(const char* textureFile) {
    const WorldServices& services = GetWorldServices();
    if (!textureFile || !services.addTexturedMaterial) {
        return;
    }
    backgroundMaterial =
        services.addTexturedMaterial(WORLD_SKY_MATERIAL, WORLD_SKY_GREY, textureFile);
}

void World::RemoveObject(BodyInstance* object, bool deleteIt) {
    if (!object) {
        return;
    }
    // Only what this world holds is freed here; an object of another world leaves that world
    // through its own destructor.
    const bool ours = object->world == this || FindObjectSlot(object) >= 0;
    // The mesh pointer must be read before the body is deleted, and ownership worked out before
    // DetachObject clears the slot and the world pointer that prove it.
    EngineObject* mesh = object->mesh;
    DetachObject(object);
    if (!deleteIt) {
        return;
    }
    delete object;
    if (ours && mesh && !MeshInUse(mesh)) {
        ReleaseMesh(mesh);
    }
}

// Takes the body out without freeing it or its mesh, which keeps its mesh slot even when no other
// body uses it.
void World::DetachObject(BodyInstance* object) {
    if (!object) {
        return;
    }
    const int slot = FindObjectSlot(object);
    // Without the first test, a body that is not in the table (slot -1) would match a cursor that
    // is already -1.
    if (slot >= 0 && slot == cursorIndex) {
        cursorIndex = -1;
    }
    // Players point at their body, so they go before RemoveObject can delete it.
    if (gestureBank) {
        gestureBank->FreePlayersOfBody(object);
    }
    Hide(object);
    if (slot >= 0) {
        objects[slot] = nullptr;
        --objectCount;
    }
    if (object == surround) {
        surround = nullptr;
    }
    // A body that belongs to another world keeps its world pointer.
    if (object->world == this) {
        object->world = nullptr;
    }
}
