// The file manager's events: a layer entry's selection, tint, opacity and bank patch, the face
// editor's face layer and colour, the export dialog and the level filter's hold and release.
#include "avatar/FileMan.h"

#include "app/gui/WidgetLook.h"
#include "app/gui/WidgetReport.h"
#include "avatar/FaceEditor.h"
#include "avatar/ModelAssembler.h"
#include "avatar/OrvMak.h"
#include "avatar/OrvMak_local.h"
#include "avatar/SapDocument.h"
#include "avatar/TextureEngine.h"
#include "avatar/TexturePatch.h"
#include "core/ImageCache.h"
#include "core/PlanarImage.h"
#include "core/SectionFile.h"

#include <algorithm>
#include <cctype>

namespace {

// Turns the messages of the avatar's menus into changes to layers. An entry message must select a
// layer first, since the tint, opacity and bank patch messages act on selectedLayer and do nothing
// without one; the face messages find their layer by faceLevel instead. Changes to a patch end in
// a texture pass, while worn elements are changed through the model assembler. The hold, release
// and menu messages share holdAll and browserMenuNumber to decide which levels show.
constexpr const char* kFaceLayerType = "FULLSAP";
constexpr const char* kFaceLayerVersion = "1.0a";
constexpr const char* kFaceLayerCreator = "Orvidal";
constexpr int kFaceTextureIndex = 6;
constexpr const char* kFailureText = "Impossible";

// The cast to unsigned char matters: toupper is undefined for a negative char, which an accented
// letter in a path can be.
std::string Upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// False for a null report too, so a handler that passes this test may read the report's words.
bool IsKind(const WidgetReport* report, int kind) {
    return report && report->Kind() == static_cast<uint32_t>(kind);
}

} // namespace

// Compares the floats exactly and returns the first match in list order, or null.
SapDocument* FileMan::FirstAtLevel(float level) const {
    for (SapDocument* layer = layers; layer; layer = layer->next) {
        if (layer->level == level) {
            return layer;
        }
    }
    return nullptr;
}

// The layer must have a patch; callers test that first. The patch is marked dirty before the pass
// that repaints it.
void FileMan::RepaintPatch(SapDocument* layer) {
    textureEngine->MarkDirty(layer->patch.get());
    TexturePass();
}

int FileMan::OnMessage(uint32_t id, MsgParam p1, MsgParam p2) {
    // Only a cast, nothing is read yet: for the bank patch, face image, export and menu messages
    // p1 points at something other than a WidgetReport.
    const auto* report = reinterpret_cast<const WidgetReport*>(p1);
    switch (id) {
    case FILEMAN_MSG_ENTRY:
        // Cleared first, so a report of another kind or an entry that no layer owns leaves nothing
        // selected.
        selectedLayer = nullptr;
        if (IsKind(report, WIDGET_BUTTONLIST)) {
            for (SapDocument* layer = layers; layer; layer = layer->next) {
                if (layer->menuEntry && layer->menuEntry == reinterpret_cast<LayerMenuEntry>(p2)) {
                    selectedLayer = layer;
                }
            }
        }
        break;
    case FILEMAN_MSG_COLOUR:
        if (IsKind(report, WIDGET_PICKRGB) && selectedLayer) {
            AvatarBusyBracket busy;
            // The colour is in bytes 1 to 3 of word 4: bytes {x, 200, 100, 50} give red 200, green
            // 100, blue 50.
            TintLayer(selectedLayer, report->words[4].bytes + 1);
        }
        break;
    case FILEMAN_MSG_OPACITY:
        if (IsKind(report, WIDGET_PICKER) && selectedLayer && selectedLayer->patch) {
            AvatarBusyBracket busy;
            selectedLayer->modified = 1;
            // The picker's value runs opposite to opacity: 0.25 gives an opacity of 0.75.
            selectedLayer->patch->opacity = 1.0f - report->words[3].f;
            RepaintPatch(selectedLayer);
        }
        break;
    case FILEMAN_MSG_BANK_PATCH:
        if (selectedLayer && p1) {
            AvatarBusyBracket busy;
            SetLayerPatchImage(selectedLayer, reinterpret_cast<const char*>(p1));
        }
        break;
    case FILEMAN_MSG_FACE_IMAGE:
        if (p1) {
            AvatarBusyBracket busy;
            WriteFaceLayer(*reinterpret_cast<const PlanarImage*>(p1));
        }
        break;
    case FILEMAN_FACE_COLOUR_COOKIE:
        if (IsKind(report, WIDGET_PICKRGB)) {
            AvatarBusyBracket busy;
            SetFaceColour(report->words[4].bytes + 1);
        }
        break;
    case FILEMAN_MSG_EXPORT:
        AskExportName();
        break;
    case FILEMAN_MSG_EXPORT_OK:
        ExportChosen(p1 ? reinterpret_cast<const char*>(p1) : "");
        break;
    case FILEMAN_MSG_HOLD_ALL:
        holdAll = 1;
        SetLevelFilter(-1.0f);
        break;
    case FILEMAN_MSG_RELEASE: {
        AvatarBusyBracket busy;
        holdAll = 0;
        // Filters by the menu opened last, even if it was opened during the hold.
        SetLevelFilter(browserMenuNumber);
        break;
    }
    case FILEMAN_MSG_MENU_OPENED:
        // p1 points at the opened window's {id, kind}; the id is the menu number.
        if (const auto* window = reinterpret_cast<const int32_t*>(p1)) {
            // Stored even while holdAll is set: if menu 12 opens during a hold, the filter stays
            // as it is and the later release applies 12.
            browserMenuNumber = float(window[0]);
            if (!holdAll) {
                SetLevelFilter(browserMenuNumber);
            }
        }
        break;
    default:
        break;
    }
    return 0;
}

