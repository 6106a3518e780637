// Section files: reading a whole file, plain, gzip-compressed or embedded in the comment lines
// of a VRML file.
#include "core/SectionFile.h"

#include "core/ErrorLog.h"
#include "core/Gzip.h"
#include "core/MessageBoxes.h"
#include "platform/os/Paths.h"

#include <cstdio>
#include <cstdlib>

// The reader's three line rules: a line ends at LF and CR bytes are dropped; a '#' as the
// first byte becomes a blank; leading blanks and tabs go.
class QRN_LineReader {
  public:
    explicit QRN_LineReader(FILE* file) : file(file) {}

    // False at the end of the file.
    bool ReadLine(std::string& line) {
        line.clear();
        bool any = false;
        int c;
        while ((c = std::getc(file)) != EOF) {
            any = true;
            if (c == '\n') {
                break;
            }
            if (c == '\r') {
                continue;
            }
            if (line.empty() && c == '#') {
                c = ' ';
            }
            line.push_back(static_cast<char>(c));
        }
        if (!any) {
            return false;
        }
        size_t blanks = 0;
        while (blanks < line.size() && (line[blanks] == ' ' || line[blanks] == '\t')) {
            blanks++;
        }
        line.erase(0, blanks);
        return true;
    }

    // Empty lines are ignored wherever they stand.
    bool ReadNonEmptyLine(std::string& line) {
        while (ReadLine(line)) {
            if (!line.empty()) {
                return true;
            }
        }
        return false;
    }

    // Reads up to and including the marker, or to the end of the file. A byte that breaks a
    // partial match is not tried as the marker's start again.
    void SkipPastMarker(const char* marker) {
        size_t matched = 0;
        int c;
        while (marker[matched] != '\0' && (c = std::getc(file)) != EOF) {
            matched = c == static_cast<unsigned char>(marker[matched]) ? matched + 1 : 0;
        }
    }

  private:
    FILE* file;
};

namespace {

bool IsEndLine(const std::string& line) {
    static const char end[] = "[END]";
    if (line.size() != sizeof end - 1) {
        return false;
    }
    for (size_t i = 0; i < line.size(); i++) {
        const char c =
            line[i] >= 'a' && line[i] <= 'z' ? static_cast<char>(line[i] - 'a' + 'A') : line[i];
        if (c != end[i]) {
            return false;
        }
    }
    return true;
}

// The value line after a header tag, then the line after it. False at the end of the file;
// value changes only when its line exists.
bool ReadHeaderValue(QRN_LineReader& reader, std::string& value, std::string& next) {
    std::string text;
    if (!reader.ReadNonEmptyLine(text)) {
        return false;
    }
    value = text;
    return reader.ReadNonEmptyLine(next);
}

void CallProgressHook() {
    if (QRN_ProgressHook) {
        QRN_ProgressHook();
    }
}

} // namespace

bool QRN_File::Open(const std::string& path) {
    Reset();
    Name = path;
    mode = QRN_WRITE; // sections are added while parsing
    currentSection = -1;
    ClearFlags();

    FILE* file = OsOpenFile(path, "rb");
    if (!file) {
        Report(ERRORLOG_RECORDED, "NoOpen");
        return false;
    }
    CallProgressHook();

    const int first = std::getc(file);
    const int second = first == EOF ? EOF : std::getc(file);
    if (first == 0x1F && second == 0x8B) {
        const std::string copy = OsMakeTemporaryFile();
        // Without a temporary file the data is read on, undecompressed, from its third byte.
        if (!copy.empty()) {
            std::fclose(file);
            std::string why;
            if (!GzipHelper::GunzipFile(path, copy, &why)) {
                std::remove(copy.c_str());
                ShowWarningMessage(3, "QRN_File::Could not open:", path, why);
                return false;
            }
            temporaryFile = true;
            temporaryPath = copy;
            file = std::fopen(copy.c_str(), "rb");
            if (!file) {
                Report(ERRORLOG_RECORDED, "NoOpen");
                return false;
            }
            CallProgressHook();
        }
    } else {
        std::rewind(file);
    }

    QRN_LineReader reader(file);
    const bool ok = Parse(reader);
    std::fclose(file);
    return ok;
}

bool QRN_File::Parse(QRN_LineReader& reader) {
    std::string line;
    if (!reader.ReadNonEmptyLine(line)) {
        return false;
    }
    if (line.compare(0, 4, "VRML") == 0) {
        reader.SkipPastMarker("[ZORVEL]");
        if (!reader.ReadNonEmptyLine(line)) {
            return false;
        }
    }
    while (line != "[TYPE]") {
        if (!reader.ReadNonEmptyLine(line)) {
            return false;
        }
    }

    // A header cut short by the end of the file keeps the defaults of what is missing.
    bool more = ReadHeaderValue(reader, Type, line);
    CallProgressHook();
    Version = "unknown";
    if (more && line == "[VERSION]") {
        more = ReadHeaderValue(reader, Version, line);
    }
    CallProgressHook();
    Creator = "anonymous";
    if (more && line == "[CREATOR]") {
        more = ReadHeaderValue(reader, Creator, line);
    }

    for (; more; more = reader.ReadNonEmptyLine(line)) {
        if (line[0] == '[') {
            if (IsEndLine(line)) {
                break;
            }
            CallProgressHook();
            AddSection(line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string());
        } else if (QRN_Section* section = Current()) {
            section->AddLine(line);
        }
        // A data line before the first section header belongs nowhere and is dropped.
    }

    mode = QRN_READ;
    currentSection = -1;
    ClearFlags();
    return true;
}
