// The post-processing statements: what they store for the run after the export, and a file
// embedded as comment lines.
#include "tests/anim/TemplateRun.h"

#include "core/SectionFile.h"

// A further argument counts only if its comma directly follows the closing quote: with a blank
// before the comma, "dir" is ignored. Words before the first literal are passed over. A second
// POSTPROCESS appends to the command, so "a" and "b" are stored as "ab". Fields are expanded as in
// other literals.
TEST_F(TemplateRun, PostProcessStoresCommandAndFolders) {
    struct Case {
        const char* text;
        const char* command;
        const char* folder;
        const char* fallback;
    };
    const Case cases[] = {
        {"POSTPROCESS \"up.exe a\",\"C:\\\\out\",\"C:\\\\tmp\"", "up.exe a", "C:\\out", "C:\\tmp"},
        {"POSTPROCESS \"up\"", "up", "", ""},
        {"POSTPROCESS \"up\" ,\"dir\"", "up", "", ""},
        {"POSTPROCESS \"up\",\"dir\"", "up", "dir", ""},
        {"POSTPROCESS x \"up\"", "up", "", ""},
        {"POSTPROCESS \"a\" POSTPROCESS \"b\",\"c\"", "ab", "c", ""},
        {"var0 = 3 POSTPROCESS \"run$var0\"", "run3", "", ""},
        {"POSTPROCESS", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        VrmlTemplateExporter exporter;
        EXPECT_EQ(Run(exporter, std::string("<Zv>") + c.text + "</Zv>"), "");
        EXPECT_EQ(exporter.Command(), c.command);
        EXPECT_EQ(exporter.CommandFolder(), c.folder);
        EXPECT_EQ(exporter.FallbackFolder(), c.fallback);
    }
}

// The flag depends on whether a command is already stored when POSTGZIP is reached, not on the
// final state of the template. The statement may appear on both sides of the command, and then
// both bits are set.
TEST_F(TemplateRun, PostGzipOrderFollowsTheTemplate) {
    struct Case {
        const char* text;
        int flags;
    };
    const Case cases[] = {
        {"", 0},
        {"POSTGZIP", TEMPLATE_GZIP_BEFORE_COMMAND},
        {"POSTGZIP POSTPROCESS \"c\"", TEMPLATE_GZIP_BEFORE_COMMAND},
        {"POSTPROCESS \"c\" POSTGZIP", TEMPLATE_GZIP_AFTER_COMMAND},
        {"POSTGZIP POSTPROCESS \"c\" POSTGZIP",
         TEMPLATE_GZIP_BEFORE_COMMAND | TEMPLATE_GZIP_AFTER_COMMAND},
        {"POSTPROCESS \"\" POSTGZIP", TEMPLATE_GZIP_BEFORE_COMMAND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        VrmlTemplateExporter exporter;
        // The statements only store settings for later; they write nothing to the output.
        EXPECT_EQ(Run(exporter, std::string("<Zv>") + c.text + "</Zv>"), "");
        EXPECT_EQ(exporter.GzipFlags(), c.flags);
    }
}

TEST_F(TemplateRun, IncludeCommentEmbedsAFile) {
    // Nine bytes take in the NUL between b and c and also the literal's own terminating NUL after
    // d. Neither reaches the output.
    ASSERT_TRUE(WriteBytes(folder.File("save.txt"), std::string("a\r\nb\0c\nd", 9)));
    ASSERT_TRUE(WriteBytes(folder.File("empty.txt"), ""));
    const std::string include = "<Zv>INCLUDECOMMENT \"" + folder.File("save.txt") + "\"</Zv>";
    // Each embedded line is written as a line feed, '#' and its text without the CR. The break
    // thus comes before a line and not after it, so the "y" that follows the statement lands on
    // the last comment line. An empty or missing file adds nothing, not even a line break.
    EXPECT_EQ(Run("x" + include + "y\n"), "x\n#a\n#bc\n#dy\n");
    EXPECT_EQ(Run("x<Zv>INCLUDECOMMENT \"" + folder.File("empty.txt") + "\"</Zv>y\n"), "xy\n");
    EXPECT_EQ(Run("x<Zv>INCLUDECOMMENT \"" + folder.File("none.txt") + "\"</Zv>y\n"), "xy\n");
    EXPECT_EQ(Run("x<Zv>INCLUDECOMMENT</Zv>y\n"), "xy\n");
}

// The export embeds the save file this way; the section-file reader must find it again.
TEST_F(TemplateRun, EmbeddedSectionFileReadsBack) {
    // Saved to disk before the template runs, because INCLUDECOMMENT reads the file by its path.
    QRN_File save(nullptr);
    save.SetHeader(folder.File("save.txt"), "SAVE", "1", "test");
    save.AddSection("Layers");
    save.NextLine();
    save.WriteString("Skin");
    save.WriteInt(3);
    ASSERT_TRUE(save.Save(nullptr));

    // The markers stand directly around the embedded lines, with VRML text before and after, so
    // the reader has to find the section data in the middle of a file and cope with the '#' before
    // each line.
    const std::string text = "#VRML V2.0 utf8\n<Zv>\"#[ZORVEL]\" INCLUDECOMMENT \"" +
                             folder.File("save.txt") + "\" \"[END]\\n\"</Zv>\nShape {}\n";
    ASSERT_FALSE(Run(text).empty());

    QRN_File back(nullptr);
    // Opens the exported file in the test folder, not save.txt, so the values below come from the
    // embedded copy.
    ASSERT_TRUE(back.Open(folder.File("out.wrl")));
    EXPECT_EQ(back.Type, "SAVE");
    ASSERT_TRUE(back.SelectSection("Layers"));
    std::string key;
    back.ReadString(key);
    EXPECT_EQ(key, "Skin");
    EXPECT_EQ(back.ReadInt(), 3);
    back.NextLine();
    // The section held a single line, so the next step must report its end and not run on into the
    // VRML text.
    EXPECT_TRUE(back.EndOfSection);
}
