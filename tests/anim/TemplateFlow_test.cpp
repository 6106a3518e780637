// Conditional blocks and loops, including loops whose bodies span lines and outside text.
#include "tests/anim/TemplateRun.h"

// The first branch whose condition holds runs, and the others are skipped up to the matching
// ENDIF. Skipping counts nested IFs, but an ELSE IF continues its own chain and needs no ENDIF of
// its own. In the case after a branch that ran, the inner IF opens a second level, its ELSE IF
// adds none, the first ENDIF closes it and the second ends the outer chain, so "d" is printed.
// Counting ELSE IF as a new level would swallow "d".
TEST_F(TemplateRun, ConditionalBlocksRunOneBranch) {
    const TemplateCase cases[] = {
        {"else if chain, middle", "<Zv>IF 0 \"a\" ELSE IF 1 \"b\" ELSE \"c\" ENDIF</Zv>", "b"},
        {"else if chain, first", "<Zv>IF 1 \"a\" ELSE IF 1 \"b\" ENDIF \"d\"</Zv>", "ad"},
        {"else if chain, last", "<Zv>IF 0 \"a\" ELSE IF 0 \"b\" ELSE \"c\" ENDIF \"d\"</Zv>", "cd"},
        {"no branch", "<Zv>IF 0 \"a\" ELSE IF 0 \"b\" ENDIF \"d\"</Zv>", "d"},
        {"skipped literal and nested IF",
         "<Zv>IF 0 \"x\\\" ENDIF\" IF 1 \"y\" ENDIF \"z\" ELSE \"w\" ENDIF \"!\"</Zv>", "w!"},
        {"nested else if inside a skipped branch",
         "<Zv>IF 0 IF 1 \"a\" ELSE IF 1 \"b\" ENDIF \"c\" ENDIF \"d\"</Zv>", "d"},
        {"nested else if after a branch that ran",
         "<Zv>IF 1 \"a\" ELSE IF 1 IF 1 \"b\" ELSE IF 1 \"c\" ENDIF ELSE \"e\" ENDIF \"d\"</Zv>",
         "ad"},
        {"nested branches that run", "<Zv>IF 1 IF 0 \"a\" ELSE \"b\" ENDIF \"c\" ENDIF</Zv>", "bc"},
        {"skip passes outside text", "<Zv>IF 0\n</Zv>hidden\n<Zv>ENDIF</Zv>shown\n", "shown\n"},
        {"skip passes outside keywords", "<Zv>IF 0\n</Zv>ENDIF\n<Zv>\"x\" ENDIF \"y\"</Zv>", "y"},
        {"branch keeps outside text", "<Zv>IF 1\n</Zv>kept\n<Zv>ELSE</Zv>gone\n<Zv>ENDIF</Zv>",
         "kept\n"},
        {"condition before the closing tag", "<Zv>IF 1</Zv>kept\n<Zv>ENDIF</Zv>x\n", "kept\nx\n"},
        {"keywords by prefix", "<Zv>IFX 0 \"a\" ENDIF \"b\"</Zv>", "b"},
        {"skip to the end of the template", "<Zv>IF 0 \"a\"</Zv>b\n", ""},
    };
    // Skipped code is still read as tokens: an ENDIF inside a literal, even after an escaped
    // quote, or in text outside a region does not end the skip.
    ExpectOutputs(cases);
}

