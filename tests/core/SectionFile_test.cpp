// Section files: parsing bytes into sections, reading fields, and the writer's bytes.
#include "core/SectionFile.h"

#include "SectionFileDump.h"
#include "TempFolder.h"
#include "core/ErrorLog.h"
#include "platform/window/MessageBox.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace {

// Feeds byte strings to QRN_File and compares the parsed structure, the fields read and the bytes
// saved with literal expectations. For reading, a file is opened and a section selected, then
// fields are taken until EndOfLine and lines until EndOfSection. For writing, SetHeader comes
// first, then AddSection, then NextLine before a line's first field, and Save last. The fixture
// collects message box texts in boxes and recorded errors in log, and its box answerer captures
// the fixture, so TearDown must remove it.
class SectionFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        OsSetMessageBoxAnswerer([this](const std::string& text, const std::string&, unsigned) {
            boxes.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override { OsSetMessageBoxAnswerer(nullptr); }

    // Each call rewrites the same file.txt and opens it in the shared member file, replacing what
    // that held.
    bool OpenBytes(const std::string& bytes) {
        const std::string path = folder.File("file.txt");
        EXPECT_TRUE(WriteBytes(path, bytes));
        return file.Open(path);
    }

    std::vector<std::string> LogTexts() const {
        std::vector<std::string> texts;
        for (const ErrorLogEntry* e = log.Head(); e && e->Severity != ERRORLOG_FREE; e = e->Next) {
            texts.push_back(e->Text);
        }
        return texts;
    }

    TempFolder folder;
    ErrorLog log;
    // Declared after log because it is given the log's address: members are built in this order
    // and destroyed in reverse, so the log outlives the file.
    QRN_File file{&log};
    std::vector<std::string> boxes;
};

// The three header pairs in the order the parser expects; cases append their sections to it.
const char HEADER[] = "[TYPE]\nT\n[VERSION]\n1\n[CREATOR]\nme\n";

// The type tag must match exactly, apart from leading blanks: lower case or a trailing blank makes
// Open fail, while lines before the tag are skipped. Version and creator are optional but ordered,
// so a [VERSION] after [CREATOR] becomes an ordinary section. A '\r' is dropped wherever it
// stands, even inside a tag.
TEST_F(SectionFileTest, ParsesBytesIntoSections) {
    // A section's name is its line without the first and last character, whatever the last one is:
    // "[Objects] " gives "Objects]" and a bare "[" gives an empty name. For the same reason "[END]
    // " does not end the file. A '#' counts only as the very first byte, where it goes together
    // with the blanks after it: "#  a" reads as "a", but " #[Objects]" stays a line.
    struct Case {
        const char* what;
        std::string bytes;
        const char* structure; // null: Open fails
    } cases[] = {
        {"crlf", "[TYPE]\r\nT\r\n[VERSION]\r\n1\r\n[CREATOR]\r\nme\r\n[S]\r\na,b\r\n",
         "T|1|me\n[S]\na,b\n"},
        {"lf, no final line end", std::string(HEADER) + "[S]\na,b", "T|1|me\n[S]\na,b\n"},
        {"stray cr", "[TY\rPE]\nT\r\r\n[VERSION]\n1\n[CREATOR]\nm\re\n[S]\r\na,\rb\n",
         "T|1|me\n[S]\na,b\n"},
        {"leading blanks on the tag", "  [TYPE]\nT\n", "T|unknown|anonymous\n"},
        {"lower-case tag", "[type]\nT\n[S]\nx\n", nullptr},
        {"trailing blank on the tag", "[TYPE] \nT\n[S]\nx\n", nullptr},
        {"empty file", "", nullptr},
        {"lines before the tag", "junk\n\n[other]\n[TYPE]\nT\n", "T|unknown|anonymous\n"},
        {"creator without version", "[TYPE]\nT\n[CREATOR]\nme\n[S]\nx\n", "T|unknown|me\n[S]\nx\n"},
        {"version after creator", "[TYPE]\nT\n[CREATOR]\nme\n[VERSION]\n1\n",
         "T|unknown|me\n[VERSION]\n1\n"},
        {"header cut short", "[TYPE]\n", "unknown|unknown|anonymous\n"},
        {"end in any case", std::string(HEADER) + "[S]\na\n[end]\nb\n[T]\n", "T|1|me\n[S]\na\n"},
        {"end with a blank is a section", std::string(HEADER) + "[END] \na\n",
         "T|1|me\n[END]]\na\n"},
        {"hash at the first byte", std::string(HEADER) + "#[Objects]\n#  a\n ;#c\n",
         "T|1|me\n[Objects]\na\n;#c\n"},
        {"hash after blanks", std::string(HEADER) + "[S]\n #[Objects]\n",
         "T|1|me\n[S]\n#[Objects]\n"},
        {"blank lines and indents", std::string(HEADER) + "\n\n[S]\n \t a b  \n\t\n",
         "T|1|me\n[S]\na b  \n"},
        {"lines before the first section", std::string(HEADER) + "stray\n[S]\nx\n",
         "T|1|me\n[S]\nx\n"},
        {"duplicate names", std::string(HEADER) + "[S]\n1\n[S]\n2\n", "T|1|me\n[S]\n1\n[S]\n2\n"},
        {"name with a trailing blank", std::string(HEADER) + "[Objects] \nx\n",
         "T|1|me\n[Objects]]\nx\n"},
        {"bare bracket", std::string(HEADER) + "[\nx\n", "T|1|me\n[]\nx\n"},
        {"comments are kept", std::string(HEADER) + "[S]\n;c\na\n", "T|1|me\n[S]\n;c\na\n"},
    };
    for (const Case& c : cases) {
        QRN_File f(&log);
        const std::string path = folder.File("parse.txt");
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        const bool opened = f.Open(path);
        EXPECT_EQ(opened, c.structure != nullptr) << c.what;
        if (c.structure) {
            EXPECT_EQ(DumpSectionFile(f), c.structure) << c.what;
        } else {
            // These defaults differ from those of an opened file that lacks the two tags,
            // "unknown" and "anonymous", so the dump also shows that nothing was opened.
            EXPECT_EQ(DumpSectionFile(f), "unknown|unavailable|Anonymous\n") << c.what;
        }
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SectionFileTest, DefaultsAndFlagsBeforeAndAfterOpen) {
    QRN_File fresh(nullptr);
    EXPECT_EQ(fresh.Name, "unnamed");
    EXPECT_EQ(DumpSectionFile(fresh), "unknown|unavailable|Anonymous\n");
    // The flags are 0 or 1, so a sum of 3 means that the three are set and 0 that none is.
    EXPECT_EQ(fresh.EndOfLine + fresh.NoSection + fresh.EndOfSection, 3);

    ASSERT_TRUE(OpenBytes(std::string(HEADER) + "[S]\nx\n"));
    EXPECT_EQ(file.EndOfLine + file.NoSection + file.EndOfSection, 0);
    // Names are compared by case. A failed selection sets the three flags again, and the reads
    // that follow give an empty string or 0 instead of leaving the old value.
    EXPECT_FALSE(file.SelectSection("s"));
    EXPECT_EQ(file.EndOfLine + file.NoSection + file.EndOfSection, 3);
    std::string field = "stale";
    file.ReadField(field);
    EXPECT_EQ(field, "");
    EXPECT_EQ(file.ReadInt(), 0);
}

// ReadField keeps the blanks around a field and ReadString trims them. EndOfLine is set together
// with the last field, not by the read after it, so a loop on EndOfLine takes exactly three fields
// from "a, b ,c".
TEST_F(SectionFileTest, SplitsFieldsOnCommas) {
    ASSERT_TRUE(OpenBytes(std::string(HEADER) + "[S]\na, b ,c\n[T]\na,\n"));
    ASSERT_TRUE(file.SelectSection("S"));
    const char* fields[] = {"a", " b ", "c"};
    for (int i = 0; i < 3; i++) {
        std::string field;
        file.ReadField(field);
        EXPECT_EQ(field, fields[i]);
        EXPECT_EQ(file.EndOfLine, i == 2 ? 1 : 0) << i;
    }
    std::string field = "stale";
    file.ReadField(field);
    EXPECT_EQ(field, "");
    EXPECT_EQ(file.EndOfLine, 1);

    ASSERT_TRUE(file.SelectSection("S"));
    for (const char* expected : {"a", "b", "c"}) {
        file.ReadString(field);
        EXPECT_EQ(field, expected);
    }

    // A trailing comma announces one more, empty field: after "a" the line is not yet at its end,
    // and only the empty read ends it.
    ASSERT_TRUE(file.SelectSection("T"));
    file.ReadString(field);
    EXPECT_EQ(field, "a");
    EXPECT_EQ(file.EndOfLine, 0);
    file.ReadString(field);
    EXPECT_EQ(field, "");
    EXPECT_EQ(file.EndOfLine, 1);
}

// Leading blanks and a sign are accepted, the longest numeric start counts and the rest is
// ignored: " 2.5e1x" is 2 as an int, which stops at the point, and 25 as a float. Text without a
// number gives 0. Values out of range stop at INT_MAX, INT_MIN or HUGE_VALF.
TEST_F(SectionFileTest, ConvertsNumbersLikeTheStandardConversions) {
    struct Case {
        const char* text;
        int asInt;
        float asFloat;
    } cases[] = {
        {"12abc", 12, 12.0f},
        {"  -7", -7, -7.0f},
        {"abc", 0, 0.0f},
        {"", 0, 0.0f},
        {"+5", 5, 5.0f},
        {"1.5", 1, 1.5f},
        {" 2.5e1x", 2, 25.0f},
        {"99999999999", INT_MAX, 99999999999.0f},
        {"-99999999999", INT_MIN, -99999999999.0f},
        {"1e999", 1, HUGE_VALF},
    };
    std::string bytes = std::string(HEADER) + "[I]\n";
    for (const Case& c : cases) {
        bytes += std::string(c.text) + "\n";
    }
    ASSERT_TRUE(OpenBytes(bytes));
    ASSERT_TRUE(file.SelectSection("I"));
    for (const Case& c : cases) {
        // The empty case left no line in the file, so it must be skipped without NextLine, or each
        // later case would be compared with its neighbour's value.
        if (!*c.text) {
            continue; // an empty line is no line
        }
        EXPECT_EQ(file.ReadInt(), c.asInt) << c.text;
        file.NextLine();
    }
    // Selecting the section again goes back to its first line, since the first pass ran to the
    // end.
    ASSERT_TRUE(file.SelectSection("I"));
    for (const Case& c : cases) {
        if (!*c.text) {
            continue;
        }
        EXPECT_EQ(file.ReadFloat(), c.asFloat) << c.text;
        file.NextLine();
    }
}

TEST_F(SectionFileTest, ReadingIdiomStepsOverComments) {
    ASSERT_TRUE(OpenBytes(std::string(HEADER) +
                          "[Only comments]\n;a\n;b\n[Empty]\n[S]\n;x\nk1,1\n;y\n;z\nk2,2\n;w\n"));
    for (const char* name : {"Only comments", "Empty"}) {
        ASSERT_TRUE(file.SelectSection(name)) << name;
        EXPECT_EQ(file.EndOfSection, 1) << name;
        EXPECT_EQ(file.NoSection, 0) << name;
        std::string field = "stale";
        file.ReadField(field);
        EXPECT_EQ(field, "");
        EXPECT_EQ(file.EndOfLine, 1);
    }

    ASSERT_TRUE(file.SelectSection("S"));
    std::vector<std::string> keys;
    std::vector<int> values;
    while (!file.EndOfSection && !file.NoSection) {
        std::string key;
        file.ReadString(key);
        keys.push_back(key);
        values.push_back(file.ReadInt());
        EXPECT_EQ(file.EndOfLine, 1);
        file.NextLine();
        // NextLine clears EndOfLine even when it finds no further line, as happens after k2, where
        // only ";w" is left.
        EXPECT_EQ(file.EndOfLine, 0);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"k1", "k2"}));
    EXPECT_EQ(values, (std::vector<int>{1, 2}));
    std::string field = "stale";
    file.ReadField(field);
    EXPECT_EQ(field, "");
    // EndOfLine was 0 after the last NextLine; it is the read with nothing left that set it again.
    EXPECT_EQ(file.EndOfLine + file.EndOfSection, 2);
}

