// Glide textures: formats by the create argument, colour keys in alpha bits, binding and
// residency, and the ageing that evicts textures at flips.
#include "GlideFixture.h"

#include <cstring>

namespace {

// A source format with the two names of its result: the code the driver reports and the Glide
// constant kept in the texture's download information.
struct FormatCase {
    int format;
    int kind; // source kind
    int code; // the contract's format code reported
    int32_t glide;
};

const FormatCase FORMAT_CASES[] = {
    {KVX_PIXFMT_RGB32, KVX_SOURCE_MEMORY, 3, GR_TEXFMT_ARGB_4444},
    {KVX_PIXFMT_RGB555, KVX_SOURCE_MEMORY, 4, GR_TEXFMT_ARGB_1555},
    {KVX_PIXFMT_PAL8, KVX_SOURCE_MEMORY, 4, GR_TEXFMT_ARGB_1555},
    {KVX_PIXFMT_RGB565, KVX_SOURCE_MEMORY, 5, GR_TEXFMT_RGB_565},
    {KVX_PIXFMT_RGB24, KVX_SOURCE_MEMORY, 5, GR_TEXFMT_RGB_565},
    {KVX_PIXFMT_GREY8, KVX_SOURCE_MEMORY, 2, GR_TEXFMT_ALPHA_8},
};

class FormatTest : public GlideTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(FormatTest, TheCreateArgumentChoosesTheGlideFormat) {
    const FormatCase& c = GetParam();
    Open();
    // One buffer serves every row: 4 bytes for each of the 32 x 32 texels is the widest source,
    // and the narrower formats read less of it.
    std::vector<uint8_t> pixels(32 * 32 * 4 + 768, 0x40);
    const int handle =
        driver->KVXcreateTexture(c.kind, pixels.data(), const_cast<char*>("t"), c.format, 32, 32);
    ASSERT_GE(handle, 0);
    KVXsurfaceInfo info = {};
    ASSERT_EQ(driver->KVXdescribeTexture(handle, &info), 1);
    EXPECT_EQ(info.format, c.code);
    // Describing a texture gives no access to its texels; a pointer comes from KVXlockTexture.
    EXPECT_EQ(info.pixels, nullptr);
    EXPECT_EQ(info.kind, KVX_SURFACE_DESCRIBED);
    // The pitch is that of the converted texels and not of the source. A 32-bit source becomes
    // ARGB_4444 and reports 2 x 32 = 64 bytes; only the 8-bit alpha format has 32.
    EXPECT_EQ(info.pitch, (c.code == 2 ? 1 : 2) * 32);
    EXPECT_EQ(Glide().Texture(handle)->info.format, c.glide);
    // The base-2 logarithm of the longer side: 32 is 2 to the power 5.
    EXPECT_EQ(Glide().Texture(handle)->info.largeLodLog2, 5);
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatTest, ::testing::ValuesIn(FORMAT_CASES));

class KeyTest : public GlideTest {
  protected:
    // A 4 x 4 1-5-5-5 texture with a magenta texel at (1, 1).
    int MakeKeyed() {
        std::vector<uint16_t> texels(16, 0x1234);
        // Index 5 is y * 4 + x for the texel at (1, 1).
        texels[5] = 0x7C1F; // red and blue all set, green clear
        return driver->KVXcreateTexture(KVX_SOURCE_MEMORY, texels.data(), const_cast<char*>("key"),
                                        KVX_PIXFMT_RGB555, 4, 4);
    }
    // Tests the alpha bit, 0x8000, in the driver's converted copy, so no draw is needed first. The
    // row length of 4 is fixed, which limits this to textures from MakeKeyed: (1, 1) is read at
    // byte (1 * 4 + 1) * 2 = 10.
    bool Opaque(int handle, int x, int y) {
        const KVXglideTexture* t = Glide().Texture(handle);
        uint16_t texel = 0;
        std::memcpy(&texel, t->texels.data() + (y * 4 + x) * 2, 2);
        return (texel & 0x8000) != 0;
    }
};

// The source texels 0x1234 and 0x7C1F have their top bit clear, so the bit seen here was set by
// the conversion.
TEST_F(KeyTest, WithoutAKeyEveryTexelIsOpaque) {
    Open();
    const int handle = MakeKeyed();
    for (int i = 0; i < 16; ++i) {
        EXPECT_TRUE(Opaque(handle, i % 4, i / 4));
    }
}

TEST_F(KeyTest, AHighByteMakesTheKeysNeighboursTransparentToo) {
    Open();
    const int handle = MakeKeyed();
    // The top byte 0xFF asks for the wider effect; the key colour is the 0xFF00FF below it. Only
    // the four neighbours sharing a side go transparent, while the diagonal ones at (0, 0) and (2,
    // 2) stay opaque.
    ASSERT_EQ(driver->KVXtexColorKey(handle, 0xFFFF00FF), 1);
    EXPECT_FALSE(Opaque(handle, 1, 1));
    EXPECT_FALSE(Opaque(handle, 1, 0));
    EXPECT_FALSE(Opaque(handle, 0, 1));
    EXPECT_FALSE(Opaque(handle, 2, 1));
    EXPECT_FALSE(Opaque(handle, 1, 2));
    EXPECT_TRUE(Opaque(handle, 0, 0));
    EXPECT_TRUE(Opaque(handle, 2, 2));
}

TEST_F(KeyTest, WithoutTheHighByteOnlyTheKeyedTexelsGo) {
    Open();
    const int handle = MakeKeyed();
    ASSERT_EQ(driver->KVXtexColorKey(handle, 0x00FF00FF), 1);
    EXPECT_FALSE(Opaque(handle, 1, 1));
    EXPECT_TRUE(Opaque(handle, 1, 0));
    EXPECT_TRUE(Opaque(handle, 2, 1));
    KVXsurfaceInfo info = {};
    driver->KVXdescribeTexture(handle, &info);
    EXPECT_EQ(info.colorKey, 0xFF00FFu);
}

TEST_F(KeyTest, TheSameKeyTwiceConvertsAndDownloadsOnce) {
    Open();
    const int handle = MakeKeyed();
    driver->KVXselectTexture(0, handle);
    driver->KVXfill(KVX_FILL_TEXTURED);
    DrawPrimitive(KVX_PRIM_POINT, {{5, 5, 0, 0.5f}});
    ASSERT_EQ(fake.downloads.size(), 1u);
    driver->KVXtexColorKey(handle, 0xFF00FF);
    driver->KVXtexColorKey(handle, 0xFF00FF);
    // The first key converts the resident texture and sends it again at once, without a draw. The
    // second finds the key unchanged and does nothing, so the count goes from 1 to 2 and not to 3.
    EXPECT_EQ(fake.downloads.size(), 2u);
    // In a scene the key is refused.
    driver->KVXbeginScene();
    ClearLog();
    driver->KVXtexColorKey(handle, 0x00FF00);
    EXPECT_TRUE(Reported(KVX_ERR_INVALID_OPERATION_FOR_SCENE));
    driver->KVXendScene();
}

TEST_F(GlideTest, ALockedTextureIsConvertedAndDownloadedAgainAtItsUnlock) {
    Open();
    const int handle = MakeTexture("l", 8, 8);
    driver->KVXselectTexture(0, handle);
    driver->KVXfill(KVX_FILL_TEXTURED);
    DrawPrimitive(KVX_PRIM_POINT, {{5, 5, 0, 0.5f}});
    KVXsurfaceInfo info = {};
    ASSERT_EQ(driver->KVXlockTexture(handle, &info), 1);
    ASSERT_NE(info.pixels, nullptr);
    // The lock exposes the source texels. The value is written without the alpha bit, and the
    // unlock's conversion adds it, giving 0x8001 in the download.
    static_cast<uint16_t*>(info.pixels)[0] = 0x0001;
    EXPECT_EQ(driver->KVXunlockTexture(handle), 1);
    ASSERT_EQ(fake.downloads.size(), 2u);
    const uint16_t* sent = static_cast<const uint16_t*>(fake.downloads[1].info.data);
    EXPECT_EQ(sent[0], 0x8001);
    int texels = 0;
    driver->KVXgetParam(KVX_PARAM_TEXMEM_FRAME, 0, &texels);
    // 8 x 8 is 64 texels, counted twice because no flip separates the first download from the one
    // at the unlock.
    EXPECT_EQ(texels, 128);
    // Nothing changed since: no download.
    EXPECT_EQ(driver->KVXunlockTexture(handle), 1);
    EXPECT_EQ(fake.downloads.size(), 2u);
}

TEST_F(GlideTest, SelectingAFreeHandleIsRefusedAndKeepsTheSelection) {
    Open();
    const int handle = MakeTexture("s", 8, 8);
    driver->KVXselectTexture(0, handle);
    ClearLog();
    // Handles are given out from the top of the table down, so a low number such as 5 is still
    // free after one creation.
    driver->KVXselectTexture(0, 5);
    EXPECT_TRUE(Reported(KVX_ERR_INVALID_BITMAP_HANDLE));
    int selected = -2;
    driver->KVXgetParam(KVX_PARAM_TEXTURE, 0, &selected);
    EXPECT_EQ(selected, handle);
}

TEST_F(GlideTest, BindingSetsSamplersOnceAndClampChangesReachABoundTextureAtOnce) {
    Open();
    const int a = MakeTexture("a", 8, 8);
    const int b = MakeTexture("b", 8, 8);
    driver->KVXfill(KVX_FILL_TEXTURED);
    driver->KVXselectTexture(0, a);
    ClearLog();
    DrawPrimitive(KVX_PRIM_POINT, {{5, 5, 0, 0.5f}});
    EXPECT_EQ(fake.Count("grTexClampMode"), 1);
    EXPECT_EQ(fake.Count("grTexSource"), 1);
    driver->KVXselectTexture(0, b);
    DrawPrimitive(KVX_PRIM_POINT, {{5, 5, 0, 0.5f}});
    // b has the same sampler settings as a, so changing the binding sends only the new source.
    EXPECT_EQ(fake.Count("grTexClampMode"), 1);
    EXPECT_EQ(fake.Count("grTexSource"), 2);
    // b is bound, so the change goes out without a draw. The call carries 1 for u and the 0 that v
    // already had.
    driver->KVXtexClamp(b, 1, 2); // 2 keeps v
    EXPECT_TRUE(fake.Called("grTexClampMode(1,0)"));
    driver->KVXtexFilter(a, 1, 1); // not bound: nothing yet
    // The one call counted dates from the first draw; the new filter of a waits until a is bound
    // again.
    EXPECT_EQ(fake.Count("grTexFilterMode"), 1);
}

TEST_F(GlideTest, AFullMemoryTakesTheBlockOfTheFirstResidentTextureLargeEnough) {
    // Has to be set before Open, so that the driver starts with this size. A 256 x 256 texture of
    // 16-bit texels takes 131072 bytes, so the fourth one finds no gap.
    fake.textureMemory = 3 * 131072; // no fence; room for three 256 x 256 textures
    Open();
    driver->KVXfill(KVX_FILL_TEXTURED);
    int handles[4];
    for (int i = 0; i < 4; ++i) {
        const std::string name = "big" + std::to_string(i);
        handles[i] = MakeTexture(name.c_str(), 256, 256);
    }
    for (int i = 0; i < 4; ++i) {
        driver->KVXselectTexture(0, handles[i]);
        DrawPrimitive(KVX_PRIM_POINT, {{5, 5, 0, 0.5f}});
        // A flip after each draw gives the textures different ages, with handles[0] the oldest.
        // That it stays resident shows that age does not decide here.
        driver->KVXflip();
    }
    // Handles go from the top of the table down, so the third texture comes first in table
    // order; an older one of the same size does not replace it as the pick.
    EXPECT_EQ(Glide().Texture(handles[2])->block, -1);
    EXPECT_GE(Glide().Texture(handles[0])->block, 0);
    ASSERT_EQ(fake.downloads.size(), 4u);
    // The fourth texture takes over the very block that the third one gave up.
    EXPECT_EQ(fake.downloads[3].address, fake.downloads[2].address);
}

TEST_F(GlideTest, FlipsEvictTexturesUnusedForMoreThanFiveFramesOnlyWhenTexelsMoved) {
    fake.textureMemory = 1u << 20;
    Open();
    // Past the frames in which fragmentation flushes memory.
    while (driver->KVXflip() < 256) {
    }
    driver->KVXfill(KVX_FILL_TEXTURED);
    const int old = MakeTexture("old", 16, 16);
    const int fresh = MakeTexture("fresh", 16, 16);
    driver->KVXselectTexture(0, old);
    DrawPrimitive(KVX_PRIM_POINT, {{5, 5, 0, 0.5f}});
    driver->KVXflip();
    // Frames that download nothing evict nothing, however old the texture grows.
    for (int i = 0; i < 10; ++i) {
        driver->KVXflip();
    }
    // More than five frames have passed since its last use, but none of those flips followed a
    // download.
    ASSERT_GE(Glide().Texture(old)->block, 0);
    // A frame that downloads evicts the oldest beyond 5 frames.
    driver->KVXselectTexture(0, fresh);
    DrawPrimitive(KVX_PRIM_POINT, {{5, 5, 0, 0.5f}});
    // The download of fresh lets this flip look at ages. old is far beyond the limit, while fresh
    // was used in this very frame and stays.
    driver->KVXflip();
    EXPECT_EQ(Glide().Texture(old)->block, -1);
    EXPECT_GE(Glide().Texture(fresh)->block, 0);
}

TEST_F(GlideTest, FragmentationFlushesEveryResidentTextureOnlyDuringTheFirst256Frames) {
    fake.textureMemory = 1u << 20;
    Open();
    driver->KVXfill(KVX_FILL_TEXTURED);
    const int b = MakeTexture("b", 8, 8);
    const int d = MakeTexture("d", 8, 8);
    auto bind = [&](int handle) {
        driver->KVXselectTexture(0, handle);
        DrawPrimitive(KVX_PRIM_POINT, {{5, 5, 0, 0.5f}});
    };
    // A large texture at 0, b (128 bytes) after it; freeing the large one and downloading d
    // into the gap leaves 8064 bytes before b, the last block.
    auto frame = [&]() {
        const int large = MakeTexture("large", 64, 64);
        bind(large);
        bind(b);
        driver->KVXflip();
        // A failed ASSERT returns from the lambda only; the test itself goes on.
        ASSERT_GE(Glide().Texture(b)->block, 0);
        driver->KVXreleaseTexture(large);
        bind(d);
        driver->KVXflip();
    };
    frame();
    EXPECT_EQ(Glide().Texture(b)->block, -1);
    EXPECT_EQ(Glide().Texture(d)->block, -1);

    while (Glide().FrameCounter() < 256) {
        driver->KVXflip();
    }
    // The flush emptied the memory, so the same steps build the same layout again. Only the frame
    // count differs, and now both textures stay.
    frame();
    EXPECT_GE(Glide().Texture(b)->block, 0);
    EXPECT_GE(Glide().Texture(d)->block, 0);
}

TEST_F(GlideTest, TextureMemoryFiguresFollowTheTable) {
    fake.textureMemory = 1u << 20;
    Open();
    MakeTexture("p", 256, 256); // 131072 bytes of 1 MB: 12 percent
    int used = 0;
    driver->KVXgetParam(KVX_PARAM_TEXMEM_USED, 0, &used);
    // 131072 / 1048576 is 12.5 percent, truncated. The texture counts as soon as it is created,
    // even though no draw has made it resident.
    EXPECT_EQ(used, 12);
    int largest = 0;
    driver->KVXgetParam(KVX_PARAM_TEXMEM_LARGEST, 0, &largest);
    // Nothing has been downloaded, so the largest gap is still the whole memory.
    EXPECT_EQ(largest, 1 << 20);
}

} // namespace
