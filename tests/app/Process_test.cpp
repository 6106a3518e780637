// The real editor binary, started headless in a working folder of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

class EditorProcess : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/zorvel-run-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        std::ofstream(folder + "/orvistan.ini") << "[Orvistan]\r\nDataFile=Orvi.scn\r\n";
        std::ofstream(folder + "/Orvi.scn") << "[TYPE]\r\nSCENE\r\n";
    }
    void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }

    // Starts Zorvel in the folder with the given video driver; stderr goes to a file.
    pid_t Start(const char* videoDriver) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::chdir(folder.c_str()) != 0) {
                ::_exit(100);
            }
            ::setenv("SDL_VIDEODRIVER", videoDriver, 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
            if (!std::freopen((folder + "/stderr.txt").c_str(), "w", stderr)) {
                ::_exit(101);
            }
            const std::string binary = std::string(ZORVEL_BIN_DIR) + "/Zorvel";
            ::execl(binary.c_str(), "Zorvel", static_cast<char*>(nullptr));
            ::_exit(102);
        }
        return pid;
    }

    // Waits up to timeout for the child; returns its wait status, or -1 when it is still running.
    static int WaitFor(pid_t pid, std::chrono::milliseconds timeout) {
        const auto until = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        while (std::chrono::steady_clock::now() < until) {
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

    std::string Stderr() const {
        std::ifstream in(folder + "/stderr.txt");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string folder;
};

TEST_F(EditorProcess, RunsHeadlessUntilTerminatedThenExitsZero) {
    for (int signal : {SIGTERM, SIGINT}) {
        const pid_t pid = Start("offscreen");
        ASSERT_GT(pid, 0);
        // Still running after a while: the idle loop keeps it alive.
        EXPECT_EQ(WaitFor(pid, std::chrono::milliseconds(700)), -1) << Stderr();
        ::kill(pid, signal);
        const int status = WaitFor(pid, std::chrono::seconds(20));
        ASSERT_NE(status, -1) << "did not stop on signal " << signal;
        ASSERT_TRUE(WIFEXITED(status)) << Stderr();
        EXPECT_EQ(WEXITSTATUS(status), 0) << Stderr();
    }
}

TEST_F(EditorProcess, FailsClearlyWithoutAWindow) {
    const pid_t pid = Start("no-such-driver");
    const int status = WaitFor(pid, std::chrono::seconds(20));
    ASSERT_NE(status, -1);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(Stderr().find("cannot create its main window"), std::string::npos) << Stderr();
}

} // namespace
