// The real editor binary on the default data folder in a virtual X display, driven by key
// presses as a user gives them: Enter closes the intro page, Esc asks to quit, Enter confirms,
// and the editor ends with exit code 0 through its end screen. Skipped where no virtual display
// or key sender is installed.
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

bool Installed(const char* program) {
    const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

class GuiRun : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!Installed("Xvfb") || !Installed("xdotool")) {
            GTEST_SKIP() << "no Xvfb or xdotool";
        }
        char pattern[] = "/tmp/zorvel-gui-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        editor_process::PrepareRunFolder(folder, editor_process::DefaultDataFolder());
        display = ":" + std::to_string(120 + ::getpid() % 100);
        xvfb = ::fork();
        if (xvfb == 0) {
            std::freopen("/dev/null", "w", stderr);
            ::execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "800x600x24", "-nolisten",
                     "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    void TearDown() override {
        if (editor > 0) {
            ::kill(editor, SIGKILL);
            ::waitpid(editor, nullptr, 0);
        }
        if (xvfb > 0) {
            ::kill(xvfb, SIGTERM);
            ::waitpid(xvfb, nullptr, 0);
        }
        std::error_code ignored;
        if (!folder.empty()) {
            fs::remove_all(folder, ignored);
        }
    }

    pid_t Start() const {
        // The X11 video driver's desktop bus keeps a buffer to exit: not the editor's leak.
        std::ofstream(folder + "/lsan.supp") << "leak:libdbus\n";
        const char* lsan = std::getenv("LSAN_OPTIONS");
        ::setenv("LSAN_OPTIONS",
                 ((lsan ? std::string(lsan) + ":" : std::string()) + "suppressions=" + folder +
                  "/lsan.supp")
                     .c_str(),
                 1);
        ::setenv("DISPLAY", display.c_str(), 1);
        ::unsetenv("ZORVEL_HEADLESS");
        const pid_t pid = editor_process::StartEditor(folder, "x11");
        ::unsetenv("DISPLAY");
        return pid;
    }
    std::string Read(const std::string& name) const {
        return editor_process::ReadText(folder + "/" + name);
    }
    // Taps a key in the editor's window; false when the window is not found.
    bool Key(const char* key) const {
        const std::string command = "DISPLAY=" + display +
                                    " xdotool search --name Zorvel windowfocus --sync key " +
                                    key + " >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }
    int WaitFor(std::chrono::seconds timeout) {
        const int status = editor_process::WaitForExit(editor, timeout);
        if (status != -1) {
            editor = -1;
        }
        return status;
    }

    std::string folder;
    std::string display;
    pid_t xvfb = -1;
    pid_t editor = -1;
};

TEST_F(GuiRun, EscapeAsksToQuitAndEnterEndsTheEditorWithExitCodeZero) {
    editor = Start();
    ASSERT_GT(editor, 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (Read("KVXLog.txt").find("objects") == std::string::npos &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The GUI is up a little after the scene has loaded, with the intro page over it: Enter
    // gives the GUI the keys.
    std::this_thread::sleep_for(std::chrono::seconds(4));
    ASSERT_TRUE(Key("Return")) << Read("stderr.txt");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(WaitFor(std::chrono::seconds(1)), -1) << "Enter only closed the intro";
    ASSERT_TRUE(Key("Escape")) << Read("stderr.txt");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(WaitFor(std::chrono::seconds(1)), -1) << "Esc alone only asks";
    ASSERT_TRUE(Key("Return"));
    const int status = WaitFor(std::chrono::seconds(30));
    ASSERT_NE(status, -1) << "still running after Enter";
    ASSERT_TRUE(WIFEXITED(status)) << Read("stderr.txt");
    EXPECT_EQ(WEXITSTATUS(status), 0) << Read("stderr.txt");
}

} // namespace
