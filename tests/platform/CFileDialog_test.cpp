// The file dialog stand-in: filter patterns, the headless setting, cancelling and an answerer.
#include "platform/mfc/CFileDialog.h"
#include "platform/window/MessageBox.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

struct FilterCase {
    const char* filter;
    std::vector<std::string> patterns;
};

TEST(CFileDialog, FilterPatterns) {
    // Labels and patterns alternate between the bars, and a pattern field splits at each
    // semicolon. The patterns of all pairs end up in one list in their order. A label without a
    // pattern, an empty filter and a null one all give an empty list.
    const FilterCase cases[] = {
        {"Object (*.3DS)|*.3DS||", {"*.3DS"}},
        {"Images|*.tga;*.pcx|All|*.*||", {"*.tga", "*.pcx", "*.*"}},
        {"", {}},
        {nullptr, {}},
        {"Broken|", {}},
    };
    for (const FilterCase& c : cases) {
        EXPECT_EQ(CFileDialog::FilterPatterns(c.filter), c.patterns)
            << (c.filter ? c.filter : "(null)");
    }
}

// The environment variable and the answerer outlive a dialog, so they are reset around each test.
// Clearing the variable in SetUp also keeps a value from the calling shell out of the results.
class FileDialogHeadless : public ::testing::Test {
  protected:
    void SetUp() override { ::unsetenv(FILE_DIALOG_SETTING); }
    void TearDown() override {
        ::unsetenv(FILE_DIALOG_SETTING);
        SetFileDialogAnswerer(nullptr);
    }
};

TEST_F(FileDialogHeadless, WithoutTheSettingItIsCancelledAndKeepsTheInitialName) {
    CFileDialog dialog(true, nullptr, "Data\\homme.3ds", OFN_HIDEREADONLY,
                       "Object (*.3DS)|*.3DS||");
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_STREQ(dialog.GetPathName(), "Data\\homme.3ds");
}

TEST_F(FileDialogHeadless, TheSettingNamesTheChosenFile) {
    ::setenv(FILE_DIALOG_SETTING, "Data\\Models\\femme.3DS", 1);
    CFileDialog dialog(true, nullptr, "Data\\homme.3ds", OFN_HIDEREADONLY,
                       "Object (*.3DS)|*.3DS||");
    // The setting replaces the initial name. The path is split at its last backslash and last dot,
    // and the extension comes without the dot.
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_STREQ(dialog.GetPathName(), "Data\\Models\\femme.3DS");
    EXPECT_STREQ(dialog.GetFileName(), "femme.3DS");
    EXPECT_STREQ(dialog.GetFileTitle(), "femme");
    EXPECT_STREQ(dialog.GetFileExt(), "3DS");
}

TEST_F(FileDialogHeadless, AnAnswererSeesTheRequestAndTheDefaultExtensionIsAdded) {
    FileDialogRequest seen;
    SetFileDialogAnswerer([&](const FileDialogRequest& request, std::string& chosen) {
        seen = request;
        // Has no extension, so the dialog adds the default one, sav, given to its constructor.
        chosen = "out\\avatar";
        return true;
    });
    CFileDialog dialog(false, "sav", "out\\orvi.sav", OFN_OVERWRITEPROMPT, "Save|*.sav||");
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(seen.open);
    EXPECT_EQ(seen.initialName, "out\\orvi.sav");
    EXPECT_EQ(seen.patterns, std::vector<std::string>{"*.sav"});
    EXPECT_STREQ(dialog.GetPathName(), "out\\avatar.sav");

    // Replaces the answerer that refers to the local variable seen. Returning false means
    // cancelled, and a null filter is accepted here.
    SetFileDialogAnswerer([](const FileDialogRequest&, std::string&) { return false; });
    CFileDialog cancelled(true, nullptr, "x.3ds", OFN_HIDEREADONLY, nullptr);
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
}

} // namespace
