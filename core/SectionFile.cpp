// Section files: the sections and their lines in memory, the writer and the field reader.
#include "core/SectionFile.h"

#include "core/CLocaleNumbers.h"
#include "core/ErrorLog.h"
#include "platform/os/Paths.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <new>

QRN_ProgressFunction QRN_ProgressHook = nullptr;

namespace {

constexpr int QRN_NUMBER_TEXT_SIZE = 64; // "%f" of the largest float fits with room to spare

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// A line end inside written text would split its line on reading.
std::string WithoutLineEnds(const std::string& text) {
    std::string safe = text;
    for (char& c : safe) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return safe;
}

// True when text, first on its line, would be read back as a section header or the end line:
// every following line would move to another section or be lost.
bool WouldReadAsHeader(const std::string& text) {
    size_t i = !text.empty() && text[0] == '#' ? 1 : 0;
    while (i < text.size() && IsBlank(text[i])) {
        i++;
    }
    return i < text.size() && text[i] == '[';
}

// Why text cannot be the first field of a line and read back as written: a leading '#' is
// dropped on reading, a leading ';' makes the line a comment the reads pass over, and '['
// (after blanks or a '#') opens a section. Null when it can.
const char* FirstFieldProblem(const std::string& text) {
    if (WouldReadAsHeader(text)) {
        return "BadField: a line cannot begin with '[', it would be read as a section";
    }
    if (!text.empty() && text[0] == '#') {
        return "BadField: a line cannot begin with '#', it would be read without it";
    }
    if (!text.empty() && text[0] == ';') {
        return "BadField: a line cannot begin with ';', it would be read as a comment";
    }
    return nullptr;
}

// A header value is read back whole after its leading blanks and a leading '#' are dropped,
// and an empty line is skipped (the next line would become the value).
bool HeaderValueReadsBack(const std::string& value) {
    return !value.empty() && value[0] != '#' && !IsBlank(value[0]);
}

} // namespace

QRN_Section::QRN_Section(const std::string& name, QRN_File* owner) : name(name), owner(owner) {}

QRN_Section::~QRN_Section() = default;

bool QRN_Section::AddLine(const std::string& text) {
    if (LineCount() >= QRN_MAX_LINES) {
        // NOTE: once per section: a VRML file without its end line would otherwise raise a
        // modal box for every further line.
        if (!overflowReported) {
            overflowReported = true;
            owner->Report(ERRORLOG_STOP, "Too Much Lines");
        }
        // The fields meant for the dropped line must not land on the last kept one.
        currentLine = -1;
        return false;
    }
    try {
        lines.push_back(text);
    } catch (const std::bad_alloc&) {
        owner->Report(ERRORLOG_STOP, "no Memory");
        currentLine = -1;
        return false;
    }
    currentLine = LineCount() - 1;
    column = 0;
    return true;
}

void QRN_Section::NextLine() {
    do {
        if (currentLine < LineCount()) {
            currentLine++;
        }
    } while (HasCurrentLine() && lines[static_cast<size_t>(currentLine)][0] == ';');
    column = 0;
}

void QRN_Section::Rewind() {
    currentLine = -1;
    NextLine();
}

QRN_File::QRN_File(ErrorLog* log) : log(log) {}

QRN_File::~QRN_File() {
    Reset();
}

void QRN_File::Report(int severity, const char* text) {
    if (log) {
        log->Raise(severity, "%s", text);
    }
}

void QRN_File::ClearFlags() {
    EndOfLine = 0;
    NoSection = 0;
    EndOfSection = 0;
}

QRN_Section* QRN_File::Current() const {
    return currentSection >= 0 ? sections[static_cast<size_t>(currentSection)].get() : nullptr;
}

bool QRN_File::SetHeader(const std::string& name, const std::string& type,
                         const std::string& version, const std::string& creator) {
    Name = name;
    Type = type;
    Version = version;
    Creator = creator;
    SetMode(QRN_WRITE);
    writeRefused = false;
    return true;
}

void QRN_File::SetMode(int newMode) {
    mode = newMode;
    currentSection = -1;
    ClearFlags();
}

void QRN_File::RemoveTemporaryFile() {
    if (temporaryFile) {
        std::remove(temporaryPath.c_str()); // a copy that cannot be removed is left behind
    }
    temporaryFile = false;
    temporaryPath.clear();
}

void QRN_File::Reset() {
    for (auto& section : sections) {
        section.reset();
    }
    sectionCount = 0;
    currentSection = -1;
    sectionOverflowReported = false;
    writeRefused = false;
    Name = "unnamed";
    Type = "unknown";
    Version = "unavailable";
    Creator = "Anonymous";
    EndOfLine = 1;
    NoSection = 1;
    EndOfSection = 1;
    RemoveTemporaryFile();
}

bool QRN_File::AddSection(const std::string& name) {
    if (mode == QRN_READ) {
        Report(ERRORLOG_RECORDED, "ReadMode");
        return false;
    }
    if (sectionCount >= QRN_MAX_SECTIONS) {
        // Once per file, for the reason given for lines.
        if (!sectionOverflowReported) {
            sectionOverflowReported = true;
            Report(ERRORLOG_STOP, "Too Much Section");
        }
        return false;
    }
    std::unique_ptr<QRN_Section> section;
    try {
        section.reset(new QRN_Section(name, this));
    } catch (const std::bad_alloc&) {
        Report(ERRORLOG_STOP, "No Memory");
        return false;
    }
    sections[static_cast<size_t>(sectionCount)] = std::move(section);
    currentSection = sectionCount;
    sectionCount++;
    return true;
}

