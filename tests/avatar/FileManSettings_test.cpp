// The file manager's scene section: level menus, folders, level rules and the start loads.
#include "LayerFixture.h"

#include "avatar/TextureEngine.h"

using layer_fixture::LayerTest;

namespace {

struct LevelCase {
    float level;
    int32_t menu;
};

} // namespace

TEST_F(LayerTest, LevelLinesGiveTheirMenuToSingleValuesAndInclusiveRanges) {
    ASSERT_TRUE(ReadSettings("Level,10,20:30,40\nMenu,3\n"));
    // 20:30 covers both ends and what lies between, so 25 is found. 15 falls in the gap between
    // two entries and 31 just past the range.
    const LevelCase cases[] = {{10, 3},  {20, 3},  {25, 3}, {30, 3}, {40, 3},
                               {15, -1}, {31, -1}, {0, -1}, {-1, -1}};
    for (const LevelCase& c : cases) {
        EXPECT_EQ(files->FindLevel(c.level), c.menu) << c.level;
    }
    // The argument is a menu number, not a level. The limit is the highest value of that menu: 40
    // out of 10, 20:30 and 40.
    files->SetLevelFilter(3.0f);
    EXPECT_EQ(files->maxShownLevel, 40.0f);
    files->SetLevelFilter(-1.0f);
    EXPECT_EQ(files->maxShownLevel, 16777215.0f);
    files->SetLevelFilter(9.0f); // no such menu
    EXPECT_EQ(files->maxShownLevel, 0.0f);
}

TEST_F(LayerTest, LevelEntriesWaitForEveryMenuLineUpToOneRecordPerLevelLine) {
    // Two Level lines make two records. Level,5 is pending, so Menu,1 and Menu,2 each take a
    // record with it and Menu,3 finds none left. The second Level line comes too late to fill one,
    // and Menu,4 adds nothing.
    ASSERT_TRUE(ReadSettings("Menu,9\n" // nothing waits yet: ignored
                             "Level,5\nMenu,1\nMenu,2\nMenu,3\n"
                             "Level\nMenu,4\n")); // two Level lines: two records
    ASSERT_EQ(files->levelMenus.size(), 2u);
    EXPECT_EQ(files->levelMenus[0].menuNumber, 1);
    EXPECT_EQ(files->levelMenus[1].menuNumber, 2);
    EXPECT_EQ(files->FindLevel(5.0f), 1);
    EXPECT_EQ(files->FindLevel(0.0f), -1); // the bare "Level" found no record to fill
    EXPECT_EQ(files->FindLevel(-1.0f), -1);
}

TEST_F(LayerTest, ALevelLineHoldsAtMost32EntriesAndABareOneHoldsZero) {
    std::string line = "Level";
    for (int i = 1; i <= 40; ++i) {
        line += "," + std::to_string(i);
    }
    // Of the 40 values the first 32 are kept. The bare Level starts a list of its own holding 0,
    // and here a record is free for it because the first list used only one.
    ASSERT_TRUE(ReadSettings((line + "\nMenu,6\nLevel\nMenu,8\n").c_str()));
    ASSERT_EQ(files->levelMenus.size(), 2u);
    EXPECT_EQ(files->levelMenus[0].entries.size(), 32u);
    EXPECT_EQ(files->FindLevel(32.0f), 6);
    EXPECT_EQ(files->FindLevel(33.0f), -1);
    ASSERT_EQ(files->levelMenus[1].entries.size(), 1u);
    EXPECT_EQ(files->FindLevel(0.0f), 8);
}

TEST_F(LayerTest, WithoutALevelLineNoOtherKeyIsRead) {
    // The section is there, so reading succeeds, but the values checked below stay at their
    // defaults. The same keys work in the tests that begin with a Level line.
    ASSERT_TRUE(ReadSettings("PATH,Mine\nTempDir,Local,Tmp\nNoSave,12\nUploader,x.exe\n"));
    EXPECT_EQ(files->avatarFolder, "Avatars\\");
    EXPECT_EQ(files->tempFolder, Sys(""));
    EXPECT_TRUE(files->noSave.empty());
    EXPECT_EQ(files->uploadProgram, "upload.exe");
    EXPECT_EQ(files->vrmlPath, Sys("") + "Avatars\\orvi.wrl");
}

