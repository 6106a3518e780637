// The "BANK" section of an avatar document: the worn elements, first worn first.
#include "avatar/ModelAssembler.h"

#include "core/MessageBoxes.h"
#include "core/PathHelpers.h"
#include "core/SectionFile.h"

// Puts the elements named in a document's BANK section on the avatar in line order, skipping with
// a warning those it refuses or cannot load, then rebuilds the assembly once.
void ModelAssembler::ReadBankLines(QRN_File* file, const std::string& folder) {
    if (!file->SelectSection("BANK")) {
        return;
    }
    for (; !file->EndOfSection && !file->NoSection; file->NextLine()) {
        std::string name;
        file->ReadString(name);
        if (!IsContainedRelativePath(name)) {
            ShowWarningMessage(2, "BANK: outside the data folder", name);
            continue;
        }
        // The extension written in the line does not matter: "hat.sap" and "hat.3ds" load the same
        // file.
        const std::string path = ReplacePathExtension(folder + name, "3ds");
        const int slot = WearElement(path);
        if (slot < 0) {
            ShowWarningMessage(2, "CANNOT LOAD", path);
            continue;
        }
        MoveToTop(slot);
    }
}

void ModelAssembler::ReadBank(QRN_File* file, const std::string& folder) {
    if (file) {
        ReadBankLines(file, folder);
    }
    // A null file wears nothing but still rebuilds.
    RebuildAll();
}
