// A render device started in a private working folder on a copy of the recording driver (or
// of the fake driver), with the recorder's call log and the engine log at hand.
#pragma once

#include "app/DeviceSettings.h"
#include "core/engine/DriverManager.h"
#include "core/engine/RenderDevice.h"
#include "tests/core/engine/FakeDrivers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" {
typedef const char* (*KVXrecorderLogFunc)();
typedef void (*KVXrecorderClearLogFunc)();
typedef void (*KVXrecorderSetDevicesFunc)(const KVXdeviceInfo* devices, int count);
typedef const uint16_t* (*KVXrecorderBufferFunc)(int buffer);
}

class RenderDeviceTest : public ::testing::Test {
  public:
    void SetUp() override {
        char here[4096];
        ASSERT_NE(::getcwd(here, sizeof here), nullptr);
        previousFolder = here;
        ASSERT_EQ(::chdir(work.path.c_str()), 0);
        FreshDrivers();
        ::unsetenv("ZORVEL_DEVICE");
    }
    void TearDown() override {
        device.reset();
        driverFolder.reset();
        DriverManager::SetDefaultFolderForTests(nullptr);
        ::unsetenv("ZORVEL_DEVICE");
        EXPECT_EQ(::chdir(previousFolder.c_str()), 0);
    }

    // An empty driver folder, where the device looks for its drivers and the chooser.
    void FreshDrivers() {
        device.reset();
        recorder = nullptr;
        driverFolder = std::make_unique<DriverFolder>();
        DriverManager::SetDefaultFolderForTests(driverFolder->SystemFolder().c_str());
    }
    DriverFolder& Drivers() { return *driverFolder; }

    // The recorder in the driver folder, reporting the given devices (none: its default one).
    void AddRecorder(const std::vector<KVXdeviceInfo>& devices = {}) {
        recorder = Drivers().Add(ZORVEL_KVX_RECORDER_PATH, "KVXrecorder.so");
        ASSERT_NE(recorder, nullptr);
        if (!devices.empty()) {
            Export<KVXrecorderSetDevicesFunc>(recorder, "KVXrecorderSetDevices")(
                devices.data(), static_cast<int>(devices.size()));
        }
        ClearCalls();
    }
    void AddChooser() {
        ASSERT_NE(Drivers().Add(std::string(ZORVEL_BIN_DIR) + "/Pelvane.so", "Pelvane.so"),
                  nullptr);
    }
    std::string Calls() const { return Export<KVXrecorderLogFunc>(recorder, "KVXrecorderLog")(); }
    void ClearCalls() const { Export<KVXrecorderClearLogFunc>(recorder, "KVXrecorderClearLog")(); }
    std::string EngineLogText() const { return ReadBytes(work.File("KVXLog.txt")); }

    KVXdriver* Start(int ask = ASK_DEVICE_NEVER, bool fullScreen = false) {
        device = std::make_unique<RenderDevice>();
        return device->Init(nullptr, &settings, ask, fullScreen, "");
    }

    // True when the lines appear in the recorder's log in this order (others may come between).
    ::testing::AssertionResult CallsInOrder(const std::vector<std::string>& lines) const {
        const std::string log = Calls();
        size_t at = 0;
        for (const std::string& line : lines) {
            const size_t found = log.find(line + "\n", at);
            if (found == std::string::npos) {
                return ::testing::AssertionFailure() << "no \"" << line << "\" in order in\n"
                                                     << log;
            }
            at = found + line.size();
        }
        return ::testing::AssertionSuccess();
    }

    TempFolder work;
    std::unique_ptr<DriverFolder> driverFolder;
    OsModule recorder = nullptr;
    DeviceSettings settings;
    std::unique_ptr<RenderDevice> device;

  private:
    std::string previousFolder;
};
