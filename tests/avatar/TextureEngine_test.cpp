// The texture engine on the recording driver: the texture list and its preview materials, the
// build transaction and its warnings, repainting in Level order with only the dirty textures
// uploaded, the export's full repaint and the drag preview mesh.
#include "avatar/TextureEngine.h"

#include "avatar/TexturePatch.h"
#include "core/scene/EngineObject.h"
#include "core/scene/Material.h"
#include "platform/window/MessageBox.h"
#include "tests/avatar/TexturePatchFixture.h"
#include "tests/core/scene/MeshFixture.h"
#include "tests/core/scene/RecorderDriver.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace patch_fixture;

// Runs the texture engine against a driver that records its calls. A test adds materials with
// texture files, reads a list that ties texture numbers to them, and reads patches that paint
// those numbers. MarkDirty flags the textures a patch touches; a pass of BeginBuild, Build for
// each shown patch and EndBuild then repaints the engine's images and uploads them. Results are
// checked on both sides, as pixels in the engine's images and as 5-6-5 texels in the device
// textures. Warning boxes are caught and kept as text.
class TextureEngineTest : public RecorderDriverTest {
  protected:
    void SetUp() override {
        RecorderDriverTest::SetUp();
        // Each message box is answered with OK at once, so a warning cannot hold up the run, and
        // its text is kept for the test to compare.
        OsSetMessageBoxAnswerer([this](const std::string& text, const std::string&, unsigned) {
            warnings.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override {
        // The answerer holds a pointer to this fixture, so it is taken out before the fixture
        // goes. The engine is destroyed ahead of the driver because its end frees the preview
        // materials, which own device textures.
        OsSetMessageBoxAnswerer(nullptr);
        engine.reset();
        RecorderDriverTest::TearDown();
    }

    // A textured material whose texture file is a side x side image of one colour.
    int AddMaterial(const char* name, int side, Rgba colour) {
        const std::string file = std::string(name) + ".tga";
        WriteImage(SystemPath(file), side, side, colour, colour);
        MaterialImportEntry entry = {};
        entry.name = name;
        entry.textureName = file.c_str();
        entry.flags = MATERIAL_TEXTURED;
        return GlobalMaterials.AddOrFind(entry, 0);
    }
    bool List(const std::string& lines) {
        return ReadList(*engine, HostPath("scene.scn"), SystemPath("scene.scn"), lines);
    }
    // A patch of the given Level painting the listed textures ("1,skin.tga\n...").
    std::unique_ptr<TexturePatch> Patch(const std::string& name, float level,
                                        const std::string& lines) {
        std::unique_ptr<TexturePatch> patch =
            ReadPatch(HostPath(name + ".sap"), SystemPath(name + ".sap"), lines);
        if (patch) {
            patch->level = level;
        }
        return patch;
    }
    // Texel (x, y) of material id's texture as 5-6-5.
    unsigned Texel(int id, int x, int y) {
        TextureObject* texture = GlobalMaterials.Get(id)->texture;
        EXPECT_TRUE(texture->Lock());
        // The pitch is the row length in bytes and can be more than the texels need, so the row
        // offset uses it and not the width. The low byte comes first: bytes 0x26 and 0xCB give
        // 0xCB26.
        const uint8_t* p = texture->pixels + y * texture->pitch + x * 2;
        const unsigned texel = unsigned(p[0] | p[1] << 8);
        texture->Unlock();
        return texel;
    }
    // Keeps the top 5, 6 and 5 bits and drops alpha. For 200, 100, 50 the parts are 0xC800, 0x0320
    // and 0x0006, together 0xCB26.
    static unsigned As565(Rgba c) {
        return unsigned((c.r & 0xF8) << 8 | (c.g & 0xFC) << 3 | c.b >> 3);
    }
    bool Locked(int id) {
        const std::string call = "KVXlockTexture(" +
                                 std::to_string(GlobalMaterials.Get(id)->texture->deviceHandle) +
                                 ")";
        const std::vector<std::string> calls = Calls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    // Patches are built in the order given and nothing here sorts them, so the caller names the
    // lowest Level first. With an empty list only the begin and the end run.
    void Pass(std::initializer_list<const TexturePatch*> shown) {
        engine->BeginBuild();
        for (const TexturePatch* patch : shown) {
            engine->Build(patch);
        }
        engine->EndBuild();
    }

    std::unique_ptr<TextureEngine> engine = std::make_unique<TextureEngine>();
    std::vector<std::string> warnings;
};

TEST_F(TextureEngineTest, TexListNamesTheIndicesInRange) {
    // Indices 0 and 99 are out of range and are neither listed nor counted. The length is the
    // number of accepted lines, not the highest index: 1 and 5 give two entries, the second has no
    // name, and Five falls beyond the end. The index decides the place, whatever the order of the
    // lines.
    struct Case {
        const char* lines;
        std::vector<std::string> names;
    } cases[] = {
        {"1,Skin\n2,Face\n3,Hair\nVisageTextureIdx,2\n", {"Skin", "Face", "Hair"}},
        {"0,Zero\n1,Skin\n99,Far\n2,Face\n", {"Skin", "Face"}},
        {"2,Face\n1,Skin\n", {"Skin", "Face"}},
        {"1,Skin\n5,Five\n", {"Skin", ""}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        ASSERT_TRUE(List(c.lines));
        EXPECT_EQ(c.names, engine->names);
        EXPECT_EQ(int(c.names.size()), TextureEngine::PublishedCount());
        EXPECT_EQ(c.names.size(), engine->dirty.size());
        EXPECT_EQ(c.names.size(), engine->images.size());
        ASSERT_NE(nullptr, engine->previewImage);
        EXPECT_EQ(256, engine->previewImage->Width);
        EXPECT_EQ(256, engine->previewImage->Height);
    }

    WriteSectionFile(HostPath("other.scn"), "SCENE", "[Orvi]\nmodel,avatar\n");
    QRN_File scene(nullptr);
    ASSERT_TRUE(scene.Open(SystemPath("other.scn")));
    EXPECT_FALSE(engine->ReadTexList(&scene));
    EXPECT_TRUE(engine->names.empty());
}

TEST_F(TextureEngineTest, EachTextureGetsAKeyedPreviewMaterialOfItsOwn) {
    const int skin = AddMaterial("Skin", 8, {1, 2, 3, 255});
    const int face = AddMaterial("Face", 4, {4, 5, 6, 255});
    ASSERT_GE(skin, 0);
    ASSERT_GE(face, 0);
    // A material whose texture is attached but not in use must not lend it to its preview.
    const int plain = AddMaterial("Plain", 4, {7, 8, 9, 255});
    ASSERT_GE(plain, 0);
    MaterialRecord* plainRecord = GlobalMaterials.Get(plain);
    plainRecord->flags &= ~MATERIAL_TEXTURED;
    Calls();
    // Names are matched without regard to case, so skin finds Skin and FACE finds Face. Nothing
    // has no material, which leaves -1 in its place so that Plain keeps its index.
    ASSERT_TRUE(List("1,skin\n2,FACE\n3,Nothing\n4,Plain\n"));
    const std::vector<std::string> calls = Calls();

    EXPECT_EQ(std::vector<int>({skin, face, -1, plain}), engine->materials);
    const MaterialRecord* plainPreview = GlobalMaterials.Get(engine->previewMaterials[3]);
    ASSERT_NE(nullptr, plainPreview);
    EXPECT_EQ(nullptr, plainPreview->texture);
    EXPECT_EQ(1, plainRecord->texture->referenceCount);
    EXPECT_EQ(8, engine->images[0]->Width);
    EXPECT_EQ(4, engine->images[1]->Height);
    EXPECT_EQ(0, engine->images[2]->Width);
    ASSERT_EQ(4u, engine->previewMaterials.size());
    EXPECT_EQ(-1, engine->previewMaterials[2]);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const MaterialRecord* avatar = GlobalMaterials.Get(engine->materials[size_t(i)]);
        const MaterialRecord* preview = GlobalMaterials.Get(engine->previewMaterials[size_t(i)]);
        ASSERT_NE(nullptr, preview);
        ASSERT_NE(nullptr, preview->texture);
        EXPECT_NE(avatar->texture, preview->texture);
        EXPECT_NE(avatar->texture->deviceHandle, preview->texture->deviceHandle);
        EXPECT_EQ(MATERIAL_TEXTURED | TEXTURE_PREVIEW_FLAGS, preview->flags & 0x19u);
        EXPECT_EQ(0u, avatar->flags & MATERIAL_COLOR_KEY);
        const std::string key =
            "KVXtexColorKey(" + std::to_string(preview->texture->deviceHandle) + ", 0xFFFF00FF)";
        EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), key)) << key;
    }

    EXPECT_EQ(0, engine->FindTexture(skin));
    EXPECT_EQ(1, engine->FindTexture(face));
    EXPECT_EQ(-1, engine->FindTexture(engine->previewMaterials[0]));
    // Entry 2 stores -1 for its absent material, so a plain search for -1 would answer 2. No
    // material has to mean no texture.
    EXPECT_EQ(-1, engine->FindTexture(-1));

    const std::vector<int> previews = engine->previewMaterials;
    engine.reset();
    EXPECT_EQ(nullptr, GlobalMaterials.Get(previews[0]));
    EXPECT_EQ(nullptr, GlobalMaterials.Get(previews[1]));
    EXPECT_NE(nullptr, GlobalMaterials.Get(skin));
}

TEST_F(TextureEngineTest, MisorderedTransactionCallsWarnAndPaintNothing) {
    const int skin = AddMaterial("Skin", 2, {1, 2, 3, 255});
    ASSERT_GE(skin, 0);
    ASSERT_TRUE(List("1,Skin\n"));
    WriteImage(SystemPath("base.tga"), 2, 2, {200, 100, 50, 255}, {200, 100, 50, 255});
    std::unique_ptr<TexturePatch> base = Patch("base", 0.0f, "1,base.tga\n");
    ASSERT_NE(nullptr, base);
    Fill(*engine->images[0], {7, 7, 7, 7});

    enum Call { BEGIN, BUILD, END };
    struct Case {
        const char* what;
        std::vector<Call> calls;
        std::vector<std::string> warnings;
        uint8_t inBuildAfter;
    } cases[] = {
        {"a second begin", {BEGIN, BEGIN}, {"TextureEngine::Allready in Build mode\n"}, 1},
        {"a build outside",
         {BUILD},
         {"TextureEngine::Trying to Build when not in build mode\n"},
         0},
        {"an end outside", {END}, {"TextureEngine::EndBuild called when not in build mode\n"}, 0},
        {"a build after the end",
         {BEGIN, END, BUILD},
         {"TextureEngine::Trying to Build when not in build mode\n"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case ends in build mode, and the next would then begin in the wrong state, so
        // the mode is put back by hand.
        engine->inBuild = 0;
        warnings.clear();
        // Without a dirty texture a Build would have nothing to paint, and the pixel check below
        // could not notice one that ran out of turn.
        engine->MarkDirty(base.get());
        for (Call call : c.calls) {
            if (call == BEGIN) {
                engine->BeginBuild();
            } else if (call == BUILD) {
                engine->Build(base.get());
            } else {
                engine->EndBuild();
            }
        }
        EXPECT_EQ(c.warnings, warnings);
        EXPECT_EQ(c.inBuildAfter, engine->inBuild);
        EXPECT_EQ(Rgba({7, 7, 7, 7}), PixelAt(*engine->images[0], 0, 0));
    }
}

TEST_F(TextureEngineTest, LayersRepaintInLevelOrderAndOnlyDirtyTexturesUpload) {
    const int skin = AddMaterial("Skin", 2, {1, 2, 3, 255});
    const int face = AddMaterial("Face", 2, {4, 5, 6, 255});
    ASSERT_TRUE(List("1,Skin\n2,Face\n"));
    const Rgba baseSkin = {200, 100, 50, 255};
    const Rgba baseFace = {40, 80, 120, 255};
    const Rgba shirt = {0, 255, 64, 128};
    const Rgba shirtEdge = {90, 90, 90, 0};
    WriteImage(SystemPath("skin.tga"), 2, 2, baseSkin, baseSkin);
    WriteImage(SystemPath("face.tga"), 2, 2, baseFace, baseFace);
    WriteImage(SystemPath("shirt.tga"), 2, 2, shirt, shirtEdge);
    std::unique_ptr<TexturePatch> base = Patch("base", 0.0f, "1,skin.tga\n2,face.tga\n");
    std::unique_ptr<TexturePatch> top = Patch("top", 2.0f, "1,shirt.tga\n");
    ASSERT_TRUE(base && top);

    engine->MarkDirty(base.get());
    engine->MarkDirty(top.get());
    Calls();
    Pass({base.get(), top.get()});
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(0, engine->inBuild);
    EXPECT_EQ(std::vector<uint8_t>({0, 0}), engine->dirty);
    // 128 is the shirt's alpha and 127 is what it leaves of 255, so each channel pairs the shirt's
    // value with the base's under those weights. The result takes the shirt's alpha, not the
    // base's 255.
    const Rgba blended = {uint8_t(M(128, 0) + M(127, 200)), uint8_t(M(128, 255) + M(127, 100)),
                          uint8_t(M(128, 64) + M(127, 50)), 128};
    EXPECT_EQ(blended, PixelAt(*engine->images[0], 0, 0));
    // Where the shirt's alpha is 0 the base colour stays, yet the stored alpha still drops from
    // 255 to 0. A 5-6-5 texel holds no alpha, so the uploaded value equals the plain base colour.
    EXPECT_EQ(Rgba({200, 100, 50, 0}), PixelAt(*engine->images[0], 1, 0));
    EXPECT_EQ(baseFace, PixelAt(*engine->images[1], 1, 1));
    EXPECT_EQ(As565(blended), Texel(skin, 0, 0));
    EXPECT_EQ(As565(baseSkin), Texel(skin, 1, 0));
    EXPECT_EQ(As565(baseFace), Texel(face, 1, 1));

    // Only the shirt changes: the face texture is neither repainted nor uploaded, and the skin
    // is rebuilt from its base.
    top->tint[0] = 0;
    engine->MarkDirty(top.get());
    Calls();
    // The base is passed again although only the shirt was marked: the dirty skin is painted anew
    // from the bottom, and that needs the whole stack.
    Pass({base.get(), top.get()});
    EXPECT_TRUE(Locked(skin));
    Calls();
    EXPECT_FALSE(Locked(face));
    // Green and blue equal the first result. Blending the shirt over the old picture would have
    // moved them further towards 255 and 64, so the base must have been laid down afresh.
    const Rgba tinted = {uint8_t(M(128, S(0, 0)) + M(127, 200)), blended.g, blended.b, 128};
    EXPECT_EQ(tinted, PixelAt(*engine->images[0], 0, 0));
}

TEST_F(TextureEngineTest, ATextureNoBasePaintsKeepsItsContentUnderTheBlends) {
    AddMaterial("Skin", 2, {1, 2, 3, 255});
    ASSERT_TRUE(List("1,Skin\n"));
    const Rgba p = {0, 255, 64, 128};
    WriteImage(SystemPath("skin.tga"), 2, 2, {200, 100, 50, 255}, {200, 100, 50, 255});
    WriteImage(SystemPath("shirt.tga"), 2, 2, p, p);
    std::unique_ptr<TexturePatch> base = Patch("base", 0.0f, "1,skin.tga\n");
    std::unique_ptr<TexturePatch> top = Patch("top", 1.0f, "1,shirt.tga\n");
    ASSERT_TRUE(base && top);
    engine->MarkDirty(base.get());
    Pass({base.get(), top.get()});
    const Rgba once = PixelAt(*engine->images[0], 0, 0);

    engine->MarkDirty(top.get());
    // No Level 0 patch is in this pass, so nothing replaces the earlier picture and the shirt is
    // blended over its own first result. That is why once stands below where the base colour stood
    // before.
    Pass({top.get()});
    const Rgba twice = {uint8_t(M(128, p.r) + M(127, once.r)),
                        uint8_t(M(128, p.g) + M(127, once.g)),
                        uint8_t(M(128, p.b) + M(127, once.b)), 128};
    EXPECT_EQ(twice, PixelAt(*engine->images[0], 0, 0));
}

TEST_F(TextureEngineTest, RepaintAllPaintsAtOnceAndLeavesTheUploadToTheNextEnd) {
    const int skin = AddMaterial("Skin", 2, {1, 2, 3, 255});
    AddMaterial("Face", 2, {4, 5, 6, 255});
    ASSERT_TRUE(List("1,Skin\n2,Face\n"));
    const Rgba c = {200, 100, 48, 255};
    WriteImage(SystemPath("skin.tga"), 2, 2, c, c);
    std::unique_ptr<TexturePatch> base = Patch("base", 0.0f, "1,skin.tga\n");
    ASSERT_NE(nullptr, base);
    const unsigned before = Texel(skin, 0, 0);

    // Called without BeginBuild, which is allowed here and gives no warning. The patch paints
    // texture 1 alone, so Skin is marked and Face stays at 0.
    engine->RepaintAll(base.get());
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(std::vector<uint8_t>({1, 0}), engine->dirty);
    EXPECT_EQ(c, PixelAt(*engine->images[0], 1, 1));
    EXPECT_EQ(before, Texel(skin, 0, 0));
    // A pass with no patches is enough, because EndBuild uploads what is still marked and clears
    // the marks.
    Pass({});
    EXPECT_EQ(As565(c), Texel(skin, 0, 0));
    EXPECT_EQ(std::vector<uint8_t>({0, 0}), engine->dirty);
}

TEST_F(TextureEngineTest, PreviewShowsOnlyThePaintedFacesKeyedOutAroundThePatch) {
    const int skin = AddMaterial("Skin", TEXTURE_PREVIEW_SIZE, {1, 2, 3, 255});
    const int face = AddMaterial("Face", TEXTURE_PREVIEW_SIZE, {4, 5, 6, 255});
    const int other = AddMaterial("Other", 2, {7, 8, 9, 255});
    ASSERT_TRUE(List("1,Skin\n2,Face\n"));
    PlanarImage image(TEXTURE_PREVIEW_SIZE, TEXTURE_PREVIEW_SIZE);
    // The picture is transparent but for one pixel, whose alpha is only 40, so the test can tell a
    // faint pixel from an empty one.
    Fill(image, {0, 0, 0, 0});
    SetPixel(image, 0, 0, {0, 255, 0, 40});
    ASSERT_TRUE(image.SaveTGA(SystemPath("shirt.tga")));
    std::unique_ptr<TexturePatch> shirt = Patch("shirt", 1.0f, "1,shirt.tga\n");
    ASSERT_NE(nullptr, shirt);

    EngineObject* mesh = mesh_fixture::BuildLegs();
    ASSERT_NE(nullptr, mesh);
    const int materials[3] = {skin, face, other};
    for (uint32_t f = 0; f < mesh->faceCount; ++f) {
        // The array is indexed by face number and faces[2] is read below, so the mesh must have
        // exactly three faces, one for each material.
        mesh->Faces()[f].material = uint16_t(materials[f]);
    }
    EngineObject* preview = engine->BuildPatchPreview(shirt.get(), mesh);
    ASSERT_NE(nullptr, preview);
    ASSERT_NE(mesh, preview);

    EXPECT_EQ(std::vector<uint8_t>({1, 0}), engine->paintedByPreview);
    const EngineFace* faces = preview->Faces();
    // Face 0 is painted by the patch and shows the preview material. Face 1 has a listed texture
    // that this patch does not paint, and face 2 uses a material outside the list; both are
    // hidden, and face 1 keeps its own material.
    EXPECT_EQ(engine->previewMaterials[0], faces[0].material);
    EXPECT_EQ(0, faces[0].flags & ENGINE_FACE_HIDDEN);
    EXPECT_EQ(face, faces[1].material);
    EXPECT_EQ(ENGINE_FACE_HIDDEN, faces[1].flags & ENGINE_FACE_HIDDEN);
    EXPECT_EQ(ENGINE_FACE_HIDDEN, faces[2].flags & ENGINE_FACE_HIDDEN);
    for (uint32_t f = 0; f < mesh->faceCount; ++f) {
        EXPECT_EQ(materials[f], mesh->Faces()[f].material);
        EXPECT_EQ(0, mesh->Faces()[f].flags & ENGINE_FACE_HIDDEN);
    }

    const unsigned magenta = As565({255, 0, 255, 0});
    // The pixel with alpha 40 appears in full green, neither blended nor weakened, while the empty
    // pixel beside it takes the magenta that the driver was given as the colour key.
    EXPECT_EQ(As565({0, 255, 0, 0}), Texel(engine->previewMaterials[0], 0, 0));
    EXPECT_EQ(magenta, Texel(engine->previewMaterials[0], 1, 0));
    EXPECT_EQ(magenta, Texel(engine->previewMaterials[1], 0, 0));
    EXPECT_NE(0u, GlobalMaterials.Get(engine->previewMaterials[0])->flags & MATERIAL_COLOR_KEY);
    EXPECT_EQ(As565({1, 2, 3, 0}), Texel(skin, 0, 0));

    FreeEngineObject(preview);
    FreeEngineObject(mesh);
    EXPECT_EQ(nullptr, engine->BuildPatchPreview(shirt.get(), nullptr));
}

} // namespace
