// The level rules of the file manager's settings: which Levels a menu of "Menu Custom" holds.
#pragma once

#include <cstdint>
#include <vector>

class QRN_File;

constexpr int LEVEL_ENTRIES_PER_LINE = 32;

struct LevelEntry {
    float a = 0.0f;
    float b = 0.0f;
    uint8_t range = 0; // 1: the inclusive range a..b; 0: the single value a
};

class LevelMenu {
  public:
    virtual ~LevelMenu() = default;

    bool Holds(float level) const;
    // The largest value the entries name (b for a range).
    float Highest() const;

    int32_t menuNumber = 0;
    std::vector<LevelEntry> entries;
};

// The rest of a "Level" line: at least one field is read, at most 32 entries.
std::vector<LevelEntry> ReadLevelEntries(QRN_File* scene);
