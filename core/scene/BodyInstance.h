// A placed, posed object of the world: one shared mesh and one BodyNode per mesh node, linked as
// the mesh nodes are. Scene objects, widgets, the avatar, the cursor and the puppet are all
// body instances.
#pragma once

#include "core/Vector3.h"
#include "core/scene/BodyNode.h"
#include "core/scene/BoundingBox.h"
#include "core/scene/EngineObjectName.h"

#include <cstdint>
#include <memory>

struct EngineObject;
class World;

constexpr uint32_t BODY_INSTANCE_HIDDEN = 0x01; // not drawn, even while in the display list
constexpr size_t BODY_FIND_NAME_SIZE = 32; // FindNode's working copy; longer names never match

class BodyInstance {
  public:
    // A new instance of mesh with every node at its pivot; null for a null mesh or when memory
    // is short. The mesh stays owned by its holder (normally the world).
    static BodyInstance* Create(EngineObject* mesh);

    // Leaves its world first, when it has one.
    ~BodyInstance();
    BodyInstance(const BodyInstance&) = delete;
    BodyInstance& operator=(const BodyInstance&) = delete;

    // A copy with its own cloned mesh and node array; same name, flags, pose and world pointer,
    // but in no world's tables until World::AddInstance. Null when memory is short.
    BodyInstance* Clone() const;

    // The name FindObject looks up; cut to 15 characters.
    void SetName(const char* newName) { CopyEngineName(name, newName); }

    bool IsHidden() const { return (flags & BODY_INSTANCE_HIDDEN) != 0; }
    void SetHidden(bool hidden);

    BodyNode* RootNode() const { return nodeCount ? nodes : nullptr; }

    // Scales the mesh (relative to its import; a non-positive scale is refused and leaves the
    // mesh as it is) and puts every node back at its mesh node's pivot.
    void SetModelScale(float s);
    // The root node's scale; marks it dirty.
    void SetScale(float s) { SetScaleXYZ(s, s, s); }
    void SetScaleXYZ(float sx, float sy, float sz);
    void SetScaleVector(const Vector3& s) { SetScaleXYZ(s.x, s.y, s.z); }

    // The first node whose mesh node is named name, case ignored; failing that, and when name
    // has '_', the same with every '_' read as '-'. Null when neither finds one.
    BodyNode* FindNode(const char* nodeName) const;

    // Every node's model-space world matrix brought up to date (dirty locals rebuilt) and the
    // box around every transformed vertex, relative to the root node's world position.
    void UpdateBounds(BoundingBox& box);

    void UpdateRootMatrix() {
        if (BodyNode* root = RootNode()) {
            root->UpdateLocalMatrix();
        }
    }
    // The root node's rotation from its angles in the bodies' Euler order, without scale.
    void UpdateRootRotation();

    // Every face of the shared mesh with material oldId gets newId: every instance of the mesh
    // shows the change.
    void SwapFaceMaterial(uint16_t oldId, uint16_t newId);

    char name[ENGINE_NAME_SIZE] = {};
    uint32_t reserved = 0;
    uint32_t flags = 0;
    uint32_t noPick = 0; // non-zero: drawn but never picked
    EngineObject* mesh = nullptr; // shared, owned by the world
    uint32_t nodeCount = 0;
    BodyNode* nodes = nullptr;
    World* world = nullptr; // null while the instance belongs to nobody
    uint8_t moveFlag = 0; // root motion of a gesture moves the root node
    Vector3 motion = Vector3(0.0f, 0.0f, 0.0f); // sum of the root-motion deltas

  private:
    BodyInstance() = default;
    bool AllocateNodes(uint32_t count);

    std::unique_ptr<BodyNode[]> nodeStore;
};
