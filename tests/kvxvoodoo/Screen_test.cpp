// The Glide screen: modes, opening and its refusals, the refresh chosen, reopening with the
// Glide state and textures kept, presentation and clearing.
#include "GlideFixture.h"

namespace {

// Filled by CollectMode, which takes no context argument and so needs a variable at file level. It
// only appends, so a test must clear the list before each enumeration.
std::vector<KVXvideoMode> modesSeen;
int CollectMode(const KVXvideoMode* mode) {
    modesSeen.push_back(*mode);
    // 1 keeps the enumeration going: the unfiltered run below collects as many modes as the board
    // has.
    return 1;
}

TEST_F(GlideTest, ModesAreTheBoardsResolutionsIn16Bits) {
    Init();
    modesSeen.clear();
    // Only 800 and 85 narrow the list. The fields left at 0 match anything, as the one result with
    // 600 lines and 16 bits shows.
    KVXvideoMode filter = {800, 0, 0, 85, 0, 0, 0};
    EXPECT_EQ(driver->KVXenumVideoModes(&filter, &CollectMode), 1);
    ASSERT_EQ(modesSeen.size(), 1u);
    EXPECT_EQ(modesSeen[0].width, 800);
    EXPECT_EQ(modesSeen[0].height, 600);
    EXPECT_EQ(modesSeen[0].depth, 16);
    EXPECT_EQ(modesSeen[0].refresh, 85);
    modesSeen.clear();
    EXPECT_EQ(driver->KVXenumVideoModes(nullptr, &CollectMode), 1);
    EXPECT_EQ(modesSeen.size(), fake.modes.size());
}

// One opening and its outcome. A row with code -1 must succeed and is checked against the two
// refresh fields; any other row must be refused, and its refresh fields are not read.
struct OpenCase {
    int width, height, refresh, mode;
    int result;
    int code; // reported, or -1
    int glideRefresh; // asked of grSstWinOpen when opened
    int keptRefresh; // what the driver then reports as its refresh
};

const OpenCase OPEN_CASES[] = {
    // The lowest rate below 120 Hz among those the board offers.
    {800, 600, 0, KVX_SCREEN_FULL, 1, -1, GR_REFRESH_60Hz, 0},
    {800, 600, 85, KVX_SCREEN_FULL, 1, -1, GR_REFRESH_85Hz, 85},
    // A rate outside the table is any rate.
    {800, 600, 61, KVX_SCREEN_FULL, 1, -1, GR_REFRESH_60Hz, 0},
    {1152, 864, 0, KVX_SCREEN_FULL, 0, KVX_ERR_INVALID_VIDEO_MODE, 0, 0},
    {640, 480, 0, KVX_SCREEN_WINDOWED, 0, KVX_ERR_CANNOT_RUN_WINDOWED, 0, 0},
    // The board lacks this rate.
    {640, 480, 75, KVX_SCREEN_FULL, 0, KVX_ERR_CANNOT_ENUMERATE_VIDEO_MODES, 0, 0},
};

class OpenTest : public GlideTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenTest, OpensFullScreenAtAResolutionAndRateOfTheBoard) {
    const OpenCase& c = GetParam();
    Init();
    EXPECT_EQ(driver->KVXopenScreen(c.width, c.height, 16, c.refresh, c.mode), c.result);
    if (c.code >= 0) {
        EXPECT_TRUE(Reported(c.code));
        EXPECT_EQ(driver->screenOpen, 0);
        EXPECT_EQ(fake.Count("grSstWinOpen"), 0);
        return;
    }
    EXPECT_EQ(fake.openRefresh, c.glideRefresh);
    EXPECT_EQ(driver->screenOpen, 1);
    EXPECT_EQ(driver->screenMode, KVX_SCREEN_FULL);
    // Starts at -1 because 0 is an expected answer: a query that wrote nothing would otherwise
    // pass in the rows that keep 0.
    int refresh = -1;
    driver->KVXgetParam(KVX_PARAM_REFRESH, 0, &refresh);
    EXPECT_EQ(refresh, c.keptRefresh);
    int bpp = 0;
    driver->KVXgetParam(KVX_PARAM_BPP, 0, &bpp);
    EXPECT_EQ(bpp, 16);
}

