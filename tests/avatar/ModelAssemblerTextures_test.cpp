// Worn-element textures: which materials feed them, the patch image they are modulated by, and
// the tint, read back from the textures of a driver that keeps 2 x 2 RGB565 texels.
#include "tests/avatar/ModelAssemblerFixture.h"

#include "KVX/KVXdriver.h"
#include "core/ImageModule.h"
#include "core/engine/ActiveDriver.h"
#include "core/scene/Texture.h"
#include "tests/support/ImageFiles.h"

#include <vector>

namespace {

using namespace assembler_fixture;
using namespace testimg;

// Filler of a texture nobody has uploaded to. It differs from the packed form of each colour
// expected below, so a texel that still holds it proves that no upload took place.
constexpr uint16_t UNTOUCHED = 0xABAB;

// Keeps the texels in memory, with a texture's handle as its index in the list, so that a test can
// read back what the assembler uploaded.
class TextureDriver : public KVXdriver {
  public:
    // The size asked for is ignored: each texture has four texels, which is enough for the 2 x 2
    // image of the element.
    int KVXcreateTexture(int, void*, char*, int, int, int) override {
        texels.emplace_back(4, UNTOUCHED);
        return static_cast<int>(texels.size()) - 1;
    }
    // Nothing is erased, so a handle is not given out twice and the indices of the other textures
    // stay valid.
    int KVXreleaseTexture(int) override { return 1; }
    int KVXlockTexture(int handle, KVXsurfaceInfo* out) override {
        if (handle < 0 || handle >= static_cast<int>(texels.size()) || !out) {
            return 0;
        }
        *out = {};
        out->format = KVX_PIXFMT_RGB565;
        out->width = 2;
        out->height = 2;
        // The pitch is in bytes: two texels of two bytes each.
        out->pitch = 4;
        out->pixels = texels[static_cast<size_t>(handle)].data();
        return 1;
    }
    int KVXunlockTexture(int) override { return 1; }
    int KVXtexFilter(int, int, int) override { return 1; }

