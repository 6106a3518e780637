// The system's sound output: one WAV file at a time, played asynchronously. A new sound cuts
// the previous one off. Without an audio device everything still succeeds, silently, so a
// headless run takes the same paths. Tests replace the back-end with a recording one.
#pragma once

#include <string>

class OsSoundBackend {
  public:
    virtual ~OsSoundBackend() = default;
    // Stops whatever is playing (PlaySound with no sound and SND_PURGE).
    virtual void Purge() = 0;
    // Starts a WAV file (system path) and returns at once; false when the file cannot be read
    // as a WAV file.
    virtual bool PlayFile(const std::string& systemPath) = 0;
};

// Replaces the back-end (tests); nullptr restores the SDL one. The caller keeps ownership.
void OsSetSoundBackend(OsSoundBackend* backend);

void OsPurgeSound();
bool OsPlaySoundFile(const std::string& systemPath);

// Releases the audio device at shutdown; the next sound opens it again.
void OsCloseSound();
