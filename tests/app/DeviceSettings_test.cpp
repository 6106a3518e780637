// Device settings through temporary profile and registry stores.
#include "app/DeviceSettings.h"

#include "platform/mfc/CWinApp.h"
#include "platform/mfc/CWnd.h"
#include "platform/os/SystemMetrics.h"

#include <SDL.h>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

// Checks how device settings load, save and capture a window, with the profile and registry stores
// redirected into a temporary folder. SetUp points the environment at that folder before it sets
// the registry key, a test then writes the registry file or calls Save, and a fresh object reads
// the result back. TearDown unsets the variables and deletes the folder.
class DeviceSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the six X characters in place.
        char pattern[] = "/tmp/zorvel-settings-XXXXXX";
        root = ::mkdtemp(pattern);
        ::setenv("XDG_CONFIG_HOME", (root + "/user").c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", (root + "/none:" + root + "/machine").c_str(), 1);
        app.SetRegistryKey("Zentavo");
    }
    void TearDown() override {
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_CONFIG_DIRS");
        std::system(("rm -rf '" + root + "'").c_str());
    }
    void WriteRegistry(const std::string& text) const {
        ::mkdir((root + "/machine").c_str(), 0755);
        ::mkdir((root + "/machine/zorvel").c_str(), 0755);
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the caller loads it.
        std::ofstream(root + "/machine/zorvel/registry.ini") << text;
    }

    std::string root;
    CWinApp app{"Zorvel"};
};

TEST_F(DeviceSettingsTest, FirstRunGivesTheDefaults) {
    DeviceSettings s;
    s.Load();
    EXPECT_EQ(s.deviceName.str(), DEVICE_NAME_NONE);
    EXPECT_EQ(s.caps, 0);
    EXPECT_EQ(s.cx, 0);
    EXPECT_EQ(s.registryDataPath.str(), "");
    EXPECT_EQ(s.clientRight, 640);
    EXPECT_EQ(s.clientBottom, 480);
}

// The backslash is added without looking at the end of the path, so a value that already ends in
// one comes back with two.
TEST_F(DeviceSettingsTest, RegistryPathGetsABackslash) {
    struct Case {
        const char* value;
        const char* expected;
    } cases[] = {{"C:\\Zorvel", "C:\\Zorvel\\"}, {"C:\\Zorvel\\", "C:\\Zorvel\\\\"}};
    for (const Case& c : cases) {
        WriteRegistry(std::string("[SOFTWARE\\Vantor\\ORVISTAN\\1.0]\nPATH=") + c.value + "\n");
        DeviceSettings s;
        s.Load();
        EXPECT_EQ(s.registryDataPath.str(), c.expected);
    }
}

TEST_F(DeviceSettingsTest, RoundTripKeepsTheSixValuesOnly) {
    DeviceSettings s;
    s.deviceName = "Direct3D Software";
    s.caps = 7;
    s.x = 10;
    s.y = -20;
    s.cx = 648;
    s.cy = 526;
    // Differs from the default of 640, so the check after loading can tell an unsaved field from a
    // saved one.
    s.clientRight = 100;
    s.Save();
    DeviceSettings back;
    back.Load();
    EXPECT_EQ(back.deviceName.str(), "Direct3D Software");
    EXPECT_EQ(back.caps, 7);
    EXPECT_EQ(back.x, 10);
    EXPECT_EQ(back.y, -20);
    EXPECT_EQ(back.cx, 648);
    EXPECT_EQ(back.cy, 526);
    EXPECT_EQ(back.clientRight, 640); // not stored
}

TEST_F(DeviceSettingsTest, CaptureWindowTakesWhereTheWindowSystemPutTheWindow) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    CFrameWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, "QRN", WS_OVERLAPPEDWINDOW, 0, 0, 320, 220)) << frame.LastError();
    frame.SetWindowPos(100, 50, 640, 480, 0);
    // A window manager places the window elsewhere without being asked to.
    SDL_SetWindowPosition(frame.GetOsWindow()->Native(), 300, 200);
    // The insets turn the client area into the outer rectangle: with 4 on the left and 4 on the
    // right, cx would be 640 + 4 + 4 = 648.
    const OsRect inset = frame.GetOsWindow()->FrameInsets();
    DeviceSettings s;
    s.CaptureWindow(&frame);
    EXPECT_EQ(s.clientOriginX, 300);
    EXPECT_EQ(s.clientOriginY, 200);
    EXPECT_EQ(s.clientRight, 640);
    EXPECT_EQ(s.clientBottom, 480);
    EXPECT_EQ(s.x, 300 - inset.left);
    EXPECT_EQ(s.y, 200 - inset.top);
    EXPECT_EQ(s.cx, 640 + inset.left + inset.right);
    EXPECT_EQ(s.cy, 480 + inset.top + inset.bottom);
    frame.DestroyWindow();
}

} // namespace
