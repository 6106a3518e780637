// CString operations.
#include "platform/mfc/CString.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <strings.h>
#include <vector>

// Formats, searches, compares and slices the string held in text. The slicing methods return new
// strings and clamp their arguments, while Format and the case changes rewrite the string in
// place.
void CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up its argument list, so it gets a copy and args stays fresh for the
    // second pass.
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed < 0) {
        text.clear();
    } else {
        // The extra byte holds the terminator, which assign leaves out. Since text changes only
        // after formatting, an argument may point into this same string.
        std::vector<char> buffer(static_cast<size_t>(needed) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<size_t>(needed));
    }
    va_end(args);
}

int CString::CompareNoCase(const char* other) const {
    return ::strcasecmp(text.c_str(), other ? other : "");
}

int CString::Find(char c) const {
    const size_t at = text.find(c);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char c) const {
    const size_t at = text.rfind(c);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

CString CString::Left(int count) const {
    return CString(text.substr(0, static_cast<size_t>(std::max(0, count))));
}

CString CString::Mid(int first) const {
    // substr throws when it starts past the end, so Mid(9) of "ABCD" starts at 4 and gives an
    // empty string.
    const size_t from = static_cast<size_t>(std::clamp(first, 0, GetLength()));
    return CString(text.substr(from));
}

CString CString::Mid(int first, int count) const {
    const size_t from = static_cast<size_t>(std::clamp(first, 0, GetLength()));
    return CString(text.substr(from, static_cast<size_t>(std::max(0, count))));
}

CString CString::Right(int count) const {
    const int n = std::clamp(count, 0, GetLength());
    // Right(3) of "ABCDE" starts at 5 - 3 = 2 and gives "CDE".
    return CString(text.substr(text.size() - static_cast<size_t>(n)));
}

void CString::MakeLower() {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
}

void CString::MakeUpper() {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
}
