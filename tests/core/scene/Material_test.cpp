// Materials on the recording driver: textures shared by name with true reference counts, the
// PCX-then-TGA lookup, copies, and the render states each flag combination selects.
#include "core/scene/Material.h"
#include "core/engine/RenderDevice.h"
#include "tests/core/scene/RecorderDriver.h"
#include "tests/support/ImageFiles.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using testimg::Solid;

// Drives the shared material table against a driver that records its calls, and checks both the
// table's own records and the calls that reach the driver. Entry supplies materials whose colours
// all differ, so a value landing in the wrong field shows up. Texture files are written to the
// test folder before a material asks for them, since adding a textured material loads its texture
// at once. Texture counts and copy counters are global, so tests compare them with an earlier
// value or reset them first.
MaterialImportEntry Entry(const char* name, const char* texture, uint32_t flags) {
    MaterialImportEntry entry = {};
    entry.name = name;
    entry.textureName = texture;
    entry.colours[0] = {0.5f, 0.1f, 0.2f, 0.3f};
    entry.colours[1] = {0.5f, 0.4f, 0.5f, 0.6f};
    entry.colours[2] = {0.5f, 0.7f, 0.8f, 0.9f};
    entry.flags = flags;
    entry.param = 0.25f;
    return entry;
}

// Adds texture files and a search of the recorded calls to the recording driver's fixture.
class MaterialTest : public RecorderDriverTest {
  protected:
    // A 4 x 4 texture file, PCX or TGA by the name's extension.
    void WriteTexture(const std::string& name, uint8_t red) {
        const testimg::Picture picture = Solid(4, 4, red, 0, 0);
        // The test is case-sensitive and looks at the last three characters only: "skin.PCX" gives
        // a PCX file, while "skin.pcx" would be written as TGA data.
        const bool pcx = name.size() > 3 && name.compare(name.size() - 3, 3, "PCX") == 0;
        ASSERT_TRUE(testimg::WriteFile(HostPath(name),
                                       pcx ? testimg::Pcx24(picture)
                                           : testimg::Tga(picture, testimg::TGA_TRUE, 24, true)));
    }
    // rfind with position 0 can match only at the start, which makes this a prefix test. It works
    // on a list the caller has already fetched, because Calls empties the record when it is read.
    bool Logged(const std::vector<std::string>& calls, const std::string& prefix) {
        return std::any_of(calls.begin(), calls.end(),
                           [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    }
};

TEST_F(MaterialTest, MaterialsNamingOneTextureShareIt) {
    // Both orders of freeing are tried, so the texture must not depend on the material that first
    // loaded it. Each pass ends with everything released, and the second therefore loads the file
    // again.
    for (bool firstFreedFirst : {true, false}) {
        SCOPED_TRACE(firstFreedFirst);
        WriteTexture("skin.PCX", 9);
        const int before = TextureCount;
        const int a = GlobalMaterials.AddOrFind(Entry("one", "Skin.bmp", MATERIAL_TEXTURED), 7);
        // The name differs from the first only in case and still finds the same texture, which
        // keeps the spelling it was first given.
        const int b = GlobalMaterials.AddOrFind(Entry("two", "SKIN.BMP", MATERIAL_TEXTURED), 8);
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        TextureObject* texture = GlobalMaterials.Get(a)->texture;
        ASSERT_NE(nullptr, texture);
        EXPECT_EQ(texture, GlobalMaterials.Get(b)->texture);
        EXPECT_EQ(2, texture->referenceCount);
        EXPECT_EQ(before + 1, TextureCount);
        EXPECT_STREQ("Skin.bmp", texture->name);
        EXPECT_EQ(4, texture->width);
        EXPECT_EQ(KVX_PIXFMT_RGB565, TexturePixelFormat);
        EXPECT_EQ(16, TextureBitsPerPixel);

        EXPECT_TRUE(GlobalMaterials.Free(firstFreedFirst ? a : b));
        // The first release only lowers the count from 2 to 1; the texture goes away with its last
        // user.
        EXPECT_EQ(1, texture->referenceCount);
        EXPECT_EQ(before + 1, TextureCount);
        EXPECT_TRUE(GlobalMaterials.Free(firstFreedFirst ? b : a));
        EXPECT_EQ(before, TextureCount);
        // Freeing a slot twice, or an index below zero, is refused with false and must leave the
        // counts alone.
        EXPECT_FALSE(GlobalMaterials.Free(a));
        EXPECT_FALSE(GlobalMaterials.Free(-1));
        EXPECT_EQ(0, DeviceTextureCount);
        EXPECT_EQ(0, TextureMemoryUsed);
    }
}

TEST_F(MaterialTest, TexturesArePcxFirstThenTga) {
    // Only the TGA exists, so the lookup has to fail on the PCX name before it succeeds, and both
    // attempts appear in the recorded calls in that order.
    WriteTexture("face.TGA", 1);
    const int id = GlobalMaterials.AddOrFind(Entry("face", "face.bmp", MATERIAL_TEXTURED), 0);
    const std::vector<std::string> calls = Calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_NE(std::string::npos, calls[0].find("face.PCX"));
    EXPECT_NE(std::string::npos, calls[1].find("face.TGA"));
    const MaterialRecord* record = GlobalMaterials.Get(id);
    ASSERT_NE(nullptr, record->texture);
    EXPECT_NE(TEXTURE_NO_HANDLE, record->texture->deviceHandle);
    EXPECT_EQ(MATERIAL_TEXTURED, record->flags & MATERIAL_TEXTURED);
}

TEST_F(MaterialTest, AMissingTextureLeavesNoDeadTextureBehind) {
    const int before = TextureCount;
    // Two materials ask for the same absent file. If the first failure left a texture object
    // behind, the second would share it, and so would the third material once the file exists.
    const int a = GlobalMaterials.AddOrFind(Entry("a", "gone.bmp", MATERIAL_TEXTURED), 0);
    const int b = GlobalMaterials.AddOrFind(Entry("b", "gone.bmp", MATERIAL_TEXTURED), 0);
    for (int id : {a, b}) {
        const MaterialRecord* record = GlobalMaterials.Get(id);
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(0u, record->flags & MATERIAL_TEXTURED);
        EXPECT_EQ(nullptr, record->texture);
    }
    EXPECT_EQ(before, TextureCount);
    // The file appears later: the next material loads it.
    WriteTexture("gone.TGA", 3);
    const int c = GlobalMaterials.AddOrFind(Entry("c", "gone.bmp", MATERIAL_TEXTURED), 0);
    ASSERT_NE(nullptr, GlobalMaterials.Get(c)->texture);
    EXPECT_EQ(1, GlobalMaterials.Get(c)->texture->referenceCount);
    // This material lost its texture when loading failed, so freeing it must not lower the count
    // of the texture that a later material loaded under the same name.
    EXPECT_TRUE(GlobalMaterials.Free(a));
    EXPECT_NE(nullptr, GlobalMaterials.Get(c)->texture);
    EXPECT_EQ(before + 1, TextureCount);
}

// The engine log on a normal start: a texture found under a later form logs nothing, one found
// under no form is logged by its name, and a file that is there but does not load keeps the
// driver's report.
TEST_F(MaterialTest, TheEngineLogNamesTexturesFoundUnderNoFormAndNothingElse) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder); // the engine log goes to the working folder
    // The driver's own reports reach the engine log only while this callback is set. IgnoreReport
    // takes its place again at the end of the test, when the working folder is restored too.
    driver->KVXsetLogCallback(&RenderDevice::OnDriverError);
    EngineLogBegin();
    // Reads the whole log from the start each time, so every expectation also contains the lines
    // written before it.
    const auto log = [&]() {
        std::ifstream in(HostPath("KVXLog.txt"));
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };

