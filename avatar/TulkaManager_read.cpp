// The DEFORMATIONS section: slot headers and preset lines, as avatar documents and layer files
// write them.
#include "avatar/TulkaManager.h"

#include "avatar/Deformation.h"
#include "avatar/SameWord.h"
#include "core/PathHelpers.h"
#include "core/MessageBoxes.h"
#include "core/SectionFile.h"

namespace {

// The fields of a "TULKA" header line after its keyword.
struct TulkaHeader {
    uint32_t priority = 0;
    std::string group;
    std::string name;
    float weight = 1.0f;
};

// Reads the fields in the order the line holds them and leaves the file behind the weight, where
// the callers read on. A stored priority of -1 becomes 4294967295.
TulkaHeader ReadHeader(QRN_File& file) {
    TulkaHeader header;
    // Stored as a signed number; compared unsigned, so a negative one sorts last.
    header.priority = static_cast<uint32_t>(file.ReadInt());
    file.ReadString(header.group);
    file.ReadString(header.name);
    header.weight = file.ReadFloat();
    return header;
}

// Slot 0 does not count as used here, so the readers leave its weight, group and on flag alone.
bool IsUsedSlot(int index) {
    return index > TULKA_FIRST && index < TULKA_SLOT_COUNT;
}

} // namespace

// An empty group stands for slot 0. Otherwise a slot with the same group and name is reused, and a
// new one is allocated only when none is listed. A new slot is off until its caller turns it on.
TulkaSlot* TulkaManager::SlotFor(const std::string& group, const std::string& name) {
    if (group.empty()) {
        return &slots[TULKA_FIRST];
    }
    const int found = FindSlot(group, name);
    if (found >= 0) {
        return &slots[found];
    }
    TulkaSlot* slot = AllocSlot();
    if (slot) {
        slot->group = group;
        slot->name = name;
    }
    return slot;
}

// Loads one preset and appends it to the slot's chain, so presets are applied in the order of
// their lines. The preset belongs to this method until it is linked in at the end, so a failed
// read has to delete it.
void TulkaManager::ReadPresetLine(QRN_File& file, const std::string& word,
                                  const std::string& folder, const EngineObject* mesh,
                                  TulkaSlot* slot) {
    if (!slot) {
        return;
    }
    // Tested before the folder is put in front, so the check sees the path as the file wrote it.
    if (!IsContainedRelativePath(word)) {
        ShowWarningMessage(2, "DEFORMATIONS: outside the data folder", word);
        return;
    }
    const std::string path = folder + word;
    auto* preset = new Deformation();
    if (!preset->ReadDfm(path, mesh)) {
        if (preset->readError.empty()) {
            ShowWarningMessage(2, "CANNOT LOAD", path);
        } else {
            ShowWarningMessage(3, "CANNOT LOAD", path, preset->readError);
        }
        delete preset;
        return;
    }
    std::string field;
    // The options may come in any order, and words other than these two are passed over.
    while (!file.EndOfLine) {
        file.ReadString(field);
        if (SameWord(field, "OFF")) {
            preset->enabled = 0;
        } else if (SameWord(field, "Tulka")) {
            preset->SetWeight(file.ReadFloat());
        }
    }
    preset->slotIndex = slot->index;
    int position = 0;
    // end points at the link to be filled, so an empty chain needs no case of its own. The
    // position counts the presets passed: the first gets 0, the third 2.
    Deformation** end = &slot->chain;
    while (*end) {
        end = &(*end)->next;
        ++position;
    }
    preset->chainPosition = position;
    *end = preset;
}

