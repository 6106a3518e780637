// Expressions and conditions: an operand and at most one operator, with 32-bit signed
// integers that wrap around instead of overflowing.
#include "anim/vrml/TemplateExporter.h"
#include "anim/vrml/TemplateExporter_local.h"

namespace {

int32_t Wrap(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool AtInteger(const char* p) {
    return IsDigit(*p) || ((*p == '-' || *p == '+') && IsDigit(p[1]));
}

// An optional sign and the digits after it, like the standard decimal conversion; no digits
// read as 0.
int32_t ReadDecimal(const char*& p) {
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') {
        ++p;
    }
    uint32_t value = 0;
    while (IsDigit(*p)) {
        value = value * 10u + static_cast<uint32_t>(*p - '0');
        ++p;
    }
    return Wrap(negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value));
}

} // namespace

// target is the variable an operator may store into, or null for a value that only reads.
// On failure p has not moved.
bool VrmlTemplateExporter::Operand(const char*& p, int32_t& value, int32_t*& target) {
    const char* q = p;
    target = nullptr;
    if (StartsWith(q, "MAXLOOPS")) {
        q += 8;
        target = &maxLoops;
        value = maxLoops;
    } else if (StartsWith(q, "var")) {
        q += 3;
        const int32_t index = ReadDecimal(q);
        if (index >= 0 && index < TEMPLATE_VARIABLES) {
            target = &vars[index];
            value = vars[index];
        } else {
            value = 0; // names no variable
        }
    } else if (AtInteger(q)) {
        value = ReadDecimal(q);
    } else if (!NamedValue(q, value)) {
        return false;
    }
    SkipBlanksAndTabs(q);
    p = q;
    return true;
}

bool VrmlTemplateExporter::Expression(const char*& p, int32_t& result) {
    const char* q = p;
    SkipStatementBlanks(q);
    if (*q == '$') {
        ++q;
    }
    int32_t v = 0;
    int32_t* target = nullptr;
    if (*q == '\0' || !Operand(q, v, target)) {
        return false;
    }
    // What the operator stores (when the operand is a variable) and what it yields.
    int32_t stored = v;
    int32_t r = v;
    int32_t e = 0;
    if (StartsWith(q, "++")) {
        q += 2;
        stored = Wrap(int64_t{v} + 1);
    } else if (StartsWith(q, "--")) {
        q += 2;
        stored = Wrap(int64_t{v} - 1);
    } else if (StartsWith(q, "+=")) {
        q += 2;
        if (Expression(q, e)) {
            stored = r = Wrap(int64_t{v} + e);
        }
    } else if (StartsWith(q, "-=")) {
        q += 2;
        if (Expression(q, e)) {
            stored = r = Wrap(int64_t{v} - e);
        }
    } else if (*q == '+') {
        ++q;
        if (Expression(q, e)) {
            r = Wrap(int64_t{v} + e);
        }
    } else if (*q == '-') {
        ++q;
        if (Expression(q, e)) {
            r = Wrap(int64_t{v} - e);
        }
    } else if (*q == '=' && q[1] != '=') {
        ++q;
        if (Expression(q, e)) {
            stored = r = e;
        }
    }
    if (target) {
        *target = stored;
    }
    p = q;
    result = r;
    return true;
}

// A condition whose first expression fails is false; on such a failure p has not moved.
bool VrmlTemplateExporter::Condition(const char*& p) {
    const char* q = p;
    int32_t a = 0;
    if (!Expression(q, a)) {
        return false;
    }
    SkipBlanksAndTabs(q);
    static const char* const comparisons[] = {"==", ">=", "<=", ">", "<", "!="};
    int which = -1;
    for (int i = 0; i < 6 && which < 0; i++) {
        if (StartsWith(q, comparisons[i])) {
            which = i;
        }
    }
    if (which < 0) {
        p = q;
        return a != 0;
    }
    // NOTE: a comparison needs its second expression. Without one, as in "IF 1</Zv>", the
    // '<' is no comparison and the position stays on it, so the closing tag still ends the
    // region.
    const char* second = q + std::strlen(comparisons[which]);
    int32_t b = 0;
    if (!Expression(second, b)) {
        p = q;
        return a != 0;
    }
    p = second;
    switch (which) {
    case 0:
        return a == b;
    case 1:
        return a >= b;
    case 2:
        return a <= b;
    case 3:
        return a > b;
    case 4:
        return a < b;
    default:
        return a != b;
    }
}
