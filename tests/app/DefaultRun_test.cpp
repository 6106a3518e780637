// The real editor binary, headless on the default data folder, drawing through the Direct3D
// driver: the scene loads with every file it names, and the editor shuts down cleanly through
// its end screen.
#include "tests/app/EditorProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// What the loader logs for the default scene: every object it names, loaded.
constexpr const char* DEFAULT_SCENE_LOADED = "Orvi.scn: 9 objects, 0 misses";

class DefaultRun : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/zorvel-default-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        editor_process::PrepareRunFolder(folder, editor_process::DefaultDataFolder());
        // The Glide drivers and their stand-in sit beside it, as they ship.
        for (const char* name : {"KVXvoodoo2.so", "KVXvoodoo1.so", "glide3x.so"}) {
            fs::copy_file(std::string(ZORVEL_BIN_DIR) + "/" + name, folder + "/bin/" + name);
        }
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // board: the Glide board setting, null for none.
    pid_t Start(const char* board = nullptr) const {
        // The board setting is inherited by the child.
        if (board != nullptr) {
            ::setenv("ZORVEL_GLIDE_BOARD", board, 1);
        } else {
            ::unsetenv("ZORVEL_GLIDE_BOARD");
        }
        const pid_t pid = editor_process::StartEditor(folder, "offscreen");
        ::unsetenv("ZORVEL_GLIDE_BOARD");
        return pid;
    }
    std::string Read(const std::string& name) const {
        return editor_process::ReadText(folder + "/" + name);
    }
    // Waits until the file holds text, or the time is up; the file's text.
    std::string WaitForText(const std::string& name, const std::string& text,
                            std::chrono::seconds timeout) const {
        const auto until = std::chrono::steady_clock::now() + timeout;
        std::string content = Read(name);
        while (content.find(text) == std::string::npos &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            content = Read(name);
        }
        return content;
    }
    // The wait status, or -1 after the editor still running at timeout is killed.
    static int WaitFor(pid_t pid, std::chrono::seconds timeout) {
        const int status = editor_process::WaitForExit(pid, timeout);
        if (status == -1) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        return status;
    }

    std::string folder;
};

TEST_F(DefaultRun, LoadsTheDefaultSceneWithoutAMissAndEndsThroughTheEndScreen) {
    const pid_t pid = Start();
    ASSERT_GT(pid, 0);
    const std::string log = WaitForText("KVXLog.txt", "objects", std::chrono::seconds(20));
    EXPECT_NE(log.find(DEFAULT_SCENE_LOADED), std::string::npos)
        << log << Read("stderr.txt");
    ::kill(pid, SIGTERM);
    // The end screen stays up to ten seconds when no key is pressed.
    const int status = WaitFor(pid, std::chrono::seconds(30));
    ASSERT_NE(status, -1) << "still running";
    ASSERT_TRUE(WIFEXITED(status)) << Read("stderr.txt");
    EXPECT_EQ(WEXITSTATUS(status), 0) << Read("stderr.txt");
}

TEST_F(DefaultRun, WithoutAGlideBoardTheGlideDriversOfferNothingAndDirect3DDraws) {
    const pid_t pid = Start();
    ASSERT_GT(pid, 0);
    const std::string log = WaitForText("KVXLog.txt", "objects", std::chrono::seconds(20));
    EXPECT_NE(log.find(DEFAULT_SCENE_LOADED), std::string::npos) << log;
    EXPECT_NE(log.find("KVX DEVICE : 8"), std::string::npos) << log;
    EXPECT_EQ(log.find("KVX DEVICE : 1"), std::string::npos) << log;
    EXPECT_EQ(log.find("KVX DEVICE : 2"), std::string::npos) << log;
    ::kill(pid, SIGTERM);
    ASSERT_NE(WaitFor(pid, std::chrono::seconds(30)), -1) << "still running";
}

TEST_F(DefaultRun, WithAVoodoo2BoardTheEditorDrawsThroughGlideFullScreen) {
    const pid_t pid = Start("Voodoo2");
    ASSERT_GT(pid, 0);
    const std::string log = WaitForText("KVXLog.txt", "objects", std::chrono::seconds(20));
    EXPECT_NE(log.find(DEFAULT_SCENE_LOADED), std::string::npos) << log;
    EXPECT_NE(log.find("KVX DEVICE : 1"), std::string::npos) << log;
    ::kill(pid, SIGTERM);
    const int status = WaitFor(pid, std::chrono::seconds(30));
    ASSERT_NE(status, -1) << "still running";
    ASSERT_TRUE(WIFEXITED(status)) << Read("stderr.txt");
    EXPECT_EQ(WEXITSTATUS(status), 0) << Read("stderr.txt");
}

} // namespace
