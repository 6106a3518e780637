// The export road: saving and exporting under a name, the export run that writes the VRML
// world through the template with its JPEG atlas, and the hand-over to the upload program.
#include "avatar/FileMan.h"

#include "anim/KeyFramer.h"
#include "anim/vrml/ExportAtlas.h"
#include "anim/vrml/TemplateExporter.h"
#include "avatar/ExportImage.h"
#include "avatar/ModelAssembler.h"
#include "avatar/OrvMak.h"
#include "avatar/OrvMak_local.h"
#include "avatar/SapDocument.h"
#include "avatar/TextureEngine.h"
#include "avatar/TexturePatch.h"
#include "core/MessageBoxes.h"
#include "core/PathHelpers.h"
#include "core/PlanarImage.h"
#include "core/scene/SceneRoot.h"
#include "core/scene/World.h"
#include "core/scene/SceneExporter.h"
#include "platform/os/Clock.h"
#include "platform/os/Paths.h"
#include "platform/os/Process.h"

#include <cctype>

namespace {

std::string Lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Whether file (a name without folder) is one of title's own exported textures: title, '_',
// the tick count in digits and ".jpg", compared without regard to case and never as a
// pattern, so another avatar's textures ("anna_smith_123.jpg" for "anna") stay.
bool IsOwnTexture(const std::string& file, const std::string& title) {
    const std::string name = Lower(file);
    const std::string head = title + "_";
    const std::string tail = ".jpg";
    if (name.size() <= head.size() + tail.size() || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0) {
        return false;
    }
    for (size_t i = head.size(); i < name.size() - tail.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    return true;
}

// What the template run had to say since the last call, one a line; shown counts what was.
void ShowExportWarnings(const VrmlTemplateExporter& exporter, size_t& shown) {
    const std::vector<std::string>& warnings = exporter.Warnings();
    std::string text;
    for (; shown < warnings.size(); ++shown) {
        text += warnings[shown] + "\n";
    }
    if (!text.empty()) {
        ShowWarningMessage(2, "FileMan::Export", text);
    }
}

} // namespace

bool FileMan::SaveAndExport(const std::string& name) {
    const std::string savePath = dataFolder + saveFolder + GetPathTitle(name) + ".sav";
    if (!WriteSaveFile(savePath)) {
        return false;
    }
    return ExportUnique(name);
}

bool FileMan::ExportUnique(const std::string& name) {
    const std::string folder = dataFolder + avatarFolder;
    const std::string title = Lower(GetPathTitle(name));
    const std::string vrmlFile = folder + title + ".wrl";
    const std::string textureName = title + "_" + std::to_string(OsGetTickCount()) + ".jpg";
    if (!SaveAvatTex(vrmlFile, folder + textureName)) {
        return false;
    }
    // The earlier textures go only now that the new world names its own.
    for (const std::string& file : OsFindFiles(folder + "*.jpg")) {
        if (IsOwnTexture(file, title) && Lower(file) != textureName) {
            OsRemoveFile(folder + file);
        }
    }
    return true;
}

bool FileMan::ExportVrml(const std::string& path) {
    const std::string folder = GetPathDirectory(path);
    const std::string title = Lower(GetPathTitle(path));
    return SaveAvatTex(folder + title + ".wrl", folder + title + ".jpg");
}

bool FileMan::ExportTo(const std::string& path) {
    const std::string lower = Lower(path);
    if (!WriteSaveFile(lower)) {
        return false;
    }
    return ExportVrml(dataFolder + avatarFolder + GetPathTitle(lower) + ".wrl");
}

// The base the export is made on, and back: the AVATAR base with its element variants, then
// the base the builder showed.
void FileMan::ShowExportBase(bool forExport) {
    if (!builder || !modelAssembler) {
        return;
    }
    modelAssembler->SetRebuildFlag(0);
    if (forExport) {
        builder->LoadObject(builder->avatarPath.c_str());
        elementNameMode = 1;
        Rebuild();
        modelAssembler->RebuildAll();
        modelAssembler->SetRebuildFlag(1);
        builder->RebuildMesh(true);
        return;
    }
    if (builder->modelMode) {
        builder->LoadObject(builder->modelPath.c_str());
        elementNameMode = 0;
    } else {
        builder->LoadObject(builder->avatarPath.c_str());
    }
    Rebuild();
    modelAssembler->SetRebuildFlag(1);
    modelAssembler->RebuildWornOrder();
    modelAssembler->RebuildAll();
}

bool FileMan::SaveAvatTex(const std::string& vrmlFile, const std::string& textureFile) {
    AvatarBusyBracket busy;
    const std::string vrml = ReplacePathExtension(vrmlFile, "wrl");
    const std::string textureName = GetPathFileName(textureFile);
    const bool baseChanged = builder && !builder->avatarPath.empty();
    if (baseChanged) {
        ShowExportBase(true);
    }
    World* world = builder ? builder->AvatarWorld() : nullptr;
    BodyInstance* body = world ? world->FindObject(ORVMAK_BODY_NAME) : nullptr;
    if (!body && builder) {
        body = builder->AvatarBody();
    }

    ExportAtlas atlas;
    bool exported = false;
    if (export3DS) {
        SceneExporter exporter3ds;
        exported = exporter3ds.Export(body, ReplacePathExtension(vrml, "3ds"), textureName,
                                      EXPORT_IMAGE_SIZE, EXPORT_IMAGE_SIZE, &atlas);
        if (!exported) {
            std::string reasons;
            for (const std::string& reason : exporter3ds.Errors()) {
                reasons += reason + "\n";
            }
            ShowWarningMessage(2, "FileMan::Export3DS failed:", reasons);
        }
    }
    VrmlTemplateExporter exporter;
    exporter.SetTemplatePath(dataFolder + exportTemplate);
    exporter.SetSex(sex);
    exporter.SetDataFolder(dataFolder);
    size_t warningsShown = 0;
    if (vrmlOn) {
        if (SceneRoot* root = builder ? builder->owner : nullptr) {
            exporter.BindGestures(dynamic_cast<KeyFramer*>(root->FindChild(KEYFRAMER_NAME)));
        }
        const bool done =
            exporter.Export(body, vrml, textureName, EXPORT_IMAGE_SIZE, EXPORT_IMAGE_SIZE, &atlas);
        ShowExportWarnings(exporter, warningsShown);
        if (!done) {
            if (baseChanged) {
                ShowExportBase(false);
            }
            return false;
        }
        exported = true;
        vrmlPath = vrml;
    }
    if (!exported) {
        // Nothing was exported for the image to go with (a 3DS export alone that is refused).
        if (baseChanged) {
            ShowExportBase(false);
        }
        return false;
    }

    std::vector<uint8_t> painted(size_t(textureEngine->Count()), 0);
    for (SapDocument* layer = layers; layer; layer = layer->next) {
        if (layer->patch) {
            textureEngine->RepaintAll(layer->patch.get());
            for (int i = 0; i < textureEngine->Count(); ++i) {
                painted[size_t(i)] |= layer->patch->Paints(i) ? 1 : 0;
            }
        }
    }
    PlanarImage image;
    bool written = false;
    if (image.Create(EXPORT_IMAGE_SIZE, EXPORT_IMAGE_SIZE, true, EXPORT_GROUND_R, EXPORT_GROUND_G,
                     EXPORT_GROUND_B, 255)) {
        PaintAtlasImage(image, atlas, *textureEngine, painted);
        written = WriteExportImage(image, textureFile);
    }
    if (baseChanged) {
        ShowExportBase(false);
    }
    if (written && vrmlOn) {
        written = exporter.PostProcess();
        ShowExportWarnings(exporter, warningsShown);
    }
    return written;
}

void FileMan::Upload(const std::string& savePath) {
    if (lastSaveFile.empty()) {
        lastSaveFile = savePath;
    }
    if (!WriteSaveFile(lastSaveFile)) {
        return;
    }
    // SAFETY: the program gets the two names as two arguments of its own, never through a
    // shell, so no file name can add a command or an argument.
    const std::vector<std::string> arguments = {OsResolvePath(dataFolder + uploadProgram),
                                                DataRelative(vrmlPath), DataRelative(lastSaveFile)};
    OsStartProcess(arguments, OsResolvePath(dataFolder)); // not waited for, as the shell's start
}