// The second pass shows that selecting again also rewinds to the first line.
TEST_F(SectionFileTest, DuplicateNamesSelectTheFirst) {
    ASSERT_TRUE(OpenBytes(std::string(HEADER) + "[S]\nfirst\n[S]\nsecond\n"));
    for (int i = 0; i < 2; i++) {
        ASSERT_TRUE(file.SelectSection("S"));
        std::string field;
        file.ReadString(field);
        EXPECT_EQ(field, "first");
    }
}

TEST_F(SectionFileTest, SavesTheExactLayout) {
    const std::string path = folder.File("out.txt");
    // SetHeader switches to writing and sets the path that Save uses when it is called without
    // one.
    ASSERT_TRUE(file.SetHeader(path, "T", "1.0", "me"));
    ASSERT_TRUE(file.AddSection("S"));
    ASSERT_TRUE(file.NextLine());
    EXPECT_TRUE(file.WriteString("Key"));
    EXPECT_TRUE(file.WriteInt(-3));
    EXPECT_TRUE(file.WriteFloat(1.5f));
    ASSERT_TRUE(file.NextLine());
    EXPECT_TRUE(file.WriteString("k2"));
    // A ';' makes a comment only at the start of a line, so it is accepted as a second field.
    EXPECT_TRUE(file.WriteString("; not first"));
    ASSERT_TRUE(file.AddSection("Empty"));
    ASSERT_TRUE(file.AddSection("END"));
    ASSERT_TRUE(file.NextLine());
    EXPECT_TRUE(file.WriteString("x"));
    ASSERT_TRUE(file.Save());
    // Floats are written with six decimals, lines end in "\r\n", and an empty section leaves just
    // its tag.
    EXPECT_EQ(ReadBytes(path), "[TYPE]\r\nT\r\n[VERSION]\r\n1.0\r\n[CREATOR]\r\nme\r\n[S]\r\n"
                               "Key,-3,1.500000\r\nk2,; not first\r\n[Empty]\r\n[END]\r\nx\r\n");
    EXPECT_TRUE(LogTexts().empty());

    // A section named END is written but ends the file when read back.
    QRN_File back(&log);
    ASSERT_TRUE(back.Open(path));
    EXPECT_EQ(DumpSectionFile(back), "T|1.0|me\n[S]\nKey,-3,1.500000\nk2,; not first\n[Empty]\n");
}