    WriteTexture("face.TGA", 1);
    GlobalMaterials.AddOrFind(Entry("face", "face.bmp", MATERIAL_TEXTURED), 0);
    EXPECT_EQ(log(), "Rev: AUGUST.06.1999\n");

    GlobalMaterials.AddOrFind(Entry("gone", "gone.bmp", MATERIAL_TEXTURED), 0);
    const std::string textures = GlobalMaterials.textureFolder;
    EXPECT_EQ(log(), "Rev: AUGUST.06.1999\nTexture gone.bmp not found: neither " + textures +
                         "gone.PCX nor " + textures + "gone.TGA could be loaded\n");

    // Beginning the log again discards the earlier "not found" line, which would otherwise make
    // the last check of this test fail.
    EngineLogBegin();
    // The PCX exists but its 64 equal bytes do not load, so the driver reports an error. The TGA
    // then supplies the texture, and the engine adds no "not found" line of its own.
    ASSERT_TRUE(testimg::WriteFile(HostPath("broken.PCX"), std::vector<uint8_t>(64, 0xEE)));
    WriteTexture("broken.TGA", 2);
    const int broken = GlobalMaterials.AddOrFind(Entry("broken", "broken.bmp", MATERIAL_TEXTURED), 0);
    EXPECT_NE(nullptr, GlobalMaterials.Get(broken)->texture);
    EXPECT_NE(log().find("KVX::UnCritical Error"), std::string::npos) << log();
    EXPECT_EQ(log().find("not found"), std::string::npos) << log();

