// The renderer SDL is told to use for a real display: software unless the user's own SDL
// setting asks for another. Each case starts video in a child process of its own, on a display
// that does not exist, so that this process's SDL stays as it was.
#include "platform/window/VideoSystem.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The render-driver hint seen after start-up is what the child's exit code says: 0 when it
// equals wanted.
int RendererHintIs(const char* userSetting, const char* wanted) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::unsetenv("ZORVEL_HEADLESS");
        ::unsetenv("SDL_VIDEODRIVER");
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("DISPLAY", ":4242", 1); // a display, so the run is not headless
        if (userSetting != nullptr) {
            ::setenv("SDL_RENDER_DRIVER", userSetting, 1);
        } else {
            ::unsetenv("SDL_RENDER_DRIVER");
        }
        std::string error;
        OsStartVideo(error); // fails to reach the display; the choice is made before that
        const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
        ::_exit(hint != nullptr && std::strcmp(hint, wanted) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(VideoSystem, ARealDisplayPresentsInSoftwareUnlessTheUserAsksForAnotherRenderer) {
    struct Case {
        const char* userSetting;
        const char* wanted;
    } cases[] = {{nullptr, "software"}, {"opengl", "opengl"}};
    for (const Case& c : cases) {
        EXPECT_EQ(RendererHintIs(c.userSetting, c.wanted), 0)
            << (c.userSetting ? c.userSetting : "(no setting)");
    }
}

} // namespace