    std::vector<std::vector<uint16_t>> texels;
};

// Keeps the top 5, 6 and 5 bits of the channels: (200, 100, 50) becomes 0xC800 | 0x0320 | 0x06 =
// 0xCB26.
uint16_t Rgb565(unsigned r, unsigned g, unsigned b) {
    return static_cast<uint16_t>((r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3);
}

class ElementTextureTest : public AssemblerTest {
  protected:
    // The image module and the driver come before the meshes, because wearing the element already
    // creates the textures of its materials.
    void SetUp() override {
        AssemblerTest::SetUp();
        ASSERT_TRUE(InitImageModule());
        ActiveDriver = &driver;
        TexturePixelFormat = 0;
        // The element's own image and, in two sizes, a black patch.
        ASSERT_TRUE(WriteFile(folder.File("cloth-A.tga"),
                              Tga(Solid(2, 2, 200, 100, 50), TGA_TRUE, 32, true)));
        // Against the 2 x 2 image these are the same size, twice the size and three times the
        // size.
        for (int size : {2, 4, 6}) {
            ASSERT_TRUE(WriteFile(folder.File("patch" + std::to_string(size) + ".tga"),
                                  Tga(Solid(size, size, 0, 0, 0), TGA_TRUE, 32, true)));
        }
        ASSERT_NE(TakeBase(), nullptr);
        // One face per material: only a name ending in a dash and one character qualifies.
        Model3ds model;
        const int node = model.AddNode("cuisse-g", -1, Vector3(0, 60, 0));
        float x = 0.0f;
        for (const char* name : {"cloth-A", "belt-AB", "plain"}) {
            ModelMaterial material(name);
            // Only cloth-A.tga exists on disk, yet the other two materials get a texture as well,
            // whose texels can then be checked for the filler.
            material.textureFile = std::string(name) + ".tga";
            model.materials.push_back(material);
            AddTriangle(model.nodes[node], Vector3(x, 60, 0), Vector3(x + 1, 60, 0),
                        Vector3(x, 61, 0), name);
            x += 2.0f;
        }
        slot = Wear(model, "pantalon.3ds");
        ASSERT_GT(slot, 0);
    }
    // The textures are freed while the driver that made them is still active, and the assembler
    // goes before the materials its elements refer to.
    void TearDown() override {
        assembler.reset();
        GlobalMaterials.Clear();
        FreeAllTextures();
        ActiveDriver = nullptr;
        FreeImageModule();
        AssemblerTest::TearDown();
    }
    // Goes from the material's name through its record and texture to the driver's texels. The
    // images are of one colour, so the last texel stands for all four. The 0 for a missing texture
    // equals black, but the check above it has failed by then.
    uint16_t Texel(const char* material) {
        const MaterialRecord* record = GlobalMaterials.Get(MaterialId(material));
        EXPECT_TRUE(record && record->texture);
        return record && record->texture
                   ? driver.texels[static_cast<size_t>(record->texture->deviceHandle)][3]
                   : 0;
    }
    // Needs a slot in use; SetUp stops the test before its body if the element was not worn.
    const WornElement& Element() const { return *assembler->ElementAt(slot); }

    TextureDriver driver;
    int slot = -1;
};

TEST_F(ElementTextureTest, OnlyMaterialsNamedWithADashAndOneCharacterAreLoaded) {
    // The word for no patch is accepted in lower case too, though an element starts with "<NONE>".
    assembler->SetElementTexture(slot, "<none>");
    EXPECT_EQ(Element().textureCount, 1);
    EXPECT_EQ(Element().hasTextures, 1);
    EXPECT_EQ(Element().patched, 0);
    EXPECT_EQ(static_cast<int>(Element().materialIds[0]), MaterialId("cloth-A"));
    EXPECT_EQ(Texel("cloth-A"), Rgb565(200, 100, 50));
    EXPECT_EQ(Texel("belt-AB"), UNTOUCHED);
    EXPECT_EQ(Texel("plain"), UNTOUCHED);
}

TEST_F(ElementTextureTest, APatchOfTheSameOrTwiceTheSizeModulatesAndAnotherSizeDoesNot) {
    struct Case {
        const char* patch;
        uint16_t texel;
    };
    const Case cases[] = {
        {"patch2.tga", Rgb565(0, 0, 0)},
        {"patch4.tga", Rgb565(0, 0, 0)},
        {"patch6.tga", Rgb565(200, 100, 50)},
        {"absent.tga", Rgb565(200, 100, 50)},
    };
    // All cases use the same slot, so the third also shows that the black of the patch before it
    // does not linger: each call starts from the element's own image.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.patch);
        assembler->SetElementTexture(slot, SystemPath(c.patch));
        // The flag tells that a patch was named, not that it took effect: it is set for the wrong
        // size and for the absent file as well.
        EXPECT_EQ(Element().patched, 1);
        EXPECT_EQ(Element().patchName, SystemPath(c.patch));
        EXPECT_EQ(Texel("cloth-A"), c.texel);
    }
}

TEST_F(ElementTextureTest, ATintDarkensTheUploadAndWhiteTakesItOffAgain) {
    // Before any texture was loaded, the colour loads them.
    assembler->SetElementColour(slot, 0, 0, 0);
    EXPECT_EQ(Element().tinted, 1);
    EXPECT_EQ(Element().hasTextures, 1);
    // 5 % of (200, 100, 50) is (10, 5, 2.5); packing keeps 8, 4 and 0 of it, so the rounding of
    // the blue does not matter.
    EXPECT_EQ(Texel("cloth-A"), Rgb565(10, 5, 2)); // a tint of black keeps 5 %
    assembler->SetElementColour(slot, 255, 255, 255);
    EXPECT_EQ(Element().tinted, 0);
    EXPECT_EQ(Texel("cloth-A"), Rgb565(200, 100, 50));
    // The element's image itself is never tinted.
    EXPECT_EQ(Element().images[0].PlaneR[0], 200);
}

// Slot 77 was not given out, so both calls must return without loading anything, including the
// textures of the element that is worn.
TEST_F(ElementTextureTest, NothingHappensForAFreeSlot) {
    assembler->SetElementTexture(77, "<NONE>");
    assembler->SetElementColour(77, 1, 2, 3);
    EXPECT_EQ(Texel("cloth-A"), UNTOUCHED);
}

} // namespace
