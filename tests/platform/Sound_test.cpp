// The SDL sound back-end on the dummy audio driver and with no audio at all: WAV files in the
// formats the data uses are started, anything else is refused, and no device is ever needed.
#include "platform/os/Sound.h"

#include "platform/os/Paths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Writes small WAV files to a temporary folder and checks which of them OsPlaySoundFile reports as
// started, with a usable driver and without one. WriteWav builds header and samples in memory
// through PutLe, which appends numbers low byte first as the format requires. TearDown closes the
// sound before it deletes the files. A true result means the file was accepted, not that it was
// heard.
void PutLe(std::vector<char>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// A short tone as a PCM WAV file.
void WriteWav(const std::string& path, uint32_t rate, uint16_t channels, uint16_t bits) {
    // A twentieth of a second: 22050 Hz in mono at 8 bits gives 1102 frames and 1102 bytes, 44100
    // Hz in stereo at 16 bits gives 2205 frames and 8820 bytes.
    const uint32_t frames = rate / 20;
    const uint32_t dataBytes = frames * channels * (bits / 8);
    std::vector<char> f;
    f.insert(f.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first eight bytes: 44 bytes of header less 8 make 36.
    PutLe(f, 36 + dataBytes, 4);
    f.insert(f.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLe(f, 16, 4);
    PutLe(f, 1, 2); // PCM
    PutLe(f, channels, 2);
    PutLe(f, rate, 4);
    PutLe(f, rate * channels * (bits / 8), 4);
    PutLe(f, channels * (bits / 8), 2);
    PutLe(f, bits, 2);
    f.insert(f.end(), {'d', 'a', 't', 'a'});
    PutLe(f, dataBytes, 4);
    for (uint32_t i = 0; i < frames * channels; ++i) {
        const bool high = (i / channels / 20) % 2 == 0;
        // Samples of 8 bits are unsigned around 0x80, those of 16 bits are signed, so 0xE000 is
        // the negative of 0x2000.
        if (bits == 8) {
            PutLe(f, high ? 0xC0 : 0x40, 1);
        } else {
            PutLe(f, high ? 0x2000 : 0xE000, 2);
        }
    }
    std::ofstream(path, std::ios::binary).write(f.data(), static_cast<std::streamsize>(f.size()));
}

class SoundBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/zorvel-sound-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        WriteWav(root + "/Click.wav", 22050, 1, 8);
        WriteWav(root + "/Tone.wav", 44100, 2, 16);
        std::ofstream(root + "/notwav.wav") << "this is not a wave file";
    }
    void TearDown() override {
        OsCloseSound();
        std::system(("rm -rf '" + root + "'").c_str());
    }

    std::string Sys(const std::string& name) const { return OsToSystemPath(root) + "\\" + name; }

    std::string root;
};

TEST_F(SoundBackendTest, PlaysWaveFilesAndRefusesTheRest) {
    // Tone.wav comes again at the end to show that refused files do not stop later ones.
    struct Case {
        const char* name;
        bool started;
    } cases[] = {
        {"Click.wav", true},   {"CLICK.WAV", true},    {"Tone.wav", true},
        {"notwav.wav", false}, {"missing.wav", false}, {"Tone.wav", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OsPlaySoundFile(Sys(c.name)), c.started) << c.name;
    }
    OsPurgeSound();
    OsPurgeSound();
}

TEST_F(SoundBackendTest, SilentWithoutAnAudioDevice) {
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    // Copied because the setenv below may invalidate the pointer from getenv.
    const std::string saved = previous ? previous : "";
    // Closes what is open, so that the next play has to open the sound again under the changed
    // driver name.
    OsCloseSound();
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_TRUE(OsPlaySoundFile(Sys("Click.wav")));
    EXPECT_TRUE(OsPlaySoundFile(Sys("Tone.wav")));
    // Without a device the file is still checked, so a missing one is refused as before.
    EXPECT_FALSE(OsPlaySoundFile(Sys("missing.wav")));
    OsPurgeSound();
    // Closed before the variable is restored, so that the next test opens the sound afresh.
    OsCloseSound();
    if (previous) {
        ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    } else {
        ::unsetenv("SDL_AUDIODRIVER");
    }
}

} // namespace
