// A private folder for a test's files, removed with everything in it when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <unistd.h>

// Gives a test a uniquely named folder under /tmp and deletes it on destruction, with helpers to
// write and read whole files as byte strings. The destructor goes through Entries, which lists one
// level only, so a subfolder must be empty by then for the folder to go.
class TempFolder {
  public:
    TempFolder() {
        char pattern[] = "/tmp/zorvel-core-XXXXXX";
        if (::mkdtemp(pattern)) {
            path = pattern;
        }
    }
    ~TempFolder() {
        for (const std::string& name : Entries()) {
            std::remove((path + "/" + name).c_str());
        }
        ::rmdir(path.c_str());
    }
    // A copy would delete the same folder a second time, or while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string File(const std::string& name) const { return path + "/" + name; }

    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(path.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                // Copied at once, since the next readdir may overwrite the entry.
                const std::string name = entry->d_name;
                if (name != "." && name != "..") {
                    names.push_back(name);
                }
            }
            ::closedir(dir);
        }
        return names;
    }

    std::string path;
};

inline bool WriteBytes(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closes the file even after a short write, and counts a failed final flush as failure.
    return std::fclose(f) == 0 && ok;
}

// A file that cannot be opened gives the same empty string as an empty one.
inline std::string ReadBytes(const std::string& path) {
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        return bytes;
    }
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        bytes.append(buffer, n);
    }
    std::fclose(f);
    return bytes;
}
