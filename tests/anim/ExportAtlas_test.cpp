// The export atlas: which materials get a place, where they go, and how faces are mapped.
#include "anim/vrml/ExportAtlas.h"

#include "core/scene/Material.h"
#include "core/scene/Texture.h"
#include "tests/core/scene/MeshFixture.h"

#include <cstdio>
#include <vector>

namespace {

// A material: its name and texture size (0 x 0: no texture).
struct MaterialSpec {
    const char* name;
    int width;
    int height;
};

class ExportAtlasTest : public ::testing::Test {
  protected:
    ~ExportAtlasTest() override {
        FreeEngineObject(mesh);
        GlobalMaterials.Clear();
        FreeAllTextures();
    }

    int AddMaterial(const MaterialSpec& spec) {
        MaterialRecord* record = GlobalMaterials.AddDefault();
        EXPECT_NE(record, nullptr);
        std::snprintf(record->name, sizeof record->name, "%s", spec.name);
        if (spec.width > 0) {
            auto* texture = new TextureObject(spec.name);
            texture->width = spec.width;
            texture->height = spec.height;
            record->SetTexture(texture);
        }
        return GlobalMaterials.IndexOf(record);
    }

    // A mesh with one face per material, in order, each face's corners at (0, 0), (1, 0) and
    // (1, 1); the atlas built from it in 512 x 512.
    void Build(const std::vector<MaterialSpec>& specs) {
        ids.clear();
        for (const MaterialSpec& spec : specs) {
            ids.push_back(AddMaterial(spec));
        }
        mesh = mesh_fixture::BuildMesh(
            {{"body", -1, Vector3(0, 0, 0), {Vector3(0, 0, 0)}, static_cast<int>(specs.size())}});
        ASSERT_NE(mesh, nullptr);
        EngineFace* faces = mesh->Faces();
        for (size_t f = 0; f < specs.size(); ++f) {
            faces[f].material = static_cast<uint16_t>(ids[f]);
            const float uv[6] = {0, 0, 1, 0, 1, 1};
            std::copy(uv, uv + 6, faces[f].uv);
        }
        atlas.Build(mesh, 512, 512);
        atlas.RemapUVs(mesh);
    }

    // Face f's corner c after the remap.
    std::pair<float, float> Corner(int f, int c) const {
        const EngineFace& face = mesh->Faces()[f];
        return {face.uv[2 * c], face.uv[2 * c + 1]};
    }

    EngineObject* mesh = nullptr;
    std::vector<int> ids;
    ExportAtlas atlas;
};

// One entry as it must come out: name, placed size, place and scale.
struct EntryCase {
    const char* name;
    float w, h, x, y, sx, sy;
};

TEST_F(ExportAtlasTest, LargerTexturesComeFirstAndPlaceColumnByColumn) {
    const struct Case {
        const char* what;
        std::vector<MaterialSpec> materials;
        std::vector<EntryCase> entries;
    } cases[] = {
        {"two of 256 and one of 64",
         {{"small", 64, 64}, {"big1", 256, 256}, {"big2", 256, 256}},
         {{"big1", 128, 128, 0, 0, 0.25f, 0.25f},
          {"big2", 128, 128, 0, 128, 0.25f, 0.25f},
          {"small", 64, 64, 0, 256, 0.125f, 0.125f}}},
        {"a side of 256 is halved on its own",
         {{"wide", 256, 64}},
         {{"wide", 128, 64, 0, 0, 0.25f, 0.125f}}},
        {"a duplicate name keeps the first",
         {{"skin", 64, 64}, {"skin", 128, 128}},
         {{"skin", 64, 64, 0, 0, 0.125f, 0.125f}}},
        {"all untextured: one empty entry", {{"a", 0, 0}, {"b", 0, 0}}, {{"", 0, 0, 0, 0, 0, 0}}},
        {"an oversized texture drops itself and the rest",
         {{"first", 64, 64}, {"huge", 1024, 16}, {"after", 32, 32}},
         {{"first", 64, 64, 0, 0, 0.125f, 0.125f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreeEngineObject(mesh);
        mesh = nullptr;
        GlobalMaterials.Clear();
        FreeAllTextures();
        Build(c.materials);
        ASSERT_EQ(atlas.count, c.entries.size());
        for (size_t e = 0; e < c.entries.size(); ++e) {
            const EntryCase& want = c.entries[e];
            const AtlasEntry& got = atlas.entries[e];
            EXPECT_EQ(got.name, want.name) << e;
            EXPECT_FLOAT_EQ(got.placedSize[0], want.w) << e;
            EXPECT_FLOAT_EQ(got.placedSize[1], want.h) << e;
            EXPECT_FLOAT_EQ(got.place[0], want.x) << e;
            EXPECT_FLOAT_EQ(got.place[1], want.y) << e;
            EXPECT_FLOAT_EQ(got.scale[0], want.sx) << e;
            EXPECT_FLOAT_EQ(got.scale[1], want.sy) << e;
            EXPECT_FLOAT_EQ(got.offset[0], want.x / 512.0f) << e;
            EXPECT_FLOAT_EQ(got.offset[1], want.y / 512.0f) << e;
        }
    }
}

TEST_F(ExportAtlasTest, FacesMapIntoTheirEntryOrTheFirst) {
    Build({{"tex", 256, 256}, {"plain", 0, 0}, {"second", 64, 64}});
    ASSERT_EQ(atlas.count, 3u); // tex, second, and the empty entry of the untextured one
    // Place (0, 0), scale 0.25: corner (1, 1) becomes (0.25, 1 - 0.25).
    EXPECT_EQ(Corner(0, 2), std::make_pair(0.25f, 0.75f));
    EXPECT_EQ(Corner(0, 0), std::make_pair(0.0f, 1.0f));
    // The untextured material has no entry of its own: the first entry's mapping.
    EXPECT_EQ(Corner(1, 2), std::make_pair(0.25f, 0.75f));
    // "second" lies at (0, 128) with scale 0.125.
    EXPECT_EQ(Corner(2, 2), std::make_pair(0.125f, 1.0f - (0.125f + 0.25f)));
}

TEST_F(ExportAtlasTest, UntexturedMeshesMapEveryCornerToZeroOne) {
    Build({{"a", 0, 0}});
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(Corner(0, c), std::make_pair(0.0f, 1.0f));
    }
}

TEST_F(ExportAtlasTest, TheThirtyThirdMaterialGetsNoEntry) {
    std::vector<MaterialSpec> specs;
    static char names[33][8];
    for (int i = 0; i < 33; ++i) {
        std::snprintf(names[i], sizeof names[i], "m%d", i);
        specs.push_back({names[i], 16, 16});
    }
    Build(specs);
    ASSERT_EQ(atlas.count, 32u);
    for (const AtlasEntry& entry : atlas.entries) {
        EXPECT_NE(entry.name, "m32");
    }
    // Its face takes the first entry's mapping.
    EXPECT_EQ(Corner(32, 2), Corner(0, 2));
}

} // namespace
