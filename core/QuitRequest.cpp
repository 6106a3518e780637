// A single pending quit request, as the one user-interface thread's message queue holds it.
#include "core/QuitRequest.h"

namespace {
bool quitPosted = false;
int quitExitCode = 0;
} // namespace

void PostQuitRequest(int exitCode) {
    quitPosted = true;
    quitExitCode = exitCode;
}

bool TakeQuitRequest(int& exitCode) {
    if (!quitPosted) {
        return false;
    }
    quitPosted = false;
    exitCode = quitExitCode;
    return true;
}
