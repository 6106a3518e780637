// Levels: which menu a Level belongs to, the level filter that hides the layers above a menu's
// Levels, and the texture pass that repaints the shown layers in ascending Level.
#include "avatar/FileMan.h"

#include "avatar/ModelAssembler.h"
#include "avatar/SapDocument.h"
#include "avatar/TextureEngine.h"
#include "avatar/TulkaManager.h"

#include <algorithm>

// The comparison is exact, with no tolerance: a Level read as 12.1 matches only an entry that
// reads to the very same float.
bool FileMan::ListHolds(const std::vector<float>& list, float level) {
    return std::find(list.begin(), list.end(), level) != list.end();
}

// Menus are tried in the order they stand in levelMenus, so where two overlap the first one wins.
int32_t FileMan::FindLevel(float level) const {
    for (const LevelMenu& menu : levelMenus) {
        if (menu.Holds(level)) {
            return menu.menuNumber;
        }
    }
    return -1;
}

// holdAll overrides the filter for painting, so TexturePass then builds even layers above
// maxShownLevel.
bool FileMan::IsShown(const SapDocument* layer) const {
    return holdAll || !(layer->level > maxShownLevel);
}

void FileMan::TexturePass() {
    textureEngine->BeginBuild();
    for (SapDocument* layer = layers; layer; layer = layer->next) {
        if (layer->patch && IsShown(layer)) {
            textureEngine->Build(layer->patch.get());
        }
    }
    textureEngine->EndBuild();
}

void FileMan::SetLevelFilter(float number) {
    if (number <= -1.0f) {
        maxShownLevel = FILEMAN_ALL_LEVELS;
    } else {
        // A number that matches no menu leaves the limit at 0, which hides every layer with a
        // positive Level. For a menu whose entries are 10:20 and 25 the limit becomes 25.
        maxShownLevel = 0.0f;
        for (const LevelMenu& menu : levelMenus) {
            if (static_cast<float>(menu.menuNumber) == number) {
                maxShownLevel = std::max(maxShownLevel, menu.Highest());
                break;
            }
        }
    }
    bool changed = false;
    for (SapDocument* layer = layers; layer; layer = layer->next) {
        if (layer->patch) {
            textureEngine->MarkDirty(layer->patch.get());
        }
        const bool hidden = layer->level > maxShownLevel;
        for (int32_t slot : layer->elementSlots) {
            if (slot < 0 || !modelAssembler) {
                continue;
            }
            // The answer comes from the part tables, which the order changes in this loop leave
            // alone until RebuildAll. Neither change frees the element, so showing it again needs
            // no new import.
            const bool active = modelAssembler->IsElementActive(slot);
            if (hidden && active) {
                modelAssembler->RemoveFromOrder(slot);
                changed = true;
            } else if (!hidden && !active) {
                modelAssembler->MoveToTop(slot);
                changed = true;
            }
        }
        for (int32_t slot : layer->presetSlots) {
            if (slot >= 0 && presetManager) {
                presetManager->SetEnabled(slot, !hidden);
            }
        }
    }
    // changed can only be set where modelAssembler was found non-null, so the pointer needs no
    // second test. One rebuild serves all the layers.
    if (changed) {
        modelAssembler->RebuildAll();
    }
    TexturePass();
    if (presetManager) {
        presetManager->BuildMenu();
    }
}
