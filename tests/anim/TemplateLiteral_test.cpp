// Literals and expressions: escapes, fields, variables and their operators.
#include "tests/anim/TemplateRun.h"

#include <climits>

// A field takes as much as reads as an expression: with var1 = 2, "$var1 + 3" prints 5, not "2 +
// 3". Where no expression follows, only the dollar is dropped and the text after it stays. A
// backslash before any character other than n gives that character, so an escaped dollar starts no
// field. A literal left open ends with its line and keeps the line feed.
TEST_F(TemplateRun, LiteralsExpandEscapesAndFields) {
    const TemplateCase cases[] = {
        {"line feed", "<Zv>\"a\\nb\"</Zv>", "a\nb"},
        {"backslash pair", "<Zv>\"C:\\\\x\"</Zv>", "C:\\x"},
        {"escaped quote", "<Zv>\"say \\\"hi\\\"\"</Zv>", "say \"hi\""},
        {"other escape", "<Zv>\"\\q\\$\"</Zv>", "q$"},
        {"unclosed literal keeps the line end", "<Zv>\"ab\ncd\"</Zv>", "ab\n"},
        {"variable field", "<Zv>$var0 = 5 \"[$var0]\"</Zv>", "[5]"},
        {"integer field", "<Zv>\"$-3/$+4\"</Zv>", "-3/4"},
        {"expression field", "<Zv>var1 = 2 \"$var1 + 3\"</Zv>", "5"},
        {"no field drops the dollar", "<Zv>\"$foo, $\"</Zv>", "foo, "},
        {"field before the quote", "<Zv>var2 = 7 \"$var2\" \"!\"</Zv>", "7!"},
        {"a named value without data writes nothing", "<Zv>\"[$nbPosKeys 0 0]\"</Zv>", "[]"},
        {"so does one with missing arguments", "<Zv>\"[$jointNeedPosEvent]\"</Zv>", "[]"},
    };
    ExpectOutputs(cases);
}

// Operators group from the right: with var0 = 10, 5 - var0 - 3 is 5 - (10 - 3) = -2. Postfix ++
// and -- yield the old value, and an assignment yields the stored one. When the right side cannot
// be read, the variable keeps its value. Counting past either end of int wraps around; plain
// signed overflow would be undefined in C++.
TEST_F(TemplateRun, ExpressionsStoreAndYield) {
    struct Case {
        const char* text;
        int var0;
        int var1;
    };
    const Case cases[] = {
        {"var0 = 3 var0++", 4, 0},
        {"var0 = 3 var0++ var1 = var0 -= 1", 3, 3},
        {"var0 = 9 var1 = var0--", 8, 9},
        {"var0 = 9 var1 = var0++", 10, 9},
        {"var0 = 2 var1 = var0 + 3", 2, 5},
        {"var0 = 2 var1 = var0 - 3", 2, -1},
        {"var0 = var1 = 7", 7, 7},
        {"var0 = 4 var0 += 2 + 1", 7, 0},
        {"var0 = 10 var1 = 5 - var0 - 3", 10, -2},
        {"$var0 = 5 $var1 = -6", 5, -6},
        {"var0 = 4 var0 += foo", 4, 0},
        {"var0 = 4 var0 = foo", 4, 0},
        {"var1 = 1 var12 = 5", 0, 1},
        {"var-1 = 5", 0, 0},
        {"$5 = 3 $var1 = 5 += 1", 0, 6},
        {"var0 = 5 var0 == 6", 5, 0},
        {"var0 = 2147483647 var0++", INT_MIN, 0},
        {"var0 = -2147483648 var0 -= 1", INT_MAX, 0},
        {"var0=3 var1=var0+1", 3, 4},
        {"$foo var0 = 1", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new exporter for each case, since the expected zeros stand for variables that the text
        // never sets.
        VrmlTemplateExporter exporter;
        EXPECT_EQ(Run(exporter, std::string("<Zv>") + c.text + "</Zv>"), "");
        EXPECT_EQ(exporter.Variable(0), c.var0);
        EXPECT_EQ(exporter.Variable(1), c.var1);
    }
}

TEST_F(TemplateRun, MaxLoopsIsAVariableThatStartsAt100) {
    VrmlTemplateExporter exporter;
    EXPECT_EQ(Run(exporter, "<Zv>\"$MAXLOOPS\" $MAXLOOPS = 7</Zv>"), "100");
    EXPECT_EQ(exporter.MaxLoops(), 7);
    // The same exporter runs again and prints 100: the value set by a template can be read after
    // its run but does not carry over into the next.
    EXPECT_EQ(Run(exporter, "<Zv>\"$MAXLOOPS\"</Zv>"), "100");
}

// Any nonzero value holds, negative ones included, and a condition that cannot be read does not.
// The last case compares the value from before the increment, 0 == 0.
TEST_F(TemplateRun, ConditionsCompare) {
    struct Case {
        const char* condition;
        bool holds;
    };
    const Case cases[] = {
        {"1", true},       {"0", false},       {"var0", false},    {"-1", true},
        {"3 == 3", true},  {"3 == 4", false},  {"3 != 3", false},  {"3 != 4", true},
        {"2 >= 3", false}, {"3 >= 3", true},   {"2 <= 3", true},   {"4 <= 3", false},
        {"2 > 1", true},   {"1 > 1", false},   {"1 < 2", true},    {"2 < 1", false},
        {"foo", false},    {"5 == foo", true}, {"2+1 == 3", true}, {"var0++ == 0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        EXPECT_EQ(Run(std::string("<Zv>IF ") + c.condition + " \"y\" ELSE \"n\" ENDIF</Zv>"),
                  c.holds ? "y" : "n");
    }
}
