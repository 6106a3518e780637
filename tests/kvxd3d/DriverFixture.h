// A Direct3D driver object on the recording stand-in, with the lines its log callback got.
#pragma once

#include "FakeDDraw.h"
#include "KVX/KVX.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class DriverTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the driver object (after any change to the fake's adapters).
    void Create();
    void Init(const uint8_t* identifier = nullptr);
    // Destroys the driver object, as the host does at the end.
    void Destroy();
    // Creates, initialises and opens a windowed screen.
    void OpenWindowed(int width = 640, int height = 480);
    // True when a report of the code was logged since the last ClearLog.
    bool Reported(int code) const;
    void ClearLog() {
        reports.clear();
        fake.calls.clear();
        fake.draws.clear();
        fake.blts.clear();
    }
    // One primitive inside a scene and an object; every vertex takes the current attributes.
    struct Vertex {
        float x, y, z, w;
    };
    void DrawPrimitive(int type, const std::vector<Vertex>& vertices);
    // A texture of width x height 5-6-5 pixels all of one value.
    int MakeTexture(const char* name, int width, int height, uint16_t pixel = 0x1234);

    FakeDDraw& fake = FakeDDraw::Get();
    KVXdriver* driver = nullptr;
    static std::vector<std::string> reports;
    static std::vector<int> reportClasses;
    static int OnLog(int errorClass, const char* text, int critical);
};