    driver->KVXsetLogCallback(&IgnoreReport);
    std::filesystem::current_path(previous);
}

TEST_F(MaterialTest, AddingAndFinding) {
    const int id = GlobalMaterials.AddOrFind(Entry("Leather", nullptr, MATERIAL_SMOOTH | 0x1C0), 5);
    MaterialRecord* record = GlobalMaterials.Get(id);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(MATERIAL_SMOOTH, record->flags); // bits 6 to 8 are cleared
    EXPECT_EQ(5u, record->referenceNumber);
    // The factors are not taken from the entry, none of whose colours contains 1.0.
    EXPECT_EQ(1.0f, record->factors.r);
    // The entry's colours are listed as a, r, g, b, so the second value of colours[1], 0.4, is the
    // red of colour 2.
    EXPECT_EQ(0.4f, record->colour2.r);

    // A name that differs only in case counts as the same material. The existing record is
    // returned with its old colours, and neither the new colour nor the reference number 9 creates
    // a second one.
    MaterialImportEntry again = Entry("LEATHER", nullptr, 0);
    again.colours[0] = {1, 1, 1, 1};
    EXPECT_EQ(id, GlobalMaterials.AddOrFind(again, 9));
    EXPECT_EQ(0.1f, record->colour1.r); // not updated
    EXPECT_EQ(id, GlobalMaterials.Find("leather"));
    EXPECT_EQ(-1, GlobalMaterials.Find("cloth"));
    EXPECT_EQ(id, GlobalMaterials.IndexOf(record));

    // Textured without a texture name: untextured.
    const int bare = GlobalMaterials.AddOrFind(Entry("bare", "", MATERIAL_TEXTURED), 0);
    EXPECT_EQ(0u, GlobalMaterials.Get(bare)->flags & MATERIAL_TEXTURED);

    MaterialRecord* unnamed = GlobalMaterials.AddDefault();
    ASSERT_NE(nullptr, unnamed);
    EXPECT_STREQ("Unnamed", unnamed->name);
    EXPECT_EQ(MATERIAL_SMOOTH | MATERIAL_DEFAULT, unnamed->flags);
    EXPECT_EQ(1.0f, unnamed->colour3.g);
    EXPECT_EQ(0.0f, unnamed->colour3.a);
}

