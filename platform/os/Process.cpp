// posix_spawn behind the process launcher. Started programs are never waited for; the ones that
// have ended are reaped at the next start, so they do not linger as zombies.
#include "platform/os/Process.h"

#include "platform/os/Paths.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

std::vector<pid_t> started;

void ReapEnded() {
    for (size_t i = 0; i < started.size();) {
        int status = 0;
        if (::waitpid(started[i], &status, WNOHANG) != 0) {
            started.erase(started.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

bool SpawnProcess(const std::vector<std::string>& arguments, const std::string& workingFolder) {
    ReapEnded();
    if (arguments.empty() || arguments[0].empty()) {
        return false;
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0) {
        return false;
    }
    bool ok = workingFolder.empty() ||
              ::posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str()) == 0;
    pid_t pid = 0;
    if (ok) {
        // A program named without a folder is looked up on PATH, one with a folder is not.
        const bool bare = arguments[0].find('/') == std::string::npos;
        const int result =
            bare ? ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ)
                 : ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        ok = result == 0;
    }
    ::posix_spawn_file_actions_destroy(&actions);
    if (ok) {
        started.push_back(pid);
    }
    return ok;
}

OsProcessLauncher& CurrentLauncher() {
    static OsProcessLauncher launcher;
    return launcher;
}

bool IsWebAddress(const std::string& target) {
    static const char* const schemes[] = {"http://", "https://", "ftp://", "mailto:"};
    for (const char* scheme : schemes) {
        if (target.compare(0, std::strlen(scheme), scheme) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

bool OsStartProcess(const std::vector<std::string>& arguments, const std::string& workingFolder) {
    const OsProcessLauncher& launcher = CurrentLauncher();
    return launcher ? launcher(arguments, workingFolder) : SpawnProcess(arguments, workingFolder);
}

void OsSetProcessLauncher(OsProcessLauncher launcher) {
    CurrentLauncher() = std::move(launcher);
}

bool OsShellOpen(const std::string& target, const std::string& workingFolder) {
    if (target.empty()) {
        return false;
    }
    const std::string folder = workingFolder.empty() ? std::string() : OsResolvePath(workingFolder);
    if (IsWebAddress(target)) {
        return OsStartProcess({"xdg-open", target}, folder);
    }
    // A relative file is looked for in the working folder, as the shell does.
    std::string systemTarget = target;
    const bool relative =
        target[0] != '\\' && target[0] != '/' && !(target.size() > 1 && target[1] == ':');
    if (relative && !workingFolder.empty()) {
        systemTarget = workingFolder + "\\" + target;
    }
    std::string path = OsResolvePath(systemTarget);
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) {
        return false;
    }
    // NOTE: the child changes to the working folder before the program is found, and a path
    // that begins with '-' would read as an option to the opener: the path is made absolute.
    if (char* absolute = ::realpath(path.c_str(), nullptr)) {
        path = absolute;
        std::free(absolute);
    }
    if (path[0] != '/') {
        return false;
    }
    if (S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0) {
        return OsStartProcess({path}, folder);
    }
    return OsStartProcess({"xdg-open", path}, folder);
}
