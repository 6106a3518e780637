// Dragging a layer off the avatar: the press picks the worn element or the painted patch under
// the pointer, the drag takes it off at once, and the release removes the layer for good.
#include "avatar/FileMan.h"

#include "app/gui/Kestrova.h"
#include "avatar/FaceEditor.h"
#include "avatar/ModelAssembler.h"
#include "avatar/OrvMak.h"
#include "avatar/SapDocument.h"
#include "avatar/TextureEngine.h"
#include "avatar/TexturePatch.h"
#include "core/scene/EngineObject.h"

#include <algorithm>

namespace {

// Takes a layer off the avatar in steps that share pickedLayer and pickedIsElement: PickLayer
// chooses the layer and returns a mesh to show while it is dragged, DragLayer recomposes the
// avatar, and DropLayer finishes. A painted layer is already gone after DragLayer, while a worn
// element's layer stays in the list, marked beingDragged, until DropLayer. RemoveLayer and
// Recompose do the removal and the rebuild for both.
bool HoldsSlot(const SapDocument& layer, int slot) {
    return std::find(std::begin(layer.elementSlots), std::end(layer.elementSlots), slot) !=
           std::end(layer.elementSlots);
}

} // namespace

EngineObject* FileMan::PickLayer(Kestrova* cursor) {
    pickedLayer = nullptr; // a layer picked before may be gone by now
    if (!cursor || !cursor->takenPick.face || !builder || !builder->WorkingMesh()) {
        return nullptr;
    }
    const PickResult& pick = cursor->takenPick;
    const uint32_t material = pick.face->material;
    if (modelAssembler && !modelAssembler->IsBaseMaterial(material)) {
        const int slot = modelAssembler->FindOwner(pick.node);
        if (slot <= 0) {
            return nullptr;
        }
        // No break at a match: the list ascends by Level, so the last holder of the slot, the one
        // with the highest Level, is picked.
        for (SapDocument* layer = layers; layer; layer = layer->next) {
            if (HoldsSlot(*layer, slot)) {
                pickedLayer = layer;
            }
        }
        if (!pickedLayer || !(pickedLayer->level > 0.0f)) {
            pickedLayer = nullptr;
            return nullptr;
        }
        if (ListHolds(noRemove, pickedLayer->level)) {
            pickedLayer = nullptr;
            return nullptr;
        }
        pickedIsElement = 1;
        return modelAssembler->RemoveElement(slot);
    }
    const int texture = textureEngine ? textureEngine->FindTexture(int(material)) : -1;
    if (texture < 0) {
        return nullptr;
    }
    float u = 0.0f, v = 0.0f;
    pick.GetTexCoords(&u, &v);
    // Again the last match wins, here the highest painted layer under the pointer. The filter test
    // is strict: with maxShownLevel 20, a layer at Level 20 is passed over, and -1 lets every
    // Level through.
    for (SapDocument* layer = layers; layer; layer = layer->next) {
        if (layer->patch && layer->level > 0.0f &&
            (layer->level < maxShownLevel || maxShownLevel == -1.0f) &&
            layer->patch->SampleAlpha(texture, u, v)) {
            pickedLayer = layer;
        }
    }
    if (!pickedLayer) {
        return nullptr;
    }
    if (pickedLayer->level == faceLevel) {
        if (faceEditor) {
            faceEditor->OnMessage(FACE_MSG_LAYER_PICKED, 0, 0);
        }
        // WriteFaceLayer tints a new face layer with faceColour, so back to white here means the
        // next face does not inherit this one's tint.
        std::fill(faceColour, faceColour + 3, uint8_t{255});
    }
    if (!(pickedLayer->level > 0.0f) || ListHolds(noRemove, pickedLayer->level)) {
        pickedLayer = nullptr;
        return nullptr;
    }
    pickedIsElement = 0;
    return textureEngine->BuildPatchPreview(pickedLayer->patch.get(), builder->WorkingMesh());
}

void FileMan::Recompose(bool wornOrder) {
    if (builder) {
        // Set before Rebuild, so that the elements are named for the base now on display.
        elementNameMode = builder->modelMode ? 0 : 1;
    }
    Rebuild();
    if (modelAssembler) {
        modelAssembler->RebuildAll();
    }
    if (builder) {
        builder->RebuildMesh(true);
    }
    if (modelAssembler) {
        // DragLayer and DropLayer clear this flag before they change anything; it goes back to 1
        // only once the mesh is rebuilt.
        modelAssembler->SetRebuildFlag(1);
        if (wornOrder) {
            modelAssembler->RebuildWornOrder();
        }
    }
}

void FileMan::RemoveLayer(SapDocument* layer) {
    // Looked up by path, so a null layer or one no longer in the list removes nothing and only the
    // textures are repainted.
    SapDocument* found = layer ? FindByPath(layer->path) : nullptr;
    if (found) {
        UnloadLayer(found);
        UnlinkLayer(found);
    }
    TexturePass();
}

void FileMan::DragLayer() {
    if (modelAssembler) {
        modelAssembler->SetRebuildFlag(0);
    }
    if (pickedLayer && !pickedIsElement) {
        // A painted layer goes at once; the preview shows it on its way.
        RemoveLayer(pickedLayer);
        // The layer no longer exists, and the null makes DropLayer return at its first test.
        pickedLayer = nullptr;
    } else if (pickedLayer) {
        pickedLayer->beingDragged = 1;
    }
    Recompose(false);
}

void FileMan::DropLayer() {
    if (!pickedLayer) {
        return;
    }
    pickedLayer->beingDragged = 0;
    if (modelAssembler) {
        modelAssembler->SetRebuildFlag(0);
    }
    RemoveLayer(pickedLayer);
    Recompose(true);
    pickedLayer = nullptr;
}
