// The board setting, its display modes, opening and closing the screen, and the state that
// grGlideGetState carries across a reopening.
#include "GlideFixture.h"

#include <cstdlib>
#include <string>

namespace {

// Full red in the 5-6-5 pixels of the screen: 31 << 11. It is what the ARGB colour 0xFFFF0000
// becomes in a buffer.
constexpr uint16_t RED = 0xF800;

// The return value of grGet is the number of bytes written, so a refused query reports 0 and fails
// here. The value then stays -1, which none of the callers expect.
int32_t GetOne(const GlideApi* gl, uint32_t name) {
    int32_t value = -1;
    EXPECT_EQ(gl->grGet(name, sizeof value, &value), sizeof value);
    return value;
}

// Opens no screen by itself: each test picks the board and decides when to call grGlideInit, since
// the order of those calls is part of what is tested.
struct Board : ::testing::Test {
    void SetUp() override {
        gl = LoadGlide();
        ASSERT_NE(gl, nullptr);
    }
    // Some tests end with a screen open, a board override or the variable set. All three are
    // undone here so that the next test starts without a board.
    void TearDown() override {
        gl->grGlideShutdown();
        gl->UseBoard(nullptr);
        unsetenv("ZORVEL_GLIDE_BOARD");
    }
    // Gives 0 when the screen is refused. The defaults, two colour buffers and one auxiliary
    // buffer, are the only combination that the mode list below reports.
    GrContext Open(int32_t resolution, int32_t refresh = GR_REFRESH_ANY, int32_t buffers = 2) {
        return gl->grSstWinOpen(nullptr, resolution, refresh, GR_COLORFORMAT_ARGB,
                                GR_ORIGIN_UPPER_LEFT, buffers, 1);
    }
    const GlideApi* gl = nullptr;
};

TEST_F(Board, ByDefaultThereIsNoBoardAndNoScreen) {
    // The environment the tests are started from may name a board already.
    unsetenv("ZORVEL_GLIDE_BOARD");
    EXPECT_EQ(GetOne(gl, GR_NUM_BOARDS), 0);
    EXPECT_STREQ(gl->grGetString(GR_HARDWARE), "");
    gl->grGlideInit();
    const GrResolution any = {GR_RESOLUTION_ANY, GR_REFRESH_ANY, 2, 1};
    EXPECT_EQ(gl->grQueryResolutions(&any, nullptr), 0);
    EXPECT_EQ(Open(GR_RESOLUTION_640x480), 0u);
}

TEST_F(Board, TheSettingNamesTheHardwareAndATestOverrideWins) {
    setenv("ZORVEL_GLIDE_BOARD", "Voodoo3 (tm)", 1);
    EXPECT_EQ(GetOne(gl, GR_NUM_BOARDS), 1);
    EXPECT_STREQ(gl->grGetString(GR_HARDWARE), "Voodoo3 (tm)");
    gl->UseBoard("Voodoo Graphics");
    EXPECT_STREQ(gl->grGetString(GR_HARDWARE), "Voodoo Graphics");
    gl->UseBoard("");
    EXPECT_EQ(GetOne(gl, GR_NUM_BOARDS), 0);
    // A null name lifts the override, so the name in the environment, set all along, shows again.
    // TearDown relies on this too.
    gl->UseBoard(nullptr);
    EXPECT_STREQ(gl->grGetString(GR_HARDWARE), "Voodoo3 (tm)");
}

TEST_F(Board, AnswersTheSizesTheDriversAskFor) {
    gl->UseBoard("Voodoo2");
    gl->grGlideInit();
    EXPECT_EQ(GetOne(gl, GR_FOG_TABLE_ENTRIES), 64);
    EXPECT_EQ(GetOne(gl, GR_MEMORY_TMU), 4 << 20);
    EXPECT_GT(GetOne(gl, GR_GLIDE_STATE_SIZE), 0);
    EXPECT_EQ(gl->grTexMinAddress(GR_TMU0), 0u);
    EXPECT_EQ(gl->grTexMaxAddress(GR_TMU0), 4u << 20);
    int32_t value = 0;
    // An unknown name writes nothing and gives 0 bytes; so does a known one when the buffer, 2
    // bytes on the next line, cannot hold its 4-byte answer.
    EXPECT_EQ(gl->grGet(0x7777, sizeof value, &value), 0u);
    EXPECT_EQ(gl->grGet(GR_NUM_BOARDS, 2, &value), 0u);
}

TEST_F(Board, ListsTheModesMatchingATemplate) {
    gl->UseBoard("Voodoo2");
    gl->grGlideInit();
    struct Case {
        GrResolution templ;
        int count;
    } cases[] = {
        {{GR_RESOLUTION_ANY, GR_REFRESH_ANY, 2, 1}, 20}, // 4 sizes x 5 rates
        {{GR_RESOLUTION_800x600, GR_REFRESH_ANY, 2, 1}, 5},
        {{GR_RESOLUTION_800x600, GR_REFRESH_85Hz, 2, 1}, 1},
        {{GR_RESOLUTION_800x600, GR_REFRESH_100Hz, 2, 1}, 0},
        {{GR_RESOLUTION_1280x1024, GR_REFRESH_ANY, 2, 1}, 0},
        {{GR_RESOLUTION_640x480, GR_REFRESH_60Hz, 4, 1}, 0},
    };
    for (const Case& c : cases) {
        // Without a list the call only tells how many bytes the answer needs. A mode takes 16
        // bytes, so the 20 modes of the first case give 320.
        const int32_t bytes = gl->grQueryResolutions(&c.templ, nullptr);
        EXPECT_EQ(bytes, c.count * 16) << c.templ.resolution << " " << c.templ.refresh;
        std::vector<GrResolution> list(c.count);
        EXPECT_EQ(gl->grQueryResolutions(&c.templ, list.data()), bytes);
        for (const GrResolution& mode : list) {
            // -1 is the wildcard; a template with a definite size must get that size only.
            EXPECT_TRUE(c.templ.resolution == -1 || mode.resolution == c.templ.resolution);
            EXPECT_EQ(mode.numColorBuffers, 2);
            EXPECT_EQ(mode.numAuxBuffers, 1);
        }
    }
    // The lowest rate below 120 Hz that 800 x 600 has is the first answer's.
    const GrResolution templ = {GR_RESOLUTION_800x600, GR_REFRESH_ANY, 2, 1};
    // The call is not told how long the list is, so it must have room for all five rates of this
    // size.
    std::vector<GrResolution> list(5);
    gl->grQueryResolutions(&templ, list.data());
    EXPECT_EQ(list[0].refresh, GR_REFRESH_60Hz);
}

TEST_F(Board, OpensOneScreenAtATimeInTheModesItHas) {
    gl->UseBoard("Voodoo2");
    EXPECT_EQ(Open(GR_RESOLUTION_640x480), 0u) << "needs grGlideInit";
    gl->grGlideInit();
    EXPECT_EQ(Open(GR_RESOLUTION_1600x1200), 0u);
    EXPECT_EQ(Open(GR_RESOLUTION_640x480, GR_REFRESH_100Hz), 0u);
    EXPECT_EQ(Open(99), 0u);
    const GrContext context = Open(GR_RESOLUTION_800x600, GR_REFRESH_85Hz);
    ASSERT_NE(context, 0u);
    EXPECT_EQ(Open(GR_RESOLUTION_640x480), 0u) << "a screen is open";
    // A wrong handle is refused and leaves the screen open, which the successful close after it
    // proves.
    EXPECT_EQ(gl->grSstWinClose(context + 1), 0);
    EXPECT_NE(gl->grSstWinClose(context), 0);
    EXPECT_EQ(gl->grSstWinClose(context), 0);
    EXPECT_NE(Open(GR_RESOLUTION_640x480), 0u);
}

TEST_F(Board, ShutdownClosesTheScreenAndInitStartsAgain) {
    gl->UseBoard("Banshee");
    gl->grGlideInit();
    ASSERT_NE(Open(GR_RESOLUTION_640x480), 0u);
    gl->grGlideShutdown();
    // The mode is a valid one; it is refused because shutdown also undoes grGlideInit.
    EXPECT_EQ(Open(GR_RESOLUTION_640x480), 0u);
    gl->grGlideInit();
    // Only one screen may be open at a time, so this success also shows that shutdown closed the
    // first one.
    EXPECT_NE(Open(GR_RESOLUTION_640x480), 0u);
}

TEST_F(GlideScreen, ANewScreenIsBlackAndSwapsShowTheBackBuffer) {
    EXPECT_EQ(CountPixels(0, GR_BUFFER_FRONTBUFFER), W * H);
    gl->grBufferClear(0xFFFF0000, 0, 0xFFFF);
    EXPECT_EQ(Pixel(5, 5), RED);
    EXPECT_EQ(Pixel(5, 5, GR_BUFFER_FRONTBUFFER), 0);
    gl->grBufferSwap(1);
    EXPECT_EQ(Pixel(5, 5, GR_BUFFER_FRONTBUFFER), RED);
    // Swapping exchanges the buffers and copies nothing: the former front buffer, still black, is
    // now drawn to.
    EXPECT_EQ(Pixel(5, 5), 0) << "the shown buffer became the back buffer";
}

TEST_F(GlideScreen, ClearsTheClipWindowUnderTheMasks) {
    gl->grClipWindow(10, 20, 30, 40);
    gl->grBufferClear(0xFFFF0000, 0, 0xFFFF);
    // The window's upper bounds are excluded: columns 10 to 29 and rows 20 to 39 are cleared, 400
    // pixels.
    EXPECT_EQ(CountPixels(RED), 20 * 20);
    EXPECT_EQ(Pixel(10, 20), RED);
    EXPECT_EQ(Pixel(29, 39), RED);
    EXPECT_EQ(Pixel(30, 39), 0);
    // The window is opened to the whole screen first, so that only the colour mask can keep the
    // green out.
    gl->grClipWindow(0, 0, W, H);
    gl->grColorMask(0, 0);
    gl->grBufferClear(0xFF00FF00, 0, 0xFFFF);
    EXPECT_EQ(CountPixels(RED), 20 * 20) << "colour writes are off";
}

TEST_F(GlideScreen, DepthClearFollowsTheDepthMask) {
    // A near quad drawn with LESS passes only where the depth was cleared far.
    gl->grDepthBufferFunction(GR_CMP_LESS);
    gl->grBufferClear(0, 0, 0); // nearest everywhere
    gl->grDepthMask(0);
    gl->grBufferClear(0, 0, 0xFFFF); // not written: stays nearest
    Quad(0, 0, 16, 16, 0xFFFF0000, 0, 0, 0.5f);
    EXPECT_EQ(CountPixels(RED), 0);
    // The mask must be on before the clear, or the depth would stay at 0 and the second quad would
    // fail like the first.
    gl->grDepthMask(1);
    gl->grBufferClear(0, 0, 0xFFFF);
    Quad(0, 0, 16, 16, 0xFFFF0000, 0, 0, 0.5f);
    EXPECT_EQ(CountPixels(RED), 256);
}

TEST_F(GlideScreen, SavedStateComesBackAfterAReopening) {
    gl->grClipWindow(0, 0, 8, 8);
    gl->grAlphaBlendFunction(GR_BLEND_SRC_ALPHA, GR_BLEND_ONE_MINUS_SRC_ALPHA, GR_BLEND_ONE,
                             GR_BLEND_ZERO);
    // The size of the state block is asked for at run time, as the buffer must hold whatever
    // grGlideGetState writes.
    int32_t size = 0;
    gl->grGet(GR_GLIDE_STATE_SIZE, sizeof size, &size);
    std::vector<uint8_t> saved(size);
    gl->grGlideGetState(saved.data());
    ASSERT_NE(gl->grSstWinClose(context), 0);
    gl->grGlideShutdown();
    gl->grGlideInit();
    // The new handle replaces the fixture's, which named the screen closed above.
    context = gl->grSstWinOpen(nullptr, GR_RESOLUTION_640x480, GR_REFRESH_ANY, GR_COLORFORMAT_ARGB,
                               GR_ORIGIN_UPPER_LEFT, 2, 1);
    ASSERT_NE(context, 0u);
    // Clip window and blending are not set again by hand, so the pixels below can only come out
    // right through the saved block.
    gl->grGlideSetState(saved.data());
    // Half-transparent red over black, only inside the 8 x 8 clip window.
    Quad(0, 0, 16, 16, 0x80FF0000);
    // Alpha 0x80 over black leaves 255 x 128 / 255 = 128 of red. One step of difference per
    // channel is allowed for rounding.
    const uint16_t half = RasterPack(RASTER_FORMAT_RGB565, 0xFF800000);
    ExpectNear565(half, Pixel(3, 3), 1);
    // The quad reaches to 15 both ways, but the window ends before 8, so the first column and row
    // beyond it must still be black.
    EXPECT_EQ(Pixel(8, 3), 0);
    EXPECT_EQ(Pixel(3, 8), 0);
}

} // namespace
