// The sound table on the platform's sound back-end.
#include "core/SoundTable.h"

#include "platform/os/Sound.h"

#include <strings.h>

// Names fill a fixed array from the front and are not removed here, so an index from Register
// stays good for Play.
int SoundTable::Register(const std::string& path) {
    for (int32_t i = 0; i < count; ++i) {
        if (::strcasecmp(names[i].c_str(), path.c_str()) == 0) {
            return i;
        }
    }
    // Tested after the search, so a full table still finds names it holds.
    if (count >= SOUND_TABLE_CAPACITY) {
        return -1;
    }
    names[count] = path;
    return count++;
}

bool SoundTable::Play(int index) {
    if (Enabled == 0 || index < 0 || index >= count) {
        return false;
    }
    OsPurgeSound();
    return OsPlaySoundFile(names[index]);
}

SoundTable& SoundTable::Instance() {
    static SoundTable table;
    return table;
}
