// The post-processing after an export: where POSTGZIP stands decides whether the command sees
// the compressed output, the working folder it gets, and a command that is never a shell line.
#include "tests/anim/VrmlExportFixture.h"

#include "core/Gzip.h"
#include "platform/os/Process.h"

#include <sys/stat.h>

namespace {

// Records what the post-processing would start instead of starting it. SetUp installs a
// process-wide launcher that stores the arguments, the working folder and whether ava.wrl was
// compressed at that moment, and TearDown removes it because it captures the fixture.
// ExportAndPost exports a template and then calls PostProcess on the same exporter, which carries
// the commands from the one step to the other.
struct Launch {
    std::vector<std::string> arguments;
    std::string folder;
    bool outputCompressed = false;
};

class VrmlExportPostTest : public VrmlExportTest {
  protected:
    void SetUp() override {
        UseLegs();
        OsSetProcessLauncher(
            [this](const std::vector<std::string>& arguments, const std::string& folder) {
                // The compression is looked up here because a later look could not tell which came
                // first, the command or the gzip step. The folder parameter hides the fixture's
                // folder, but IsCompressed still reads the fixture's.
                launches.push_back({arguments, folder, IsCompressed()});
                return true;
            });
    }
    void TearDown() override { OsSetProcessLauncher(nullptr); }

    bool IsCompressed() const {
        const std::string bytes = ReadBytes(folder.File("ava.wrl"));
        // Gzip data starts with the bytes 1f 8b; the size test covers an empty or absent output.
        return bytes.size() > 2 && bytes[0] == '\x1f' && bytes[1] == '\x8b';
    }

    // Exports through the template and runs the post-processing.
    void ExportAndPost(const std::string& text) {
        VrmlTemplateExporter exporter;
        // Export checks the closing line in plain text, so POSTGZIP must not act before
        // PostProcess.
        Export(exporter, text);
        EXPECT_TRUE(exporter.PostProcess());
    }

    std::vector<Launch> launches;
};

TEST_F(VrmlExportPostTest, PostGzipBeforeTheCommandCompressesWhatItGets) {
    struct Case {
        const char* text;
        bool compressedAtCommand;
        bool compressedAfter;
    } cases[] = {
        {"<Zv>POSTGZIP POSTPROCESS \"$targetFile\"</Zv>", true, true},
        {"<Zv>POSTPROCESS \"$targetFile\" POSTGZIP</Zv>", false, true},
        {"<Zv>POSTPROCESS \"$targetFile\"</Zv>", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Launches of the previous case would otherwise be counted in this one.
        launches.clear();
        ExportAndPost(c.text);
        ASSERT_EQ(launches.size(), 1u);
        EXPECT_EQ(launches[0].outputCompressed, c.compressedAtCommand);
        EXPECT_EQ(IsCompressed(), c.compressedAfter);
        // A document goes to the desktop's opener, by its absolute path.
        ASSERT_EQ(launches[0].arguments.size(), 2u);
        EXPECT_EQ(launches[0].arguments[0], "xdg-open");
        EXPECT_EQ(launches[0].arguments[1], folder.File("ava.wrl"));
    }
}

TEST_F(VrmlExportPostTest, CompressedOutputReadsBackAndLeavesNoTemporaryFile) {
    ExportAndPost("<Zv>\"$nickname\" POSTGZIP</Zv>");
    ASSERT_TRUE(IsCompressed());
    EXPECT_TRUE(launches.empty());
    EXPECT_FALSE(OsFileExists(SystemPath("avatar.temp")));
    ASSERT_TRUE(GzipHelper::GunzipFile(SystemPath("ava.wrl"), SystemPath("plain.wrl")));
    EXPECT_EQ(ReadBytes(folder.File("plain.wrl")), "ava" + ClosingLine());
}

TEST_F(VrmlExportPostTest, CommandsAreFilesOrWebAddressesNeverShellLines) {
    WriteBytes(folder.File("up.sh"), "#!/bin/sh\n");
    ::chmod(folder.File("up.sh").c_str(), 0755);
    ::mkdir(folder.File("work").c_str(), 0755);
    WriteBytes(folder.File("work/local.sh"), "#!/bin/sh\n");
    ::chmod(folder.File("work/local.sh").c_str(), 0755);
    const std::string work = SystemPath("work");
    // The text is the file to start, looked up in the working folder when it is relative. That
    // folder is the second string, or the third when the second is empty, so "elsewhere" is
    // ignored. Nothing is split at blanks: "up.sh ava" is taken as one file name, does not exist
    // and starts nothing, yet PostProcess still returns true.
    struct Case {
        std::string text;
        std::vector<std::string> arguments; // empty: nothing is started
        std::string folder;
    } cases[] = {
        {"POSTPROCESS \"http://example.com/up?f=$nickname\"",
         {"xdg-open", "http://example.com/up?f=ava"},
         ""},
        {"POSTPROCESS \"" + SystemPath("up.sh") + "\"", {folder.File("up.sh")}, ""},
        {"POSTPROCESS \"local.sh\",\"\",\"" + work + "\"",
         {folder.File("work/local.sh")},
         folder.File("work")},
        {"POSTPROCESS \"local.sh\",\"" + work + "\",\"elsewhere\"",
         {folder.File("work/local.sh")},
         folder.File("work")},
        {"POSTPROCESS \"" + SystemPath("up.sh") + " $nickname\"", {}, ""},
        {"POSTPROCESS \"x; rm -rf $targetPath\"", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        launches.clear();
        std::string text = c.text;
        // Stepping by 2 passes the inserted backslash and the one it doubles: in a\b the one at 1
        // becomes two and the search goes on at 3. A smaller step would find the same one again
        // without end.
        for (size_t at = 0; (at = text.find('\\', at)) != std::string::npos; at += 2) {
            text.insert(at, "\\"); // the template's literals need '\' doubled
        }
        ExportAndPost("<Zv>" + text + "</Zv>");
        if (c.arguments.empty()) {
            EXPECT_TRUE(launches.empty());
            continue;
        }
        ASSERT_EQ(launches.size(), 1u);
        EXPECT_EQ(launches[0].arguments, c.arguments);
        EXPECT_EQ(launches[0].folder, c.folder);
    }
    // The script goes first, as rmdir removes only an empty folder.
    std::remove(folder.File("work/local.sh").c_str());
    ::rmdir(folder.File("work").c_str());
}

} // namespace
