// Path-string helpers. Every search is for the last occurrence; see PathHelpers.h for the one
// place where the file name, not the whole path, is searched.
#include "core/PathHelpers.h"

#include <cassert>

namespace {

constexpr char PATH_SEPARATOR = '\\';

// Position of the dot that starts the file name's extension, or npos. Only the last component
// is searched: replacing from a dot inside a folder name would name a file in another folder.
std::string::size_type FileExtensionDot(const std::string& path) {
    const std::string::size_type dot = path.rfind('.');
    if (dot == std::string::npos) {
        return std::string::npos;
    }
    const std::string::size_type separator = path.rfind(PATH_SEPARATOR);
    if (separator != std::string::npos && separator > dot) {
        return std::string::npos;
    }
    return dot;
}

} // namespace

std::string GetPathDirectory(const std::string& path) {
    const std::string::size_type separator = path.rfind(PATH_SEPARATOR);
    if (separator == std::string::npos) {
        return std::string();
    }
    return path.substr(0, separator + 1);
}

std::string GetPathExtension(const std::string& path) {
    const std::string::size_type dot = path.rfind('.');
    if (dot == std::string::npos) {
        return std::string();
    }
    return path.substr(dot + 1);
}

std::string GetPathFileName(const std::string& path) {
    const std::string::size_type separator = path.rfind(PATH_SEPARATOR);
    if (separator == std::string::npos) {
        return path;
    }
    return path.substr(separator + 1);
}

std::string GetPathTitle(const std::string& path) {
    const std::string name = GetPathFileName(path);
    const std::string::size_type dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        return name;
    }
    return name.substr(0, dot);
}

std::string ReplacePathExtension(const std::string& path, const std::string& extension) {
    const std::string::size_type dot = FileExtensionDot(path);
    if (dot == std::string::npos) {
        return path + "." + extension;
    }
    return path.substr(0, dot + 1) + extension;
}

std::string ReplacePathExtension(const char* path, const std::string& extension) {
    assert(path != nullptr);
    return ReplacePathExtension(std::string(path), extension);
}

std::string StripPathExtension(const std::string& path) {
    const std::string::size_type dot = FileExtensionDot(path);
    if (dot == std::string::npos) {
        return path;
    }
    return path.substr(0, dot);
}

std::string StripPathPrefix(const std::string& prefix, const std::string& path) {
    if (prefix.size() >= path.size()) {
        return std::string();
    }
    return path.substr(prefix.size());
}

bool IsContainedRelativePath(const std::string& path) {
    if (path.empty() || path[0] == '\\' || path[0] == '/' ||
        (path.size() >= 2 && path[1] == ':')) {
        return false;
    }
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = path.find_first_of("\\/", start);
        const std::string component =
            path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (component == "..") {
            return false;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return true;
}
