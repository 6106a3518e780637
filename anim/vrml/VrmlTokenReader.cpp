/*
 * Splits a VRML file into tokens, one character at a time and without stepping back. The state the
 * methods share is last, the character that ended the previous read: it has been taken from the
 * file but not yet handled, and 0 stands for the end of the file. NextToken starts from it, and
 * the number readers and SkipNode build on NextToken. SkipBlock and ReadString read raw characters
 * instead, because a quote is no delimiter, and leave last set so that NextToken can carry on
 * after them.
 */
#include "anim/vrml/VrmlTokenReader.h"

#include "core/CLocaleNumbers.h"
#include "platform/os/Paths.h"

#include <cstring>

namespace {

bool IsOpener(int c) { return c == '[' || c == '(' || c == '{'; }
bool IsCloser(int c) { return c == ']' || c == ')' || c == '}'; }

} // namespace

bool VrmlTokenReader::IsBlank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool VrmlTokenReader::IsDelimiter(int c) {
    // strchr also finds the terminating zero of its string, so without the test for 0 the end mark
    // would pass as a delimiter.
    return c != EOF && c != 0 && std::strchr(",[](){}# \t\r\n", c) != nullptr;
}

float VrmlNumber(const std::string& token) {
    return static_cast<float>(CLocaleStrtod(token.c_str(), nullptr));
}

bool VrmlTokenReader::Open(const std::string& path) {
    Close();
    file = OsOpenFile(path, "rb");
    // An earlier file may have left 0 or a bracket here, which must not carry over into the new
    // one.
    last = ' ';
    return file != nullptr;
}

void VrmlTokenReader::Close() {
    if (file) {
        std::fclose(file);
        file = nullptr;
    }
}

char VrmlTokenReader::NextToken(std::string& token) {
    token.clear();
    int c = last;
    if (IsBlank(c) || c == 0) {
        do {
            c = Read();
        } while (IsBlank(c));
        if (c == EOF) {
            last = 0;
            return 0;
        }
    }
    char result = ' ';
    // The delimiter left over from the previous read is reported as the one before this token.
    // When another follows it, as in "] }", the call returns ']' with an empty token and '}'
    // becomes the last delimiter.
    if (IsDelimiter(c)) {
        result = static_cast<char>(c);
        do {
            c = Read();
        } while (IsBlank(c));
        if (c == EOF) {
            last = 0;
            return result;
        }
        if (IsDelimiter(c)) {
            last = static_cast<char>(c);
            return result;
        }
    }
    for (;;) {
        // Characters beyond the limit are read and dropped, so the tail of a long token does not
        // turn up as a token of its own.
        if (token.size() < VRML_TOKEN_SIZE - 1) {
            token.push_back(static_cast<char>(c));
        }
        c = Read();
        if (c == EOF) {
            last = 0;
            break;
        }
        if (IsDelimiter(c)) {
            last = static_cast<char>(c);
            break;
        }
    }
    return result;
}

void VrmlTokenReader::SkipLine() {
    // A token that ended at the line feed has already used up its line; reading on would lose the
    // next one.
    if (last != '\n' && last != 0) {
        int c;
        do {
            c = Read();
        } while (c != '\n' && c != EOF);
        if (c == EOF) {
            last = 0;
            return;
        }
    }
    if (last != 0) {
        last = '\n';
    }
}

void VrmlTokenReader::SkipNode() {
    std::string token;
    char before;
    do {
        before = NextToken(token);
    } while (before != '{' && before != 0);
    if (before != 0) {
        // NextToken has gone past the '{' and the first token after it, so SkipBlock starts inside
        // the block. For "{ }" the last delimiter is already '}' and it stops at once.
        SkipBlock();
    }
}

void VrmlTokenReader::SkipBlock() {
    // Depth 0 is the block the scan is in. All bracket kinds share the count: in "[ 1 ] }" it goes
    // to 1, back to 0, then to -1 at the '}', which ends the skip.
    int depth = 0;
    int c = last;
    while (c != 0 && c != EOF) {
        if (c == '#') {
            do {
                c = Read();
            } while (c != '\n' && c != EOF);
            continue;
        }
        if (c == '"') {
            do {
                c = Read();
            } while (c != '"' && c != EOF);
            if (c == EOF) {
                break;
            }
        } else if (IsOpener(c)) {
            ++depth;
        } else if (IsCloser(c) && --depth < 0) {
            last = static_cast<char>(c);
            return;
        }
        c = Read();
    }
    last = 0;
}

int VrmlTokenReader::ReadFloats(float* values, int max) {
    int count = 0;
    std::string token;
    // In "0 0.5 1]" the bracket becomes the last delimiter when "1" is read, so the loop ends with
    // three values.
    while (last != ']' && last != 0 && count < max) {
        if (NextToken(token) == 0) {
            break;
        }
        values[count++] = VrmlNumber(token);
    }
    return count;
}

char VrmlTokenReader::ReadFloat(float& value) {
    std::string token;
    const char before = NextToken(token);
    value = VrmlNumber(token);
    return before;
}

int VrmlTokenReader::ReadString(std::string& text, size_t max) {
    text.clear();
    int c = last;
    while (c != '"') {
        if (c == EOF || c == 0 || c == ']') {
            last = c == ']' ? ']' : 0;
            return -1;
        }
        c = Read();
    }
    for (c = Read(); c != '"' && c != EOF; c = Read()) {
        if (text.size() + 1 < max) {
            text.push_back(static_cast<char>(c));
        }
    }
    // One character past the closing quote is read, so that a ']' directly after it is seen as the
    // end of the list by the next call.
    c = c == EOF ? EOF : Read();
    last = c == EOF ? 0 : static_cast<char>(c);
    return static_cast<int>(text.size());
}
