// The engine error dialog's texts and the details reader.
#include "app/ErrorDialogs.h"

#include "platform/mfc/CWinApp.h"
#include "platform/os/Paths.h"
#include "platform/window/MessageBox.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Checks which texts the engine error dialog takes from a scene, how the details reader assembles
// a file, and in what order the boxes appear. Tests write scenes, notes and a registry file into a
// temporary folder and hand their system-style paths to the dialogs. A button answerer stands in
// for the user, so no box waits for input. TearDown removes the answerer, the registry variable
// and the folder.
class ErrorDialogsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/zorvel-errdlg-XXXXXX";
        root = ::mkdtemp(pattern);
    }
    void TearDown() override {
        // The answerer captures locals of a test by reference, so it must not outlive that test.
        OsSetButtonBoxAnswerer(nullptr);
        ::unsetenv("XDG_CONFIG_DIRS");
        std::system(("rm -rf '" + root + "'").c_str());
    }
    // Binary mode writes the CRLF line ends and zero bytes exactly as given. The returned path is
    // in the form the dialogs take.
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(root + "/" + name, std::ios::binary) << text;
        return OsToSystemPath(root + "/" + name);
    }
    static std::string Scene(const std::string& section) { return "[TYPE]\r\nSCENE\r\n" + section; }
    std::string root;
};

// A key that is absent leaves its default: "Error", "Error Appened" or "No Details". A later
// DetailMsg replaces an earlier DetailFile and clears the file flag, and only a missing section
// makes LoadTexts return false.
TEST_F(ErrorDialogsTest, LoadTextsTable) {
    struct Case {
        const char* what;
        std::string section;
        bool loads;
        const char* title;
        const char* message;
        const char* detailsText;
        bool isFile;
    } cases[] = {
        {"every key",
         "[D3DErrors]\r\nTitle,No 3D\r\nmsg,Nothing found\r\nBUTTONTITLE,More\r\n"
         "DetailTitle,Help\r\nDetailMsg,Install a driver\r\n",
         true, "No 3D", "Nothing found", "Install a driver", false},
        {"comma cuts the message", "[D3DErrors]\r\nMsg,first, second\r\n", true, "Error", "first",
         "No Details", false},
        {"DetailMsg after DetailFile", "[D3DErrors]\r\nDetailFile,notes.txt\r\nDetailMsg,plain\r\n",
         true, "Error", "Error Appened", "plain", false},
        {"DetailFile", "[D3DErrors]\r\nDetailFile,notes.txt\r\n", true, "Error", "Error Appened",
         "notes.txt", true},
        {"value untrimmed", "[D3DErrors]\r\nTitle, Spaced \r\n", true, " Spaced ", "Error Appened",
         "No Details", false},
        {"missing section", "[Other]\r\nTitle,x\r\n", false, "Error", "Error Appened", "No Details",
         false},
    };
    for (const Case& c : cases) {
        const std::string path = Write("scene.scn", Scene(c.section));
        CErrorDlg dlg;
        EXPECT_EQ(dlg.LoadTexts(path.c_str()), c.loads) << c.what;
        EXPECT_EQ(dlg.title.str(), c.title) << c.what;
        EXPECT_EQ(dlg.message.str(), c.message) << c.what;
        EXPECT_EQ(dlg.detailsText.str(), c.detailsText) << c.what;
        EXPECT_EQ(dlg.detailsIsFile, c.isFile) << c.what;
    }
}

TEST_F(ErrorDialogsTest, DetailsFileArrivesInChunksAndZeroEndsAChunk) {
    // Longer than two chunks, with marks at 100 and 599 so that lost or reordered text would show.
    std::string text(600, 'a');
    text[100] = 'b';
    text[599] = 'z';
    CDetailsDlg dlg;
    dlg.SetFile(Write("notes.txt", text).c_str());
    EXPECT_EQ(dlg.Contents(), text);

    // The 10 x, the zero and the 239 y fill exactly 250 bytes, one chunk. The zero drops the y
    // part, and "tail" survives because it starts the next chunk.
    std::string withZero = std::string(10, 'x') + '\0' + std::string(239, 'y') + "tail";
    dlg.SetFile(Write("zero.txt", withZero).c_str());
    EXPECT_EQ(dlg.Contents(), std::string(10, 'x') + "tail");

    dlg.SetFile((OsToSystemPath(root) + "\\missing.txt").c_str());
    EXPECT_EQ(dlg.Contents(), "File Not Found");
}

TEST_F(ErrorDialogsTest, ShowEngineErrorFallsBackToTheInstalledSceneAndOpensDetails) {
    ::mkdir((root + "/machine").c_str(), 0755);
    ::mkdir((root + "/machine/zorvel").c_str(), 0755);
    ::mkdir((root + "/install").c_str(), 0755);
    Write("machine/zorvel/registry.ini",
          "[SOFTWARE\\Vantor\\ORVISTAN\\1.0]\nPATH=" + OsToSystemPath(root + "/install") + "\n");
    Write("install/Orvi.SCN", Scene("[D3DErrors]\r\nTitle,Installed\r\nDetailMsg,See notes\r\n"));
    ::setenv("XDG_CONFIG_DIRS", (root + "/machine").c_str(), 1);
    // Built after XDG_CONFIG_DIRS is set, so the registry file written above is in place for it.
    CWinApp app("Zorvel");

    std::vector<std::string> shown;
    int calls = 0;
    OsSetButtonBoxAnswerer([&](const std::string& text, const std::string& caption,
                               const std::vector<std::string>& buttons) {
        shown.push_back(caption + ":" + text);
        // First the error box: choose its details button; then OK the details; then quit.
        ++calls;
        if (calls == 1) {
            EXPECT_EQ(buttons, (std::vector<std::string>{"Quit", "Details>>"}));
            // The answer is a button index: 1 picks "Details>>", and the 0 below picks the first
            // button of the later boxes.
            return 1;
        }
        return 0;
    });
    // This scene does not exist, so the title comes from Orvi.SCN in the folder that the
    // registry's PATH names. That scene has no message key, which leaves the default message.
    ShowEngineError((OsToSystemPath(root) + "\\no-such.scn").c_str());
    // Closing the details returns to the error box, so it is shown twice, around the details.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], "Installed:Error Appened");
    EXPECT_EQ(shown[1], "Details:See notes");
    EXPECT_EQ(shown[2], "Installed:Error Appened");
}

} // namespace
