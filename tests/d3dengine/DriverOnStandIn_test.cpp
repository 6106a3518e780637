// The Direct3D driver on the real DirectDraw/Direct3D stand-in, headless: what the driver's
// operations leave in the back buffer, read back through a grab into a bitmap.
#include "KVX/KVX.h"
#include "platform/os/Modules.h"
#include "platform/window/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int SIDE = 64;
constexpr uint16_t RED = 0xF800;
constexpr uint16_t BLUE = 0x001F;
constexpr uint16_t BLACK = 0x0000;
constexpr uint16_t WHITE = 0xFFFF;

class DriverOnStandIn : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        window = OsWindow::Create("driver", 0, 0, 0, SIDE, SIDE, error);
        ASSERT_NE(window, nullptr) << error;
        // The plug-in itself, as the editor loads it, with ddraw.so beside it.
        plugin = OsLoadLibrary(std::string(ZORVEL_BIN_DIR) + "/KVXd3d.so", &error);
        ASSERT_NE(plugin, nullptr) << error;
        create = reinterpret_cast<KVXcreateDrvFunc>(OsGetProcAddress(plugin, "KVXcreateDrv"));
        destroy = reinterpret_cast<KVXdestroyDrvFunc>(OsGetProcAddress(plugin, "KVXdestroyDrv"));
        ASSERT_TRUE(create != nullptr && destroy != nullptr);
        driver = create(nullptr);
        ASSERT_NE(driver, nullptr);
        ASSERT_EQ(driver->KVXinit(nullptr, window->Native()), 1);
        ASSERT_EQ(driver->KVXopenScreen(SIDE, SIDE, 16, 0, KVX_SCREEN_WINDOWED), 1);
        driver->KVXbuffer(KVX_BUFFER_BOTH);
        driver->KVXcolor(KVX_COLOR_ITERATED);
        screen = driver->KVXcreateBitmap(KVX_SOURCE_MEMORY, nullptr, const_cast<char*>("screen"),
                                         KVX_PIXFMT_RGB565, SIDE, SIDE);
        ASSERT_GE(screen, 0);
    }
    void TearDown() override {
        if (driver != nullptr) {
            destroy(driver);
        }
        OsFreeLibrary(plugin);
        window.reset();
    }

    void Clear(float r, float g, float b) {
        driver->KVXbackColor(0, r, g, b);
        driver->KVXclear();
    }
    // A quad over x0..x1, y0..y1 at depth z with texture coordinates 0..1.
    void Quad(float x0, float y0, float x1, float y1, float z = 0.5f) {
        driver->KVXbeginScene();
        driver->KVXbeginObject(0);
        driver->KVXbeginPrimitive(KVX_PRIM_QUAD);
        const float corners[4][4] = {
            {x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}};
        for (const auto& c : corners) {
            driver->KVXtexCoord(0, c[2], c[3]);
            driver->KVXvertex(c[0], c[1], z, 1.0f);
        }
        driver->KVXendPrimitive();
        driver->KVXendObject();
        driver->KVXendScene();
    }
    // The back buffer's pixel, through a grab of the whole screen.
    uint16_t Pixel(int x, int y) {
        const KVXrect all = {0, 0, SIDE - 1, SIDE - 1};
        EXPECT_GT(driver->KVXgrabBitmap(KVX_BACK_BUFFER, &all, screen, &all, 0), 0);
        EXPECT_EQ(driver->KVXflushBitmaps(), 0);
        KVXsurfaceInfo info = {};
        EXPECT_EQ(driver->KVXlockBitmap(screen, &info), 1);
        const uint16_t p = static_cast<const uint16_t*>(info.pixels)[y * info.pitch / 2 + x];
        driver->KVXunlockBitmap(screen);
        return p;
    }
    int Texture(const char* name, const std::vector<uint16_t>& texels, int side) {
        return driver->KVXcreateTexture(KVX_SOURCE_MEMORY, const_cast<uint16_t*>(texels.data()),
                                        const_cast<char*>(name), KVX_PIXFMT_RGB565, side, side);
    }

    std::unique_ptr<OsWindow> window;
    OsModule plugin = nullptr;
    KVXcreateDrvFunc create = nullptr;
    KVXdestroyDrvFunc destroy = nullptr;
    KVXdriver* driver = nullptr;
    int screen = -1;
};

