// A fresh folder per test for image files, with the image module started and stopped around
// each test so that no cached image survives from one test to the next.
#pragma once

#include "core/ImageModule.h"
#include "platform/os/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class ImageFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(InitImageModule());
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() /
                 (std::string("zorvel_") + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        FreeImageModule();
        std::filesystem::remove_all(folder);
    }
    // Host path of a file in the folder.
    std::string HostPath(const std::string& name) const { return (folder / name).string(); }
    // The same file as the system names it, with '\' separators.
    std::string SystemPath(const std::string& name) const { return OsToSystemPath(HostPath(name)); }

    std::filesystem::path folder;
};
