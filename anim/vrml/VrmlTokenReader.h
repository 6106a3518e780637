// A small VRML97 tokenizer: just enough to find the interpolators, time sensors and name lists
// the export writes, and to read past everything else. A token is a run of characters up to a
// delimiter; the reader remembers the delimiter that ended the last token, so callers can tell
// that a list or node ended directly after it ("1]" ends a list, "1 ]" does not).
#pragma once

#include <cstdio>
#include <string>

constexpr size_t VRML_TOKEN_SIZE = 256; // longer tokens keep their first 255 characters

class VrmlTokenReader {
  public:
    VrmlTokenReader() = default;
    ~VrmlTokenReader() { Close(); }
    VrmlTokenReader(const VrmlTokenReader&) = delete;
    VrmlTokenReader& operator=(const VrmlTokenReader&) = delete;

    // Closes a file already open and opens path (system form) for reading.
    bool Open(const std::string& path);
    void Close();

    // Reads the next token. Returns the non-blank delimiter that came before it, ' ' when only
    // blanks did, or 0 at the end of the file.
    char NextToken(std::string& token);
    char LastDelimiter() const { return last; }

    // Past the rest of the line; the last delimiter becomes a line feed.
    void SkipLine();
    // Past the next '{' and its whole block.
    void SkipNode();
    // Past the block the scan is in: up to the closer that leaves it (which becomes the last
    // delimiter), minding comments and quoted strings.
    void SkipBlock();

    // Numbers up to the end of the list (a token directly followed by ']') or max of them.
    int ReadFloats(float* values, int max);
    // The next token as a number (0 when it is none); what NextToken returned.
    char ReadFloat(float& value);
    // The next quoted string, at most max - 1 characters of it; the character after its closing
    // quote becomes the last delimiter. -1 when the list ends (']') or the file does before an
    // opening quote.
    int ReadString(std::string& text, size_t max);

    static bool IsDelimiter(int c);
    static bool IsBlank(int c);

  private:
    int Read() { return file ? std::getc(file) : EOF; }

    FILE* file = nullptr;
    char last = ' '; // the start of a file counts as a blank
};

// A token's text as a number in the C locale; 0 when it is none.
float VrmlNumber(const std::string& token);
