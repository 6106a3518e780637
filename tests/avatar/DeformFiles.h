// Preset files for the deformation tests: a section file with the preset header and the
// sections given, written into a private folder.
#pragma once

#include "tests/core/TempFolder.h"

#include <string>
#include <utility>
#include <vector>

namespace deform_files {

using Sections = std::vector<std::pair<std::string, std::string>>; // name, lines

inline std::string PresetText(const Sections& sections) {
    std::string text = "[TYPE]\nDEFORMATION\n[VERSION]\n1.0a\n[CREATOR]\nOrvidal\n";
    for (const auto& section : sections) {
        text += "[" + section.first + "]\n" + section.second;
        if (!section.second.empty() && section.second.back() != '\n') {
            text += "\n";
        }
    }
    return text;
}

// The path in the editor's own form, '\\' between folders.
inline std::string EditorPath(std::string path) {
    for (char& c : path) {
        c = c == '/' ? '\\' : c;
    }
    return path;
}

inline std::string WritePreset(const TempFolder& folder, const std::string& name,
                               const Sections& sections) {
    const std::string path = folder.File(name);
    EXPECT_TRUE(WriteBytes(path, PresetText(sections)));
    return EditorPath(path);
}

} // namespace deform_files
