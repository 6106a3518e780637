#include "tools/mkdata/MkData.h"

#include <filesystem>
#include <system_error>

bool MkDataFolder::MakeFolder(const std::string& relative) const {
    std::error_code error;
    const std::filesystem::path folder = relative.empty() ? root : Path(relative);
    std::filesystem::create_directories(folder, error);
    return !error && std::filesystem::is_directory(folder);
}
