// The editor itself in the test's process, started by its application object on the default
// data folder that mkdata and data/ build, drawing through the Direct3D driver: a working
// folder of the test's own with an ini file naming the data folder, a private profile and a
// settable clock.
#pragma once

#include "app/EditorApp.h"
#include "platform/os/Clock.h"
#include "platform/os/Input.h"
#include "platform/os/Paths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

class DefaultEditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/zorvel-default-editor-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        const std::filesystem::path data =
            std::filesystem::path(ZORVEL_BIN_DIR) / ".." / "run" / "Data";
        ASSERT_TRUE(std::filesystem::exists(data / "Orvi.scn")) << "the default data is built";
        std::ofstream(folder + "/orvistan.ini")
            << "[Orvistan]\r\nDataPath="
            << OsToSystemPath(std::filesystem::canonical(data).string())
            << "\\\r\nDataFile=Orvi.scn\r\n";
        previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        if (const char* config = std::getenv("XDG_CONFIG_HOME")) {
            previousConfig = config;
        }
        ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        OsSetClock([this] { return now; });
    }
    void TearDown() override {
        OsResetKeyState();
        OsSetClock(nullptr);
        if (previousConfig.empty()) {
            ::unsetenv("XDG_CONFIG_HOME");
        } else {
            ::setenv("XDG_CONFIG_HOME", previousConfig.c_str(), 1);
        }
        std::filesystem::current_path(previousFolder);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Ticks as many 16 ms frames.
    void Run(CEditorApp& app, int frames) {
        for (int i = 0; i < frames; ++i) {
            now += 16;
            app.OnIdle(0);
        }
    }

    std::string folder;
    std::filesystem::path previousFolder;
    std::string previousConfig;
    uint32_t now = 1000;
};