TEST_F(DriverOnStandIn, ClearsFlatAndTexturedQuadsAndDepth) {
    Clear(0, 0, 1);
    EXPECT_EQ(Pixel(5, 5), BLUE);
    driver->KVXvertexColor(1, 1, 0, 0);
    Quad(0, 0, SIDE, SIDE);
    EXPECT_EQ(Pixel(32, 32), RED);
    // Behind what is there: the depth test keeps the red.
    driver->KVXdepth(KVX_DEPTH_LESSER);
    driver->KVXvertexColor(1, 1, 1, 1);
    Quad(0, 0, SIDE, SIDE, 0.9f);
    EXPECT_EQ(Pixel(32, 32), RED);

    // A white texture modulated by green is green; selected alone it is white.
    const int texture = Texture("white", std::vector<uint16_t>(16 * 16, WHITE), 16);
    ASSERT_GE(texture, 0);
    driver->KVXdepth(KVX_DEPTH_ALWAYS);
    driver->KVXfill(KVX_FILL_TEXTURED);
    driver->KVXselectTexture(0, texture);
    driver->KVXcolorCombine(KVX_COLORCOMBINE_MODULATE);
    driver->KVXvertexColor(1, 0, 1, 0);
    Quad(0, 0, SIDE, SIDE);
    EXPECT_EQ(Pixel(32, 32), 0x07E0);
    driver->KVXcolorCombine(KVX_COLORCOMBINE_TEXTURE);
    Quad(0, 0, SIDE, SIDE);
    EXPECT_EQ(Pixel(32, 32), WHITE);
}

TEST_F(DriverOnStandIn, ColourKeyedTexelsAndBitmaps) {
    // Left half black (the key every texture has until one is set), right half white.
    std::vector<uint16_t> texels(16 * 16, WHITE);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            texels[y * 16 + x] = BLACK;
        }
    }
    const int texture = Texture("half", texels, 16);
    Clear(0, 0, 1);
    driver->KVXfill(KVX_FILL_TEXTURED);
    driver->KVXselectTexture(0, texture);
    driver->KVXcolorCombine(KVX_COLORCOMBINE_TEXTURE);
    driver->KVXopacity(KVX_OPACITY_COLORKEY);
    Quad(0, 0, SIDE, SIDE);
    EXPECT_EQ(Pixel(8, 32), BLUE);
    EXPECT_EQ(Pixel(56, 32), WHITE);

    // A keyed bitmap leaves the buffer where its key is.
    std::vector<uint16_t> sprite(8 * 8, RED);
    sprite[0] = 0xF81F; // magenta
    const int bitmap = driver->KVXcreateBitmap(
        KVX_SOURCE_MEMORY, sprite.data(), const_cast<char*>("sprite"), KVX_PIXFMT_RGB565, 8, 8);
    ASSERT_GE(bitmap, 0);
    driver->KVXbitmapColorKey(bitmap, 0xFF00FF);
    Clear(0, 0, 1);
    const KVXrect from = {0, 0, 7, 7};
    const KVXrect to = {10, 10, 17, 17};
    driver->KVXbeginScene();
    driver->KVXdrawBitmap(bitmap, &from, KVX_BACK_BUFFER, &to, 0);
    driver->KVXendScene();
    EXPECT_EQ(Pixel(10, 10), BLUE);
    EXPECT_EQ(Pixel(11, 10), RED);

    // A keyed grab writes only over the bitmap's key-coloured pixels.
    Clear(0, 0, 1);
    driver->KVXbeginScene();
    driver->KVXgrabBitmap(KVX_BACK_BUFFER, &to, bitmap, &from, 0);
    driver->KVXendScene();
    KVXsurfaceInfo info = {};
    ASSERT_EQ(driver->KVXlockBitmap(bitmap, &info), 1);
    const auto* grabbed = static_cast<const uint16_t*>(info.pixels);
    EXPECT_EQ(grabbed[0], BLUE);
    EXPECT_EQ(grabbed[1], RED);
    driver->KVXunlockBitmap(bitmap);
}

TEST_F(DriverOnStandIn, TableFogFadesIntoTheBackColourAndTextIsDrawn) {
    Clear(0, 0, 1);
    driver->KVXfogRange(0.0f, 0.5f);
    driver->KVXfog(KVX_FOG_TABLE);
    driver->KVXvertexColor(1, 1, 0, 0);
    Quad(0, 0, SIDE, SIDE, 0.75f); // beyond the far end of the ramp: all fog
    EXPECT_EQ(Pixel(32, 32), BLUE);
    Quad(0, 0, SIDE, SIDE, 0.0f);
    EXPECT_EQ(Pixel(32, 32), RED);
    driver->KVXfog(KVX_FOG_NONE);

    Clear(0, 0, 0);
    EXPECT_EQ(driver->KVXtextOut(0, 0, "%s", "MMMM"), 1);
    int yellow = 0;
    for (int x = 0; x < 32; ++x) {
        for (int y = 0; y < 16; ++y) {
            yellow += Pixel(x, y) == 0xFFE0 ? 1 : 0;
        }
    }
    EXPECT_GT(yellow, 0);
}

} // namespace
