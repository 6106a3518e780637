// The render-state word and the 256-level state stack.
#include "RecorderFixture.h"

#include "KVX/KVXrenderState.h"

// A value is shifted to its field's place and cut to the field's width. Colour combine 7 becomes 7
// << 2 = 0x1C, buffer 7 is cut to two bits and gives 0x30000 like 3, and fill 2 loses its one set
// bit and gives 0.
TEST(RenderStateTest, FieldsSitWhereTheWordSaysAndAreCutToTheirWidth) {
    const struct {
        KVXstateField field;
        int value;
        KVXrenderState word;
    } cases[] = {
        {KVX_FIELD_FILL, 1, 0x1},
        {KVX_FIELD_COLOR, 1, 0x2},
        {KVX_FIELD_COLORCOMBINE, 7, 0x1C},
        {KVX_FIELD_OPACITY, 1, 0x20},
        {KVX_FIELD_BLEND, 1, 0x40},
        {KVX_FIELD_BLENDSRC, 1, 0x80},
        {KVX_FIELD_BLENDDST, 7, 0x1C00},
        {KVX_FIELD_DEPTH, 2, 0x4000},
        {KVX_FIELD_BUFFER, 3, 0x30000},
        {KVX_FIELD_CULL, 2, 0x80000},
        {KVX_FIELD_TEXCOMBINE, 1, 0x100000},
        {KVX_FIELD_FOG, 2, 0x800000},
        {KVX_FIELD_BUFFER, 7, 0x30000},
        {KVX_FIELD_FILL, 2, 0x0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KVXsetField(0, c.field, c.value), c.word) << c.field;
        // The other fields keep their bits.
        EXPECT_EQ(KVXsetField(0xFFFFFF, c.field, c.value),
                  KVXsetField(0xFFFFFF, c.field, 0) | c.word)
            << c.field;
    }
    EXPECT_EQ(KVXsetField(0, KVX_FIELD_BLENDSRC, KVX_FACTOR_ONE), KVX_RENDERSTATE_DEFAULT);
}

// The default word is set by the opening in SetUp. A later opening must not set it again, or the
// caller's depth mode would be lost.
TEST_F(RecorderTest, FirstScreenOpeningSetsTheDefaultWord) {
    EXPECT_EQ(Param(KVX_PARAM_BLENDSRC), KVX_FACTOR_ONE);
    EXPECT_EQ(Param(KVX_PARAM_DEPTH), 0);
    driver->KVXdepth(KVX_DEPTH_LESSER);
    driver->KVXopenScreen(800, 600, 16, 0, KVX_SCREEN_WINDOWED);
    EXPECT_EQ(Param(KVX_PARAM_DEPTH), KVX_DEPTH_LESSER); // a reopening keeps the state
}

TEST_F(RecorderTest, PushesAndPopsBeyondTheStack) {
    // One push more than the stack can hold.
    constexpr int PUSHES = KVX_STATE_STACK_DEPTH + 1;
    for (int i = 0; i < PUSHES; ++i) {
        // The values follow from the level number, so a pop that restores the wrong level shows in
        // the checks below.
        driver->KVXselectTexture(0, i);
        driver->KVXselectTexture(1, 1000 - i);
        driver->KVXdepth(i % 8);
        driver->KVXcull(i % 3);
        EXPECT_EQ(driver->KVXpushState(), i + 1);
    }
    // No level saved -1, so if the next pop restored anything, the texture would change.
    driver->KVXselectTexture(0, -1);
    // The 257th push saved nothing: its pop restores nothing and gives the new depth.
    EXPECT_EQ(driver->KVXpopState(), KVX_STATE_STACK_DEPTH);
    EXPECT_EQ(Param(KVX_PARAM_TEXTURE), -1);
    for (int depth = KVX_STATE_STACK_DEPTH - 1; depth >= 0; --depth) {
        driver->KVXpopState();
        ASSERT_EQ(Param(KVX_PARAM_TEXTURE), depth);
        ASSERT_EQ(Param(KVX_PARAM_DEPTH), depth % 8);
        ASSERT_EQ(Param(KVX_PARAM_CULL), depth % 3);
    }
    // Pops below the bottom only count.
    driver->KVXdepth(KVX_DEPTH_NEVER);
    // The depth goes on counting below zero, which keeps pushes and pops paired. A push at -1 has
    // no slot to write to and just brings the depth back to 0, after which the next push saves as
    // usual.
    EXPECT_EQ(driver->KVXpopState(), -1);
    EXPECT_EQ(Param(KVX_PARAM_DEPTH), KVX_DEPTH_NEVER);
    EXPECT_EQ(driver->KVXpushState(), 0); // saves nothing at depth -1
    EXPECT_EQ(driver->KVXpushState(), 1);
    // Going past either end of the stack is not an error and makes no report.
    ExpectNoReport();
}

// A pop calls the setters one by one, in a fixed order and for unchanged values too, so a back end
// sees the restored state as ordinary calls. The log is cleared after the push to leave the pop's
// own lines.
TEST_F(RecorderTest, PopRestoresThroughTheSettersInOrder) {
    driver->KVXblendDst(KVX_FACTOR_INVSRCALPHA);
    driver->KVXpushState();
    KVXrecorderClearLog();
    driver->KVXpopState();
    EXPECT_EQ(std::string(KVXrecorderLog()),
              "KVXselectTexture(0, -1) = 1\nKVXselectTexture(1, -1) = 1\nKVXbuffer(0) = 1\n"
              "KVXfill(0) = 1\nKVXcolor(0) = 1\nKVXdepth(0) = 1\nKVXfog(0) = 1\n"
              "KVXblend(0) = 1\nKVXcolorCombine(0) = 1\nKVXtexCombine(0) = 1\n"
              "KVXopacity(0) = 1\nKVXcull(0) = 1\nKVXblendSrc(1) = 1\nKVXblendDst(3) = 1\n"
              "KVXpopState() = 1\n");
}
