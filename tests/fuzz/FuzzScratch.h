// What a fuzz target that reads its input from a file needs: a scratch folder of its own, every
// message box answered at once, and the input written out whole.
#pragma once

#include "platform/window/MessageBox.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// A new folder under /tmp; aborts when none can be made.
inline std::string MakeFuzzFolder() {
    char pattern[] = "/tmp/zorvel-fuzz-XXXXXX";
    if (!::mkdtemp(pattern)) {
        std::abort();
    }
    OsSetMessageBoxAnswerer([](const std::string&, const std::string&, unsigned) { return IDOK; });
    return pattern;
}

// False when the file cannot be written whole.
inline bool WriteFuzzFile(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && written;
}
