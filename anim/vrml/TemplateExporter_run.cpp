// The statements of a directive region and the blocks that conditions pass over.
#include "anim/vrml/TemplateExporter.h"
#include "anim/vrml/TemplateExporter_local.h"

VrmlTemplateExporter::RunStop VrmlTemplateExporter::Run(int depth) {
    for (;;) {
        if (!NextWord(true)) {
            return RUN_END;
        }
        const RunStop stop = Statement(depth);
        if (stop != RUN_ON) {
            return stop;
        }
    }
}

// At the first character of a statement inside a region. The first keyword that matches wins,
// so the order below is part of the language.
VrmlTemplateExporter::RunStop VrmlTemplateExporter::Statement(int depth) {
    const char*& p = cursor.p;
    int32_t ignored = 0;
    if (*p == '$') {
        ++p; // a failed expression has no effect, and what follows is read as the next word
        Expression(p, ignored);
        return RUN_ON;
    }
    if (StartsWith(p, "var")) {
        Expression(p, ignored); // a variable operand always reads
        return RUN_ON;
    }
    if (*p == '"') {
        std::string text;
        ExpandLiteral(p, text);
        Write(text);
        return RUN_ON;
    }
    if (StartsWith(p, "IF")) {
        p += 2;
        if (!Condition(p) && !SkipBlock(SKIP_TO_ELSE_OR_ENDIF)) {
            return RUN_END;
        }
        return RUN_ON;
    }
    if (StartsWith(p, "ELSE")) {
        p += 4; // the branch that ran is over, and so is the chain an ELSE IF would go on with
        SkipStatementBlanks(p);
        if (StartsWith(p, "IF")) {
            p += 2;
        }
        return SkipBlock(SKIP_TO_ENDIF) ? RUN_ON : RUN_END;
    }
    if (StartsWith(p, "REPEAT")) {
        p += 6;
        return RunRepeat(depth);
    }
    if (StartsWith(p, "UNTIL")) {
        p += 5;
        return RUN_UNTIL;
    }
    if (StartsWith(p, "WHILE")) {
        p += 5;
        return RunWhile(depth);
    }
    if (StartsWith(p, "WEND")) {
        p += 4;
        return RUN_WEND;
    }
    if (StartsWith(p, "ENDIF")) {
        p += 5;
        return RUN_ON;
    }
    if (StartsWith(p, "TAG")) {
        p += 3;
        SetTag();
        return RUN_ON;
    }
    if (StartsWith(p, "POSTPROCESS")) {
        p += 11;
        PostProcessStatement();
        return RUN_ON;
    }
    if (StartsWith(p, "POSTGZIP")) {
        p += 8;
        PostGzipStatement();
        return RUN_ON;
    }
    if (StartsWith(p, "INCLUDECOMMENT")) {
        p += 14;
        IncludeComment();
        return RUN_ON;
    }
    SkipWord();
    return RUN_ON;
}

// Passes over template text, copying nothing, to the end of the block: for a false IF the first
// ELSE or ENDIF of its depth, for a branch that ran its ENDIF, for a WHILE its WEND. The
// position is then after that keyword. An "ELSE IF" belongs to its chain and opens no level.
// False when the template ends first.
bool VrmlTemplateExporter::SkipBlock(SkipKind kind) {
    const char* opener = kind == SKIP_TO_WEND ? "WHILE" : "IF";
    const char* closer = kind == SKIP_TO_WEND ? "WEND" : "ENDIF";
    const char*& p = cursor.p;
    int level = 0;
    for (;;) {
        if (!NextWord(false)) {
            return false;
        }
        if (*p == '"') {
            SkipLiteral(p);
        } else if (StartsWith(p, opener)) {
            p += std::strlen(opener);
            level++;
        } else if (kind != SKIP_TO_WEND && StartsWith(p, "ELSE")) {
            p += 4;
            if (level == 0 && kind == SKIP_TO_ELSE_OR_ENDIF) {
                return true; // a following IF is tested as the next statement
            }
            SkipStatementBlanks(p);
            if (StartsWith(p, "IF")) {
                p += 2;
            }
        } else if (StartsWith(p, closer)) {
            p += std::strlen(closer);
            if (level == 0) {
                return true;
            }
            level--;
        } else {
            SkipWord();
        }
    }
}
