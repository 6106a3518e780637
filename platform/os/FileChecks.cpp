/*
 * Decides whether a path leads to an ordinary file within a folder by comparing the canonical host
 * paths of both as text, and reports existence separately so that a missing file can be told from
 * a refused one.
 */
#include "platform/os/FileChecks.h"

#include "platform/os/Paths.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace {

// The canonical host path, empty when it does not exist.
std::string RealPath(const std::string& systemPath) {
    char resolved[PATH_MAX];
    if (!::realpath(OsResolvePath(systemPath).c_str(), resolved)) {
        return std::string();
    }
    return resolved;
}

} // namespace

bool OsRegularFileInside(const std::string& systemPath, const std::string& systemFolder,
                         int64_t& size, bool& exists) {
    size = 0;
    const std::string file = RealPath(systemPath);
    exists = !file.empty();
    std::string folder = RealPath(systemFolder);
    if (file.empty() || folder.empty()) {
        return false;
    }
    // Without the closing slash, folder "/data/maps" would also accept "/data/maps2/a". The root
    // already ends in one.
    if (folder.back() != '/') {
        folder += '/';
    }
    struct stat info {};
    if (file.compare(0, folder.size(), folder) != 0 || ::stat(file.c_str(), &info) != 0 ||
        !S_ISREG(info.st_mode)) {
        return false;
    }
    size = static_cast<int64_t>(info.st_size);
    return true;
}
