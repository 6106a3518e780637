// How a template is copied around its directive regions: tags, line ends, comments, long
// lines and words the language does not know.
#include "tests/anim/TemplateRun.h"

// A line end directly after a closing tag is swallowed, but kept when other text stands between
// them, as in "a y". Inside a region blanks and line ends write nothing. An unknown word runs on
// through quotes that touch it, so bar"a b"baz is dropped whole and only "c" is printed.
TEST_F(TemplateRun, CopiesTextAroundRegions) {
    // The NUL case passes its length, since a plain literal would end at the NUL. The rest of that
    // line is lost with its line end, which joins "ab" to "ef".
    const TemplateCase cases[] = {
        {"no tags", "#VRML V2.0 utf8\nShape {}\n", "#VRML V2.0 utf8\nShape {}\n"},
        {"last line without line end", "a\nb", "a\nb"},
        {"region inside a line", "a<Zv>\"b\"</Zv>c\n", "abc\n"},
        {"closing tag ends its line", "x\n<Zv> \"b\" </Zv>\ny\n", "x\nby\n"},
        {"closing tag before CR LF", "<Zv>\"b\"</Zv>\r\nc\r\n", "bc\r\n"},
        {"text after the closing tag", "<Zv>\"a\" x</Zv> y\n", "a y\n"},
        {"region over lines", "<Zv>\n\"a\"\n\n\t\"b\"\r\n</Zv>\nc\n", "abc\n"},
        {"blanks after the opening tag", "<Zv> \t\r\n</Zv>z\n", "z\n"},
        {"CR LF outside kept", "a\r\n<Zv>\"b\"</Zv>c\r\n", "a\r\nbc\r\n"},
        {"comment over lines", "<Zv><!-- \"no\"\n still \"no\" --> \"yes\"</Zv>\n", "yes"},
        {"comment short form", "<Zv><!- x -->\"y\"</Zv>\n", "y"},
        {"unclosed comment", "<Zv><!-- \"no\"\n", ""},
        {"unknown words", "<Zv>foo bar\"a b\"baz \"c\"</Zv>\n", "c"},
        {"unknown word up to the closing tag", "<Zv>foo</Zv>d\n", "d\n"},
        {"region open at the end", "a<Zv>\"b\"", "ab"},
        {"NUL ends a line", std::string("ab\0cd\nef\n", 9), "abef\n"},
    };
    ExpectOutputs(cases);
}

// Lines longer than a line buffer are read in pieces, so outside text still comes through whole.
TEST_F(TemplateRun, LongLinesPassThrough) {
    const std::string line = std::string(600, 'a') + "\n";
    EXPECT_EQ(Run(line + line), line + line);
}

TEST_F(TemplateRun, TagStatementsChangeTheTags) {
    VrmlTemplateExporter exporter;
    // New tags apply at once: the first ]] already closes the region that set it. After that
    // [["b"]] is a region, and the old <Zv> is copied as ordinary text.
    EXPECT_EQ(Run(exporter, "<Zv>TAGOPEN=\"[[\" TAGCLOSE=\"]]\" ]]a[[\"b\"]]c<Zv>d\n"),
              "abc<Zv>d\n");
    EXPECT_EQ(exporter.OpenTag(), "[[");
    EXPECT_EQ(exporter.CloseTag(), "]]");
}

TEST_F(TemplateRun, EmptyOrMalformedTagsKeepTheTags) {
    // Each text is closed by the original tag, so the run gives "x" only if the failed statement
    // left the closing tag as it was.
    const char* texts[] = {
        "<Zv>TAGCLOSE=\"\" TAGOPEN=\"\"</Zv>x\n",
        "<Zv>TAG OPEN=\"[[\"</Zv>x\n",
        "<Zv>TAGOPEN=x\"[[\"</Zv>x\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        VrmlTemplateExporter exporter;
        EXPECT_EQ(Run(exporter, text), "x\n");
        EXPECT_EQ(exporter.OpenTag(), "<Zv>");
        EXPECT_EQ(exporter.CloseTag(), "</Zv>");
    }
}