TEST_F(MaterialTest, DescriptionsAreReadLittleEndian) {
    uint8_t description[MATERIAL_DESCRIPTION_BYTES] = {};
    const float colour[4] = {0.0f, 0.25f, 0.5f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &colour[i], 4);
        for (int b = 0; b < 4; ++b) {
            // Shifting puts the low byte first whatever the byte order of the machine running the
            // test. The four floats lie at offsets 4, 8, 12 and 16 as a, r, g and b, so green is
            // 0.5 and blue is 1.0.
            description[4 + 4 * i + b] = uint8_t(bits >> (8 * b));
        }
    }
    // Bit 6 is set on purpose: it has to be cleared here just as it is for materials added through
    // AddOrFind.
    description[68] = MATERIAL_TWO_SIDED | 0x40;
    const int id = GlobalMaterials.AddFromDescription("sky", description, "");
    const MaterialRecord* record = GlobalMaterials.Get(id);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(0.5f, record->colour1.g);
    EXPECT_EQ(1.0f, record->colour1.b);
    EXPECT_EQ(MATERIAL_TWO_SIDED, record->flags);
    // No reference number is passed in, so the record takes its own index.
    EXPECT_EQ(uint32_t(id), record->referenceNumber);
}

TEST_F(MaterialTest, CopiesAreNumberedSeparately) {
    // The number after # comes from these global counters, so without the reset the expected names
    // would depend on the tests that ran before.
    MaterialCopyCounter = 0;
    TextureCopyCounter = 0;
    WriteTexture("skin.PCX", 5);
    const int id = GlobalMaterials.AddOrFind(
        Entry("skin", "skin.bmp", MATERIAL_TEXTURED | MATERIAL_COLOR_KEY), 0);
    MaterialRecord* skin = GlobalMaterials.Get(id);
    ASSERT_NE(nullptr, skin->texture);
    EXPECT_TRUE(Logged(Calls(), "KVXtexColorKey(" + std::to_string(skin->texture->deviceHandle) +
                                    ", 0xFFFF00FF)"));
    MaterialRecord* first = GlobalMaterials.AddCopy(*skin);
    MaterialRecord* second = GlobalMaterials.AddCopy(*skin);
    ASSERT_TRUE(first && second);
    EXPECT_STREQ("skin#0", first->name);
    EXPECT_STREQ("skin#1", second->name);
    // Copying a material shares its texture: the original and two copies make three references.
    EXPECT_EQ(3, skin->texture->referenceCount);

    TextureObject* shared = skin->texture;
    // The copy gets a texture object and device handle of its own with a count of 1, and gives up
    // its share of the old one, which falls from 3 to 2.
    ASSERT_TRUE(second->MakeTextureUnique());
    ASSERT_NE(shared, second->texture);
    EXPECT_STREQ("skin.bmp#0", second->texture->name);
    EXPECT_EQ(1, second->texture->referenceCount);
    EXPECT_EQ(2, shared->referenceCount);
    EXPECT_NE(TEXTURE_NO_HANDLE, second->texture->deviceHandle);
    EXPECT_EQ(4, second->texture->width);

    MaterialRecord* plain = GlobalMaterials.AddDefault();
    // Without a texture there is nothing to duplicate, and the call reports false.
    EXPECT_FALSE(plain->MakeTextureUnique());
}

struct StateCase {
    const char* name;
    uint32_t flags;
    std::vector<std::string> calls; // "H" stands for the texture's handle
};