// A file opened for reading can be saved under another path. Comment lines, the blanks around "
// two " and the empty last section must survive the round trip.
TEST_F(SectionFileTest, SaveAndOpenKeepEveryLineInOrder) {
    const std::string bytes =
        std::string(HEADER) + "[A]\n;head\nk,1, two ,3.5\n;mid\nk2\n[B]\n;only\n[C]\n";
    ASSERT_TRUE(OpenBytes(bytes));
    const std::string saved = folder.File("saved.txt");
    ASSERT_TRUE(file.Save(saved.c_str()));
    QRN_File back(&log);
    ASSERT_TRUE(back.Open(saved));
    EXPECT_EQ(DumpSectionFile(back), DumpSectionFile(file));
    EXPECT_EQ(DumpSectionFile(back),
              "T|1|me\n[A]\n;head\nk,1, two ,3.5\n;mid\nk2\n[B]\n;only\n[C]\n");
}

// The missing folder makes creation fail. Save reports that by its result alone, with no log
// entry.
TEST_F(SectionFileTest, SaveFailsWhenTheFileCannotBeCreated) {
    file.SetHeader(folder.File("no-such-folder/out.txt"), "T", "1", "me");
    EXPECT_FALSE(file.Save());
    EXPECT_TRUE(LogTexts().empty());
}

