// Texture memory: its size and address rules, downloads and sources.
#include "GlideFixture.h"

namespace {

// Checks where textures may lie in texture memory, which descriptions are accepted and what the
// unit samples. The tests use the GlideScreen helpers for valid textures and call Glide directly
// for a download or source on its own. Drawn then paints a small white quad and reads one pixel,
// which gives the texel colour. Most refusal checks rely on a red texture at address 0: a green
// result would mean that a bad request got through.
constexpr uint16_t RED = 0xF800;
constexpr uint16_t GREEN = 0x07E0;
constexpr uint16_t BLUE = 0x001F;

struct TextureMemory : GlideScreen {
    void SetUp() override {
        GlideScreen::SetUp();
        // Factor ONE takes the texel unchanged, so Drawn can be compared directly with the
        // constants above.
        TexturedFill(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE);
    }
    uint16_t Drawn() {
        Quad(0, 0, 4, 4, 0xFFFFFFFF);
        return Pixel(1, 1);
    }
};

TEST_F(TextureMemory, TexturesAtDifferentAddressesStayApart) {
    Texture(4, 4, GR_TEXFMT_RGB_565, std::vector<uint16_t>(16, RED), 0);
    // A 4 x 4 texture of 16-bit texels takes 32 bytes, so address 32 is the first one free after
    // the red texture.
    Texture(4, 4, GR_TEXFMT_RGB_565, std::vector<uint16_t>(16, GREEN), 32);
    EXPECT_EQ(Drawn(), GREEN);
    std::vector<uint16_t> red(16, RED);
    const GrTexInfo info = InfoOf(4, 4, GR_TEXFMT_RGB_565, red.data());
    // Only the source moves back and nothing is downloaded, so red proves that the second download
    // left the first texture intact.
    gl->grTexSource(GR_TMU0, 0, GR_MIPMAPLEVELMASK_BOTH, &info);
    EXPECT_EQ(Drawn(), RED);
}

TEST_F(TextureMemory, TheSourceReadsWhateverMemoryHoldsNow) {
    Texture(4, 4, GR_TEXFMT_RGB_565, std::vector<uint16_t>(16, RED), 64);
    std::vector<uint16_t> blue(16, BLUE);
    const GrTexInfo info = InfoOf(4, 4, GR_TEXFMT_RGB_565, blue.data());
    // There is no new grTexSource: the source set by Texture must pick up the new texels at
    // address 64.
    gl->grTexDownloadMipMap(GR_TMU0, 64, GR_MIPMAPLEVELMASK_BOTH, &info);
    EXPECT_EQ(Drawn(), BLUE);
}

TEST_F(TextureMemory, TexturesBreakingTheAddressRulesAreNeitherStoredNorRead) {
    Texture(4, 4, GR_TEXFMT_RGB_565, std::vector<uint16_t>(16, RED), 0);
    std::vector<uint16_t> texels(256 * 256, GREEN);
    const GrTexInfo big = InfoOf(256, 256, GR_TEXFMT_RGB_565, texels.data());
    // The big texture takes 256 * 256 * 2 = 131072 bytes. Starting 65536 below a limit, half of it
    // would lie on the other side.
    const uint32_t bank = 2u << 20, end = 4u << 20;
    struct Case {
        uint32_t address;
        const char* why;
    } cases[] = {
        {bank - 65536, "across the 2 MB boundary"},
        {end - 65536, "past the end of memory"},
        {end, "at the end of memory"},
        {4, "not on an 8-byte boundary"},
    };
    for (const Case& c : cases) {
        gl->grTexDownloadMipMap(GR_TMU0, c.address, GR_MIPMAPLEVELMASK_BOTH, &big);
        gl->grTexSource(GR_TMU0, c.address, GR_MIPMAPLEVELMASK_BOTH, &big);
        EXPECT_EQ(Drawn(), RED) << c.why << ": the unit keeps its source";
    }
    // The largest texture fits right below the boundary and right above it.
    for (uint32_t address : {bank - 131072, bank, end - 131072}) {
        // At bank - 131072 the last byte lies just below the 2 MB boundary, and at end - 131072
        // just below the end of memory.
        gl->grTexDownloadMipMap(GR_TMU0, address, GR_MIPMAPLEVELMASK_BOTH, &big);
        gl->grTexSource(GR_TMU0, address, GR_MIPMAPLEVELMASK_BOTH, &big);
        EXPECT_EQ(Drawn(), GREEN) << address;
        // Makes red the source again, so green in the next round can only come from that round's
        // address.
        Texture(4, 4, GR_TEXFMT_RGB_565, std::vector<uint16_t>(16, RED), 0);
    }
}

TEST_F(TextureMemory, BadDescriptionsAreRefused) {
    Texture(4, 4, GR_TEXFMT_RGB_565, std::vector<uint16_t>(16, RED), 0);
    // Large enough for the biggest description below, so no refusal can be due to too few texels.
    std::vector<uint16_t> texels(512 * 512, GREEN);
    const GrTexInfo bad[] = {
        {9, 9, 0, GR_TEXFMT_RGB_565, texels.data()}, // 512 texels
        {2, 2, 4, GR_TEXFMT_RGB_565, texels.data()}, // aspect 16 : 1
        {2, 2, 0, 77, texels.data()}, // no such format
        {3, 2, 0, GR_TEXFMT_RGB_565, texels.data()}, // small level above the large one
    };
    for (const GrTexInfo& info : bad) {
        // Address 0 holds the red texture, so a download that went through would turn it green
        // even if the source call were refused.
        gl->grTexDownloadMipMap(GR_TMU0, 0, GR_MIPMAPLEVELMASK_BOTH, &info);
        gl->grTexSource(GR_TMU0, 0, GR_MIPMAPLEVELMASK_BOTH, &info);
        EXPECT_EQ(Drawn(), RED);
    }
    gl->grTexDownloadMipMap(GR_TMU0, 0, GR_MIPMAPLEVELMASK_BOTH, nullptr);
    gl->grTexSource(GR_TMU0, 0, GR_MIPMAPLEVELMASK_BOTH, nullptr);
    EXPECT_EQ(Drawn(), RED);
}

TEST_F(TextureMemory, WithoutASourceTheUnitGivesOpaqueWhite) {
    // Multiplying by the vertex colour makes the result the vertex green only if the unit supplies
    // full green.
    gl->grColorCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_LOCAL,
                       GR_COMBINE_LOCAL_ITERATED, GR_COMBINE_OTHER_TEXTURE, 0);
    Quad(0, 0, 4, 4, 0xFF00FF00);
    EXPECT_EQ(Pixel(1, 1), GREEN);
}

TEST_F(TextureMemory, ClampAndWrapDecideWhatLiesBeyondTheTexture) {
    // Two columns, red then blue; s / q up to 512 covers the texture twice.
    Texture(2, 2, GR_TEXFMT_RGB_565, {RED, BLUE, RED, BLUE});
    // Eight pixels span 512, so column 4 covers 256 to 320. Wrapped, that is 0 to 64, inside the
    // red texel's 0 to 128; clamped, it stays at the right edge, in blue.
    Quad(0, 0, 8, 8, 0xFFFFFFFF, 512, 512);
    EXPECT_EQ(Pixel(4, 1), RED) << "wrapped";
    gl->grTexClampMode(GR_TMU0, GR_TEXTURECLAMP_CLAMP, GR_TEXTURECLAMP_CLAMP);
    Quad(0, 0, 8, 8, 0xFFFFFFFF, 512, 512);
    EXPECT_EQ(Pixel(4, 1), BLUE) << "clamped";
}

} // namespace