bool QRN_File::NextLine() {
    QRN_Section* section = Current();
    if (mode == QRN_READ) {
        EndOfLine = 0;
        if (!section) {
            EndOfSection = 1;
            return false;
        }
        section->NextLine();
        if (!section->HasCurrentLine()) {
            EndOfSection = 1;
        }
        return section->HasCurrentLine();
    }
    return section && section->AddLine(std::string());
}

bool QRN_File::CheckWrite() {
    if (mode == QRN_READ) {
        Report(ERRORLOG_RECORDED, "ReadMode");
        return false;
    }
    const QRN_Section* section = Current();
    if (!section || !section->HasCurrentLine()) {
        Report(ERRORLOG_RECORDED, "NoFreeLine");
        return false;
    }
    return true;
}

bool QRN_File::AppendField(const std::string& text) {
    QRN_Section* section = Current();
    std::string& line = section->lines[static_cast<size_t>(section->currentLine)];
    if (!line.empty()) {
        line += ',';
    }
    line += text;
    return true;
}

bool QRN_File::WriteString(const std::string& text) {
    if (!CheckWrite()) {
        return false;
    }
    const QRN_Section* section = Current();
    if (section->lines[static_cast<size_t>(section->currentLine)].empty()) {
        if (const char* problem = FirstFieldProblem(text)) {
            Report(ERRORLOG_RECORDED, problem);
            writeRefused = true;
            return false;
        }
    }
    return AppendField(WithoutLineEnds(text));
}

bool QRN_File::WriteInt(int value) {
    if (!CheckWrite()) {
        return false;
    }
    char text[QRN_NUMBER_TEXT_SIZE];
    CLocaleSnprintf(text, sizeof text, "%d", value);
    return AppendField(text);
}

bool QRN_File::WriteFloat(float value) {
    if (!CheckWrite()) {
        return false;
    }
    char text[QRN_NUMBER_TEXT_SIZE];
    CLocaleSnprintf(text, sizeof text, "%f", static_cast<double>(value));
    return AppendField(text);
}

bool QRN_File::Save(const char* path) {
    // What the format cannot carry is refused rather than written so that it reads back
    // otherwise; the file is left as it was.
    if (writeRefused) {
        Report(ERRORLOG_RECORDED, "Not saved: a field was refused");
        return false;
    }
    for (const std::string* value : {&Type, &Version, &Creator}) {
        if (!HeaderValueReadsBack(*value)) {
            Report(ERRORLOG_RECORDED,
                   "Not saved: a header value cannot be empty or begin with a blank or '#'");
            return false;
        }
    }
    std::string text;
    auto addLine = [&text](const std::string& line) {
        text += WithoutLineEnds(line);
        text += "\r\n";
    };
    addLine("[TYPE]");
    addLine(Type);
    addLine("[VERSION]");
    addLine(Version);
    addLine("[CREATOR]");
    addLine(Creator);
    for (int i = 0; i < sectionCount; i++) {
        const QRN_Section& section = *sections[static_cast<size_t>(i)];
        addLine("[" + section.name + "]");
        for (const std::string& line : section.lines) {
            addLine(line);
        }
    }
    FILE* file = OsOpenFile(path ? std::string(path) : Name, "wb");
    if (!file) {
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0) {
        ok = false;
    }
    return ok;
}

bool QRN_File::SelectSection(const std::string& name) {
    for (int i = 0; i < sectionCount; i++) {
        QRN_Section& section = *sections[static_cast<size_t>(i)];
        if (section.name == name) {
            currentSection = i;
            ClearFlags();
            section.Rewind();
            if (!section.HasCurrentLine()) {
                EndOfSection = 1;
            }
            return true;
        }
    }
    currentSection = -1;
    EndOfLine = 1;
    NoSection = 1;
    EndOfSection = 1;
    return false;
}

void QRN_File::ReadField(std::string& out) {
    out.clear();
    if (mode == QRN_WRITE) {
        Report(ERRORLOG_RECORDED, "WriteMode");
        return;
    }
    QRN_Section* section = Current();
    if (!section || !section->HasCurrentLine()) {
        EndOfLine = 1;
        EndOfSection = 1;
        return;
    }
    const std::string& line = section->lines[static_cast<size_t>(section->currentLine)];
    const size_t start = section->column < line.size() ? section->column : line.size();
    const size_t comma = line.find(',', start);
    if (comma == std::string::npos) {
        out.assign(line, start, std::string::npos);
        section->column = line.size();
        EndOfLine = 1;
    } else {
        out.assign(line, start, comma - start);
        section->column = comma + 1;
    }
}

void QRN_File::ReadString(std::string& out) {
    ReadField(out);
    size_t end = out.size();
    while (end > 0 && IsBlank(out[end - 1])) {
        end--;
    }
    size_t begin = 0;
    while (begin < end && IsBlank(out[begin])) {
        begin++;
    }
    out = out.substr(begin, end - begin);
}

int QRN_File::ReadInt() {
    std::string field;
    ReadField(field);
    const long value = CLocaleStrtol(field.c_str(), nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

float QRN_File::ReadFloat() {
    std::string field;
    ReadField(field);
    const double value = CLocaleStrtod(field.c_str(), nullptr);
    if (value > FLT_MAX) {
        return HUGE_VALF;
    }
    if (value < -FLT_MAX) {
        return -HUGE_VALF;
    }
    return static_cast<float>(value);
}

bool QRN_File::ReadVector(float& x, float& y, float& z) {
    if (mode == QRN_WRITE) {
        Report(ERRORLOG_RECORDED, "WriteMode");
        x = y = z = 0.0f;
        return false;
    }
    x = ReadFloat();
    y = ReadFloat();
    z = ReadFloat();
    return true;
}
