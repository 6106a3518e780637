// Start-up settings: the ini file, the command line and the main window's rectangle.
#include "app/CommandLine.h"
#include "app/EditorApp.h"
#include "platform/os/Paths.h"
#include "platform/os/SystemMetrics.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// A folder of its own for each case, deleted with all its contents when the object goes out of
// scope. path is the host's form, for streams and shell commands; System() is the form the
// application's functions take.
class TempFolder {
  public:
    TempFolder() {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/zorvel-app-XXXXXX";
        path = ::mkdtemp(pattern);
    }
    ~TempFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
    void Write(const std::string& name, const std::string& text) const {
        // Binary mode keeps the line ends exactly as the case gives them. The stream is a
        // temporary, closed at the end of the statement, so the file is complete when Write
        // returns.
        std::ofstream(path + "/" + name, std::ios::binary) << text;
    }
    std::string System() const { return OsToSystemPath(path); }
    std::string path;
};

// Missing keys fall back one by one, and the data path gets a backslash appended without a look at
// what it ends in, which is why one case expects two of them.
TEST(IniSettings, ValuesAndDefaults) {
    const std::string longValue(200, 'x');
    struct Case {
        const char* what;
        const char* ini; // null: no file
        std::string dataPath; // "<cwd>" stands for the working folder
        std::string sceneFile;
    } cases[] = {
        {"no file", nullptr, "<cwd>\\", "Orvi.scn"},
        {"no section", "[Other]\r\nDataPath=C:\\x\r\n", "<cwd>\\", "Orvi.scn"},
        {"both keys", "[Orvistan]\r\nDataPath=D:\\Data\r\nDataFile=Test.scn\r\n", "D:\\Data\\",
         "Test.scn"},
        {"key case ignored", "[orvistan]\r\ndatapath=E:\\d\r\n", "E:\\d\\", "Orvi.scn"},
        {"trailing backslash doubles", "[Orvistan]\r\nDataPath=D:\\Data\\\r\n", "D:\\Data\\\\",
         "Orvi.scn"},
        {"missing DataFile", "[Orvistan]\r\nDataPath=D:\\Data\r\n", "D:\\Data\\", "Orvi.scn"},
        {"long value kept to 127", nullptr, "", ""},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        std::string expectedData = c.dataPath;
        std::string expectedScene = c.sceneFile;
        // Converted to std::string because == on two char pointers would compare addresses. This
        // case has no text in the table since its file and results are built from longValue here.
        if (std::string(c.what) == "long value kept to 127") {
            folder.Write("orvistan.ini",
                         "[Orvistan]\nDataPath=" + longValue + "\nDataFile=" + longValue + "\n");
            // The cut comes first and the backslash after it: 200 characters become 127, and the
            // data path is 128 long.
            expectedData = std::string(127, 'x') + "\\";
            expectedScene = std::string(127, 'x');
        } else if (c.ini) {
            folder.Write("orvistan.ini", c.ini);
        }
        const size_t cwd = expectedData.find("<cwd>");
        if (cwd != std::string::npos) {
            // The folder handed to ReadIniSettings plays the working folder, so the default data
            // path is this case's own folder.
            expectedData.replace(cwd, 5, folder.System());
        }
        const IniSettings s = ReadIniSettings(folder.System());
        EXPECT_EQ(s.dataPath.str(), expectedData) << c.what;
        EXPECT_EQ(s.sceneFileName.str(), expectedScene) << c.what;
    }
}

