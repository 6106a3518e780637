/*
 * Parses the fields of a settings line into level entries and answers from them whether a menu
 * holds a Level and how high its Levels reach. The parser sets the range flag when a field has a
 * colon, and both queries use it to choose between one value and two.
 */
#include "avatar/LevelMenu.h"

#include "core/CLocaleNumbers.h"
#include "core/SectionFile.h"

#include <algorithm>
#include <string>

bool LevelMenu::Holds(float level) const {
    for (const LevelEntry& entry : entries) {
        // Both ends count: 10:20 holds 10 and 20 but not 20.5. A reversed range such as 20:10
        // holds nothing.
        if (entry.range ? entry.a <= level && level <= entry.b : level == entry.a) {
            return true;
        }
    }
    return false;
}

float LevelMenu::Highest() const {
    // Starting at 0 means that no entries, or only negative ones, give 0.
    float highest = 0.0f;
    for (const LevelEntry& entry : entries) {
        highest = std::max(highest, entry.range ? entry.b : entry.a);
    }
    return highest;
}

std::vector<LevelEntry> ReadLevelEntries(QRN_File* scene) {
    std::vector<LevelEntry> entries;
    do {
        std::string field;
        scene->ReadString(field);
        LevelEntry entry;
        const size_t colon = field.find(':');
        if (colon != std::string::npos) {
            entry.a = static_cast<float>(CLocaleStrtod(field.substr(0, colon).c_str(), nullptr));
            entry.b = static_cast<float>(CLocaleStrtod(field.substr(colon + 1).c_str(), nullptr));
            entry.range = 1;
        } else {
            entry.a = static_cast<float>(CLocaleStrtod(field.c_str(), nullptr));
        }
        entries.push_back(entry);
    } while (!scene->EndOfLine && entries.size() < LEVEL_ENTRIES_PER_LINE);
    return entries;
}