INSTANTIATE_TEST_SUITE_P(Modes, OpenTest, ::testing::ValuesIn(OPEN_CASES));

TEST_F(GlideTest, OpeningInASceneIsRefused) {
    Open();
    driver->KVXbeginScene();
    EXPECT_EQ(driver->KVXopenScreen(800, 600, 16, 0, KVX_SCREEN_FULL), 0);
    EXPECT_TRUE(Reported(KVX_ERR_INVALID_OPERATION_FOR_SCENE));
}

TEST_F(GlideTest, AFailedOpeningLeavesNoScreenAndGlideShutDown) {
    Init();
    fake.openFails = true;
    EXPECT_EQ(driver->KVXopenScreen(640, 480, 16, 0, KVX_SCREEN_FULL), 0);
    EXPECT_TRUE(Reported(KVX_ERR_CANNOT_CREATE_RENDERING_SURFACE));
    EXPECT_EQ(driver->screenOpen, 0);
    EXPECT_TRUE(fake.Called("grGlideShutdown()"));
    // The next opening initialises Glide again.
    fake.openFails = false;
    // Drops the calls of the failed attempt, so that the grGlideInit found below can only come
    // from the second opening.
    fake.ClearCalls();
    EXPECT_EQ(driver->KVXopenScreen(640, 480, 16, 0, KVX_SCREEN_FULL), 1);
    EXPECT_TRUE(fake.Called("grGlideInit()"));
}

TEST_F(GlideTest, TheFirstOpeningSetsDefaultsAndTheWholeScreenAsClip) {
    Open(800, 600);
    EXPECT_TRUE(fake.Called("grDepthBufferMode(1)"));
    // The second argument is the byte offset of a parameter within the vertex. The offsets have to
    // agree with the layout of KVXglideVertex, which the draws pass with a stride of 64 bytes.
    EXPECT_TRUE(fake.Called("grVertexLayout(1,0,1)"));
    EXPECT_TRUE(fake.Called("grVertexLayout(2,12,1)"));
    EXPECT_TRUE(fake.Called("grVertexLayout(3,20,1)"));
    EXPECT_TRUE(fake.Called("grVertexLayout(4,32,1)"));
    EXPECT_TRUE(fake.Called("grVertexLayout(5,40,1)"));
    EXPECT_TRUE(fake.Called("grVertexLayout(6,48,1)"));
    int clip[4] = {};
    driver->KVXgetParam(KVX_PARAM_CLIP_RECT, 0, clip);
    // The rectangle is inclusive, so a screen of 800 x 600 ends at column 799 and row 599.
    EXPECT_EQ(clip[2], 799);
    EXPECT_EQ(clip[3], 599);
    EXPECT_EQ(Glide().Applied(), KVX_RENDERSTATE_DEFAULT);
}

