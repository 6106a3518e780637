// A recording stand-in for glide3x.so: a board a test describes, colour buffers and texture
// memory in plain arrays, and a record of every call the driver makes, so that the driver's
// logic can be checked without a rasterizer.
#pragma once

#include "KVX/KVXvoodoo/KVXglideDriver.h"
#include "platform/glide/Glide.h"

#include <string>
#include <vector>

struct FakeDraw {
    std::string kind; // "point", "line", "triangle", "fan"
    std::vector<KVXglideVertex> vertices;
};

struct FakeDownload {
    uint32_t address;
    GrTexInfo info;
    uint32_t bytes;
};

// Process-wide, as the library it stands for is.
struct FakeGlide {
    static FakeGlide& Get();
    // One Voodoo2 with 4 MB of texture memory and modes 640 x 480, 800 x 600 and 1024 x 768,
    // each at 60, 72, 85 and 120 Hz.
    void Reset();
    const GlideApi* Api() const { return &api; }

    // The board.
    std::string hardware;
    int boards = 1;
    uint32_t stateSize = 32;
    uint32_t fogEntries = 64;
    uint32_t textureMemory = 4u << 20;
    std::vector<GrResolution> modes;
    bool openFails = false;
    bool lockFails = false;

    // What the driver did.
    std::vector<std::string> calls;
    std::vector<FakeDraw> draws;
    std::vector<FakeDownload> downloads;
    std::vector<uint32_t> sources; // addresses given to grTexSource
    int stateWord = 0; // what grGlideGetState writes; grGlideSetState takes it back
    int restoredState = -1;
    bool open = false;
    int openResolution = -1;
    int openRefresh = -2;
    std::vector<uint16_t> buffers[2]; // front, back; 1024 x 768 each, pitch 2048

    // Calls whose name starts with the text.
    int Count(const std::string& prefix) const;
    bool Called(const std::string& call) const;
    void ClearCalls() {
        calls.clear();
        draws.clear();
        downloads.clear();
        sources.clear();
    }

    GlideApi api = {};
};

constexpr int FAKE_BUFFER_WIDTH = 1024;
constexpr int FAKE_BUFFER_HEIGHT = 768;