// Reads the whole section line by line. The menu window and group carry over from line to line
// until another Menu entry changes them, and preset lines go to the slot of the latest header.
bool TulkaManager::ReadSection(QRN_File& file, const std::string& folder,
                               const EngineObject* mesh) {
    if (file.SelectSection(TULKA_SECTION)) {
        TulkaSlot* current = nullptr;
        bool refused = false; // no slot was free for the current block
        std::string menuGroup = TULKA_DEFAULT_MENU_GROUP;
        int32_t menuWindow = 0;
        std::string lastName;
        std::string word;
        for (; !file.EndOfSection; file.NextLine()) {
            file.ReadString(word);
            if (SameWord(word, "TULKA")) {
                TulkaHeader header = ReadHeader(file);
                std::string field;
                file.ReadString(field);
                if (SameWord(field, "Menu")) {
                    menuWindow = file.ReadInt();
                    file.ReadString(field);
                    if (!field.empty()) {
                        menuGroup = field;
                        // The menu group also replaces the header's group, so the slot is looked
                        // up under the name it is stored with below.
                        header.group = field;
                    }
                }
                lastName = header.name;
                current = SlotFor(header.group, header.name);
                refused = current == nullptr;
                // With the table full, refused makes the preset lines that follow pass unread
                // until a header finds a slot.
                if (!current) {
                    continue;
                }
                // A header for a slot that already exists replaces its presets instead of adding
                // to them.
                DeleteChain(current->index);
                SetPriority(current->index, header.priority, true);
                if (IsUsedSlot(current->index)) {
                    current->weight = header.weight;
                    current->defaultWeight = header.weight;
                    current->group = menuGroup;
                    current->menuGroup = menuGroup;
                    current->menuWindow = menuWindow;
                    current->on = 1;
                    needsApply = 1;
                }
            } else if (SameWord(word, "Menu")) {
                menuWindow = file.ReadInt();
                std::string group;
                file.ReadString(group);
                if (!group.empty()) {
                    menuGroup = group;
                }
            } else if (!word.empty() && !refused) {
                // True only for presets ahead of the first header, when lastName is still empty:
                // they share a slot named by the menu group alone.
                if (!current) {
                    current = SlotFor(menuGroup, lastName);
                    refused = current == nullptr;
                }
                ReadPresetLine(file, word, folder, mesh, current);
            }
        }
    }
    // Runs without a section as well. It hands each slot's weight to its presets, which replaces a
    // weight given on a preset line.
    BuildMenu();
    return true;
}

bool TulkaManager::HasSection(QRN_File& file) {
    return file.SelectSection(TULKA_SECTION);
}

// Reads from the file's current line to an empty line, EndTULKA or the end of the section, and
// returns the index of the last slot it used, or -1. Unlike ReadSection it neither selects the
// section nor builds the menu.
int TulkaManager::ReadBlocks(QRN_File& file, const std::string& folder, const EngineObject* mesh,
                             int menuPosition, const std::string& defaultGroup) {
    TulkaSlot* current = nullptr;
    bool refused = false;
    int used = -1;
    std::string lastName;
    std::string word;
    auto showInMenu = [&](TulkaSlot& slot, const std::string& group) {
        slot.group = group;
        slot.menuGroup = group;
        slot.menuWindow = menuPosition;
        slot.on = 1;
    };
    for (; !file.EndOfSection; file.NextLine()) {
        file.ReadString(word);
        if (word.empty() || SameWord(word, "EndTULKA")) {
            // The break skips the loop's own NextLine, so the closing line is passed here and the
            // next call starts on the block after it.
            file.NextLine();
            break;
        }
        if (SameWord(word, "TULKA")) {
            TulkaHeader header = ReadHeader(file);
            std::string ignored;
            file.ReadString(ignored);
            // Without the default an empty group would send the block to slot 0.
            if (header.group.empty()) {
                header.group = defaultGroup;
            }
            lastName = header.name;
            current = SlotFor(header.group, header.name);
            refused = current == nullptr;
            if (!current) {
                continue;
            }
            used = current->index;
            DeleteChain(current->index);
            SetPriority(current->index, header.priority, true);
            if (IsUsedSlot(current->index)) {
                current->weight = header.weight;
                current->defaultWeight = header.weight;
                showInMenu(*current, header.group);
                needsApply = 1;
            }
            continue;
        }
        if (refused) {
            continue;
        }
        if (!current) {
            current = SlotFor(defaultGroup, lastName);
            refused = current == nullptr;
            // SlotFor answers an empty default group with slot 0, which must not be renamed or
            // turned on.
            if (current && IsUsedSlot(current->index)) {
                showInMenu(*current, defaultGroup);
            }
        }
        if (current) {
            used = current->index;
        }
        ReadPresetLine(file, word, folder, mesh, current);
    }
    return used;
}

// Stops at the same lines as ReadBlocks, so both leave the file at the same place. A block counts
// as passed once one line other than a closing one was read.
bool TulkaManager::SkipBlock(QRN_File& file) {
    bool passed = false;
    std::string word;
    for (; !file.EndOfSection; file.NextLine()) {
        file.ReadString(word);
        if (word.empty() || SameWord(word, "EndTULKA")) {
            file.NextLine();
            break;
        }
        passed = true;
    }
    return passed;
}
