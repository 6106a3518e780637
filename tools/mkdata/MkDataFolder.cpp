/*
 * Turns names relative to the data root into folders and files on disk, reporting failure by
 * return value.
 */
#include "tools/mkdata/MkData.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

bool MkDataFolder::MakeFolder(const std::string& relative) const {
    std::error_code error;
    const std::filesystem::path folder = relative.empty() ? root : Path(relative);
    std::filesystem::create_directories(folder, error);
    // A folder that already exists counts as success, though create_directories returns false for
    // it.
    return !error && std::filesystem::is_directory(folder);
}

bool MkDataFolder::WriteText(const std::string& relative, const std::string& text) const {
    const std::string path = Path(relative);
    FILE* file = std::fopen(path.c_str(), "wb");
    // A null file makes this false before fwrite runs; empty text passes as 0 == 0.
    const bool written = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (file && std::fclose(file) != 0) {
        return false;
    }
    if (!written) {
        std::fprintf(stderr, "mkdata: cannot write %s\n", path.c_str());
    }
    return written;
}
