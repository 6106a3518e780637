// The recording driver as the active driver, on a 640 x 480 windowed screen, with a folder for
// the texture files it reads; the material table and every texture are emptied around each test.
#pragma once

#include "KVX/KVXdriver.h"
#include "core/engine/ActiveDriver.h"
#include "core/scene/Material.h"
#include "platform/os/Modules.h"
#include "tests/support/ImageFolder.h"

#include <sstream>
#include <string>
#include <vector>

// Loads the recorder library at run time, looks up its four entry points by name and opens a
// screen through the driver it creates. The driver is then published as ActiveDriver, so scene
// code under test reaches it through the global, and Calls turns the recorded log into lines to
// compare. Teardown runs in reverse: materials and textures go while the driver is still active,
// then the driver, then the library.
class RecorderDriverTest : public ImageFolder {
  protected:
    using CreateDriver = KVXdriver* (*)(KVXlogCallback);
    using DestroyDriver = void (*)(KVXdriver*);
    using ReadLog = const char* (*)();
    using ClearLog = void (*)();

    static int IgnoreReport(int, const char*, int) { return 0; }

    void SetUp() override {
        ImageFolder::SetUp();
        std::string error;
        module = OsLoadLibrary(ZORVEL_KVX_RECORDER_PATH, &error);
        ASSERT_NE(nullptr, module) << error;
        auto create = reinterpret_cast<CreateDriver>(OsGetProcAddress(module, "KVXcreateDrv"));
        destroy = reinterpret_cast<DestroyDriver>(OsGetProcAddress(module, "KVXdestroyDrv"));
        readLog = reinterpret_cast<ReadLog>(OsGetProcAddress(module, "KVXrecorderLog"));
        clearLog = reinterpret_cast<ClearLog>(OsGetProcAddress(module, "KVXrecorderClearLog"));
        ASSERT_TRUE(create && destroy && readLog && clearLog);
        driver = create(&IgnoreReport);
        ASSERT_NE(nullptr, driver);
        ASSERT_EQ(1, driver->KVXinit(nullptr, nullptr));
        ASSERT_EQ(1, driver->KVXopenScreen(640, 480, 16, 0, KVX_SCREEN_WINDOWED));
        ActiveDriver = driver;
        TexturePixelFormat = 0;
        TextureBitsPerPixel = 0;
        GlobalMaterials.textureFolder = SystemPath("") + "\\";
        GlobalMaterials.currentFlags = 0;
        GlobalMaterials.currentTextureHandle = TEXTURE_NO_HANDLE;
        // Drops the calls made by the set-up itself, so a test's first Calls starts with its own.
        clearLog();
    }

    void TearDown() override {
        GlobalMaterials.Clear();
        FreeAllTextures();
        ActiveDriver = nullptr;
        // TearDown also runs after a SetUp that failed half way, when driver or module may still
        // be null.
        if (driver) {
            // The function lives in the loaded library, so this must come before the library is
            // freed.
            destroy(driver);
        }
        if (module) {
            OsFreeLibrary(module);
        }
        ImageFolder::TearDown();
    }

    // The calls since the last clear, each without its " = result".
    std::vector<std::string> Calls(bool clear = true) {
        std::vector<std::string> calls;
        std::istringstream lines(readLog());
        for (std::string line; std::getline(lines, line);) {
            // The last " = " is the one cut at; a line without one is kept whole.
            calls.push_back(line.substr(0, line.rfind(" = ")));
        }
        if (clear) {
            clearLog();
        }
        return calls;
    }

    OsModule module = nullptr;
    KVXdriver* driver = nullptr;
    DestroyDriver destroy = nullptr;
    ReadLog readLog = nullptr;
    ClearLog clearLog = nullptr;
};
