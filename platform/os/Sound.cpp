// The SDL2 sound back-end: WAV files converted to the device's format and queued, so SDL's audio
// thread plays them while the caller goes on. Purging clears the queue.
#include "platform/os/Sound.h"

#include "platform/os/Paths.h"

#include <SDL.h>

#include <cstdio>

namespace {

// Keeps one SDL device open between sounds. PlayFile clears the queue, decodes the file, opens the
// device if needed and passes the samples to Queue; from there SDL's own thread plays them.
class SdlSoundBackend final : public OsSoundBackend {
  public:
    void Purge() override {
        if (device != 0) {
            SDL_ClearQueuedAudio(device);
        }
    }

    bool PlayFile(const std::string& systemPath) override {
        // Comes before the load, so the previous sound stops even when the new file cannot be
        // read.
        Purge();
        SDL_AudioSpec fileSpec;
        Uint8* samples = nullptr;
        Uint32 length = 0;
        const std::string hostPath = OsResolvePath(systemPath);
        if (SDL_LoadWAV(hostPath.c_str(), &fileSpec, &samples, &length) == nullptr) {
            return false;
        }
        // Without a device only the queueing is skipped. The result tells whether the file could
        // be read, not whether it is heard.
        if (Open()) {
            Queue(fileSpec, samples, length);
        }
        // SDL_QueueAudio takes its own copy, so the samples can go while the sound is still
        // playing.
        SDL_FreeWAV(samples);
        return true;
    }

    // The device goes before the subsystem it belongs to. SDL counts the initialisations of a
    // subsystem, so it is quit only if Open initialised it. Clearing unavailable lets the next
    // sound try again after an earlier failure.
    void Close() {
        if (device != 0) {
            SDL_CloseAudioDevice(device);
            device = 0;
        }
        if (initialised) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            initialised = false;
        }
        unavailable = false;
    }

  private:
    // Opens the default device once; after a failure the back-end stays silent until closed.
    bool Open() {
        if (device != 0) {
            return true;
        }
        if (unavailable) {
            return false;
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::fprintf(stderr, "sound: no audio (%s)\n", SDL_GetError());
            unavailable = true;
            return false;
        }
        // Recorded before the device is opened, so that Close releases the subsystem even if that
        // open fails.
        initialised = true;
        // Zeroed, so the callback is null; that is what makes SDL play from the queue.
        SDL_AudioSpec wanted{};
        wanted.freq = 44100;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 2;
        wanted.samples = 1024;
        // The device may choose another rate or channel count, and deviceSpec receives what it
        // really uses. The sample format may not change.
        device =
            SDL_OpenAudioDevice(nullptr, 0, &wanted, &deviceSpec,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
        if (device == 0) {
            std::fprintf(stderr, "sound: no audio device (%s)\n", SDL_GetError());
            unavailable = true;
            return false;
        }
        // SDL opens devices paused; without this the queue would never play.
        SDL_PauseAudioDevice(device, 0);
        return true;
    }

    void Queue(const SDL_AudioSpec& fileSpec, const Uint8* samples, Uint32 length) {
        SDL_AudioCVT cvt;
        const int built =
            SDL_BuildAudioCVT(&cvt, fileSpec.format, fileSpec.channels, fileSpec.freq,
                              deviceSpec.format, deviceSpec.channels, deviceSpec.freq);
        // A negative result means no conversion exists, 0 that the samples already fit the device,
        // 1 that they must be converted.
        if (built < 0) {
            return;
        }
        if (built == 0) {
            SDL_QueueAudio(device, samples, length);
            return;
        }
        cvt.len = static_cast<int>(length);
        // SDL converts in place, so the buffer needs room for the largest stage: 1000 bytes of
        // 8-bit mono become 4000 as 16-bit stereo at the same rate.
        Uint8* buffer = static_cast<Uint8*>(SDL_malloc(static_cast<size_t>(length) * cvt.len_mult));
        if (buffer == nullptr) {
            return;
        }
        SDL_memcpy(buffer, samples, length);
        cvt.buf = buffer;
        if (SDL_ConvertAudio(&cvt) == 0) {
            // len_cvt is the size after conversion, which can be less than the buffer.
            SDL_QueueAudio(device, buffer, static_cast<Uint32>(cvt.len_cvt));
        }
        SDL_free(buffer);
    }

    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec deviceSpec{};
    bool initialised = false;
    bool unavailable = false;
};

SdlSoundBackend& DefaultBackend() {
    static SdlSoundBackend backend;
    return backend;
}

// Returns a reference to the pointer so that OsSetSoundBackend can assign through it; null means
// the SDL back-end.
OsSoundBackend*& BackendOverride() {
    static OsSoundBackend* backend = nullptr;
    return backend;
}

OsSoundBackend& Backend() {
    return BackendOverride() ? *BackendOverride() : DefaultBackend();
}

} // namespace

void OsSetSoundBackend(OsSoundBackend* backend) {
    BackendOverride() = backend;
}

void OsPurgeSound() {
    Backend().Purge();
}

bool OsPlaySoundFile(const std::string& systemPath) {
    return Backend().PlayFile(systemPath);
}

// Goes to the SDL back-end directly, even while another is set, because OsSoundBackend has no
// Close.
void OsCloseSound() {
    DefaultBackend().Close();
}
