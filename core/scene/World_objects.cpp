// Putting objects and meshes into the world and taking them out again.
#include "core/scene/World.h"

#include "core/MessageBoxes.h"
#include "core/PathHelpers.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/EngineObject.h"
#include "core/scene/WorldGestureBank.h"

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

int World::FindObjectSlot(const BodyInstance* object) const {
    for (int i = 0; i < WORLD_MAX_OBJECTS; ++i) {
        if (objects[i] == object) {
            return i;
        }
    }
    return -1;
}

bool World::MeshInUse(const EngineObject* mesh) const {
    for (const BodyInstance* object : objects) {
        if (object && object->mesh == mesh) {
            return true;
        }
    }
    return false;
}

void World::ReleaseMesh(EngineObject* mesh) {
    for (EngineObject*& slot : meshes) {
        if (slot == mesh) {
            slot = nullptr;
            --meshCount;
        }
    }
    FreeEngineObject(mesh);
}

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
    // Cut to the size of a name, so that a long title still finds the mesh it named.
    char title[ENGINE_NAME_SIZE];
    CopyEngineName(title, GetPathTitle(fileName).c_str());

    int meshSlot = -1;
    for (int i = 0; i < WORLD_MAX_MESHES && meshSlot < 0; ++i) {
        if (meshes[i] && EngineNamesEqual(meshes[i]->name, title)) {
            meshSlot = i;
        }
    }
    if (meshSlot < 0) {
        meshSlot = FindFreeMeshSlot();
    }
    if (meshSlot < 0) {
        ShowWarningMessage(2, "TOO MUCH MESHES", fileName);
        ++missCount;
        return -1;
    }
    const int objectSlot = FindObjectSlot(nullptr);
    if (objectSlot < 0) {
        ShowWarningMessage(2, "TOO MUCH OBJECTS", fileName);
        ++missCount;
        return -1;
    }

    EngineObject* mesh = meshes[meshSlot];
    if (!mesh) {
        mesh = services.importMesh ? services.importMesh(dataFolder + fileName, weld) : nullptr;
        if (!mesh) {
            ShowWarningMessage(2, "Import3DS ERROR", fileName);
            ++missCount;
            return -1;
        }
        // A scale that is not positive is refused: the mesh keeps its imported size.
        mesh->SetScale(scale);
        CopyEngineName(mesh->name, title);
        meshes[meshSlot] = mesh;
        ++meshCount;
    }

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
        meshes[meshSlot] = object->mesh;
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

void World::DetachObject(BodyInstance* object) {
    if (!object) {
        return;
    }
    const int slot = FindObjectSlot(object);
    if (slot >= 0 && slot == cursorIndex) {
        cursorIndex = -1;
    }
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
    if (object->world == this) {
        object->world = nullptr;
    }
}
