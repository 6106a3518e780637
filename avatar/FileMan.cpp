// The layer list: loading a layer file in its place by Level, the recomposition after a load,
// and unloading a layer's entry, elements and presets.
#include "avatar/FileMan.h"

#include "avatar/FaceEditor.h"
#include "avatar/ModelAssembler.h"
#include "avatar/OrvMak.h"
#include "avatar/SapDocument.h"
#include "avatar/TextureEngine.h"
#include "avatar/TexturePatch.h"
#include "avatar/TulkaManager.h"
#include "core/MessageBoxes.h"
#include "core/SectionFile.h"
#include "core/scene/SceneRoot.h"
#include "platform/os/Paths.h"

#include <strings.h>

namespace {

// The most recently constructed FileMan, not owned here, and null when there is none.
FileMan* currentFileMan = nullptr;

// Compares without regard to case. UnloadLayer uses it for layer names too.
bool SamePath(const std::string& a, const std::string& b) {
    return ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

} // namespace

FileMan* FileMan::Current() {
    return currentFileMan;
}

FileMan::FileMan(SceneController* menu, OrvMak* owner, ModelAssembler* assembler,
                 TulkaManager* presets)
    : builder(owner), menuLayer(menu), modelAssembler(assembler), presetManager(presets),
      textureEngine(std::make_unique<TextureEngine>()) {
    // Without an owner or its scene root there is no bank picker, and the pointer stays null.
    SceneRoot* root = owner ? owner->owner : nullptr;
    bankPicker = root ? root->FindChild(FILEMAN_BANK_PICKER) : nullptr;
    currentFileMan = this;
}

FileMan::~FileMan() {
    // The list owns its layers. They are deleted directly, without UnloadLayer, so the assembler
    // and the preset manager are not called here.
    while (layers) {
        SapDocument* next = layers->next;
        delete layers;
        layers = next;
    }
    textureEngine.reset();
    // A newer FileMan may have taken this place already, and its registration must stay.
    if (currentFileMan == this) {
        currentFileMan = nullptr;
    }
    OsRemoveFile(tempFolder + FILEMAN_FACE_LAYER);
    OsRemoveFile(tempFolder + FILEMAN_FACE_IMAGE);
}

// The pointers come in ascending level order and remain owned by the list, so each is good only
// until its layer is unlinked.
std::vector<SapDocument*> FileMan::Layers() const {
    std::vector<SapDocument*> list;
    for (SapDocument* layer = layers; layer; layer = layer->next) {
        list.push_back(layer);
    }
    return list;
}

SapDocument* FileMan::FindByPath(const std::string& path) const {
    for (SapDocument* layer = layers; layer; layer = layer->next) {
        if (SamePath(layer->path, path)) {
            return layer;
        }
    }
    return nullptr;
}

// Null means either that the file could not be opened or that the layer is already loaded,
// unmodified and not forced. In both cases the list is unchanged.
SapDocument* FileMan::LoadDocument(const std::string& path, bool force) {
    if (!force) {
        const SapDocument* loaded = FindByPath(path);
        if (loaded && loaded->modified == 0) {
            return nullptr;
        }
    }
    auto layer = std::make_unique<SapDocument>();
    QRN_File source(&fileLog);
    if (!source.Open(path)) {
        ShowWarningMessage(2, "FileMan::Could not Load :", path);
        return nullptr;
    }
    layer->path = path;
    // Comes before InsertLayer, which needs the level to find the layer's place.
    layer->ReadGeneral(&source);
    // From here on the list owns the layer, and UnlinkLayer or the destructor deletes it.
    SapDocument* placed = layer.release();
    InsertLayer(placed, path);
    return placed;
}

// Keeps the list sorted by level with one layer to a level: a layer already at exactly this level
// is unloaded and deleted first.
bool FileMan::InsertLayer(SapDocument* layer, const std::string& path) {
    SapDocument* sameLevel = layers;
    while (sameLevel && sameLevel->level != layer->level) {
        sameLevel = sameLevel->next;
    }
    if (sameLevel) {
        if (SapDocument* replaced = FindByPath(sameLevel->path)) {
            // UnloadLayer has to run first, because UnlinkLayer deletes the layer whose slots and
            // menu entry it gives back.
            UnloadLayer(replaced);
            UnlinkLayer(replaced);
        }
    }
    SapDocument* after = nullptr;
    SapDocument* before = layers;
    // Stops at the first higher level. With levels 1, 2 and 4 in the list, a layer of level 3 gets
    // 2 as its previous and 4 as its next.
    while (before && before->level <= layer->level) {
        after = before;
        before = before->next;
    }
    layer->previous = after;
    layer->next = before;
    if (before) {
        before->previous = layer;
    }
    if (after) {
        after->next = layer;
    } else {
        layers = layer;
    }
    auto source = std::make_unique<QRN_File>(&fileLog);
    // The file is opened a second time, since LoadDocument's reader is local to that call. This
    // one stays with the layer after the body is read.
    if (source->Open(path)) {
        layer->ReadBody(source.get());
        layer->file = std::move(source);
    }
    return true;
}

// Also deletes the layer, so the caller's pointer is dead afterwards. Selection and pick are
// cleared first when they refer to it.
void FileMan::UnlinkLayer(SapDocument* layer) {
    if (!layer) {
        return;
    }
    if (layer->previous) {
        layer->previous->next = layer->next;
    } else if (layers == layer) {
        layers = layer->next;
    }
    if (layer->next) {
        layer->next->previous = layer->previous;
    }
    if (selectedLayer == layer) {
        selectedLayer = nullptr;
    }
    // NOTE: a layer replaced while it is dragged off the avatar must not be dropped later.
    if (pickedLayer == layer) {
        pickedLayer = nullptr;
    }
    delete layer;
}

// Takes back what the layer put into the menu, texture, model and presets, but leaves it in the
// list. Unlinking is a separate step for the caller.
void FileMan::UnloadLayer(SapDocument* layer) {
    if (!layer) {
        return;
    }
    const std::string faceLayerName = faceEditor ? faceEditor->layerName : std::string();
    // The entry of the face editor's own layer stays in the menu when that layer is unloaded.
    if (layer->menuEntry && !SamePath(layer->name, faceLayerName)) {
        const LayerMenuHooks& hooks = GetLayerMenuHooks();
        if (hooks.removeEntry) {
            hooks.removeEntry(menuLayer, layer->menuNumber, layer->name);
        }
        layer->menuEntry = nullptr;
    }
    if (layer->patch) {
        textureEngine->MarkDirty(layer->patch.get());
    }
    for (int32_t& slot : layer->elementSlots) {
        // A negative slot means the element was not worn, so there is nothing to take off.
        if (slot >= 0 && modelAssembler) {
            modelAssembler->SetElementTexture(slot, "<NONE>");
            modelAssembler->SetElementColour(slot, 255, 255, 255);
            modelAssembler->RemoveFromOrder(slot);
            modelAssembler->RebuildAll();
        }
    }
    bool freed = false;
    for (int32_t slot : layer->presetSlots) {
        if (slot >= 0 && presetManager) {
            presetManager->FreeSlot(slot);
            freed = true;
        }
    }
    // The preset menu is rebuilt once after all slots are free. freed is set only when
    // presetManager exists, so no further check is needed.
    if (freed) {
        presetManager->BuildMenu();
    }
}

// Returns the slot the element is worn in. A negative result, also given without an assembler,
// means nothing was put on.
int FileMan::ChangeElement(const std::string& elementFile) {
    if (!modelAssembler) {
        return -1;
    }
    const int slot = modelAssembler->WearElement(elementFile);
    if (slot >= 0) {
        modelAssembler->PutOn(slot);
    }
    return slot;
}

// Puts on the elements in list order, so those of higher levels come later. Layers being dragged
// are skipped, and a slot without an element name keeps its value.
void FileMan::Rebuild() {
    for (SapDocument* layer = layers; layer; layer = layer->next) {
        if (!layer->hasElements || layer->beingDragged) {
            continue;
        }
        for (int i = 0; i < SAP_ELEMENTS; ++i) {
            if (!layer->elementNames[i].empty()) {
                layer->elementSlots[i] = ChangeElement(layer->ElementFile(i, elementNameMode));
            }
        }
    }
}

// False does not always mean failure: an unmodified layer that is already loaded gives it too,
// unless force is set.
bool FileMan::LoadLayer(const std::string& path, bool force) {
    SapDocument* layer = LoadDocument(path, force);
    if (!layer) {
        return false;
    }
    if (layer->hasPresets && presetManager) {
        presetManager->BuildMenu();
    }
    // Level 0 gets no menu entry, nor does a level for which FindLevel returns -1.
    if (layer->level != 0.0f) {
        const int32_t menu = FindLevel(layer->level);
        if (menu != -1) {
            layer->BuildMenuEntry(menuLayer, builder, menu);
        }
    }
    if (layer->patch) {
        textureEngine->MarkDirty(layer->patch.get());
    }
    TexturePass();
    if (modelAssembler) {
        // RewearAll sets the flag back to 1 once everything has been put on and rebuilt.
        modelAssembler->SetRebuildFlag(0);
    }
    RewearAll();
    return true;
}

void FileMan::RewearAll() {
    if (builder) {
        // Set before Rebuild, which passes it to ElementFile to choose each element's file.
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
        modelAssembler->SetRebuildFlag(1);
        modelAssembler->RebuildWornOrder();
    }
}
