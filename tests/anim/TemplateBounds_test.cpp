// What keeps a broken or hostile template in bounds: loops that would run for hours stop with
// a warning, only regular files of the data folder are embedded, long lines are reported, and
// a compression that cannot be done says so.
#include "tests/anim/TemplateRun.h"
#include "tests/anim/VrmlExportFixture.h"

#include "platform/os/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Mentions(const VrmlTemplateExporter& exporter, const std::string& text) {
    for (const std::string& warning : exporter.Warnings()) {
        if (warning.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST_F(TemplateRun, EndlessLoopsStopAtThePassBound) {
    const char* const texts[] = {
        "<Zv>$MAXLOOPS = 2147483647 WHILE 1 WEND \"end\"</Zv>",
        "<Zv>$MAXLOOPS = 2147483647\nWHILE 1\n WHILE 1\n WEND\nWEND\n\"end\"</Zv>",
        "<Zv>REPEAT MAX=2147483647 UNTIL 1 \"end\"</Zv>",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        VrmlTemplateExporter exporter;
        const std::string output = Run(exporter, text);
        EXPECT_TRUE(exporter.RunStopped());
        EXPECT_EQ(output.find("end"), std::string::npos); // nothing after the loop ran
        EXPECT_TRUE(Mentions(exporter, "passes"));
    }
    // Real templates stay far below it.
    VrmlTemplateExporter exporter;
    EXPECT_EQ(Run(exporter, "<Zv>$MAXLOOPS = 2000 var0 = 0 WHILE var0 < 1500 var0++ WEND "
                            "\"$var0\"</Zv>"),
              "1500");
    EXPECT_FALSE(exporter.RunStopped());
    EXPECT_TRUE(exporter.Warnings().empty());
}

TEST_F(TemplateRun, IncludeCommentEmbedsOnlyRegularFilesOfTheDataFolder) {
    TempFolder outside;
    ASSERT_TRUE(WriteBytes(outside.File("secret.txt"), "secret"));
    ASSERT_TRUE(
        WriteBytes(folder.File("big.txt"), std::string(TEMPLATE_INCLUDE_MAX_BYTES + 1, 'b')));
    ASSERT_EQ(::mkfifo(folder.File("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink(outside.File("secret.txt").c_str(), folder.File("link.txt").c_str()), 0);
    const struct Case {
        std::string file;
        const char* warning;
    } cases[] = {
        {"/dev/zero", "not a file of the data folder"},
        {folder.File("fifo"), "not a file of the data folder"},
        {outside.File("secret.txt"), "not a file of the data folder"},
        {folder.File("link.txt"), "not a file of the data folder"},
        {folder.File("../" + outside.File("secret.txt").substr(5)),
         "not a file of the data folder"},
        {folder.File("big.txt"), "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        VrmlTemplateExporter exporter;
        exporter.SetDataFolder(folder.File(""));
        EXPECT_EQ(Run(exporter, "x<Zv>INCLUDECOMMENT \"" + c.file + "\"</Zv>y\n"), "xy\n");
        EXPECT_TRUE(Mentions(exporter, c.warning));
    }
    std::remove(folder.File("fifo").c_str());
    std::remove(folder.File("link.txt").c_str());
    std::remove(folder.File("big.txt").c_str());
}

TEST_F(TemplateRun, LinesLongerThanTheReaderTakesAreReported) {
    VrmlTemplateExporter exporter;
    const std::string text = "<Zv>\"" + std::string(300, 'a') + "\"</Zv>\n";
    Run(exporter, text);
    EXPECT_TRUE(Mentions(exporter, "longer than 255 bytes"));
    VrmlTemplateExporter fits;
    Run(fits, "<Zv>\"" + std::string(240, 'a') + "\"</Zv>\n");
    EXPECT_TRUE(fits.Warnings().empty());
}

class CompressTest : public VrmlExportTest {};

TEST_F(CompressTest, TheTemporaryFileLiesBesideAnOutputOfAnyPath) {
    UseLegs();
    // An output named without any folder: the temporary file is made beside it, in the
    // working folder, and nothing is written at the root.
    const std::string name = "zorvel-compress-" + std::to_string(::getpid()) + ".wrl";
    ASSERT_TRUE(WriteBytes(folder.File("avatar.ZvTmpl"), "<Zv>\"$nickname\" POSTGZIP</Zv>"));
    VrmlTemplateExporter exporter;
    exporter.SetTemplatePath(SystemPath("avatar.ZvTmpl"));
    ASSERT_TRUE(exporter.Export(body.get(), name, "ava.jpg", 512, 512, nullptr));
    EXPECT_TRUE(exporter.PostProcess());
    const std::string bytes = ReadBytes(name);
    EXPECT_TRUE(bytes.size() > 2 && bytes[0] == '\x1f' && bytes[1] == '\x8b');
    EXPECT_FALSE(OsFileExists("\\avatar.temp"));
    std::remove(name.c_str());

    // An output that is gone by the time it is compressed: the step fails, and says so.
    ASSERT_TRUE(exporter.Export(body.get(), SystemPath("ava.wrl"), "ava.jpg", 512, 512, nullptr));
    std::remove(folder.File("ava.wrl").c_str());
    EXPECT_FALSE(exporter.PostProcess());
    EXPECT_TRUE(Mentions(exporter, "could not be compressed"));
}

} // namespace
