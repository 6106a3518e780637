// The string class the shell and the editor's records use: a value string with the few
// operations the code calls (a thin layer over std::string).
#pragma once

#include <cstddef>
#include <string>

// Wraps one std::string so that it mixes freely with C strings. A null pointer counts as an empty
// string in construction, assignment, appending, joining and comparison. Copies are independent
// values, but the pointers handed out by c_str and the conversion operator point into the string
// itself and must not be used after it is changed or destroyed.
class CString {
  public:
    CString() = default;
    CString(const char* s) : text(s ? s : "") {}
    CString(const std::string& s) : text(s) {}

    // Lets a CString be passed where a const char* parameter is declared. Variable arguments, such
    // as those of Format, get no such conversion and need c_str().
    operator const char*() const { return text.c_str(); }
    const char* c_str() const { return text.c_str(); }
    const std::string& str() const { return text; }

    int GetLength() const { return static_cast<int>(text.size()); }
    bool IsEmpty() const { return text.empty(); }
    void Empty() { text.clear(); }
    // The index must lie in 0..GetLength(), and GetLength() itself gives the zero terminator.
    // Nothing is checked here.
    char GetAt(int i) const { return text[static_cast<size_t>(i)]; }

    // Bounded printf-style formatting; the format is always the caller's literal.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

    int CompareNoCase(const char* other) const;
    int Find(char c) const;
    int ReverseFind(char c) const;
    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Right(int count) const;
    void MakeLower();
    void MakeUpper();

    CString& operator=(const char* s) {
        text = s ? s : "";
        return *this;
    }
    CString& operator+=(const CString& s) {
        text += s.text;
        return *this;
    }
    CString& operator+=(const char* s) {
        text += s ? s : "";
        return *this;
    }
    CString& operator+=(char c) {
        text += c;
        return *this;
    }
    friend CString operator+(const CString& a, const CString& b) {
        return CString(a.text + b.text);
    }
    friend CString operator+(const CString& a, const char* b) {
        return CString(a.text + (b ? b : ""));
    }
    friend CString operator+(const char* a, const CString& b) {
        return CString((a ? a : "") + b.text);
    }
    friend bool operator==(const CString& a, const CString& b) { return a.text == b.text; }
    // Without this exact match, comparing with a literal would be ambiguous: the literal could
    // become a CString, or the CString a pointer.
    friend bool operator==(const CString& a, const char* b) { return a.text == (b ? b : ""); }
    friend bool operator!=(const CString& a, const CString& b) { return a.text != b.text; }

  private:
    std::string text;
};
