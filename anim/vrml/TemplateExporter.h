// The VRML97 exporter's template interpreter: a template is copied to the output except for
// the regions between its tags, where a small statement language writes literals with fields,
// computes with ten variables, tests, loops and sets up the post-processing of the output.
#pragma once

#include <cassert>
#include <cstdint>
#include <cstdio>
#include <string>

constexpr int TEMPLATE_LINE_SIZE = 256; // per line buffer: 255 bytes of a line, line end included
constexpr int TEMPLATE_VARIABLES = 10; // var0 .. var9
constexpr int32_t TEMPLATE_DEFAULT_MAXLOOPS = 100; // MAXLOOPS when a run starts
// Loops nest by recursion, one line buffer each; a deeper loop ends the run instead of
// exhausting the stack.
constexpr int TEMPLATE_MAX_LOOP_DEPTH = 64;

constexpr const char* TEMPLATE_DEFAULT_OPEN_TAG = "<Zv>";
constexpr const char* TEMPLATE_DEFAULT_CLOSE_TAG = "</Zv>";
// Written after the notice's '#' as the last line of every templated output.
constexpr const char* TEMPLATE_MAKER_NOTICE = " Made with Zorvel, the avatar editor";

// Gzip flags of the post-processing.
constexpr int TEMPLATE_GZIP_BEFORE_COMMAND = 1;
constexpr int TEMPLATE_GZIP_AFTER_COMMAND = 2;

// What a '$' inside a literal turned out to be.
enum TemplateField {
    TEMPLATE_NO_FIELD, // not a field: the '$' is dropped, the text stays
    TEMPLATE_FIELD_WRITTEN, // its text was appended
    TEMPLATE_FIELD_FAILED // a field without data: nothing written, its arguments consumed
};

class VrmlTemplateExporter {
  public:
    VrmlTemplateExporter();
    virtual ~VrmlTemplateExporter();
    VrmlTemplateExporter(const VrmlTemplateExporter&) = delete;
    VrmlTemplateExporter& operator=(const VrmlTemplateExporter&) = delete;

    // Creates (or truncates) the file the template run writes to; false when it cannot.
    bool CreateOutput(const std::string& path);
    void CloseOutput();

    // Runs the template (plain or gzip-compressed) into the output, then writes the closing
    // comment line. False only when the template cannot be opened, is empty or cannot be
    // decompressed; the output then holds nothing from it.
    bool ProcessTemplate(const std::string& templatePath);

    // What the template asked of the post-processing.
    const std::string& Command() const { return command; }
    const std::string& CommandFolder() const { return commandFolder; }
    const std::string& FallbackFolder() const { return fallbackFolder; }
    int GzipFlags() const { return gzipFlags; }

    int32_t Variable(int index) const {
        assert(index >= 0 && index < TEMPLATE_VARIABLES);
        return vars[index];
    }
    int32_t MaxLoops() const { return maxLoops; }
    const std::string& OpenTag() const { return openTag; }
    const std::string& CloseTag() const { return closeTag; }

  private:
    enum RunStop {
        RUN_ON, // go on with the next statement
        RUN_END, // end of the template, or a run that must stop
        RUN_UNTIL, // an UNTIL: the position is after the keyword
        RUN_WEND // a WEND: the position is after the keyword
    };

    // The line being interpreted and the buffer the next line is read into. A loop reads its
    // body into a buffer of its own, so that the line it started on survives for the next pass.
    struct Cursor {
        char* line; // the current line
        const char* p; // the position in it
        char* readInto; // where the next template line goes
    };

    // Blocks passed over by a false IF, a finished branch or a WHILE that does not run.
    enum SkipKind { SKIP_TO_ELSE_OR_ENDIF, SKIP_TO_ENDIF, SKIP_TO_WEND };

    // TemplateExporter_run.cpp
    RunStop Run(int depth);
    RunStop Statement(int depth);
    bool SkipBlock(SkipKind kind);

    // TemplateExporter_scan.cpp
    bool NextLine();
    bool NextWord(bool copy);
    void PassOutside(bool copy);
    bool AtCloseTag() const;
    bool SkipComment();
    void SkipWord();

    // TemplateExporter_loop.cpp
    RunStop RunRepeat(int depth);
    RunStop RunWhile(int depth);
    void KeepLine(const char* loopBuffer, char* enclosingBuffer);

    // TemplateExporter_expr.cpp
    bool Expression(const char*& p, int32_t& result);
    bool Operand(const char*& p, int32_t& value, int32_t*& target);
    bool Condition(const char*& p);

    // TemplateExporter_literal.cpp
    void ExpandLiteral(const char*& p, std::string& out);
    static void SkipLiteral(const char*& p);
    bool LiteralAfter(const char*& p, std::string& out);

    // TemplateExporter_post.cpp
    void SetTag();
    void PostProcessStatement();
    void PostGzipStatement();
    void IncludeComment();

    // TemplateFields.cpp: the avatar's named values and '$' fields.
    bool NamedValue(const char*& p, int32_t& value);
    TemplateField ExpandField(const char*& p, std::string& out);

    void Write(const char* bytes, size_t count);
    void Write(const std::string& text) { Write(text.data(), text.size()); }

    std::string openTag = TEMPLATE_DEFAULT_OPEN_TAG;
    std::string closeTag = TEMPLATE_DEFAULT_CLOSE_TAG;
    bool inside = false; // in a directive region
    bool endOfTemplate = false;

    FILE* templateFile = nullptr;
    FILE* output = nullptr;
    Cursor cursor = {};

    int32_t vars[TEMPLATE_VARIABLES] = {};
    int32_t maxLoops = TEMPLATE_DEFAULT_MAXLOOPS;

    std::string command;
    std::string commandFolder;
    std::string fallbackFolder;
    int gzipFlags = 0;
};
