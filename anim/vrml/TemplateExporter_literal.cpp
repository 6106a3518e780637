// String literals: escapes, '$' fields, and passing a literal over unread.
#include "anim/vrml/TemplateExporter.h"
#include "anim/vrml/TemplateExporter_local.h"

// At the opening double quote. A literal ends at the first unescaped double quote or at the end
// of the line buffer (its text then holds the line end): it never continues on the next line.
void VrmlTemplateExporter::ExpandLiteral(const char*& p, std::string& out) {
    ++p;
    while (*p != '\0' && *p != '"') {
        if (*p == '\\') {
            if (p[1] == '\0') {
                ++p;
                break;
            }
            out += p[1] == 'n' ? '\n' : p[1];
            p += 2;
        } else if (*p == '$') {
            const char* field = p + 1;
            if (ExpandField(field, out) == TEMPLATE_NO_FIELD) {
                ++p; // the '$' goes, the text after it stays
            } else {
                p = field;
            }
        } else {
            out += *p++;
        }
    }
    if (*p == '"') {
        ++p;
    }
}

// At the opening double quote: passes the literal up to its first double quote not preceded by
// a backslash. NOTE: unlike expansion, an escaped backslash before the closing quote hides it.
void VrmlTemplateExporter::SkipLiteral(const char*& p) {
    ++p;
    while (*p != '\0' && !(*p == '"' && p[-1] != '\\')) {
        ++p;
    }
    if (*p == '"') {
        ++p;
    }
}

// The literal that starts at the next double quote of the line, expanded; false when the line
// holds none.
bool VrmlTemplateExporter::LiteralAfter(const char*& p, std::string& out) {
    const char* quote = std::strchr(p, '"');
    if (!quote) {
        return false;
    }
    p = quote;
    ExpandLiteral(p, out);
    return true;
}
