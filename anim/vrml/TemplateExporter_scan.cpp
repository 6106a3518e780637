// Moving through the template: reading lines, passing outside text, tags, separators,
// comments and unrecognised words.
#include "anim/vrml/TemplateExporter.h"
#include "anim/vrml/TemplateExporter_local.h"

namespace {

constexpr const char* COMMENT_OPEN = "<!-";
constexpr const char* COMMENT_CLOSE = "-->";

} // namespace

// NOTE: a line longer than the buffer is cut where the buffer is full and its rest is read as
// the next line (with a warning, once a run); a NUL byte ends the line's text there.
bool VrmlTemplateExporter::NextLine() {
    char* buffer = cursor.readInto;
    buffer[0] = '\0';
    cursor.line = buffer;
    cursor.p = buffer;
    if (endOfTemplate || !std::fgets(buffer, TEMPLATE_LINE_SIZE, templateFile)) {
        buffer[0] = '\0';
        endOfTemplate = true;
        return false;
    }
    const size_t length = std::strlen(buffer);
    if (length == TEMPLATE_LINE_SIZE - 1 && buffer[length - 1] != '\n' && !longLineWarned) {
        const int next = std::fgetc(templateFile);
        if (next != EOF) {
            std::ungetc(next, templateFile);
            longLineWarned = true;
            warnings.push_back("VRML template " + templatePath + ": a line is longer than " +
                               std::to_string(TEMPLATE_LINE_SIZE - 1) +
                               " bytes and is read in pieces: \"" + std::string(buffer, 40) +
                               "...\"");
        }
    }
    return true;
}

// Outside a region: the text up to the opening tag (or the whole rest of the line) is written
// when copy is set; after the tag, blanks, tabs and CR bytes are passed and the region begins.
void VrmlTemplateExporter::PassOutside(bool copy) {
    const char* p = cursor.p;
    const char* tag = std::strstr(p, openTag.c_str());
    const char* end = tag ? tag : p + std::strlen(p);
    if (copy) {
        Write(p, static_cast<size_t>(end - p));
    }
    if (tag) {
        end += openTag.size();
        SkipStatementBlanks(end);
        inside = true;
    }
    cursor.p = end;
}

bool VrmlTemplateExporter::AtCloseTag() const {
    return StartsWith(cursor.p, closeTag.c_str());
}

// At the start of a comment: passes it up to the end of its closing characters, over as many
// lines as it takes. False when the template ends first.
bool VrmlTemplateExporter::SkipComment() {
    cursor.p += std::strlen(COMMENT_OPEN);
    for (;;) {
        if (const char* end = std::strstr(cursor.p, COMMENT_CLOSE)) {
            cursor.p = end + std::strlen(COMMENT_CLOSE);
            return true;
        }
        if (!NextLine()) {
            return false;
        }
    }
}

bool VrmlTemplateExporter::NextWord(bool copy) {
    for (;;) {
        if (*cursor.p == '\0') {
            if (!NextLine()) {
                return false;
            }
            continue;
        }
        if (!inside) {
            PassOutside(copy);
            continue;
        }
        SkipStatementBlanks(cursor.p);
        if (*cursor.p == '\n') {
            ++cursor.p;
            continue;
        }
        if (*cursor.p == '\0') {
            continue;
        }
        if (AtCloseTag()) {
            cursor.p += closeTag.size();
            inside = false;
            // A tag that ends its line leaves no empty line behind.
            if (*cursor.p == '\r' || *cursor.p == '\n') {
                cursor.p += std::strlen(cursor.p);
            }
            continue;
        }
        if (StartsWith(cursor.p, COMMENT_OPEN)) {
            if (!SkipComment()) {
                return false;
            }
            continue;
        }
        return true;
    }
}

// An unrecognised word ends at a blank, a tab, the line end or the closing tag; a literal in it
// is passed whole, so its blanks do not end the word.
void VrmlTemplateExporter::SkipWord() {
    const char*& p = cursor.p;
    while (*p != '\0' && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n' && !AtCloseTag()) {
        if (*p == '"') {
            SkipLiteral(p);
        } else {
            ++p;
        }
    }
}