TEST_F(GlideTest, AReopeningRestoresTheGlideStateAndTheResidentTextures) {
    Open(640, 480);
    const int texture = MakeTexture("wall", 64, 64);
    driver->KVXfill(KVX_FILL_TEXTURED);
    driver->KVXselectTexture(0, texture);
    // Creating and selecting a texture moves nothing to the board. This draw makes it resident, so
    // that the reopening has a texture to keep.
    DrawPrimitive(KVX_PRIM_POINT, {{10, 10, 0, 1}});
    ASSERT_EQ(fake.downloads.size(), 1u);
    fake.stateWord = 0x77;
    fake.ClearCalls();

    // The screen is still open here, which makes this a reopening. A depth of 0 is accepted as
    // well as 16.
    ASSERT_EQ(driver->KVXopenScreen(800, 600, 0, 0, KVX_SCREEN_FULL), 1);
    EXPECT_TRUE(fake.Called("grGlideGetState()"));
    EXPECT_TRUE(fake.Called("grGlideSetState()"));
    EXPECT_EQ(fake.restoredState, 0x77);
    // The defaults belong to the first opening. Setting them again would overwrite the state just
    // restored.
    EXPECT_FALSE(fake.Called("grDepthBufferMode(1)"));
    EXPECT_EQ(fake.downloads.size(), 1u);
    EXPECT_EQ(fake.openResolution, GR_RESOLUTION_800x600);
    // The clip keeps its fractions for the new size.
    int clip[4] = {};
    driver->KVXgetParam(KVX_PARAM_CLIP_RECT, 0, clip);
    // The clip covered columns 0 to 639 of 640, so it covers 0 to 799 of 800 afterwards.
    EXPECT_EQ(clip[2], 799);
    // The path bits asked for and those Glide has must agree, or the driver's record would differ
    // from the board's state.
    EXPECT_EQ(Glide().Common().wanted & KVX_RENDERSTATE_PATH_MASK,
              Glide().Applied() & KVX_RENDERSTATE_PATH_MASK);
}

TEST_F(GlideTest, ModeMinusOneOnlyCloses) {
    Open();
    // The zero sizes match no resolution of the board, yet the call succeeds: closing does not
    // look for a mode.
    EXPECT_EQ(driver->KVXopenScreen(0, 0, 0, 0, KVX_SCREEN_CLOSE), 1);
    EXPECT_EQ(driver->screenOpen, 0);
    EXPECT_EQ(driver->screenMode, KVX_SCREEN_CLOSE);
    EXPECT_TRUE(fake.Called("grSstWinClose(20817)"));
    EXPECT_FALSE(fake.open);
}

TEST_F(GlideTest, FlipCountsFramesAndClearIgnoresTheScene) {
    Open();
    EXPECT_EQ(driver->KVXflip(), 1);
    EXPECT_EQ(driver->KVXflip(), 2);
    EXPECT_EQ(driver->KVXflip(), 3);
    EXPECT_EQ(fake.Count("grBufferSwap(1)"), 3);
    // The order is alpha, red, green, blue. The clear colour expected below, 16744447, is
    // 0xFF7FFF: red 1 gives 255, green 0.5 gives 127, blue 255.
    driver->KVXbackColor(1.0f, 1.0f, 0.5f, 2.0f);
    driver->KVXbeginScene();
    // Cleared after the scene has begun, so that any report found next comes from KVXclear itself.
    ClearLog();
    EXPECT_EQ(driver->KVXclear(), 1);
    EXPECT_TRUE(reports.empty());
    // 0.5 x 255 truncates to 127; 2 is held at 1.
    EXPECT_TRUE(fake.Called("grBufferClear(16744447,0,65535)")) << fake.calls.back();
    driver->KVXendScene();
    // KVXinit starts the count again.
    driver->KVXinit(nullptr, nullptr);
    driver->KVXopenScreen(640, 480, 16, 0, KVX_SCREEN_FULL);
    EXPECT_EQ(driver->KVXflip(), 1);
}

TEST_F(GlideTest, ShutdownClosesTheScreenAndKeepsTheDriverUsable) {
    Open();
    // Gives the texture table an entry, so that the count of 0 after the shutdown means something.
    MakeTexture("t", 8, 8);
    EXPECT_EQ(driver->KVXshutdown(), 1);
    EXPECT_EQ(driver->initialised, 0);
    EXPECT_EQ(driver->screenOpen, 0);
    EXPECT_EQ(Glide().Common().textures.Count(), 0);
    driver->KVXinit(nullptr, nullptr);
    EXPECT_EQ(driver->KVXopenScreen(640, 480, 16, 0, KVX_SCREEN_FULL), 1);
}

} // namespace
