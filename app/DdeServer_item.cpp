// Reading a peer's item: the file names it quotes, put in the system's form before they are
// opened or give the save file its name.
#include "app/DdeServer.h"

#include <vector>

namespace {

// The text after the first double quote up to the next one (or the end); the whole text when
// it has none. rest is what follows the closing quote, empty without one.
void TakeQuoted(const std::string& text, std::string& quoted, std::string& rest, bool& closed) {
    const size_t open = text.find('"');
    closed = false;
    rest.clear();
    if (open == std::string::npos) {
        quoted = text;
        return;
    }
    const size_t close = text.find('"', open + 1);
    if (close == std::string::npos) {
        quoted = text.substr(open + 1);
        return;
    }
    quoted = text.substr(open + 1, close - open - 1);
    rest = text.substr(close + 1);
    closed = true;
}

} // namespace

void DdeSplitItem(const std::string& item, std::string& first, std::string& second) {
    std::string rest;
    bool closed = false;
    TakeQuoted(item, first, rest, closed);
    second.clear();
    if (!closed || rest.empty()) {
        return;
    }
    std::string ignored;
    TakeQuoted(rest, second, ignored, closed);
}

bool DdeNormalisePath(const std::string& path, std::string& out) {
    out.clear();
    for (unsigned char c : path) {
        if (c < 0x20 || c == 0x7F) {
            return false;
        }
    }
    const bool rooted = !path.empty() && (path[0] == '\\' || path[0] == '/');
    std::vector<std::string> parts;
    std::string part;
    auto flush = [&]() {
        if (part.empty() || part == ".") {
        } else if (part == "..") {
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else if (!rooted) {
                parts.push_back(part); // above the working folder: kept, as the peer meant it
            }
        } else {
            parts.push_back(part);
        }
        part.clear();
    };
    for (char c : path) {
        if (c == '\\' || c == '/') {
            flush();
        } else {
            part.push_back(c);
        }
    }
    flush();
    out = rooted ? "\\" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        out += (i ? "\\" : "") + parts[i];
    }
    // A folder stays a folder: it names no file, so no save file is named after it.
    const bool folder = !path.empty() && (path.back() == '\\' || path.back() == '/');
    if (folder && !parts.empty()) {
        out += "\\";
    }
    return true;
}

std::string DdeBaseName(const std::string& path) {
    const size_t slash = path.rfind('\\');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        name.resize(dot);
    }
    return name;
}
