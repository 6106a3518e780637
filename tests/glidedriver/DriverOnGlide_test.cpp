// The Voodoo plug-ins on the real Glide stand-in, headless: no device without the board
// setting, and with it a full-screen frame of a flat triangle and a bitmap, read back through
// a grab of the front buffer.
#include "KVX/KVX.h"
#include "platform/os/Modules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr const char* BOARD_SETTING = "ZORVEL_GLIDE_BOARD";

std::vector<std::string> reports;
int OnLog(int, const char* text, int) {
    reports.push_back(text);
    return 0;
}

std::vector<KVXdeviceInfo> devices;
int OnDevice(const KVXdeviceInfo* device, intptr_t) {
    // Copied because the tests look at the records after the driver that reported them may be
    // destroyed.
    devices.push_back(*device);
    return 1;
}

// One plug-in, loaded as the editor loads it.
struct Plugin {
    explicit Plugin(const char* name) {
        module = OsLoadLibrary(std::string(ZORVEL_BIN_DIR) + "/" + name);
        create = reinterpret_cast<KVXcreateDrvFunc>(OsGetProcAddress(module, "KVXcreateDrv"));
        destroy = reinterpret_cast<KVXdestroyDrvFunc>(OsGetProcAddress(module, "KVXdestroyDrv"));
        getInfo = reinterpret_cast<KVXgetInfoFunc>(OsGetProcAddress(module, "KVXgetInfo"));
    }
    // Unloads the code behind create, destroy and getInfo, so every driver has to be destroyed
    // before this runs.
    ~Plugin() { OsFreeLibrary(module); }
    // A copy would free the same module a second time.
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    OsModule module = nullptr;
    KVXcreateDrvFunc create = nullptr;
    KVXdestroyDrvFunc destroy = nullptr;
    KVXgetInfoFunc getInfo = nullptr;
};

class DriverOnGlide : public ::testing::Test {
  protected:
    void SetUp() override {
        reports.clear();
        devices.clear();
    }
    // The environment belongs to the whole process, so a board left set would carry over into the
    // next test.
    void TearDown() override { ::unsetenv(BOARD_SETTING); }
};

TEST_F(DriverOnGlide, WithoutTheBoardSettingNeitherLibraryOffersADevice) {
    ::unsetenv(BOARD_SETTING);
    for (const char* name : {"KVXvoodoo2.so", "KVXvoodoo1.so"}) {
        Plugin plugin(name);
        ASSERT_NE(plugin.create, nullptr) << name;
        EXPECT_EQ(plugin.create(&OnLog), nullptr) << name;
    }
    // One line from each of the two libraries.
    ASSERT_EQ(reports.size(), 2u);
    for (const std::string& line : reports) {
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test.
        EXPECT_EQ(line.rfind("Hardware not found", 0), 0u) << line;
    }
}

TEST_F(DriverOnGlide, EachLibraryTakesOnlyItsOwnBoard) {
    ::setenv(BOARD_SETTING, "Voodoo Graphics", 1);
    Plugin voodoo2("KVXvoodoo2.so");
    EXPECT_EQ(voodoo2.create(&OnLog), nullptr);
    Plugin voodoo1("KVXvoodoo1.so");
    // Destroying and creating again loads the stand-in again.
    for (int round = 0; round < 2; ++round) {
        KVXdriver* driver = voodoo1.create(&OnLog);
        ASSERT_NE(driver, nullptr);
        KVXdeviceInfo any = {};
        EXPECT_EQ(voodoo1.getInfo(driver, &OnDevice, &any, 0), 1);
        voodoo1.destroy(driver);
    }
    // One record from each round; the Voodoo2 library was refused and never asked for its devices.
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_STREQ(devices[0].name, "3dfx Voodoo");
    EXPECT_EQ(devices[0].driverKind, KVX_DEVICE_VOODOO1);
}