TEST_F(MaterialTest, SelectSendsTheRenderStatesOfEachFlagCombination) {
    WriteTexture("t.PCX", 2);
    const std::vector<std::string> untextured = {"KVXblend(0)",   "KVXcolorCombine(1)",
                                                 "KVXopacity(0)", "KVXfill(0)",
                                                 "KVXcolor(0)",   "KVXtexCombine(0)"};
    auto with = [](std::vector<std::string> calls, std::vector<std::string> more) {
        calls.insert(calls.end(), more.begin(), more.end());
        return calls;
    };
    const std::vector<std::string> textured = {"KVXblend(0)", "KVXcolorCombine(1)", "KVXfill(1)",
                                               "KVXcolor(1)", "KVXtexCombine(1)"};
    const std::vector<std::string> bind = {"KVXtexClamp(H, 0, 0)", "KVXselectTexture(0, H)"};
    // The calls are compared in order and in full. Flags of 0 equal the state set before each
    // case, so nothing is sent. Textured cases send the opacity twice, once with the other states
    // and again after the texture is bound.
    const StateCase cases[] = {
        {"plain, as the frame starts", 0, {}},
        {"smooth", MATERIAL_SMOOTH, with(untextured, {"KVXcull(2)"})},
        {"two-sided", MATERIAL_TWO_SIDED, with(untextured, {"KVXcull(0)"})},
        {"textured", MATERIAL_TEXTURED,
         with(with(textured, {"KVXopacity(0)", "KVXcull(2)"}), with(bind, {"KVXopacity(0)"}))},
        {"colour-keyed two-sided", MATERIAL_TEXTURED | MATERIAL_COLOR_KEY | MATERIAL_TWO_SIDED,
         with(with(textured, {"KVXopacity(1)", "KVXcull(0)"}), with(bind, {"KVXopacity(1)"}))},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = GlobalMaterials.AddOrFind(Entry(c.name, "t.bmp", c.flags), 0);
        ASSERT_GE(id, 0);
        const TextureObject* texture = GlobalMaterials.Get(id)->texture;
        // Untextured cases have no texture object, and their call lists contain no H to replace.
        const std::string handle = texture ? std::to_string(texture->deviceHandle) : "";
        // Select sends only what differs from the current state, so each case starts from the same
        // one; otherwise the previous material would hide some of the calls.
        GlobalMaterials.currentFlags = 0;
        GlobalMaterials.currentTextureHandle = TEXTURE_NO_HANDLE;
        // Discards the calls made while the material was added, leaving only those of Select to
        // compare.
        Calls();
        GlobalMaterials.Select(id);
        std::vector<std::string> expected;
        for (std::string call : c.calls) {
            // Ends because the handle is written in digits and no function name in the lists
            // contains a capital H.
            for (size_t at; (at = call.find('H')) != std::string::npos;) {
                call.replace(at, 1, handle);
            }
            expected.push_back(call);
        }
        EXPECT_EQ(expected, Calls());
        GlobalMaterials.Select(id); // the same material again changes nothing
        EXPECT_TRUE(Calls().empty());
        EXPECT_EQ(0.25f, GlobalMaterials.currentParam);
    }
}

// The defaults of -1 lie outside the colours and coordinates used here, so a field that still
// holds -1 was not written.
struct Corner {
    float a = -1, r = -1, g = -1, b = -1, u = -1, v = -1;
};
// ApplyToTriangle is a template and accepts these small stand-alone types. The six values of uv
// are u and v for each corner in turn.
struct Face {
    int materialId;
    float uv[6];
};

TEST_F(MaterialTest, ApplyToTriangleColoursAndMapsTheCorners) {
    WriteTexture("t.PCX", 2);
    struct Case {
        uint32_t flags;
        // Only a textured material without smoothing takes its red from the factors, 1.0. The
        // other combinations use colour 1, and coordinates are written only when the material is
        // textured.
        float expectedR; // factors 1.0, colour 1 red 0.1
        bool mapped;
    } cases[] = {
        {MATERIAL_TEXTURED, 1.0f, true},
        {MATERIAL_TEXTURED | MATERIAL_SMOOTH, 0.1f, true},
        {MATERIAL_SMOOTH, 0.1f, false},
        {0, 0.1f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const int id = GlobalMaterials.AddOrFind(
            Entry(("m" + std::to_string(c.flags)).c_str(), "t.bmp", c.flags), 0);
        const Face face = {id, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}};
        Corner corners[3];
        Corner* v[3] = {&corners[0], &corners[1], &corners[2]};
        GlobalMaterials.ApplyToTriangle(face, v);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(c.expectedR, corners[i].r);
            EXPECT_EQ(c.mapped ? face.uv[2 * i] : -1.0f, corners[i].u);
            EXPECT_EQ(c.mapped ? face.uv[2 * i + 1] : -1.0f, corners[i].v);
        }
    }
}

} // namespace
