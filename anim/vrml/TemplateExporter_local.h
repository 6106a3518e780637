// Small text tests shared by the parts of the template interpreter.
#pragma once

#include <cstring>

// Keywords are recognised by their first characters, case-sensitive.
inline bool StartsWith(const char* p, const char* word) {
    return std::strncmp(p, word, std::strlen(word)) == 0;
}

inline void SkipBlanksAndTabs(const char*& p) {
    while (*p == ' ' || *p == '\t') {
        ++p;
    }
}

// What separates statements on one line; line ends separate them too.
inline void SkipStatementBlanks(const char*& p) {
    while (*p == ' ' || *p == '\t' || *p == '\r') {
        ++p;
    }
}
