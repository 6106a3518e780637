// The real editor binary, started headless in a working folder of its own. A copy of it runs
// from a bin folder of its own too, with the image library and the driver libraries a test
// puts there: the drivers are searched beside the image library.
#include "tests/app/EditorProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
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
        std::ofstream(folder + "/Orvi.scn")
            << "[TYPE]\r\nSCENE\r\n[D3DErrors]\r\nMsg,No 3D device on this machine\r\n";
        ::mkdir((folder + "/bin").c_str(), 0755);
    }

    // Copies a built file into the private bin folder under its name.
    bool Install(const std::string& builtPath, const std::string& name) const {
        std::ifstream in(builtPath, std::ios::binary);
        std::ofstream out(folder + "/bin/" + name, std::ios::binary);
        out << in.rdbuf();
        out.close();
        return in && out && ::chmod((folder + "/bin/" + name).c_str(), 0755) == 0;
    }
    // The editor and the image library in the private bin folder.
    bool InstallEditor() const {
        return Install(std::string(ZORVEL_BIN_DIR) + "/Zorvel", "Zorvel") &&
               Install(std::string(ZORVEL_BIN_DIR) + "/Pxm.so", "Pxm.so");
    }
    void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }

    // Starts Zorvel in the folder with the given video driver; stderr goes to a file. By
    // default the copy in the private bin folder runs.
    pid_t Start(const char* videoDriver, const std::string& binary = std::string()) const {
        return editor_process::StartEditor(folder, videoDriver, binary);
    }
    static int WaitFor(pid_t pid, std::chrono::milliseconds timeout) {
        return editor_process::WaitForExit(pid, timeout);
    }
    std::string Read(const std::string& name) const {
        return editor_process::ReadText(folder + "/" + name);
    }
    std::string Stderr() const { return Read("stderr.txt"); }

    // Runs the editor until it ends by itself; its wait status.
    int RunToTheEnd() {
        const pid_t pid = Start("offscreen");
        const int status = WaitFor(pid, std::chrono::seconds(20));
        if (status == -1) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        return status;
    }

    std::string folder;
};

TEST_F(EditorProcess, RunsHeadlessUntilTerminatedThenExitsZero) {
    ASSERT_TRUE(InstallEditor());
    ASSERT_TRUE(Install(ZORVEL_KVX_RECORDER_PATH, "KVXrecorder.so"));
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
        const std::string log = Read("KVXLog.txt");
        EXPECT_EQ(log.rfind("Rev: AUGUST.06.1999\n", 0), 0u) << log;
        EXPECT_NE(log.find("name: Recorder"), std::string::npos) << log;
        EXPECT_NE(log.find("Defaults :"), std::string::npos) << log;
    }
}

TEST_F(EditorProcess, StartsOnTheDirect3DDriverAndItsStandIn) {
    ASSERT_TRUE(InstallEditor());
    ASSERT_TRUE(Install(std::string(ZORVEL_BIN_DIR) + "/KVXd3d.so", "KVXd3d.so"));
    ASSERT_TRUE(Install(std::string(ZORVEL_BIN_DIR) + "/ddraw.so", "ddraw.so"));
    const pid_t pid = Start("offscreen");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitFor(pid, std::chrono::milliseconds(1500)), -1) << Stderr();
    ::kill(pid, SIGTERM);
    const int status = WaitFor(pid, std::chrono::seconds(20));
    ASSERT_NE(status, -1) << "did not stop";
    ASSERT_TRUE(WIFEXITED(status)) << Stderr();
    EXPECT_EQ(WEXITSTATUS(status), 0) << Stderr();
    // The one device of the stand-in, chosen without asking, opened windowed without a report.
    const std::string log = Read("KVXLog.txt");
    EXPECT_NE(log.find("name: Direct3D "), std::string::npos) << log;
    EXPECT_NE(log.find("AutoSelection choose #0"), std::string::npos) << log;
    EXPECT_NE(log.find("Defaults :"), std::string::npos) << log;
    EXPECT_EQ(log.find("Error"), std::string::npos) << log;
}

TEST_F(EditorProcess, WithoutAUsableDeviceEndsWithMinusOne) {
    struct Case {
        const char* what;
        const char* driver; // installed beside the image library, or null
        const char* text; // on stderr
    } cases[] = {
        {"no driver library", nullptr, "KVXenumDevice FAILED"},
        // The fake driver library reports no device unless a test gives it some.
        {"a driver without devices", "KVXfake.so", "No 3D device on this machine"},
    };
    ASSERT_TRUE(InstallEditor());
    for (const Case& c : cases) {
        ::unlink((folder + "/bin/KVXfake.so").c_str());
        if (c.driver != nullptr) {
            ASSERT_TRUE(Install(std::string(ZORVEL_FAKE_DRIVER_DIR) + "/" + c.driver, c.driver));
        }
        const int status = RunToTheEnd();
        ASSERT_NE(status, -1) << c.what << ": still running";
        ASSERT_TRUE(WIFEXITED(status)) << c.what << Stderr();
        EXPECT_EQ(WEXITSTATUS(status), 255) << c.what << Stderr();
        EXPECT_NE(Stderr().find(c.text), std::string::npos) << c.what << Stderr();
    }
}

TEST_F(EditorProcess, FailsClearlyWithoutAWindow) {
    const pid_t pid = Start("no-such-driver", std::string(ZORVEL_BIN_DIR) + "/Zorvel");
    const int status = WaitFor(pid, std::chrono::seconds(20));
    ASSERT_NE(status, -1);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(Stderr().find("cannot create its main window"), std::string::npos) << Stderr();
}

} // namespace