// REPEAT tests after its body, so even MAX=0 gives one pass; WHILE tests first and may give none.
// Both go on while their condition is true. The limits differ too: REPEAT stops at its limit,
// while WHILE makes one pass more, so $MAXLOOPS = 2 prints three x.
TEST_F(TemplateRun, LoopsRepeatTheirBodies) {
    // A loop has to resume right behind its own start, not at the start of the line. With two
    // REPEATs on one line the inner loop gives "aa", then "b" follows, and the outer loop does
    // this twice before "c": aabaabc. Going back to the line start would enter the outer loop
    // again.
    const TemplateCase cases[] = {
        {"repeat to its limit", "<Zv>REPEAT MAX=3 \"x\" UNTIL 1</Zv>", "xxx"},
        {"repeat once", "<Zv>REPEAT MAX=3 \"x\" UNTIL 0</Zv>", "x"},
        {"repeat limit 0 runs once", "<Zv>REPEAT MAX=0 \"x\" UNTIL 1 \"y\"</Zv>", "xy"},
        {"repeat MAXLOOPS", "<Zv>$MAXLOOPS = 4 REPEAT \"x\" UNTIL 1</Zv>", "xxxx"},
        {"repeat counts", "<Zv>var0 = 0 REPEAT \"$var0\" var0++ UNTIL var0 < 4 \"!\"</Zv>",
         "0123!"},
        {"while to MAXLOOPS + 1", "<Zv>$MAXLOOPS = 2 WHILE 1 \"x\" WEND</Zv>", "xxx"},
        {"while not at all", "<Zv>WHILE 0 \"x\" WEND \"y\"</Zv>", "y"},
        {"while counts", "<Zv>var0 = 3 WHILE var0 > 0 \"$var0\" var0-- WEND \"!\"</Zv>", "321!"},
        {"while skip counts nested loops", "<Zv>WHILE 0 WHILE 1 \"x\" WEND \"y\" WEND \"z\"</Zv>",
         "z"},
        {"body over lines", "<Zv>var0 = 0 REPEAT\n\"<$var0>\"\nvar0++ UNTIL var0 < 3\n\"e\"</Zv>",
         "<0><1><2>e"},
        {"body over outside text",
         "<Zv>var0 = 0 REPEAT</Zv>\nline $x\n<Zv>var0++ UNTIL var0 < 2</Zv>\n",
         "line $x\nline $x\n"},
        {"nested loops over lines",
         "<Zv>\nREPEAT MAX=2\n  var1 = 0 WHILE var1 < 2\n    \"$var1\"\n    var1++\n"
         "  WEND \"|\"\nUNTIL 1 \"end\"\n</Zv>\n",
         "01|01|end"},
        {"nested loops starting on one line",
         "<Zv>REPEAT MAX=2 REPEAT MAX=2 \"a\"\nUNTIL 1 \"b\"\nUNTIL 1 \"c\"</Zv>\n", "aabaabc"},
        {"loop inside a branch", "<Zv>IF 1 REPEAT MAX=2 \"x\" UNTIL 1 ENDIF \"y\"</Zv>", "xxy"},
        {"body reaches the end", "<Zv>REPEAT \"x\"", "x"},
    };
    ExpectOutputs(cases);
}

// A loop end that does not match the innermost open loop ends the whole run, not just the region:
// the outside text that follows is lost as well, while output written before it stays.
TEST_F(TemplateRun, StrayLoopEndsStopTheRun) {
    const TemplateCase cases[] = {
        {"stray WEND", "<Zv>\"a\" WEND \"b\"</Zv>c\n", "a"},
        {"stray UNTIL", "a<Zv>UNTIL 1</Zv>b\n", "a"},
        {"WEND in a REPEAT", "<Zv>REPEAT \"a\" WEND \"b\" UNTIL 0 \"c\"</Zv>", "a"},
        {"UNTIL in a WHILE", "<Zv>WHILE 1 \"a\" UNTIL 0 \"b\" WEND \"c\"</Zv>", "a"},
    };
    ExpectOutputs(cases);
}

// Loops nest by recursion; a template nested deeper than the interpreter allows ends there.
TEST_F(TemplateRun, DeepLoopNestingEndsTheRun) {
    std::string text = "<Zv>";
    for (int i = 0; i < TEMPLATE_MAX_LOOP_DEPTH + 10; i++) {
        text += "REPEAT MAX=1\n";
    }
    // Placed inside the innermost loop, so the empty output shows that the run ended before
    // reaching it.
    text += "\"x\"\n";
    EXPECT_EQ(Run(text), "");
    // Nesting within the limit still works; UNTIL 0 ends each loop after a single pass.
    EXPECT_EQ(Run("<Zv>REPEAT MAX=1 REPEAT MAX=1 \"x\" UNTIL 0 UNTIL 0</Zv>"), "x");
}
