// The displayed avatar: the body made from the assembled mesh, the working copy it draws, which
// each rebuild resets and deforms, and the gizmo that shows the selected preset's frame.
#include "avatar/OrvMak.h"

#include "anim/KeyFramer.h"
#include "avatar/Deformation.h"
#include "avatar/OrvMak_local.h"
#include "avatar/TulkaManager.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/EngineObject.h"
#include "core/scene/World.h"

namespace {

// Hangs node below parent at position without the reset to the origin that SetParent does.
void HangFrom(BodyNode* node, BodyNode* parent, const Vector3& position) {
    node->parent = parent;
    node->flags &= ~BODY_NODE_TOP_LEVEL;
    node->position = position;
}

} // namespace

bool OrvMak::InstallAvatarMesh(EngineObject* mesh) {
    EngineObject* assembled = assembler.SetBaseMesh(mesh, avatarScale);
    if (!assembled || !world) {
        return false;
    }
    BodyInstance* body = BodyInstance::Create(assembled);
    if (!body) {
        return false;
    }
    body->RootNode()->position = Vector3(0.0f, 0.0f, 0.0f);
    RemoveAvatarBody();
    if (!AddBodyKeepingMesh(world, body)) {
        delete body;
        return false;
    }
    avatarBody = body;
    InstallModel(assembled);
    if (presetManager) {
        presetManager->ResolveMembers(assembled);
    }
    if (keyframer) {
        keyframer->BindAvatar(avatarBody);
    }
    SetDisplayMode(displayMode);
    PlaceOnPodium();
    return true;
}

void OrvMak::InstallModel(EngineObject* mesh) {
    if (!avatarBody || !mesh) {
        return;
    }
    EngineObject* clone = ModelAssembler::CloneMesh(mesh);
    if (!clone) {
        return;
    }
    // The body's nodes are re-pointed one for one: a mesh of another shape cannot be shown.
    if (clone->nodeCount != avatarBody->nodeCount) {
        FreeEngineObject(clone);
        return;
    }
    EngineVertex* vertices = clone->Vertices();
    for (uint32_t v = 0; v < clone->vertexCount; ++v) {
        vertices[v].index = v;
    }
    avatarBody->SetName(ORVMAK_BODY_NAME);
    avatarBody->mesh = clone;
    EngineNode* meshNodes = clone->Nodes();
    for (uint32_t n = 0; n < avatarBody->nodeCount; ++n) {
        BodyNode& node = avatarBody->nodes[n];
        node.meshNode = &meshNodes[n];
        if (n > 0) {
            node.position = meshNodes[n].Pivot();
        }
    }
    FreeEngineObject(workingMesh);
    workingMesh = clone;
}

void OrvMak::RebuildMesh(bool force) {
    bool work = force || assembler.changed != 0;
    if (work) {
        assembler.changed = 0;
        InstallModel(assembler.MergedMesh());
    } else {
        work = presetManager && presetManager->Recompute();
    }
    const EngineObject* assembled = assembler.MergedMesh();
    if (!work || !workingMesh || !assembled || !avatarBody ||
        assembled->nodeCount != workingMesh->nodeCount ||
        assembled->vertexCount != workingMesh->vertexCount) {
        return;
    }
    // The assembled mesh is never deformed: every rebuild starts again from it.
    const EngineNode* sourceNodes = assembled->Nodes();
    EngineNode* nodes = workingMesh->Nodes();
    for (uint32_t n = 0; n < workingMesh->nodeCount; ++n) {
        for (int k = 0; k < 4; ++k) {
            nodes[n].pivot[k] = sourceNodes[n].pivot[k];
        }
    }
    const EngineVertex* sourceVertices = assembled->Vertices();
    EngineVertex* vertices = workingMesh->Vertices();
    for (uint32_t v = 0; v < workingMesh->vertexCount; ++v) {
        vertices[v] = sourceVertices[v];
    }
    if (presetManager) {
        presetManager->ApplyAll(workingMesh);
    }
    for (uint32_t n = 1; n < avatarBody->nodeCount; ++n) {
        avatarBody->nodes[n].position = nodes[n].Pivot();
    }
    if (keyframer) {
        keyframer->ApplyPose();
    }
    PlaceOnPodium();
}

void OrvMak::ShowDeformationFrame(const Deformation* deformation) {
    if (!deformation || !gizmo || !avatarBody || !gizmo->RootNode()) {
        return;
    }
    BodyNode* handle = gizmo->RootNode();
    handle->local = deformation->frame;
    const Matrix34& frame = deformation->frame;
    const int32_t member = deformation->referenceMember;
    // A preset without a reference member (-1) is placed like one whose member is past the end.
    if (member < 0 || static_cast<uint32_t>(member) >= avatarBody->nodeCount) {
        HangFrom(handle, avatarBody->RootNode(),
                 Vector3(frame.m[0][3], frame.m[1][3], frame.m[2][3]));
    } else {
        HangFrom(handle, &avatarBody->nodes[member], Vector3(0.0f, 0.0f, 0.0f));
    }
}