TEST_F(SectionFileTest, WrongModeAndMissingLineAreRecorded) {
    // The four refused writes on this opened file account for the four "ReadMode" entries expected
    // below.
    ASSERT_TRUE(OpenBytes(std::string(HEADER) + "[S]\nx\n"));
    EXPECT_FALSE(file.AddSection("New"));
    EXPECT_FALSE(file.WriteString("a"));
    EXPECT_FALSE(file.WriteInt(1));
    EXPECT_FALSE(file.WriteFloat(1.0f));

    QRN_File writer(&log);
    // The path is never used, because this writer is not saved. It exists only to be in write
    // mode, where the four reads are refused.
    writer.SetHeader("x", "T", "1", "me");
    std::string field = "stale";
    writer.ReadField(field);
    EXPECT_EQ(field, "");
    EXPECT_EQ(writer.ReadInt(), 0);
    EXPECT_EQ(writer.ReadFloat(), 0.0f);
    float x = 1, y = 1, z = 1;
    // ReadVector adds one "WriteMode" entry, not one for each component.
    EXPECT_FALSE(writer.ReadVector(x, y, z));
    ASSERT_TRUE(writer.AddSection("S"));
    // A new section has no line yet, so writing before NextLine is refused with "NoFreeLine".
    EXPECT_FALSE(writer.WriteString("no line yet"));

    EXPECT_EQ(LogTexts(),
              (std::vector<std::string>{"ReadMode", "ReadMode", "ReadMode", "ReadMode", "WriteMode",
                                        "WriteMode", "WriteMode", "WriteMode", "NoFreeLine"}));
    EXPECT_TRUE(boxes.empty());
}

