// The statements that set up the run around the output: new tags, the command to start and
// the gzip order of the post-processing, and a file embedded as comment lines.
#include "anim/vrml/TemplateExporter.h"
#include "anim/vrml/TemplateExporter_local.h"

#include "platform/os/FileChecks.h"
#include "platform/os/Paths.h"

// After "TAG": OPEN= or CLOSE= directly, then a literal. NOTE: an empty tag is refused (the tag
// stays as it was), since an empty tag matches everywhere and the run would never move on.
void VrmlTemplateExporter::SetTag() {
    const char*& p = cursor.p;
    std::string* tag = nullptr;
    if (StartsWith(p, "OPEN=")) {
        p += 5;
        tag = &openTag;
    } else if (StartsWith(p, "CLOSE=")) {
        p += 6;
        tag = &closeTag;
    } else {
        return;
    }
    SkipBlanksAndTabs(p);
    if (*p != '"') {
        return;
    }
    std::string text;
    ExpandLiteral(p, text);
    if (!text.empty()) {
        *tag = text;
    }
}

// Command, then folder and fallback folder when a ',' follows a literal's closing quote
// directly; each is appended to what earlier statements stored.
void VrmlTemplateExporter::PostProcessStatement() {
    const char*& p = cursor.p;
    std::string* const texts[] = {&command, &commandFolder, &fallbackFolder};
    for (std::string* text : texts) {
        if (!LiteralAfter(p, *text) || *p != ',') {
            return;
        }
        ++p;
    }
}

// Where POSTGZIP stands decides the order: before any command it compresses what the command
// gets, after one it compresses once the command has been started.
void VrmlTemplateExporter::PostGzipStatement() {
    if (!command.empty()) {
        gzipFlags |= TEMPLATE_GZIP_AFTER_COMMAND;
    } else {
        gzipFlags = TEMPLATE_GZIP_BEFORE_COMMAND;
    }
}

// The named file goes into the output as comment lines: a line feed and '#' first, every LF
// followed by '#', CR and NUL bytes dropped. Nothing follows its last byte, so the template
// goes on in that last comment line. A file that cannot be opened or is empty writes nothing.
// SAFETY: only a regular file inside the data folder, and no larger than the bound, is
// embedded: a template cannot copy out any file the user can read, nor read a device or a
// pipe without end.
void VrmlTemplateExporter::IncludeComment() {
    std::string name;
    if (!LiteralAfter(cursor.p, name) || name.empty()) {
        return;
    }
    int64_t size = 0;
    bool exists = false;
    if (!OsRegularFileInside(name, dataFolder, size, exists)) {
        if (exists) {
            warnings.push_back("VRML template " + templatePath + ": " + name +
                               " is not a file of the data folder; it is not embedded");
        }
        return;
    }
    if (size > TEMPLATE_INCLUDE_MAX_BYTES) {
        warnings.push_back("VRML template " + templatePath + ": " + name + " is larger than " +
                           std::to_string(TEMPLATE_INCLUDE_MAX_BYTES >> 10) +
                           " KB; it is not embedded");
        return;
    }
    FILE* file = OsOpenFile(name, "rb");
    if (!file) {
        return;
    }
    char in[4096];
    std::string out;
    bool first = true;
    size_t n;
    int64_t left = TEMPLATE_INCLUDE_MAX_BYTES;
    while (left > 0 && (n = std::fread(in, 1, sizeof in, file)) > 0) {
        left -= int64_t(n);
        out.clear();
        if (first) {
            out += "\n#";
            first = false;
        }
        for (size_t i = 0; i < n; i++) {
            if (in[i] == '\n') {
                out += "\n#";
            } else if (in[i] != '\r' && in[i] != '\0') {
                out += in[i];
            }
        }
        Write(out);
    }
    std::fclose(file);
}
