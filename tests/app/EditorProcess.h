// Starting the real editor binary of a test folder (its bin/Zorvel, started in the folder with
// the profile and stderr kept there) in a child process, with the video driver given.
#pragma once

#include "platform/os/Paths.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace editor_process {

// The built default data folder, beside the binaries.
inline std::string DefaultDataFolder() {
    namespace fs = std::filesystem;
    return fs::canonical(fs::path(ZORVEL_BIN_DIR) / ".." / "run" / "Data").string();
}

// A run folder for the editor on the data folder given: its orvistan.ini, and a bin folder of
// its own with the editor, the image library and the Direct3D driver with its stand-in (the
// editor looks for its drivers beside the image library).
inline void PrepareRunFolder(const std::string& folder, const std::string& dataFolder) {
    namespace fs = std::filesystem;
    std::ofstream(folder + "/orvistan.ini")
        << "[Orvistan]\r\nDataPath=" << OsToSystemPath(dataFolder) << "\r\nDataFile=Orvi.scn\r\n";
    fs::create_directory(folder + "/bin");
    for (const char* name : {"Zorvel", "Pxm.so", "KVXd3d.so", "ddraw.so"}) {
        fs::copy_file(std::string(ZORVEL_BIN_DIR) + "/" + name, folder + "/bin/" + name);
    }
}

// The child's pid; the child exits 100 to 102 when it cannot start the editor. An empty
// binary is the folder's bin/Zorvel.
inline pid_t StartEditor(const std::string& folder, const char* videoDriver,
                         const std::string& binary = std::string()) {
    const std::string program = binary.empty() ? folder + "/bin/Zorvel" : binary;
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
        ::execl(program.c_str(), "Zorvel", static_cast<char*>(nullptr));
        ::_exit(102);
    }
    return pid;
}

// The child's wait status once it has ended, or -1 when it still runs after timeout.
inline int WaitForExit(pid_t pid, std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

// A whole file's text; empty when it cannot be read.
inline std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace editor_process