TEST_F(DriverOnGlide, AFullScreenFrameOfATriangleAndABitmapReadsBackThroughAGrab) {
    ::setenv(BOARD_SETTING, "Voodoo2", 1);
    Plugin plugin("KVXvoodoo2.so");
    KVXdriver* driver = plugin.create(&OnLog);
    // Creation may fail without a report, so the last line is printed only if there is one.
    ASSERT_NE(driver, nullptr) << (reports.empty() ? "" : reports.back());
    KVXdeviceInfo any = {};
    plugin.getInfo(driver, &OnDevice, &any, 0);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_STREQ(devices[0].name, "3dfx Voodoo2");

    ASSERT_EQ(driver->KVXinit(nullptr, nullptr), 1);
    ASSERT_EQ(driver->KVXopenScreen(640, 480, 16, 0, KVX_SCREEN_FULL), 1);
    EXPECT_EQ(driver->KVXgetScreenMode(), KVX_SCREEN_FULL);
    driver->KVXbuffer(KVX_BUFFER_BOTH);
    driver->KVXdepth(KVX_DEPTH_LESSEREQUAL);
    // Alpha comes first in the colour arguments, so this is opaque blue, read back below as
    // 0x001F. The vertex colour 1, 1, 0, 0 is opaque red in the same order.
    driver->KVXbackColor(1.0f, 0.0f, 0.0f, 1.0f);

    std::vector<uint16_t> green(16 * 16, 0x07E0);
    const int bitmap = driver->KVXcreateBitmap(
        KVX_SOURCE_MEMORY, green.data(), const_cast<char*>("green"), KVX_PIXFMT_RGB565, 16, 16);
    ASSERT_GE(bitmap, 0);
    // No source pixels are given: this bitmap is the target of the grab and has the size of the
    // screen.
    const int grab = driver->KVXcreateBitmap(KVX_SOURCE_MEMORY, nullptr, const_cast<char*>("grab"),
                                             KVX_PIXFMT_RGB565, 640, 480);
    ASSERT_GE(grab, 0);

    driver->KVXclear();
    ASSERT_EQ(driver->KVXbeginScene(), 1);
    driver->KVXbeginObject(0);
    driver->KVXvertexColor(1.0f, 1.0f, 0.0f, 0.0f);
    driver->KVXbeginPrimitive(KVX_PRIM_TRIANGLE);
    driver->KVXvertex(100, 100, 0, 0.5f);
    driver->KVXvertex(300, 100, 0, 0.5f);
    driver->KVXvertex(100, 300, 0, 0.5f);
    driver->KVXendPrimitive();
    driver->KVXendObject();
    // Rectangles include their last row and column, so 0..15 is 16 pixels. The bitmap covers
    // 400..415, and 416 is already background.
    const KVXrect from = {0, 0, 15, 15};
    const KVXrect to = {400, 400, 415, 415};
    EXPECT_EQ(driver->KVXdrawBitmap(bitmap, &from, KVX_BACK_BUFFER, &to, 0), 1);
    driver->KVXendScene();
    // The frame is drawn into the back buffer, so it must be flipped before the front buffer is
    // grabbed.
    EXPECT_EQ(driver->KVXflip(), 1);

    const KVXrect whole = {0, 0, 639, 479};
    EXPECT_EQ(driver->KVXgrabBitmap(KVX_FRONT_BUFFER, &whole, grab, &whole, 0), 1);
    EXPECT_EQ(driver->KVXflushBitmaps(), 1);
    KVXsurfaceInfo info = {};
    ASSERT_EQ(driver->KVXlockBitmap(grab, &info), 1);
    const auto* pixels = static_cast<const uint16_t*>(info.pixels);
    // Rows are stepped by the grab's width of 640 pixels; a grab of another width needs this
    // number changed too.
    auto at = [&](int x, int y) { return pixels[y * 640 + x]; };
    // The long edge runs where x + y = 400. (150, 150) adds up to 300 and lies inside; (290, 290)
    // adds up to 580 and lies outside, though still within the triangle's bounding box.
    EXPECT_EQ(at(150, 150), 0xF800); // the triangle
    EXPECT_EQ(at(290, 290), 0x001F); // past its long edge: the back colour
    EXPECT_EQ(at(10, 10), 0x001F);
    EXPECT_EQ(at(400, 400), 0x07E0); // the bitmap
    EXPECT_EQ(at(415, 415), 0x07E0);
    EXPECT_EQ(at(416, 416), 0x001F);
    driver->KVXunlockBitmap(grab);

    // Shutdown comes before destroy, and both before plugin goes out of scope and unloads the
    // library.
    EXPECT_EQ(driver->KVXshutdown(), 1);
    plugin.destroy(driver);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(reports.empty()) << reports.front();
}

} // namespace
