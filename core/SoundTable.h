// The process-wide table of sound files. Each wave file is registered once and played by its
// index afterwards, so widget kinds, browser events and gesture markers share their sounds.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int SOUND_TABLE_CAPACITY = 1024; // Register gives -1 beyond this many names

class SoundTable {
  public:
    // The index of the first name equal to path without regard to case, else the index of path
    // appended; -1 when the table is full. Indices stay valid for the whole run.
    int Register(const std::string& path);

    // Cuts off any sound still playing and starts the indexed one without waiting; the result
    // is whether it could be started. Nothing, not even the cut, and false while Enabled is 0
    // or for an index that was not handed out.
    bool Play(int index);

    // The one table of the process, there from before start-up to exit.
    static SoundTable& Instance();

    uint8_t Enabled = 1; // the GUI's sound switch

  private:
    int32_t count = 0;
    std::array<std::string, SOUND_TABLE_CAPACITY> names;
};
