// Helpers shared by the world's source files only.
#pragma once

#include <string>

// The warning box listing the text and the file or object name, one per line.
void WorldWarning(const char* text, const std::string& name);