// The complete list is compared, so a case fails on an extra message as well as on a wrong or
// missing one.
TEST(IniSettings, ProblemsAreToldNamingTheFile) {
    const std::string longValue(200, 'x');
    struct Case {
        const char* what;
        const char* ini; // null: no file
        std::string dataPath; // "<data>": a folder that exists
        std::vector<std::string> problems; // "<ini>" stands for the ini file's path
    } cases[] = {
        {"all well", "[Orvistan]\r\nDataPath=x\r\nDataFile=Orvi.scn\r\n", "<data>", {}},
        {"comments and blank lines", "; set by hand\r\n\r\n[Orvistan]\r\nDataPath=x\r\n", "<data>",
         {}},
        {"no file", nullptr, "<data>",
         {"<ini> was not found or cannot be read: the data folder is the working folder <cwd> "
          "and the scene file Orvi.scn"}},
        {"not text", nullptr, "<data>", {"<ini> is not a text file: the default settings are used"}},
        {"no section", "[Other]\r\nDataPath=x\r\n", "<data>",
         {"<ini> has no [Orvistan] section: the data folder is the working folder <cwd> and the "
          "scene file Orvi.scn"}},
        {"a line that is no setting", "[Orvistan]\r\nDataPath=x\r\nDataFile Orvi.scn\r\n",
         "<data>", {"<ini>, line 3 is not a setting (key=value): \"DataFile Orvi.scn\""}},
        {"unclosed section", "[Orvistan\r\nDataPath=x\r\n", "<data>",
         {"<ini>, line 1: the section name \"[Orvistan\" has no ']'"}},
        {"no DataPath", "[Orvistan]\r\nDataFile=Orvi.scn\r\n", "<data>",
         {"<ini> names no DataPath: the data folder is the working folder <cwd>"}},
        {"a value cut", nullptr, "<data>",
         {"<ini>, line 2: the value of DataPath is longer than 127 characters and was cut"}},
        {"no data folder", "[Orvistan]\r\nDataPath=\\no\\such\r\n", "\\no\\such\\",
         {"the data folder \\no\\such\\ does not exist (DataPath in <ini>)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string what = c.what;
        if (what == "a value cut") {
            // The setting stands on the second line of this file, which is the line number the
            // expected message names.
            folder.Write("orvistan.ini", "[Orvistan]\nDataPath=" + longValue + "\n");
        } else if (what == "not text") {
            // The length must be given, as a string made from the bare literal would end at the
            // zero byte: 12 bytes for the section line, 10 for "DataPath=x", then the zero and the
            // line end make 25.
            folder.Write("orvistan.ini", std::string("[Orvistan]\r\nDataPath=x\0\r\n", 25));
        } else if (c.ini) {
            folder.Write("orvistan.ini", c.ini);
        }
        std::vector<std::string> expected = c.problems;
        for (std::string& text : expected) {
            // Both marks are tried on each text and only the first occurrence is replaced, so an
            // expected message may hold each mark once at most.
            for (const auto& name : {std::make_pair(std::string("<ini>"),
                                                    folder.System() + "\\orvistan.ini"),
                                     std::make_pair(std::string("<cwd>"), folder.System())}) {
                const size_t at = text.find(name.first);
                if (at != std::string::npos) {
                    text.replace(at, name.first.size(), name.second);
                }
            }
        }
        // The data folder is passed on its own, and it is this argument whose existence is
        // checked: the cases with DataPath=x expect no complaint about a folder x. The backslash
        // at the end matches what ReadIniSettings returns.
        const std::string data = c.dataPath == "<data>" ? folder.System() + "\\" : c.dataPath;
        EXPECT_EQ(StartupSettingsProblems(folder.System(), data), expected);
    }
}

// The build's step that writes the run folder's ini file: only when it is missing.
TEST(IniSettings, TheBuildWritesTheRunFoldersIniOnlyWhenMissing) {
    TempFolder folder;
    const std::string ini = folder.path + "/orvistan.ini";
    // cmake runs the script directly with -P, and the -D values must stand before it to be seen by
    // the script. The single quotes stop the shell from eating the backslashes in the data folder.
    const std::string step = "cmake -DTEMPLATE='" + std::string(ZORVEL_TEST_SOURCE_DIR) +
                             "/../data/orvistan.ini.in' -DOUTPUT='" + ini +
                             "' '-DZORVEL_DATA_DIR_SYSTEM=\\d\\Data' -P '" +
                             ZORVEL_TEST_SOURCE_DIR + "/../data/WriteRunIni.cmake'";
    // Read in binary so that the \r\n line ends are compared too.
    const auto read = [&]() {
        std::ifstream in(ini, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    ASSERT_EQ(std::system(step.c_str()), 0);
    EXPECT_EQ(read(), "[Orvistan]\r\nDataPath=\\d\\Data\r\nDataFile=Orvi.scn\r\n");
    const std::string edited = "[Orvistan]\r\nDataPath=\\mine\r\nDataFile=Mine.scn\r\n";
    folder.Write("orvistan.ini", edited);
    // The same command runs a second time: it has to succeed although there is nothing for it to
    // write.
    ASSERT_EQ(std::system(step.c_str()), 0);
    EXPECT_EQ(read(), edited); // the user's edit stays
}

// The flag counts in any letter case and at any place among the arguments, but it has to be the
// whole word.
TEST(CommandLine, AskFlag) {
    struct Case {
        std::vector<const char*> args;
        bool ask;
    } cases[] = {
        {{}, false},          {{"/Ask"}, true},
        {{"-ASK"}, true},     {{"/aSk"}, true},
        {{"ask"}, false}, // without a slash or a dash it is a file name
        {{"/Asking"}, false}, {{"scene.scn", "-ask"}, true},
    };
    for (const Case& c : cases) {
        CWinApp app("Test");
        // The first entry is the program's name, so the case's arguments begin at index 1. The
        // casts only make the literals fit a char** parameter; nothing may write through them.
        std::vector<char*> argv{const_cast<char*>("Zorvel")};
        for (const char* a : c.args) {
            argv.push_back(const_cast<char*>(a));
        }
        app.SetCommandLine(static_cast<int>(argv.size()), argv.data());
        CAppCommandLineInfo info;
        app.ParseCommandLine(info);
        EXPECT_EQ(info.askForDevice, c.ask) << (c.args.empty() ? "(none)" : c.args.back());
    }
}

// The frame is added to the 640 by 480 client area and the whole is centred. With frame {1, 21, 1,
// 1} the window is 642 by 502, so on 1024 by 768 its corner is at (1024 - 642) / 2 = 191 and (768
// - 502) / 2 = 133.
TEST(MainWindowRect, ClientOf640By480InsideTheRealFrameCentred) {
    struct Case {
        int screenW, screenH;
        OsRect frame; // thickness of each side
        OsRect expected;
    } cases[] = {
        // No window manager: no frame, the client area is the whole window.
        {1024, 768, {0, 0, 0, 0}, {192, 144, 192 + 640, 144 + 480}},
        // A title bar and thin borders.
        {1024, 768, {1, 21, 1, 1}, {191, 133, 191 + 642, 133 + 502}},
        // Odd remainders truncate toward zero.
        {1025, 769, {0, 0, 0, 0}, {192, 144, 192 + 640, 144 + 480}},
        // A screen smaller than the window gives a negative origin, truncated toward zero.
        {600, 400, {3, 20, 3, 3}, {-23, -51, -23 + 646, -51 + 503}},
    };
    for (const Case& c : cases) {
        // Every other metric answers 0, so the frame's thickness can come only from the argument.
        // The function refers to the current case, so it is set anew in each round.
        OsSetSystemMetrics([&](int index) {
            switch (index) {
            case SM_CXSCREEN:
                return c.screenW;
            case SM_CYSCREEN:
                return c.screenH;
            default:
                return 0;
            }
        });
        const OsRect r = MainWindowRect(c.frame);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
    // The last function set still refers to a case of the finished loop and must not be called
    // again.
    OsSetSystemMetrics(nullptr);
}

} // namespace
