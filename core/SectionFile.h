// Section files: the text format of every data and settings file of the editor. A header
// names the file's type, version and creator; named sections follow, each a list of
// comma-separated text lines. QRN_File reads a whole file into memory and hands its lines out
// field by field, or collects lines and writes them in one go.
#pragma once

#include <array>
#include <cassert>
#include <memory>
#include <string>
#include <vector>

class ErrorLog;
class QRN_File;
class QRN_LineReader;

constexpr int QRN_MAX_SECTIONS = 128; // further sections go to the last one
constexpr int QRN_MAX_LINES = 2048; // lines per section; further lines are dropped

// Modes.
constexpr int QRN_WRITE = 0;
constexpr int QRN_READ = 1;

// Called, when set, at fixed points while a file is opened (the start screen animates).
using QRN_ProgressFunction = void (*)();
extern QRN_ProgressFunction QRN_ProgressHook;

class QRN_Section {
  public:
    QRN_Section(const std::string& name, QRN_File* owner);
    virtual ~QRN_Section();
    QRN_Section(const QRN_Section&) = delete;
    QRN_Section& operator=(const QRN_Section&) = delete;

    const std::string& Name() const { return name; }
    int LineCount() const { return static_cast<int>(lines.size()); }
    // Text of a line after the reader's trimming, without its line end.
    const std::string& Line(int index) const {
        assert(index >= 0 && index < LineCount());
        return lines[static_cast<size_t>(index)];
    }

  private:
    friend class QRN_File;

    // Appends a line and makes it current. Beyond the limit the line is dropped, the first
    // time with a report, and no line is current.
    bool AddLine(const std::string& text);
    // Read mode: the next line that is not a ';' comment.
    void NextLine();
    // Read mode: from the first line that is not a comment.
    void Rewind();
    bool HasCurrentLine() const { return currentLine >= 0 && currentLine < LineCount(); }

    std::string name;
    QRN_File* owner;
    std::vector<std::string> lines;
    int currentLine = -1;
    size_t column = 0; // where the next field of the current line starts
    bool overflowReported = false;
};

class QRN_File {
  public:
    explicit QRN_File(ErrorLog* log);
    virtual ~QRN_File();
    QRN_File(const QRN_File&) = delete;
    QRN_File& operator=(const QRN_File&) = delete;

    std::string Name = "unnamed";
    std::string Type = "unknown";
    std::string Version = "unavailable";
    std::string Creator = "Anonymous";

    // Read directly by the users (0 or 1).
    unsigned char EndOfLine = 1; // the last field of the current line has been read
    unsigned char NoSection = 1; // no section is selected
    unsigned char EndOfSection = 1; // the current section has no current line any more

    bool SetHeader(const std::string& name, const std::string& type, const std::string& version,
                   const std::string& creator);
    void SetMode(int mode);
    // Drops every section, restores the default header and removes the decompressed copy of
    // a previous gzip read. The mode stays.
    void Reset();

    // Writing.
    bool AddSection(const std::string& name);
    bool NextLine();
    // The text is written as one or more fields: a ',' in it separates fields on reading. Line
    // ends in it become blanks. First on its line, text that would read back otherwise (a
    // leading '#' or ';', or '[' after blanks or a '#') is refused with false, and the file
    // then refuses to be saved.
    bool WriteString(const std::string& text);
    bool WriteInt(int value);
    bool WriteFloat(float value);
    // Writes every section to path, or to Name when path is null. False, and nothing written,
    // after a refused field or with a Type, Version or Creator that would not read back
    // (empty, or beginning with a blank or '#'); false when the file cannot be created or
    // written.
    bool Save(const char* path = nullptr);

    // Reading. Open reads plain, gzip-compressed and VRML-embedded section files.
    bool Open(const std::string& path);
    bool SelectSection(const std::string& name);
    void ReadField(std::string& out);
    void ReadString(std::string& out);
    int ReadInt();
    float ReadFloat();
    bool ReadVector(float& x, float& y, float& z);

    // The host path of the decompressed copy a gzip-compressed file was read from; empty for
    // a plain file.
    const std::string& DecompressedPath() const { return temporaryPath; }

    int SectionCount() const { return sectionCount; }
    const QRN_Section* Section(int index) const {
        assert(index >= 0 && index < sectionCount);
        return sections[static_cast<size_t>(index)].get();
    }

  private:
    friend class QRN_Section;

    void Report(int severity, const char* text);
    void ClearFlags();
    void RemoveTemporaryFile();
    QRN_Section* Current() const;
    bool CheckWrite();
    bool AppendField(const std::string& text);
    bool Parse(QRN_LineReader& reader);

    ErrorLog* log;
    bool temporaryFile = false;
    std::string temporaryPath;
    int sectionCount = 0;
    int currentSection = -1;
    std::array<std::unique_ptr<QRN_Section>, QRN_MAX_SECTIONS> sections;
    int mode = QRN_WRITE;
    bool sectionOverflowReported = false;
    bool writeRefused = false; // a field was refused since SetHeader or Reset
};
