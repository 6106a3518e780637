// Starting the real editor binary of a test folder (its bin/Zorvel, started in the folder with
// the profile and stderr kept there) in a child process, with the video driver given.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace editor_process {

// The child's pid; the child exits 100 to 102 when it cannot start the editor.
inline pid_t StartEditor(const std::string& folder, const char* videoDriver) {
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
        const std::string binary = folder + "/bin/Zorvel";
        ::execl(binary.c_str(), "Zorvel", static_cast<char*>(nullptr));
        ::_exit(102);
    }
    return pid;
}

} // namespace editor_process