// The format has no quoting: the writer keeps what it can carry, and refuses at write time
// what would read back otherwise, so that no file is saved that says something else.
TEST_F(SectionFileTest, WriterKeepsTheLineStructure) {
    // Only the start of a line is guarded: "[", "#" and ";" are refused there, also after blanks
    // in the case of "  [x", but pass once the line has text. An empty first field does not shield
    // the next one, so {"", ";x"} is refused at index 1. Line ends inside a field become blanks,
    // and "a,b" simply reads back as two fields.
    struct Case {
        std::vector<std::string> fields;
        const char* line; // as saved; null when a field is refused and nothing is saved
        // SIZE_MAX equals no index, so such a case expects each write to succeed.
        std::size_t refused; // index of the refused field, or SIZE_MAX
    } cases[] = {
        {{"a,b", "c"}, "a,b,c", SIZE_MAX},
        {{"x", "; note"}, "x,; note", SIZE_MAX},
        {{"x", "#tag"}, "x,#tag", SIZE_MAX},
        {{"key", "[x]", "#[y]"}, "key,[x],#[y]", SIZE_MAX},
        {{"two\nlines", "cr\rhere"}, "two lines,cr here", SIZE_MAX},
        {{"  lead", "x"}, "  lead,x", SIZE_MAX},
        {{"[Injected]", "k"}, nullptr, 0},
        {{"  [x"}, nullptr, 0},
        {{"#[x"}, nullptr, 0},
        {{"# \t[x"}, nullptr, 0},
        {{"", "[x", "y"}, nullptr, 1},
        {{"#tag"}, nullptr, 0},
        {{"#"}, nullptr, 0},
        {{"; note", "x"}, nullptr, 0},
        {{"", ";x"}, nullptr, 1},
    };
    for (const Case& c : cases) {
        QRN_File writer(&log);
        const std::string path = folder.File("w.txt");
        // The old content shows whether a refused Save has touched the file.
        ASSERT_TRUE(WriteBytes(path, "before"));
        writer.SetHeader(path, "T", "1", "me");
        writer.AddSection("S");
        writer.NextLine();
        for (std::size_t i = 0; i < c.fields.size(); i++) {
            EXPECT_EQ(writer.WriteString(c.fields[i]), i != c.refused) << c.fields[0] << " " << i;
        }
        // Valid writes after a refusal still succeed, but they must not make Save succeed: the
        // refusal is remembered.
        writer.AddSection("After");
        writer.NextLine();
        writer.WriteString("kept");
        if (!c.line) {
            EXPECT_FALSE(writer.Save()) << c.fields[0];
            EXPECT_EQ(ReadBytes(path), "before") << c.fields[0];
            continue;
        }
        ASSERT_TRUE(writer.Save());
        EXPECT_EQ(ReadBytes(path), "[TYPE]\r\nT\r\n[VERSION]\r\n1\r\n[CREATOR]\r\nme\r\n[S]\r\n" +
                                       std::string(c.line) + "\r\n[After]\r\nkept\r\n");
        QRN_File back(&log);
        ASSERT_TRUE(back.Open(path));
        // Exactly two sections means that no field was read back as a section of its own.
        ASSERT_EQ(back.SectionCount(), 2) << c.line;
        EXPECT_TRUE(back.SelectSection("After"));
    }
    // A new header starts a new file: the refusal does not outlive it.
    QRN_File writer(&log);
    writer.SetHeader(folder.File("w.txt"), "T", "1", "me");
    writer.AddSection("S");
    writer.NextLine();
    EXPECT_FALSE(writer.WriteString("#x"));
    writer.SetHeader(folder.File("w.txt"), "T", "1", "me");
    EXPECT_TRUE(writer.Save());
}

