// Opening the template: plain or gzip-compressed, and the templates that cannot be run.
#include "tests/anim/TemplateRun.h"

#include "core/Gzip.h"

#include <cstdlib>

namespace {

// Points the runtime's temporary files at a folder of the test while it lives.
class TemporaryFilesIn {
  public:
    // The previous value is captured before TMPDIR is replaced, so the destructor can put the
    // environment back for the tests that run later in the same process.
    explicit TemporaryFilesIn(const std::string& path) {
        const char* old = std::getenv("TMPDIR");
        hadOld = old != nullptr;
        if (old) {
            // Copied into a string because the pointer from getenv may no longer be valid once
            // setenv has changed the variable.
            oldValue = old;
        }
        ::setenv("TMPDIR", path.c_str(), 1);
    }
    ~TemporaryFilesIn() {
        if (hadOld) {
            ::setenv("TMPDIR", oldValue.c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }

  private:
    // Tells an unset TMPDIR from one set to an empty value; only the former is undone with
    // unsetenv.
    bool hadOld = false;
    std::string oldValue;
};

} // namespace

TEST_F(TemplateRun, CompressedTemplateRunsLikeThePlainOne) {
    TempFolder scratch;
    // Declared after scratch and so destroyed before it: TMPDIR is restored before the folder it
    // points at goes away.
    TemporaryFilesIn temporary(scratch.path);
    // REPEAT goes on while the UNTIL condition holds, so var0 prints 0, 1 and 2 and the loop ends
    // at 3. The line end after the closing tag is dropped, which puts Shape right behind the
    // digits.
    const std::string text = "#VRML V2.0 utf8\n<Zv>var0 = 0 REPEAT \"$var0\" var0++\nUNTIL "
                             "var0 < 3</Zv>\nShape {}\n";
    ASSERT_TRUE(WriteBytes(folder.File("plain.wrt"), text));
    ASSERT_TRUE(GzipHelper::GzipFile(folder.File("plain.wrt"), folder.File("packed.wrt")));

    VrmlTemplateExporter exporter;
    bool ok = false;
    const std::string output = RunFile(exporter, folder.File("packed.wrt"), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(output, "#VRML V2.0 utf8\n012Shape {}\n" + ClosingLine());
    EXPECT_TRUE(scratch.Entries().empty()) << "the decompressed copy is left behind";
}

TEST_F(TemplateRun, UnreadableTemplatesWriteNothing) {
    TempFolder scratch;
    TemporaryFilesIn temporary(scratch.path);
    ASSERT_TRUE(WriteBytes(folder.File("empty.wrt"), ""));
    // Starts with the gzip signature but holds no valid stream, so it has to fail in decompression
    // and not be copied as plain text.
    ASSERT_TRUE(
        WriteBytes(folder.File("broken.wrt"), "\x1f\x8b\x08\x00garbage that is no deflate"));
    const char* names[] = {"missing.wrt", "empty.wrt", "broken.wrt"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        VrmlTemplateExporter exporter;
        // Starts as true so that the check below proves the failed run cleared it.
        bool ok = true;
        EXPECT_EQ(RunFile(exporter, folder.File(name), &ok), "");
        EXPECT_FALSE(ok);
        EXPECT_TRUE(scratch.Entries().empty());
    }
}

TEST_F(TemplateRun, OneByteTemplateIsCopied) {
    // One byte is shorter than the two-byte gzip signature, so such a template must pass as plain
    // text.
    EXPECT_EQ(Run("x"), "x");
}

// The template is named the system's way: '\' separators, any case.
TEST_F(TemplateRun, TemplatePathIsASystemPath) {
    // Stored in mixed case and opened in lower case below, so on a case-sensitive file system the
    // lookup has to match names regardless of case.
    ASSERT_TRUE(WriteBytes(folder.File("Avatar.WRT"), "<Zv>\"ok\"</Zv>\n"));
    VrmlTemplateExporter exporter;
    bool ok = false;
    std::string system = folder.path;
    for (char& c : system) {
        if (c == '/') {
            c = '\\';
        }
    }
    EXPECT_EQ(RunFile(exporter, system + "\\avatar.wrt", &ok), "ok" + ClosingLine());
    EXPECT_TRUE(ok);
}
