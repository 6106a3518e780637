// The avatar's data as templates reach it: named values in expressions and '$' fields in
// literals.
#include "anim/vrml/TemplateExporter.h"

#include <cstdio>

// Placeholder until the export fields are built: no named value of the avatar exists yet.
bool VrmlTemplateExporter::NamedValue(const char*&, int32_t&) {
    return false;
}

// Placeholder until the export fields are built: only the last entry of the field table, an
// expression written as a decimal integer, is known yet.
TemplateField VrmlTemplateExporter::ExpandField(const char*& p, std::string& out) {
    int32_t value = 0;
    if (!Expression(p, value)) {
        return TEMPLATE_NO_FIELD;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    out += text;
    return TEMPLATE_FIELD_WRITTEN;
}