void FileMan::TintLayer(SapDocument* layer, const uint8_t rgb[3]) {
    layer->modified = 1;
    if (layer->patch) {
        std::copy(rgb, rgb + 3, layer->patch->tint);
        RepaintPatch(layer);
    }
    // Not an alternative to the patch: a layer with both has both tinted. Negative slots are
    // skipped.
    if (layer->hasElements && modelAssembler) {
        for (int32_t slot : layer->elementSlots) {
            if (slot >= 0) {
                modelAssembler->SetElementColour(slot, rgb[0], rgb[1], rgb[2]);
            }
        }
    }
}

void FileMan::SetLayerPatchImage(SapDocument* layer, const std::string& image) {
    layer->modified = 1;
    if (layer->patch) {
        layer->patch->SetImage(image);
        RepaintPatch(layer);
    }
    if (layer->hasElements && modelAssembler) {
        for (int32_t slot : layer->elementSlots) {
            if (slot >= 0) {
                modelAssembler->SetElementTexture(slot, image);
            }
        }
    }
}

void FileMan::SetFaceColour(const uint8_t rgb[3]) {
    SapDocument* face = FirstAtLevel(faceLevel);
    if (!face) {
        return;
    }
    face->modified = 1;
    if (!face->patch) {
        return;
    }
    std::copy(rgb, rgb + 3, face->patch->tint);
    // Kept for WriteFaceLayer, which gives the same tint to the next face image.
    std::copy(rgb, rgb + 3, faceColour);
    if (faceEditor) {
        // Packed as 0xFFRRGGBB: red 255, green 128, blue 0 make 0xFFFF8000.
        const uint32_t word = 0xFF000000u | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
        faceEditor->OnMessage(FACE_MSG_COLOUR, MsgParam(word), 0);
    }
    RepaintPatch(face);
}

bool FileMan::WriteFaceLayer(const PlanarImage& face) {
    const std::string image = Upper(tempFolder + FILEMAN_FACE_IMAGE);
    if (!face.SaveTGA(image)) {
        return false;
    }
    const std::string document = tempFolder + FILEMAN_FACE_LAYER;
    {
        // The inner block ends the file object's life before LoadLayer opens the same document.
        QRN_File file(&fileLog);
        file.SetMode(QRN_WRITE);
        file.SetHeader(document, kFaceLayerType, kFaceLayerVersion, kFaceLayerCreator);
        file.AddSection("GENERAL");
        file.NextLine();
        file.WriteString("name");
        file.WriteString(faceEditor ? faceEditor->layerName : std::string());
        file.NextLine();
        file.WriteString("Level");
        file.WriteFloat(faceLevel);
        file.AddSection("TXQ");
        file.NextLine();
        file.WriteInt(kFaceTextureIndex);
        // Stored without its folder, although the image was saved under the full path in
        // tempFolder.
        file.WriteString(FILEMAN_FACE_IMAGE);
        if (!file.Save(document.c_str())) {
            return false;
        }
    }
    // Each face image is saved under the same name, so a cached copy of the previous one has to go
    // before the layer loads.
    ImageCache::Remove(image);
    // Forced, because the document's path is also the same each time.
    LoadLayer(document, true);
    if (SapDocument* layer = FirstAtLevel(faceLevel)) {
        layer->modified = 1;
        if (layer->patch) {
            std::copy(faceColour, faceColour + 3, layer->patch->tint);
            // Only marked here; the single pass below repaints, and it also runs when no layer was
            // found.
            textureEngine->MarkDirty(layer->patch.get());
        }
    }
    TexturePass();
    return true;
}

void FileMan::AskExportName() {
    const LayerMenuHooks& hooks = GetLayerMenuHooks();
    if (hooks.askFileName) {
        // The answer comes back later as FILEMAN_MSG_EXPORT_OK, which OnMessage hands to
        // ExportChosen.
        hooks.askFileName(builder, saveTitle, vrmlPath, FILEMAN_MSG_EXPORT_OK,
                          FILEMAN_MSG_EXPORT_CANCEL);
    }
}

void FileMan::ExportChosen(const std::string& name) {
    if (!name.empty()) {
        bool exported;
        {
            // The block ends the busy bracket before a failure message can be shown.
            AvatarBusyBracket busy;
            exported = ExportVrml(name);
        }
        const LayerMenuHooks& hooks = GetLayerMenuHooks();
        if (!exported && hooks.showMessage) {
            hooks.showMessage(builder, saveTitle, kFailureText);
        }
    }
    // Reached on success, failure and an empty name alike, so every layer shows again afterwards.
    holdAll = 1;
    SetLevelFilter(-1.0f);
}
