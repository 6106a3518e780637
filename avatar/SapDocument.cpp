// Reading a layer file into its document: the general keys first (the file manager places the
// layer by its Level), then the body that wears and paints.
#include "avatar/SapDocument.h"

#include "avatar/FileMan.h"
#include "avatar/ModelAssembler.h"
#include "avatar/TexturePatch.h"
#include "avatar/TulkaManager.h"
#include "core/MessageBoxes.h"
#include "core/PathHelpers.h"
#include "core/SectionFile.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

namespace {

bool KeyIs(const std::string& key, const char* name) {
    return ::strcasecmp(key.c_str(), name) == 0;
}

} // namespace

bool IsLayerFile(const QRN_File* source) {
    return source && KeyIs(source->Type, SAP_TYPE);
}

// A slot of -1 means nothing is held there; zero can't serve as the mark, because ReadPresets
// records 0 as a valid slot.
SapDocument::SapDocument() {
    for (int32_t& slot : elementSlots) {
        slot = -1;
    }
    for (int32_t& slot : presetSlots) {
        slot = -1;
    }
}

SapDocument::~SapDocument() = default;

std::string SapDocument::Folder() const {
    return GetPathDirectory(path);
}

// Mode 1 picks the variant stored at the same index and falls back to the plain name when that
// variant is empty. Whatever extension the name carries is replaced, so "hat.max" gives the
// layer's folder plus "hat.3DS".
std::string SapDocument::ElementFile(int i, int nameMode) const {
    const bool variant = nameMode == 1 && !avatarNames[i].empty();
    return Folder() + ReplacePathExtension(variant ? avatarNames[i] : elementNames[i], "3DS");
}

// Must run before ReadBody: the level read here is copied into the patch and selects the presets'
// menu, and the name goes along with each preset block.
void SapDocument::ReadGeneral(QRN_File* source) {
    if (!IsLayerFile(source) || !source->SelectSection("GENERAL")) {
        return;
    }
    for (; !source->EndOfSection && !source->NoSection; source->NextLine()) {
        std::string key;
        source->ReadString(key);
        if (KeyIs(key, "Level")) {
            level = source->ReadFloat();
        } else if (KeyIs(key, "Name")) {
            source->ReadString(name);
        } else if (KeyIs(key, "Sex")) {
            std::string sex;
            source->ReadString(sex);
            // The sex is kept by the current file manager, not by this document, and is dropped
            // when there is none.
            if (FileMan* files = FileMan::Current()) {
                files->sex = sex;
            }
        }
    }
}

void SapDocument::ReadBody(QRN_File* source) {
    if (!IsLayerFile(source)) {
        return;
    }
    ReadPatch(source);
    ReadElements(source);
    ReadPresets(source);
}

// The patch is read into a temporary, so a failed read leaves the previous patch and hasPatch as
// they were.
void SapDocument::ReadPatch(QRN_File* source) {
    auto read = std::make_unique<TexturePatch>();
    if (!read->Read(source)) {
        return;
    }
    read->level = level;
    patch = std::move(read);
    hasPatch = 1;
}

// Plain names and variants are counted separately and pair up by index, not by neighbouring lines.
// The lines "a", "AVATAR b", "c", "AVATAR d" give a with b and c with d; without the last line, c
// has no variant. Names past SAP_ELEMENTS are dropped silently.
void SapDocument::ReadElements(QRN_File* source) {
    if (!source->SelectSection("BANK")) {
        return;
    }
    for (int i = 0; i < SAP_ELEMENTS; ++i) {
        elementNames[i].clear();
        avatarNames[i].clear();
    }
    int plain = 0;
    int variants = 0;
    for (; !source->EndOfSection && !source->NoSection; source->NextLine()) {
        std::string field;
        source->ReadString(field);
        if (KeyIs(field, "AVATAR")) {
            if (variants < SAP_ELEMENTS) {
                source->ReadString(avatarNames[variants++]);
            }
        } else if (plain < SAP_ELEMENTS) {
            elementNames[plain++] = field;
        }
    }
    FileMan* files = FileMan::Current();
    for (int i = 0; i < SAP_ELEMENTS; ++i) {
        if (elementNames[i].empty()) {
            continue;
        }
        elementSlots[i] = files ? files->ChangeElement(ElementFile(i, files->elementNameMode)) : -1;
    }
    // Set once the section exists, even if no element got a slot.
    hasElements = 1;
}

void SapDocument::ReadPresets(QRN_File* source) {
    FileMan* files = FileMan::Current();
    TulkaManager* presets = files ? files->presetManager : nullptr;
    if (!presets || !presets->HasSection(*source)) {
        return;
    }
    // Fetched after ReadElements has made its element changes, which is why ReadBody reads presets
    // last.
    EngineObject* mesh = files->modelAssembler ? files->modelAssembler->MergedMesh() : nullptr;
    const int32_t menu = files->FindLevel(level);
    int kept = 0;
    int refused = 0;
    for (;;) {
        // The layer frees the slots it took when it goes; a block it could not record would
        // stay applied after it, so blocks beyond the table are not loaded at all.
        if (kept == SAP_PRESETS) {
            if (!presets->SkipBlock(*source)) {
                break;
            }
            ++refused;
            continue;
        }
        const int slot = presets->ReadBlocks(*source, Folder(), mesh, menu, name);
        if (slot < 0) {
            break;
        }
        hasPresets = 1;
        // A slot returned twice is recorded once: slots 4, 7, 4 leave kept at 2, so repeats don't
        // use up the table.
        if (std::find(presetSlots, presetSlots + kept, slot) == presetSlots + kept) {
            presetSlots[kept++] = slot;
        }
    }
    if (refused > 0) {
        char text[96];
        std::snprintf(text, sizeof text, "%d preset blocks beyond the layer's %d preset slots not loaded",
                      refused, SAP_PRESETS);
        ShowWarningMessage(2, path, text);
    }
}
