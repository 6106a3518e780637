// Path resolution at the file-open boundary and the file-system services built on it.
#include "platform/os/Paths.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Splits into components, dropping empty ones (doubled separators) and "." components.
std::vector<std::string> SplitComponents(const std::string& path) {
    // "a\\.\b/" gives "a" and "b". A ".." component is kept as it is.
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (IsSeparator(c)) {
            if (!current.empty() && current != ".") {
                parts.push_back(current);
            }
            current.clear();
        } else {
            current += c;
        }
    }
    // The last component has no separator after it to push it, so it is added here.
    if (!current.empty() && current != ".") {
        parts.push_back(current);
    }
    return parts;
}

bool Exists(const std::string& hostPath) {
    struct stat st;
    return ::stat(hostPath.c_str(), &st) == 0;
}

// The entry of folder whose name equals name without regard to case; empty when none.
std::string FindCaseVariant(const std::string& folder, const std::string& name) {
    // An empty folder is the start of a relative path, which means the working folder.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) {
        return std::string();
    }
    std::string best;
    while (dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
            // readdir promises no order, so the smallest name in byte order is kept to make the
            // choice repeatable: "DATA" wins over "Data".
            if (best.empty() || std::strcmp(entry->d_name, best.c_str()) < 0) {
                best = entry->d_name;
            }
        }
    }
    ::closedir(dir);
    return best;
}

std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) {
        return name;
    }
    // The root already ends in a separator, so adding another would give "//name".
    if (folder == "/") {
        return "/" + name;
    }
    return folder + "/" + name;
}

} // namespace

std::string OsResolvePath(const std::string& systemPath) {
    // With "/data/maps" on disk, "\Data\MAPS\new.txt" becomes "/data/maps/new.txt": the first two
    // components take the names found, the last stays as given.
    const bool absolute = !systemPath.empty() && IsSeparator(systemPath[0]);
    std::string result = absolute ? "/" : "";
    bool resolving = true; // once a component is missing, the rest cannot exist either
    for (const std::string& part : SplitComponents(systemPath)) {
        std::string name = part;
        // ".." is passed through for the host to interpret, without any lookup.
        if (resolving && part != "..") {
            const std::string exact = Join(result, part);
            // The exact name is tried first, which also spares reading the folder in the common
            // case.
            if (!Exists(exact)) {
                const std::string variant = FindCaseVariant(result, part);
                if (variant.empty()) {
                    resolving = false;
                } else {
                    name = variant;
                }
            }
        }
        result = Join(result, name);
    }
    // An empty path, or one made only of "." components, means the working folder.
    if (result.empty()) {
        result = ".";
    }
    return result;
}

FILE* OsOpenFile(const std::string& systemPath, const char* mode) {
    return std::fopen(OsResolvePath(systemPath).c_str(), mode);
}

bool OsFileExists(const std::string& systemPath) {
    struct stat st;
    return ::stat(OsResolvePath(systemPath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool OsDirectoryExists(const std::string& systemPath) {
    struct stat st;
    return ::stat(OsResolvePath(systemPath).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool OsMakeDirectory(const std::string& systemPath) {
    const std::string host = OsResolvePath(systemPath);
    if (::mkdir(host.c_str(), 0755) == 0) {
        return true;
    }
    struct stat st;
    // errno must be read before stat, which may overwrite it, and the order of the && ensures
    // that. EEXIST is also given when a plain file has the name, hence the check of the type.
    return errno == EEXIST && ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool OsRemoveFile(const std::string& systemPath) {
    return ::unlink(OsResolvePath(systemPath).c_str()) == 0;
}

bool OsRenameFile(const std::string& from, const std::string& to) {
    // The target is resolved too, so renaming to "Save.dat" replaces an existing "SAVE.DAT"
    // instead of leaving both.
    return std::rename(OsResolvePath(from).c_str(), OsResolvePath(to).c_str()) == 0;
}

std::string OsToSystemPath(const std::string& hostPath) {
    std::string s = hostPath;
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

std::string OsMakeTemporaryFile() {
    const char* folder = std::getenv("TMPDIR");
    // A TMPDIR that is set but empty is treated like one that is not set.
    std::string pattern = std::string(folder && *folder ? folder : "/tmp") + "/zorvel-tmp-XXXXXX";
    // mkstemp writes the chosen name over the X's, so it needs a writable buffer. It also creates
    // and opens the file, and the descriptor is closed because callers want only the name.
    const int fd = ::mkstemp(&pattern[0]);
    if (fd < 0) {
        return std::string();
    }
    ::close(fd);
    return pattern;
}

std::string OsGetCurrentDirectory() {
    char buffer[4096];
    // Fails when the path with its terminator does not fit the buffer, and the result is then
    // empty.
    if (!::getcwd(buffer, sizeof buffer)) {
        return std::string();
    }
    return OsToSystemPath(buffer);
}

bool OsWildcardMatch(const char* pattern, const char* name) {
    // Iterative glob with one backtrack point for the last '*'.
    const char* star = nullptr;
    // Where the text after the last '*' is being tried. For "*ab" against "aab", the try at index
    // 0 matches 'a' and fails on the second 'a'; the retry at index 1 matches "ab".
    const char* resume = nullptr;
    while (*name) {
        const char p = *pattern;
        if (p == '*') {
            // The star first matches nothing. Only the latest one need be remembered, because
            // letting an earlier star take more text could not help a match that the latest one
            // cannot complete.
            star = pattern++;
            resume = name;
        } else if (p == '?' || (p && std::tolower(static_cast<unsigned char>(p)) ==
                                         std::tolower(static_cast<unsigned char>(*name)))) {
            ++pattern;
            ++name;
        } else if (star) {
            // On a mismatch the last star takes in one more character, and the rest of the pattern
            // starts again after it.
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up, so the rest of the pattern matches only if it consists of stars: "a*"
    // matches "a", "a?" does not.
    while (*pattern == '*') {
        ++pattern;
    }
    return *pattern == '\0';
}

std::vector<std::string> OsFindFiles(const std::string& systemPattern, bool includeFolders) {
    std::string folder;
    std::string pattern = systemPattern;
    const size_t cut = systemPattern.find_last_of("\\/");
    if (cut != std::string::npos) {
        // The separator stays with the folder, so "\*.txt" searches the root. Without it the
        // folder would be empty, which stands for the working folder.
        folder = systemPattern.substr(0, cut + 1);
        pattern = systemPattern.substr(cut + 1);
    }
    std::vector<std::string> names;
    const std::string hostFolder = folder.empty() ? "." : OsResolvePath(folder);
    DIR* dir = ::opendir(hostFolder.c_str());
    if (!dir) {
        return names;
    }
    while (dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
            continue;
        }
        if (!OsWildcardMatch(pattern.c_str(), entry->d_name)) {
            continue;
        }
        struct stat st;
        const std::string full = hostFolder + "/" + entry->d_name;
        // Entries that cannot be examined, such as links to nothing, are left out.
        if (::stat(full.c_str(), &st) != 0) {
            continue;
        }
        // stat follows links, so a link to a folder counts as a folder here.
        if (S_ISDIR(st.st_mode) && !includeFolders) {
            continue;
        }
        names.push_back(entry->d_name);
    }
    ::closedir(dir);
    // The order is by byte value, so upper-case names come before lower-case ones.
    std::sort(names.begin(), names.end());
    return names;
}
