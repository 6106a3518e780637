// The fatal, warning and question boxes through a scripted answerer.
#include "core/MessageBoxes.h"

#include "platform/window/MessageBox.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ShownBox {
    std::string text;
    std::string caption;
    unsigned type;
};

class MessageBoxesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The callback captures this fixture and reads answer when a box is shown, so a test can
        // change the reply between calls. TearDown must remove it before the fixture is destroyed.
        OsSetMessageBoxAnswerer(
            [this](const std::string& text, const std::string& caption, unsigned type) {
                shown.push_back({text, caption, type});
                return answer;
            });
    }
    void TearDown() override { OsSetMessageBoxAnswerer(nullptr); }

    std::vector<ShownBox> shown;
    int answer = IDOK;
};

TEST_F(MessageBoxesTest, WarningJoinsEachLineWithALineBreak) {
    // The first argument says how many lines follow, and the lines may mix C strings and
    // std::string.
    ShowWarningMessage(2, "QRN_File::Could not open:", std::string("C:\\Data\\a.sap"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "QRN_File::Could not open:\nC:\\Data\\a.sap\n");
    EXPECT_EQ(shown[0].caption, "Zorvel");
    EXPECT_EQ(shown[0].type, 48u);
}

TEST_F(MessageBoxesTest, CountChoosesTheLinesShown) {
    // A count of zero or less still shows a box, with empty text. A count of 1 ignores the further
    // arguments, and "%s%n" must appear as written, since lines are data and not formats.
    struct Case {
        int count;
        const char* text;
    } cases[] = {{0, ""}, {-3, ""}, {1, "one\n"}, {3, "one\n%s%n\ntwo\n"}};
    for (const Case& c : cases) {
        shown.clear();
        ShowWarningMessage(c.count, "one", "%s%n", "two");
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.text) << c.count;
    }
}

TEST_F(MessageBoxesTest, AskYesNoIsTrueOnlyForYes) {
    struct Case {
        int answer;
        bool result;
    } cases[] = {{IDYES, true}, {IDNO, false}, {IDCANCEL, false}, {IDOK, false}};
    for (const Case& c : cases) {
        shown.clear();
        answer = c.answer;
        EXPECT_EQ(AskYesNo(1, "Replace it?"), c.result) << c.answer;
        ASSERT_EQ(shown.size(), 1u);
        // 36 is the Win32 sum of the Yes/No buttons (4) and the question icon (32).
        EXPECT_EQ(shown[0].type, 36u);
        EXPECT_EQ(shown[0].text, "Replace it?\n");
    }
}

TEST_F(MessageBoxesTest, FatalShowsTheStopBoxThenEndsWithMinusOne) {
    // EXPECT_EXIT runs the block in a child process, so ending it does not end the test run.
    // Anything recorded there would be lost to the parent, so the box is printed to stderr and
    // matched from there. An exit code of -1 is seen as 255, because only its low eight bits are
    // kept.
    EXPECT_EXIT(
        {
            OsSetMessageBoxAnswerer([](const std::string& text, const std::string&, unsigned type) {
                std::fprintf(stderr, "box type %u: %s", type, text.c_str());
                return IDOK;
            });
            ShowFatalMessage(2, "Render device lost", "Bye");
        },
        ::testing::ExitedWithCode(255), "box type 16: Render device lost\nBye\n");
}

} // namespace
