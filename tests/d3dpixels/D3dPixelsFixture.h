// The Direct3D driver loaded from the build folder, opened windowed at W x H in a window of that
// size on SDL's headless video, with helpers to draw one primitive and to read the frame that
// reached the window.
#pragma once

#include "KVX/KVX.h"
#include "platform/window/Window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class D3dPixels : public ::testing::Test {
  public:
    // The lines the log callback got since the test began; each fails the test.
    static std::vector<std::string> reports;

  protected:
    static constexpr int W = 64;
    static constexpr int H = 48;

    void SetUp() override;
    void TearDown() override;

    struct Vertex {
        float x, y, z;
        float a, r, g, b;
        float u, v;
    };
    // One primitive in its own object; the scene must be open.
    void Primitive(int type, const std::vector<Vertex>& vertices);
    // A quad over x0..x1, y0..y1 in one colour, texture coordinates 0..1.
    void Quad(float x0, float y0, float x1, float y1, float z, float a, float r, float g, float b);
    // Clears to the back colour, runs draw inside a scene, flips and reads the window back.
    template <typename Draw> void Frame(Draw draw) {
        driver->KVXclear();
        ASSERT_EQ(driver->KVXbeginScene(), 0);
        draw();
        driver->KVXendScene();
        ASSERT_EQ(driver->KVXflip(), 0);
        ReadWindow();
    }
    // A texture of 5-6-5 texels from memory.
    int Texture(const char* name, int width, int height, const std::vector<uint16_t>& texels);

    // The shown colour 0xRRGGBB at (x, y) of the last frame.
    uint32_t Shown(int x, int y) const { return shown[static_cast<size_t>(y) * W + x] & 0xFFFFFF; }
    // What a 0xRRGGBB colour becomes on the 5-6-5 screen.
    static uint32_t OnScreen(uint32_t rgb);
    // Expects the shown pixel within tolerance steps of the screen format in each channel.
    void ExpectShown(int x, int y, uint32_t rgb, int tolerance = 0) const;

    std::unique_ptr<OsWindow> window;
    KVXdriver* driver = nullptr;
    std::vector<uint32_t> shown;
    // Reads what the window shows into shown.
    void ReadWindow();
};
