// A Glide driver object on the recording stand-in, with the lines its log callback got.
#pragma once

#include "FakeGlide.h"
#include "KVX/KVX.h"
#include "KVX/KVXvoodoo/KVXglideDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class GlideTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the driver object of a library (KVXvoodoo2Board() unless given); null when the
    // creation failed.
    KVXdriver* Create(const KVXglideBoard* board = nullptr);
    void Init();
    // Creates, initialises and opens full screen.
    void Open(int width = 640, int height = 480, int refresh = 0);
    void Destroy();
    KVXglideDriver& Glide() { return *static_cast<KVXglideDriver*>(driver); }

    bool Reported(int code) const;
    void ClearLog() {
        reports.clear();
        fake.ClearCalls();
    }
    struct Vertex {
        float x, y, z, w;
    };
    void DrawPrimitive(int type, const std::vector<Vertex>& vertices);
    // A texture of width x height 16-bit texels all of one value, from memory.
    int MakeTexture(const char* name, int width, int height, int format = KVX_PIXFMT_RGB555,
                    uint16_t texel = 0x1234);

    FakeGlide& fake = FakeGlide::Get();
    const KVXglideBoard* usedBoard = nullptr;
    KVXdriver* driver = nullptr;
    static std::vector<std::string> reports;
    static int OnLog(int errorClass, const char* text, int critical);
};
