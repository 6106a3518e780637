// Avatar documents (".orv"): an avatar stored as its construction — the two base bodies, the
// layers, the worn elements, the deformation presets and the gesture slots — read whole at
// start-up or merged (elements and presets only) from the browser.
#include "avatar/OrvMak.h"

#include "anim/KeyFramer.h"
#include "anim/vrml/VrmlGestureImporter.h"
#include "avatar/FileMan.h"
#include "avatar/TulkaManager.h"
#include "core/MessageBoxes.h"
#include "core/PathHelpers.h"
#include "core/SectionFile.h"

#include <strings.h>

namespace {

// The value of the section's first line, or empty when there is none.
std::string FirstLine(QRN_File& file, const char* section) {
    std::string value;
    if (file.SelectSection(section) && !file.EndOfSection) {
        file.ReadString(value);
    }
    return value;
}

} // namespace

std::string OrvMak::DocumentPath(const std::string& line, const char* section) const {
    if (line.empty()) {
        return std::string();
    }
    if (!IsContainedRelativePath(line)) {
        ShowWarningMessage(3, "Avatar document:", std::string(section) + "," + line,
                           "names a file outside the data folder");
        return std::string();
    }
    return DataFolder() + line;
}

void OrvMak::ReadDocument(QRN_File* file, const std::string&) {
    if (!file) {
        return;
    }
    const std::string model = DocumentPath(FirstLine(*file, "MODEL"), "MODEL");
    if (!model.empty()) {
        bool take = false;
        if (chosenModelFile.empty()) {
            take = modelMesh == nullptr;
        } else if (::strcasecmp(chosenModelFile.c_str(), model.c_str()) != 0 && !modelMesh) {
            take = AskYesNo(4, "Remplace model", chosenModelFile, "par", model);
        }
        if (take) {
            modelMesh = LoadObject(model.c_str());
            modelMode = 1;
            chosenModelFile = model;
        }
        PlaceOnPodium();
    }
    const std::string avatar = DocumentPath(FirstLine(*file, "AVATAR"), "AVATAR");
    if (!avatar.empty()) {
        avatarPath = avatar;
    }
    ReadGestures(file);
    if (fileManager && file->SelectSection("SAPFILE")) {
        std::vector<std::string> layers;
        for (; !file->EndOfSection; file->NextLine()) {
            std::string line;
            file->ReadString(line);
            const std::string path = DocumentPath(line, "SAPFILE");
            if (!path.empty()) {
                layers.push_back(path);
            }
        }
        // Loading a layer reads other sections of its own file, never this one's: the list
        // is taken first all the same, so this file's section position does not matter.
        for (const std::string& path : layers) {
            fileManager->LoadLayer(path, false);
        }
    }
    assembler.ClearWornOrder();
    if (presetManager) {
        presetManager->Clear();
    }
    ReadDocumentParts(file);
}

bool OrvMak::MergeDocument(QRN_File* file, const std::string&) {
    if (file) {
        ReadDocumentParts(file);
    }
    return true;
}

void OrvMak::ReadDocumentParts(QRN_File* file) {
    assembler.ReadBank(file, DataFolder());
    if (presetManager) {
        presetManager->ReadSection(*file, DataFolder(), assembler.MergedMesh());
    }
    InstallModel(assembler.MergedMesh());
}

void OrvMak::ReadGestures(QRN_File* file) {
    if (keyframer) {
        keyframer->ReadGestures(file);
    }
}

void OrvMak::ImportVrmlGestures(const std::string& path) {
    if (keyframer) {
        VrmlGestureImporter::Import(keyframer, path);
    }
}
