// A section file's structure as one text, for comparing what was read with what was meant.
#pragma once

#include "core/SectionFile.h"

#include <string>

// "type|version|creator" then, per section, "[name]" and its lines, each on its own line.
inline std::string DumpSectionFile(const QRN_File& file) {
    std::string text = file.Type + "|" + file.Version + "|" + file.Creator + "\n";
    for (int i = 0; i < file.SectionCount(); i++) {
        const QRN_Section* section = file.Section(i);
        text += "[" + section->Name() + "]\n";
        for (int j = 0; j < section->LineCount(); j++) {
            text += section->Line(j) + "\n";
        }
    }
    return text;
}