// The header values are lines of their own: an empty one would be skipped on reading (and
// the next header line taken for it), and leading blanks or a '#' would be dropped.
TEST_F(SectionFileTest, HeaderValuesThatWouldReadBackOtherwiseAreRefused) {
    // Each case has one bad value and two good ones, so the refusal can only come from that value.
    const struct {
        const char* type;
        const char* version;
        const char* creator;
    } cases[] = {{"", "1", "me"},   {"T", "", "me"},   {"T", "1", ""},
                 {"#T", "1", "me"}, {" T", "1", "me"}, {"T", "\t1", "me"}};
    const std::string path = folder.File("h.txt");
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteBytes(path, "before"));
        QRN_File writer(&log);
        writer.SetHeader(path, c.type, c.version, c.creator);
        writer.AddSection("S");
        EXPECT_FALSE(writer.Save()) << c.type << "|" << c.version << "|" << c.creator;
        EXPECT_EQ(ReadBytes(path), "before");
    }
    // The refusal is also recorded, and the newest log entry has to mention the header.
    EXPECT_NE(LogTexts().back().find("header"), std::string::npos) << LogTexts().back();
    QRN_File writer(&log);
    // Trailing and inner blanks and commas are allowed: reading strips only leading blanks, and a
    // header value is taken as a whole line, not split into fields.
    writer.SetHeader(path, "T ", "1.0 beta", "me, you");
    ASSERT_TRUE(writer.Save());
    QRN_File back(&log);
    ASSERT_TRUE(back.Open(path));
    EXPECT_EQ(back.Type, "T ");
    EXPECT_EQ(back.Version, "1.0 beta");
    EXPECT_EQ(back.Creator, "me, you");
}

} // namespace
