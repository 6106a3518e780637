// Object-list sections: reading the blocks and building their objects in the world.
#include "app/SceneObjectList.h"

#include "app/EditorApp.h"
#include "core/MathTables.h"
#include "core/SectionFile.h"
#include "core/TruncateFloat.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/EngineObjectName.h"
#include "core/scene/World.h"

#include <string>
#include <strings.h>

namespace {

bool KeyIs(const std::string& key, const char* name) {
    return ::strcasecmp(key.c_str(), name) == 0;
}

// One "name" block as read.
struct ObjectBlock {
    std::string name;
    std::string mesh;
    float scale = 1.0f;
    Vector3 position = Vector3(0.0f, 0.0f, 0.0f);
    Vector3 angles = Vector3(0.0f, 0.0f, 0.0f);
    std::string target; // of "hook" and "link" alike: the later line's target serves both
    bool hasPosition = false;
    bool hasAngles = false;
    bool hook = false;
    bool link = false;
    bool noPick = false;
    bool hidden = false;
};

// The camera the "<camera>" target hangs objects under: the world's main camera, which the 3D
// cursor's camera controller drives. Null while the application has no 3D cursor.
BodyNode* CursorCamera(World* world) {
    auto* app = dynamic_cast<CEditorApp*>(AfxGetApp());
    SceneRoot* root = app ? app->core.GetSceneRoot() : nullptr;
    if (!root || !root->FindChild("Kestrova")) {
        return nullptr;
    }
    return world->GetCamera(0);
}

// The node a "hook" or "link" target names, or null (a missing object raises the world's miss
// count). NOTE: objects are stored under their first 15 characters, so the target is looked up
// by the same cut name; the object being built is never its own parent.
BodyNode* TargetNode(World* world, const ObjectBlock& block, const BodyInstance* object) {
    if (block.target == OBJECT_LIST_CAMERA_TARGET) {
        return CursorCamera(world);
    }
    char name[ENGINE_NAME_SIZE];
    CopyEngineName(name, block.target.c_str());
    BodyInstance* found = world->FindObject(name);
    return (found && found != object) ? found->RootNode() : nullptr;
}

void BuildObject(World* world, const ObjectBlock& block, float masterScale, bool asTemplates) {
    BodyInstance* object = world->LoadObject((block.mesh + ".3ds").c_str(), !asTemplates);
    if (!object) {
        return;
    }
    if (asTemplates || block.hidden) {
        world->Hide(object);
    } else {
        world->Show(object);
    }
    object->SetName(block.name.c_str());
    object->SetModelScale(masterScale * block.scale);
    BodyNode* root = object->RootNode();
    if (!root) {
        return;
    }
    const bool toCamera = block.target == OBJECT_LIST_CAMERA_TARGET;
    if (block.hook) {
        if (BodyNode* parent = TargetNode(world, block, object)) {
            const Vector3 position = root->position;
            const float positionW = root->positionW;
            root->SetParent(parent);
            if (toCamera) {
                // Kept as the object's offset in camera space.
                root->position = position;
                root->positionW = positionW;
            }
        }
    }
    if (block.hasPosition) {
        root->position = block.position;
        root->positionW = 0.0f;
    }
    if (block.hasAngles) {
        root->angles = block.angles;
        root->angleSpare = 0.0f;
    }
    if (block.noPick) {
        object->noPick = 1;
    }
    object->UpdateRootRotation();
    if (block.link) {
        if (BodyNode* parent = TargetNode(world, block, object)) {
            root->Reparent(parent);
        }
    }
}

// Reads the attribute lines of the block whose "name" line is current. Returns with the next
// "name" line current and its keyword in key, or at the end of the section.
void ReadBlock(QRN_File& file, ObjectBlock& block, std::string& key) {
    file.ReadString(block.name);
    block.mesh = block.name;
    for (;;) {
        file.NextLine();
        if (file.EndOfSection) {
            return;
        }
        file.ReadString(key);
        if (KeyIs(key, "name")) {
            return;
        }
        if (KeyIs(key, "scale")) {
            block.scale = file.ReadFloat();
        } else if (KeyIs(key, "pos")) {
            ReadPosition(file, block.position);
            block.hasPosition = true;
        } else if (KeyIs(key, "rot")) {
            file.ReadVector(block.angles.x, block.angles.y, block.angles.z);
            std::string unit;
            file.ReadString(unit);
            if (KeyIs(unit, "rad")) {
                block.angles = block.angles * OBJECT_LIST_DEGREES_PER_RADIAN;
            }
            block.angles = block.angles * OBJECT_LIST_STEPS_PER_DEGREE;
            block.hasAngles = true;
        } else if (KeyIs(key, "mesh")) {
            file.ReadString(block.mesh);
        } else if (KeyIs(key, "hook") || KeyIs(key, "link")) {
            (KeyIs(key, "hook") ? block.hook : block.link) = true;
            file.ReadString(block.target);
        } else if (KeyIs(key, "nopick")) {
            block.noPick = true;
        } else if (KeyIs(key, "hidden")) {
            block.hidden = true;
        }
    }
}

} // namespace

void ReadPosition(QRN_File& file, Vector3& out) {
    file.ReadVector(out.x, out.y, out.z);
    std::string kind;
    file.ReadString(kind);
    if (KeyIs(kind, "cyl")) {
        // NOTE: a far-off angle from the file is pinned, not undefined; the lookups wrap anyway.
        const int32_t angle = TruncateToInt32(16384.0f * out.x / 180.0f);
        const float radius = out.y;
        const float height = out.z;
        out = Vector3(LookupCos(angle) * radius, height, LookupSin(angle) * radius);
    }
}

void ReadPlainVector(QRN_File& file, Vector3& out) {
    file.ReadVector(out.x, out.y, out.z);
    std::string ignored;
    file.ReadString(ignored);
}

bool ReadObjectList(World* world, QRN_File* file, const char* sectionName, bool asTemplates) {
    if (!world || !file || !sectionName || !file->SelectSection(sectionName)) {
        return false;
    }
    float masterScale = 1.0f;
    float defaultScale = 1.0f;
    std::string key;
    file->ReadString(key);
    while (!file->EndOfSection && !file->NoSection) {
        if (KeyIs(key, "name")) {
            ObjectBlock block;
            block.scale = defaultScale;
            ReadBlock(*file, block, key);
            BuildObject(world, block, masterScale, asTemplates);
            continue;
        }
        if (KeyIs(key, "master scale")) {
            masterScale = file->ReadFloat();
        } else if (KeyIs(key, "default scale")) {
            defaultScale = file->ReadFloat();
        }
        file->NextLine();
        file->ReadString(key);
    }
    return true;
}