TEST_F(LayerTest, SectionKeysSetFoldersTitlesExportAndLevelRules) {
    // The leading Level line lets the keys after it be read. Keys match in any case, as path and
    // LOADTITLE show, and an unknown key does not make the reading fail.
    ASSERT_TRUE(ReadSettings("Level,1\n"
                             "path,Mine\n"
                             "SaveTitle, Save  it \n"
                             "LOADTITLE,Load\n"
                             "Export3DS,only\n"
                             "VisEdLevel,7.5\n"
                             "NoSave,0,12,0\n"
                             "NoAlpha,3\nNoAlpha,4,5\n"
                             "NoDrag,8\n"
                             "NoMenu,6\nNoMenu,0\n"
                             "NoTissus,2\n"
                             "Uploader,send.exe\n"
                             "ZvTmpl,System\\t.ZvTmpl\n"
                             "Unknown,1\n"));
    EXPECT_EQ(files->avatarFolder, "Mine\\");
    EXPECT_EQ(files->saveTitle, " Save  it ");
    EXPECT_EQ(files->loadTitle, "Load");
    EXPECT_EQ(files->export3DS, 1);
    EXPECT_EQ(files->vrmlOn, 0);
    EXPECT_EQ(files->faceLevel, 7.5f);
    // Zeros are dropped from a level list, so 0,12,0 leaves 12 alone.
    EXPECT_EQ(files->noSave, std::vector<float>{12});
    EXPECT_EQ(files->noAlpha, (std::vector<float>{4, 5})); // a later line replaces the list
    EXPECT_EQ(files->noRemove, std::vector<float>{8});
    EXPECT_TRUE(files->noMenu.empty()); // a line of zeros empties it
    EXPECT_EQ(files->noTissus, std::vector<float>{2});
    EXPECT_EQ(files->uploadProgram, "send.exe");
    EXPECT_EQ(files->exportTemplate, "System\\t.ZvTmpl");
    EXPECT_EQ(files->vrmlPath, Sys("") + "Mine\\orvi.wrl");
}

TEST_F(LayerTest, SaveFolderKeysSetTheBuildersFolderAsWritten) {
    for (const char* key : {"VrmlPath", "SavPath", "AvatarPath"}) {
        ASSERT_TRUE(ReadSettings((std::string("Level,1\n") + key + ",Out\\Saves\n").c_str()));
        // The builder gets the folder without a closing backslash, while both copies in the file
        // manager get one added.
        EXPECT_EQ(builder->saveFolder, "Out\\Saves") << key;
        EXPECT_EQ(files->avatarFolder, "Out\\Saves\\") << key;
        EXPECT_EQ(files->saveFolder, "Out\\Saves\\") << key;
    }
    ASSERT_TRUE(ReadSettings("Level,1\nExport3DS\n"));
    EXPECT_EQ(files->export3DS, 1);
    EXPECT_EQ(files->vrmlOn, 1);
}

TEST_F(LayerTest, LevelListsKeepAtMost64Values) {
    std::string line = "Level,1\nNoSave";
    for (int i = 1; i <= 70; ++i) {
        line += "," + std::to_string(i);
    }
    ASSERT_TRUE(ReadSettings((line + "\n").c_str()));
    ASSERT_EQ(files->noSave.size(), 64u);
    EXPECT_EQ(files->noSave.back(), 64.0f);
}

TEST_F(LayerTest, TemporaryFolderIsLocalToTheDataFolderOrAsGiven) {
    struct TempCase {
        const char* line;
        std::string folder;
    };
    // The word Local matches in any case and puts the folder under the data folder; another word
    // takes the folder as given. A closing backslash is added only where it is missing.
    const TempCase cases[] = {
        {"TempDir,Local,Tmp", Sys("") + "Tmp\\"},
        {"TempDir,LOCAL,Tmp\\", Sys("") + "Tmp\\"},
        {"TempDir,Elsewhere,D:\\T", "D:\\T\\"},
        {"TempDir,C:\\Tmp", ""}, // the folder field is missing
    };
    for (const TempCase& c : cases) {
        ASSERT_TRUE(ReadSettings((std::string("Level,1\n") + c.line + "\n").c_str()));
        EXPECT_EQ(files->tempFolder, c.folder) << c.line;
    }
}

TEST_F(LayerTest, SettingsFailWithoutTheSectionOrTheTextureList) {
    // The file exists, so an empty layer list means that AutoLoad did not run and not that its
    // file was missing.
    Layer("a.sap", "10", "A");
    EXPECT_FALSE(ReadSettings(nullptr));
    EXPECT_FALSE(ReadSettings("Level,1\nAutoLoad,a.sap\n", false));
    EXPECT_TRUE(files->Layers().empty()); // no start loads after a failure
    EXPECT_EQ(files->export3DS, 0);
}

TEST_F(LayerTest, StartLoadsRunInFileOrderAtMostSixteen) {
    std::string lines = "Level,1\n";
    for (int i = 1; i <= 18; ++i) {
        const std::string name = "l" + std::to_string(i) + ".sap";
        // Each file has a Level of its own, so none replaces another, and l16 at the end shows
        // that l17 and l18 were left out.
        Layer(name, std::to_string(i).c_str(), name.c_str());
        lines += "AutoLoad," + name + "\n";
    }
    ASSERT_TRUE(ReadSettings(lines.c_str()));
    const std::vector<SapDocument*> layers = files->Layers();
    ASSERT_EQ(layers.size(), 16u);
    EXPECT_EQ(layers.front()->path, Sys("l1.sap"));
    EXPECT_EQ(layers.back()->path, Sys("l16.sap"));
    EXPECT_EQ(TextureEngine::PublishedCount(), 3);
}
