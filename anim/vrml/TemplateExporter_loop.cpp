// REPEAT and WHILE loops. A loop re-reads its body from the template file on every pass: it
// remembers where its body starts (in the enclosing line and in the file) and reads the lines
// of its body into a buffer of its own, so that the enclosing line is still there to restart.
#include "anim/vrml/TemplateExporter.h"
#include "anim/vrml/TemplateExporter_local.h"

// After a loop the interpreter goes on in the line it stopped in. When that line is the loop's
// own buffer, which dies with the loop, its rest moves to the buffer the enclosing level reads
// into; the loop's starting line is never overwritten while an enclosing loop may restart it.
void VrmlTemplateExporter::KeepLine(const char* loopBuffer, char* enclosingBuffer) {
    if (cursor.line == loopBuffer) {
        std::memmove(enclosingBuffer, cursor.p, std::strlen(cursor.p) + 1);
        cursor.line = enclosingBuffer;
        cursor.p = enclosingBuffer;
    }
    cursor.readInto = enclosingBuffer;
}

VrmlTemplateExporter::RunStop VrmlTemplateExporter::RunRepeat(int depth) {
    if (depth >= TEMPLATE_MAX_LOOP_DEPTH) {
        return RUN_END;
    }
    // NOTE: kept wider than 32 bits so that a limit of INT32_MIN still counts down.
    int64_t limit = maxLoops;
    SkipBlanksAndTabs(cursor.p);
    if (StartsWith(cursor.p, "MAX=")) {
        cursor.p += 4;
        int32_t given = 0;
        if (Expression(cursor.p, given)) {
            limit = given;
        }
    }

    char body[TEMPLATE_LINE_SIZE] = "";
    char* enclosing = cursor.readInto;
    const Cursor start = {cursor.line, cursor.p, body};
    const long bodyFilePos = std::ftell(templateFile);
    cursor.readInto = body;
    for (;;) {
        if (!CountPass()) {
            KeepLine(body, enclosing);
            return RUN_END;
        }
        const RunStop stop = Run(depth + 1);
        if (stop != RUN_UNTIL) {
            KeepLine(body, enclosing);
            return RUN_END; // the template ended, or a WEND without its WHILE
        }
        if (!Condition(cursor.p) || --limit <= 0 || endOfTemplate) {
            break;
        }
        std::fseek(templateFile, bodyFilePos, SEEK_SET);
        cursor = start;
    }
    KeepLine(body, enclosing);
    return RUN_ON;
}

VrmlTemplateExporter::RunStop VrmlTemplateExporter::RunWhile(int depth) {
    if (depth >= TEMPLATE_MAX_LOOP_DEPTH) {
        return RUN_END;
    }
    char body[TEMPLATE_LINE_SIZE] = "";
    char* enclosing = cursor.readInto;
    const Cursor start = {cursor.line, cursor.p, body};
    const long bodyFilePos = std::ftell(templateFile);
    cursor.readInto = body;
    int64_t passesLeft = maxLoops;
    for (;;) {
        if (endOfTemplate || !Condition(cursor.p)) {
            const bool found = SkipBlock(SKIP_TO_WEND);
            KeepLine(body, enclosing);
            return found ? RUN_ON : RUN_END;
        }
        if (!CountPass()) {
            KeepLine(body, enclosing);
            return RUN_END;
        }
        const RunStop stop = Run(depth + 1);
        if (stop != RUN_WEND) {
            KeepLine(body, enclosing);
            return RUN_END; // the template ended, or an UNTIL without its REPEAT
        }
        // The body has just passed this loop's WEND, which is where the loop goes on.
        if (--passesLeft < 0 || endOfTemplate) {
            break;
        }
        std::fseek(templateFile, bodyFilePos, SEEK_SET);
        cursor = start;
    }
    KeepLine(body, enclosing);
    return RUN_ON;
}
