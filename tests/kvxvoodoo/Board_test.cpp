// Creating the Glide drivers: which boards each library accepts, what a missing piece of the
// library or board reports, and the device record each one gives.
#include "GlideFixture.h"

#include "KVX/KVXvoodoo1/KVXvoodoo1.h"
#include "KVX/KVXvoodoo2/KVXvoodoo2.h"

#include <cstring>

namespace {

// Creates drivers against fake boards and checks which hardware strings each of the two libraries
// accepts, what is reported on refusal, and which device record comes out. The fake is described
// first and the driver created afterwards, since creation reads the board count, the hardware
// string and the function table. The two tables drive parameterized tests, one run per row, and
// the remaining tests change a single condition of the default board.
struct BoardCase {
    bool voodoo1; // the library asked
    const char* hardware;
    int kind; // the board kind, -1 refused
};

// The Voodoo2 library ignores case and accepts text after the name, as in "voodoo3 (TM)". The
// Voodoo1 library compares case, so "voodoo graphics" is refused.
const BoardCase BOARD_CASES[] = {
    {false, "Voodoo2", KVX_VOODOO2_BOARD},
    {false, "Voodoo2 (tmp)", KVX_VOODOO2_BOARD},
    {false, "voodoo3 (TM)", KVX_VOODOO3_BOARD},
    {false, "VOODOO3", KVX_VOODOO3_BOARD},
    {false, "Banshee (tm)", KVX_BANSHEE_BOARD},
    {false, "Voodoo4", -1},
    {false, "Voodoo Graphics", -1},
    {true, "Voodoo Graphics", 0},
    {true, "voodoo graphics", -1},
    {true, "Voodoo2", -1},
};

class BoardTest : public GlideTest, public ::testing::WithParamInterface<BoardCase> {};

TEST_P(BoardTest, TheHardwareStringDecidesWhetherTheLibraryDrivesTheBoard) {
    const BoardCase& c = GetParam();
    fake.hardware = c.hardware;
    Create(c.voodoo1 ? &KVXvoodoo1Board() : &KVXvoodoo2Board());
    if (c.kind < 0) {
        EXPECT_EQ(driver, nullptr);
        EXPECT_TRUE(Reported(KVX_ERR_HARDWARE_NOT_FOUND));
        // The string is checked before Glide is initialized, so a refused board leaves nothing to
        // shut down.
        EXPECT_FALSE(fake.Called("grGlideInit()"));
        return;
    }
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(Glide().BoardKind(), c.kind);
    EXPECT_EQ(driver->tag, c.voodoo1 ? KVX_TAG_VOODOO1 : KVX_TAG_VOODOO2);
    EXPECT_TRUE(fake.Called("grGlideInit()"));
    EXPECT_TRUE(fake.Called("grSstSelect(0)"));
}

INSTANTIATE_TEST_SUITE_P(Boards, BoardTest, ::testing::ValuesIn(BOARD_CASES));

TEST_F(GlideTest, NoBoardIsHardwareNotFound) {
    // The hardware string still says Voodoo2, so the refusal comes from the count alone.
    fake.boards = 0;
    EXPECT_EQ(Create(), nullptr);
    EXPECT_TRUE(Reported(KVX_ERR_HARDWARE_NOT_FOUND));
}

TEST_F(GlideTest, ALibraryWithoutOneOperationIsRefused) {
    GlideApi incomplete = *fake.Api();
    // A copy of the full table with one null entry; creation must notice it before any drawing
    // would call it.
    incomplete.grTexSource = nullptr;
    KVXglideUseApi(&incomplete);
    EXPECT_EQ(Create(), nullptr);
    EXPECT_TRUE(Reported(KVX_ERR_LOW_LEVEL_FUNC_RELOCATION));
}

TEST_F(GlideTest, DestroyRefusesAnObjectOfTheOtherLibrary) {
    ASSERT_NE(Create(), nullptr);
    // A mismatched board leaves the driver alive and Glide running, so the matching Destroy below
    // can still release both.
    KVXglideDestroy(driver, KVXvoodoo1Board());
    EXPECT_FALSE(fake.Called("grGlideShutdown()"));
    Destroy();
    EXPECT_TRUE(fake.Called("grGlideShutdown()"));
}

struct InfoCase {
    bool voodoo1;
    const char* hardware;
    const char* name;
    int kind;
};

// Voodoo3 and Banshee boards report the Voodoo2 device kind and differ only in name.
const InfoCase INFO_CASES[] = {
    {false, "Voodoo2", "3dfx Voodoo2", KVX_DEVICE_VOODOO2},
    {false, "Voodoo3", "3dfx Voodoo3(cm)", KVX_DEVICE_VOODOO2},
    {false, "Banshee", "3dfx Voodoo Banshee(cm)", KVX_DEVICE_VOODOO2},
    {true, "Voodoo Graphics", "3dfx Voodoo", KVX_DEVICE_VOODOO1},
};

class InfoTest : public GlideTest, public ::testing::WithParamInterface<InfoCase> {
  protected:
    // Static because Collect is passed as a plain function without an object. It outlives each
    // case, so tests clear it before relying on its contents.
    static std::vector<KVXdeviceInfo> seen;
    static int Collect(const KVXdeviceInfo* info, intptr_t userValue) {
        seen.push_back(*info);
        // The callback's result becomes the result of KVXglideGetInfo, so 7 passed in comes back
        // as 7.
        return static_cast<int>(userValue);
    }
};
std::vector<KVXdeviceInfo> InfoTest::seen;

TEST_P(InfoTest, OneFullScreenRecordNamedAfterTheBoard) {
    const InfoCase& c = GetParam();
    fake.hardware = c.hardware;
    const KVXglideBoard& board = c.voodoo1 ? KVXvoodoo1Board() : KVXvoodoo2Board();
    ASSERT_NE(Create(&board), nullptr);
    seen.clear();
    // A zeroed filter asks for nothing and so matches the record.
    KVXdeviceInfo any = {};
    EXPECT_EQ(KVXglideGetInfo(driver, board, &Collect, &any, 7), 7);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].driverKind, c.kind);
    EXPECT_STREQ(seen[0].name, c.name);
    EXPECT_EQ(seen[0].caps, KVXcaps::hardwareAccelerated | KVXcaps::canRunFullScreen);

    // A filter asking for windowed rendering is not met; no callback, no filter: 0.
    KVXdeviceInfo windowed = {};
    windowed.caps = KVXcaps::canRunWindowed;
    seen.clear();
    // Without a match the callback does not run and the result is 1, distinct from both the
    // callback's 7 and the 0 for a missing argument.
    EXPECT_EQ(KVXglideGetInfo(driver, board, &Collect, &windowed, 7), 1);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(KVXglideGetInfo(driver, board, nullptr, &any, 7), 0);
    EXPECT_EQ(KVXglideGetInfo(driver, board, &Collect, nullptr, 7), 0);
}

INSTANTIATE_TEST_SUITE_P(Records, InfoTest, ::testing::ValuesIn(INFO_CASES));

} // namespace
