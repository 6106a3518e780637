// The sounds of the in-scene GUI: short 8-bit mono WAV tones for the widgets' events (open,
// close, click, second click, error) and the browser's moves (to the browser and back, a file
// chosen, a menu window scrolled to, a collection chosen).
#include "tools/mkdata/MkData.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int RATE = 11025;

void Put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(uint8_t(value >> (8 * i)));
    }
}

void Put16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

// A tone sliding from one pitch to another, fading out.
bool SaveTone(const MkDataFolder& data, const char* file, float fromHz, float toHz, float seconds) {
    const int count = int(seconds * RATE);
    std::vector<uint8_t> samples;
    float phase = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / float(count);
        phase += 6.2831853f * (fromHz + (toHz - fromHz) * t) / float(RATE);
        const float level = std::sin(phase) * (1.0f - t) * 0.5f;
        samples.push_back(uint8_t(128.0f + 127.0f * level));
    }
    std::vector<uint8_t> wave = {'R', 'I', 'F', 'F'};
    Put32(wave, uint32_t(36 + samples.size()));
    for (char c : std::string("WAVEfmt ")) {
        wave.push_back(uint8_t(c));
    }
    Put32(wave, 16);
    Put16(wave, 1); // PCM
    Put16(wave, 1); // mono
    Put32(wave, RATE);
    Put32(wave, RATE); // bytes per second
    Put16(wave, 1); // block
    Put16(wave, 8); // bits
    for (char c : std::string("data")) {
        wave.push_back(uint8_t(c));
    }
    Put32(wave, uint32_t(samples.size()));
    wave.insert(wave.end(), samples.begin(), samples.end());
    FILE* out = std::fopen(data.Path(file).c_str(), "wb");
    if (!out) {
        std::fprintf(stderr, "mkdata: cannot write %s\n", file);
        return false;
    }
    const bool written = std::fwrite(wave.data(), 1, wave.size(), out) == wave.size();
    return std::fclose(out) == 0 && written;
}

bool WriteGuiSounds(const MkDataFolder& data) {
    return SaveTone(data, "gui_open.wav", 440.0f, 880.0f, 0.12f) &&
           SaveTone(data, "gui_close.wav", 880.0f, 440.0f, 0.12f) &&
           SaveTone(data, "gui_click.wav", 1200.0f, 1000.0f, 0.05f) &&
           SaveTone(data, "gui_click2.wav", 900.0f, 700.0f, 0.05f) &&
           SaveTone(data, "gui_error.wav", 220.0f, 180.0f, 0.2f) &&
           SaveTone(data, "gui_bank.wav", 330.0f, 660.0f, 0.25f) &&
           SaveTone(data, "gui_custom.wav", 660.0f, 330.0f, 0.25f) &&
           SaveTone(data, "gui_file.wav", 1000.0f, 1500.0f, 0.1f) &&
           SaveTone(data, "gui_scroll.wav", 600.0f, 650.0f, 0.08f) &&
           SaveTone(data, "gui_collec.wav", 500.0f, 900.0f, 0.15f);
}

} // namespace

MKDATA_GENERATOR(WriteGuiSounds);
