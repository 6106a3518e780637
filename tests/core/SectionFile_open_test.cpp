// Section files: gzip and VRML-embedded copies, the decompressed copy's lifetime, the limits
// and their reports, and numbers under a locale with a decimal comma.
#include "core/SectionFile.h"

#include "SectionFileDump.h"
#include "TempFolder.h"
#include "core/ErrorLog.h"
#include "core/Gzip.h"
#include "platform/window/MessageBox.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <clocale>
#include <cstdlib>
#include <vector>

namespace {

// Writes section files to a temporary folder, opens them with QRN_File and checks the structure,
// the fields and the reports that result. The fixture points TMPDIR at a second folder, so that
// decompressed copies can be counted there, and collects message box texts in boxes and recorded
// errors in log. Tests look at both, because some failures raise a box and others only a log
// entry. The environment, the box answerer and the progress hook belong to the whole process, so
// TearDown has to restore them.
const char PLAIN[] = "[TYPE]\r\nSave\r\n[VERSION]\r\n2\r\n[CREATOR]\r\nZorvel\r\n"
                     "[Default]\r\n;c\r\nBody,Male.3DS, 1.5 ,-2\r\n[Other]\r\nx\r\n";

class SectionFileOpenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The old value is copied into a string because setenv may invalidate the pointer from
        // getenv. hadTmpDir tells an unset variable from an empty one, so that TearDown can
        // restore either.
        const char* old = std::getenv("TMPDIR");
        oldTmpDir = old ? old : "";
        hadTmpDir = old != nullptr;
        ::setenv("TMPDIR", tmp.path.c_str(), 1);
        // The lambda captures this, so it must be removed in TearDown, before the fixture is
        // destroyed.
        OsSetMessageBoxAnswerer([this](const std::string& text, const std::string&, unsigned) {
            boxes.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override {
        OsSetMessageBoxAnswerer(nullptr);
        if (hadTmpDir) {
            ::setenv("TMPDIR", oldTmpDir.c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
        QRN_ProgressHook = nullptr;
    }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = folder.File(name);
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }

    // The uncompressed source stays beside the result as name + ".plain", in folder and not in
    // tmp, so it does not disturb the count of decompressed copies.
    std::string WriteGzip(const std::string& name, const std::string& bytes) {
        const std::string plain = Write(name + ".plain", bytes);
        EXPECT_TRUE(GzipHelper::GzipFile(plain, folder.File(name)));
        return folder.File(name);
    }

    std::vector<std::string> LogTexts() const {
        std::vector<std::string> texts;
        // Entries in use come first: the walk ends at the first free entry or at the end of the
        // list.
        for (const ErrorLogEntry* e = log.Head(); e && e->Severity != ERRORLOG_FREE; e = e->Next) {
            texts.push_back(e->Text);
        }
        return texts;
    }

    TempFolder folder;
    TempFolder tmp; // where decompressed copies go
    std::string oldTmpDir;
    bool hadTmpDir = false;
    ErrorLog log;
    std::vector<std::string> boxes;
};

// Every field of every line, as the readers see them.
std::string ReadAllFields(QRN_File& file) {
    std::string text;
    for (const char* name : {"Default", "Other"}) {
        // Returning the text so far plus the missing name makes the caller's comparison fail with
        // a readable cause.
        if (!file.SelectSection(name)) {
            return text + "missing " + name;
        }
        // EndOfLine ends the fields of one line and EndOfSection the lines. NextLine has to clear
        // EndOfLine, or the inner loop would skip the remaining lines.
        while (!file.EndOfSection && !file.NoSection) {
            while (!file.EndOfLine) {
                std::string field;
                file.ReadString(field);
                text += field + "|";
            }
            text += "\n";
            file.NextLine();
        }
    }
    return text;
}

// Turns each line of a section file into a VRML comment between the marker and the end tag. The
// bracketed text before and after that stretch must not show up as sections. The input has to end
// in '\n': without it find returns npos, and npos + 1 wraps start back to 0.
std::string Vrml(const std::string& sectionFile) {
    std::string embedded;
    size_t start = 0;
    while (start < sectionFile.size()) {
        const size_t end = sectionFile.find('\n', start);
        embedded += "#" + sectionFile.substr(start, end - start + 1);
        start = end + 1;
    }
    return "#VRML V2.0 utf8\r\n# [a comment]\r\n#[ZORVEL]\r\n" + embedded +
           "#[END]\r\nTransform {\r\n  children [\r\n  [ 1 2 3 ]\r\n  ]\r\n}\r\n";
}

TEST_F(SectionFileOpenTest, PlainGzipAndVrmlCopiesReadTheSame) {
    const std::string paths[] = {
        Write("plain.txt", PLAIN),
        WriteGzip("plain.gz", PLAIN),
        Write("world.wrl", Vrml(PLAIN)),
        WriteGzip("world.wrz", Vrml(PLAIN)),
    };
    // Reading drops the comment line ";c" and the blanks around 1.5, while the dump below keeps
    // both.
    const char* fields = "Body|Male.3DS|1.5|-2|\nx|\n";
    for (const std::string& path : paths) {
        QRN_File file(&log);
        ASSERT_TRUE(file.Open(path)) << path;
        // Name stays the path that was asked for, even when the data come from a decompressed
        // copy.
        EXPECT_EQ(file.Name, path);
        EXPECT_EQ(DumpSectionFile(file),
                  "Save|2|Zorvel\n[Default]\n;c\nBody,Male.3DS, 1.5 ,-2\n[Other]\nx\n")
            << path;
        EXPECT_EQ(ReadAllFields(file), fields) << path;
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(LogTexts().empty());
}

// A second bracket right before the marker hides it, but a broken "[ZOR " earlier on the line does
// not. After the marker the type tag may follow on the same line or on the next, with or without a
// '#'.
TEST_F(SectionFileOpenTest, VrmlWithoutAVisibleMarkerFails) {
    struct Case {
        const char* what;
        std::string bytes;
        bool opens;
    } cases[] = {
        {"no marker", "#VRML V2.0 utf8\n#[TYPE]\n#T\n", false},
        {"bracket before the marker", "#VRML V2.0 utf8\n#[[ZORVEL]\n#[TYPE]\n#T\n", false},
        {"broken then whole", "#VRML V2.0 utf8\n#[ZOR [ZORVEL]\n#[TYPE]\n#T\n", true},
        {"marker mid-line, tag after it", "#VRML V2.0 utf8\nx[ZORVEL]#[TYPE]\n#T\n", true},
        {"marker then the tag on its line", "#VRML V2.0 utf8\n#[ZORVEL]\n[TYPE]\nT\n", true},
    };
    for (const Case& c : cases) {
        QRN_File file(&log);
        EXPECT_EQ(file.Open(Write("w.wrl", c.bytes)), c.opens) << c.what;
    }
}

TEST_F(SectionFileOpenTest, DecompressedCopyLivesUntilTheNextOpenOrTheEnd) {
    const std::string gz = WriteGzip("a.gz", PLAIN);
    const std::string plain = Write("b.txt", PLAIN);
    {
        QRN_File file(&log);
        ASSERT_TRUE(file.Open(gz));
        EXPECT_EQ(tmp.Entries().size(), 1u);
        ASSERT_TRUE(file.Open(gz));
        EXPECT_EQ(tmp.Entries().size(), 1u) << "the previous copy is removed";
        // A plain file needs no copy of its own, yet opening it still removes the one left by the
        // gzip file.
        ASSERT_TRUE(file.Open(plain));
        EXPECT_TRUE(tmp.Entries().empty());
        ASSERT_TRUE(file.Open(gz));
        file.Reset();
        EXPECT_TRUE(tmp.Entries().empty());
        // A copy is left open here on purpose, so that the check after the block covers the
        // destructor.
        ASSERT_TRUE(file.Open(gz));
    }
    EXPECT_TRUE(tmp.Entries().empty());
}

TEST_F(SectionFileOpenTest, FailedDecompressionWarnsAndLeavesNothing) {
    const std::string good = ReadBytes(WriteGzip("good.gz", PLAIN));
    // A gzip file ends in an 8-byte trailer with checksum and length. Cutting 6 bytes leaves the
    // compressed data whole and only the trailer short.
    const std::string path = Write("bad.gz", good.substr(0, good.size() - 6));
    QRN_File file(&log);
    EXPECT_FALSE(file.Open(path));
    EXPECT_TRUE(tmp.Entries().empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "QRN_File::Could not open:\n" + path + "\nthe compressed data are damaged\n");
    // A failed open leaves the object with the same values as one that was never opened.
    EXPECT_EQ(DumpSectionFile(file), "unknown|unavailable|Anonymous\n");
    EXPECT_TRUE(LogTexts().empty());
}

// A small file that inflates without end is refused once it passes the bound; the copy goes.
TEST_F(SectionFileOpenTest, AGzipBombIsRefusedAtTheSizeBound) {
    const std::string path = folder.File("bomb.gz");
    gzFile out = gzopen(path.c_str(), "wb9");
    ASSERT_NE(out, nullptr);
    ASSERT_GT(gzputs(out, "[TYPE]\nT\n[S]\n"), 0);
    const std::string blanks(1 << 20, ' ');
    // The <= carries the total past the bound: the loop ends only once written is greater than
    // GZIP_MAX_PLAIN_BYTES.
    for (long long written = 0; written <= GZIP_MAX_PLAIN_BYTES; written += blanks.size()) {
        ASSERT_EQ(gzwrite(out, blanks.data(), unsigned(blanks.size())), int(blanks.size()));
    }
    ASSERT_EQ(gzclose(out), Z_OK);
    // The file on disk must be small, so that the refusal can only come from the inflated size.
    ASSERT_LT(ReadBytes(path).size(), 200000u);
    QRN_File file(&log);
    EXPECT_FALSE(file.Open(path));
    EXPECT_TRUE(tmp.Entries().empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "QRN_File::Could not open:\n" + path + "\nthe data decompress to more than 64 MiB\n");
}

TEST_F(SectionFileOpenTest, MissingFileIsRecordedOnly) {
    QRN_File file(&log);
    EXPECT_FALSE(file.Open(folder.File("missing.txt")));
    EXPECT_EQ(LogTexts(), std::vector<std::string>{"NoOpen"});
    EXPECT_TRUE(boxes.empty());
    // Without a log the open fails in the same way and has nowhere to record it.
    QRN_File silent(nullptr);
    EXPECT_FALSE(silent.Open(folder.File("missing.txt")));
}

// Of 131 sections the last three are not created. Their lines join S128, which ends up with
// line128 to line131, and the three surplus headers raise a single box.
TEST_F(SectionFileOpenTest, SectionsBeyondTheLimitGoToTheLast) {
    std::string bytes = "[TYPE]\nT\n";
    for (int i = 1; i <= 131; i++) {
        bytes += "[S" + std::to_string(i) + "]\nline" + std::to_string(i) + "\n";
    }
    QRN_File file(&log);
    ASSERT_TRUE(file.Open(Write("many.txt", bytes)));
    EXPECT_EQ(file.SectionCount(), 128);
    EXPECT_FALSE(file.SelectSection("S129"));
    ASSERT_TRUE(file.SelectSection("S128"));
    const QRN_Section* last = file.Section(127);
    ASSERT_EQ(last->LineCount(), 4);
    EXPECT_EQ(last->Line(1), "line129");
    EXPECT_EQ(last->Line(3), "line131");
    EXPECT_EQ(boxes, std::vector<std::string>{"Stop Error Raised :\nToo Much Section"});
}

// The limit and its report count per section: [A] loses 2952 lines and [B] just one, and each
// raises one box.
TEST_F(SectionFileOpenTest, LinesBeyondTheLimitAreDroppedWithOneReport) {
    std::string bytes = "[TYPE]\nT\n[A]\n";
    for (int i = 1; i <= 5000; i++) {
        bytes += "a" + std::to_string(i) + "\n";
    }
    bytes += "[B]\n";
    for (int i = 1; i <= 2049; i++) {
        bytes += "b" + std::to_string(i) + "\n";
    }
    QRN_File file(&log);
    ASSERT_TRUE(file.Open(Write("long.txt", bytes)));
    for (int s = 0; s < 2; s++) {
        const QRN_Section* section = file.Section(s);
        ASSERT_EQ(section->LineCount(), 2048);
        EXPECT_EQ(section->Line(2047), std::string(s ? "b" : "a") + "2048");
    }
    EXPECT_EQ(boxes, std::vector<std::string>(2, "Stop Error Raised :\nToo Much Lines"));
}

TEST_F(SectionFileOpenTest, WritingBeyondTheLineLimitKeepsTheLastLine) {
    QRN_File file(&log);
    file.SetHeader(folder.File("w.txt"), "T", "1", "me");
    ASSERT_TRUE(file.AddSection("S"));
    for (int i = 1; i <= 2048; i++) {
        ASSERT_TRUE(file.NextLine());
        ASSERT_TRUE(file.WriteInt(i));
    }
    EXPECT_FALSE(file.NextLine());
    EXPECT_FALSE(file.WriteInt(2049));
    EXPECT_FALSE(file.NextLine());
    EXPECT_EQ(file.Section(0)->Line(2047), "2048");
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(SectionFileOpenTest, ProgressHookIsCalledAtTheFixedPoints) {
    // Being static, the counter can be reached by a lambda without captures.
    static int calls;
    QRN_ProgressHook = [] { calls++; };
    struct Case {
        std::string path;
        // Decompressing adds one call to the five of a plain file.
        int calls;
    } cases[] = {{Write("p.txt", PLAIN), 5}, {WriteGzip("p.gz", PLAIN), 6}};
    for (const Case& c : cases) {
        calls = 0;
        QRN_File file(nullptr);
        ASSERT_TRUE(file.Open(c.path));
        EXPECT_EQ(calls, c.calls) << c.path;
    }
}

// Numbers in files use '.' whatever the process locale says.
TEST_F(SectionFileOpenTest, NumbersIgnoreTheProcessLocale) {
    const char* commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8",  "de_DE",      "fr_FR.UTF-8",
                                  "fr_FR.utf8",  "nl_NL.UTF-8", "ru_RU.UTF-8"};
    bool found = false;
    for (const char* name : commaLocales) {
        // setlocale returns null for a locale that is not installed, so the list is tried until
        // one both exists and uses a comma.
        if (std::setlocale(LC_ALL, name) && *std::localeconv()->decimal_point == ',') {
            found = true;
            break;
        }
    }
    if (!found) {
        std::setlocale(LC_ALL, "C");
        GTEST_SKIP() << "no locale with a decimal comma on this machine";
    }
    QRN_File writer(&log);
    const std::string path = folder.File("n.txt");
    writer.SetHeader(path, "T", "1", "me");
    writer.AddSection("S");
    writer.NextLine();
    writer.WriteFloat(1.5f);
    writer.WriteFloat(-0.25f);
    const bool saved = writer.Save();
    QRN_File reader(&log);
    const bool opened = reader.Open(path);
    // The line holds two fields, so the third component reads past its end and must come out as 0.
    float x = 0, y = 0, z = 0;
    if (opened && reader.SelectSection("S")) {
        reader.ReadVector(x, y, z);
    }
    // The locale is reset before the first ASSERT, since a failing one leaves the test at once and
    // later tests would inherit the comma. That is why the results are held in variables until
    // here.
    std::setlocale(LC_ALL, "C");
    ASSERT_TRUE(saved && opened);
    // With a decimal comma the line would be "1,500000,-0,250000" and read back as four fields.
    EXPECT_EQ(reader.Section(0)->Line(0), "1.500000,-0.250000");
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(y, -0.25f);
    EXPECT_EQ(z, 0.0f);
}

} // namespace
