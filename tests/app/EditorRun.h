// The real editor started headless in a private folder, on a private copy of the default
// data folder, and driven through zorvel-dde; the end-to-end tests share it.
#pragma once

#include "tests/app/EditorProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace editor_run {

namespace fs = std::filesystem;

class EditorRun : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/zorvel-dde-run-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        // NOTE: a copy, so that what the editor writes (save files, exports) stays private.
        data = fs::path(folder) / "Data";
        fs::copy(editor_process::DefaultDataFolder(), data, fs::copy_options::recursive);
        editor_process::PrepareRunFolder(folder, data.string());
        runtime = folder + "/runtime";
        ::mkdir(runtime.c_str(), 0700);
    }
    void TearDown() override {
        if (editor > 0) {
            ::kill(editor, SIGKILL);
            ::waitpid(editor, nullptr, 0);
        }
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // Starts a program in the folder with the test's runtime folder; out and err name files.
    pid_t Spawn(const std::vector<std::string>& args, const std::string& out,
                const std::string& err) const {
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::chdir(folder.c_str()) != 0) {
                ::_exit(100);
            }
            ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
            ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (outFd < 0 || errFd < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0) {
                ::_exit(101);
            }
            std::vector<char*> argv;
            for (const std::string& a : args) {
                argv.push_back(const_cast<char*>(a.c_str()));
            }
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(102);
        }
        return pid;
    }
    static int WaitFor(pid_t pid, std::chrono::seconds timeout) {
        return editor_process::WaitForExit(pid, timeout);
    }
    // Runs zorvel-dde with the arguments; its exit code, or -1.
    int Client(const std::vector<std::string>& args) const {
        std::vector<std::string> all{std::string(ZORVEL_BIN_DIR) + "/zorvel-dde"};
        all.insert(all.end(), args.begin(), args.end());
        const pid_t pid = Spawn(all, folder + "/client-out.txt", folder + "/client-err.txt");
        const int status = WaitFor(pid, std::chrono::seconds(60));
        return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Read(const std::string& name) const {
        return editor_process::ReadText(folder + "/" + name);
    }
    bool WaitForSocket(std::chrono::seconds timeout) const {
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (!fs::exists(runtime + "/zorvel-dde/zorvel")) {
            if (std::chrono::steady_clock::now() > until) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

    std::string folder;
    std::string runtime;
    fs::path data;
    pid_t editor = -1;
};

} // namespace editor_run
