// The 3DS export read back with lib3ds: scale and axes, vertex sharing, dummy chains, names,
// the material, the untouched source and a failure that is reported instead of ending the
// program.
#include "anim/vrml/ExportAtlas.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/EngineObject.h"
#include "core/scene/SceneExporter.h"
#include "platform/os/Paths.h"
#include "tests/core/TempFolder.h"
#include "tests/core/scene/MeshFixture.h"

#include <gtest/gtest.h>
#include <lib3ds/file.h>
#include <lib3ds/material.h>
#include <lib3ds/mesh.h>
#include <lib3ds/node.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace {

using mesh_fixture::BuildMesh;
using mesh_fixture::NodeSpec;

struct FileDeleter {
    void operator()(Lib3dsFile* file) const { lib3ds_file_free(file); }
};
using FilePtr = std::unique_ptr<Lib3dsFile, FileDeleter>;

class SceneExporterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
        previous = cwd;
        ASSERT_EQ(::chdir(folder.File("").c_str()), 0); // the log goes to the working folder
    }
    void TearDown() override {
        ASSERT_EQ(::chdir(previous.c_str()), 0);
        if (body) {
            FreeEngineObject(body->mesh);
        }
    }

    // Wraps mesh in a body (the test frees the mesh).
    void MakeBody(EngineObject* mesh) {
        ASSERT_NE(mesh, nullptr);
        body.reset(BodyInstance::Create(mesh));
        ASSERT_NE(body, nullptr);
    }
    // withAtlas false keeps the faces' own texture coordinates (an atlas of untextured
    // materials maps every corner to one place).
    FilePtr Export(const std::string& name = "avatar_export.3ds", bool withAtlas = true) {
        path = OsToSystemPath(folder.File(name));
        SceneExporter exporter;
        ExportAtlas atlas;
        exported = exporter.Export(body.get(), path, OsToSystemPath(folder.File("Anna_2.jpg")),
                                   512, 512, withAtlas ? &atlas : nullptr);
        return FilePtr(exported ? lib3ds_file_load(folder.File(name).c_str()) : nullptr);
    }
    std::string Log() const {
        std::ifstream in(folder.File("3DSLog.txt"));
        std::stringstream text;
        text << in.rdbuf();
        return in ? text.str() : "(no log)";
    }

    TempFolder folder;
    std::string previous;
    std::unique_ptr<BodyInstance> body;
    std::string path;
    bool exported = false;
};

int CountMeshes(const Lib3dsFile* file) {
    int count = 0;
    for (const Lib3dsMesh* mesh = file->meshes; mesh; mesh = mesh->next) {
        ++count;
    }
    return count;
}

TEST_F(SceneExporterTest, PointsAreScaledAndWrittenZUp) {
    MakeBody(BuildMesh({{"torse", -1, Vector3(0, 0, 0), {Vector3(100, 200, 300)}, 1}}));
    const FilePtr file = Export();
    ASSERT_NE(file, nullptr) << Log();
    ASSERT_EQ(CountMeshes(file.get()), 1);
    const Lib3dsMesh* mesh = file->meshes;
    ASSERT_EQ(mesh->points, 1u); // the face's three corners are one vertex
    EXPECT_NEAR(mesh->pointL[0].pos[0], 0.800485f, 1e-5f);
    EXPECT_NEAR(mesh->pointL[0].pos[1], 2.401455f, 1e-5f);
    EXPECT_NEAR(mesh->pointL[0].pos[2], 1.600970f, 1e-5f);
    EXPECT_EQ(Log(), "");
}

TEST_F(SceneExporterTest, TheCurrentSizeIsWrittenWhateverTheScaleFactor) {
    EngineObject* mesh = BuildMesh({{"torse", -1, Vector3(0, 0, 0), {Vector3(100, 0, 0)}, 1}});
    ASSERT_TRUE(mesh->SetScale(2.0f));
    MakeBody(mesh);
    const FilePtr file = Export();
    ASSERT_NE(file, nullptr) << Log();
    EXPECT_NEAR(file->meshes->pointL[0].pos[0], 200 * EXPORT3DS_SCALE, 1e-5f);
    // The source keeps its size and its node-relative layout.
    EXPECT_FLOAT_EQ(body->mesh->Vertices()[0].x, 200.0f);
    EXPECT_FLOAT_EQ(body->mesh->scaleFactor, 2.0f);
}

TEST_F(SceneExporterTest, CornersShareAVertexOnlyWithTheSameTextureCoordinates) {
    // Two faces over four vertices: corners 0 and 2 of both faces are the same vertices.
    EngineObject* mesh = BuildMesh({{"torse",
                                     -1,
                                     Vector3(0, 0, 0),
                                     {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0)},
                                     2}});
    EngineFace* faces = mesh->Faces();
    const float same[6] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f};
    std::memcpy(faces[0].uv, same, sizeof same);
    std::memcpy(faces[1].uv, same, sizeof same);
    faces[1].uv[4] = 0.5f; // corner 2 of the second face: same place, other coordinates
    MakeBody(mesh);
    const FilePtr file = Export("avatar_export.3ds", false);
    ASSERT_NE(file, nullptr) << Log();
    const Lib3dsMesh* out = file->meshes;
    ASSERT_EQ(out->faces, 2u);
    EXPECT_EQ(out->points, 4u);
    EXPECT_EQ(out->faceL[0].points[0], out->faceL[1].points[0]);
    EXPECT_EQ(out->faceL[0].points[1], out->faceL[1].points[1]);
    EXPECT_NE(out->faceL[0].points[2], out->faceL[1].points[2]);
    // The face's own coordinates are written, and the corners keep their order.
    EXPECT_FLOAT_EQ(out->texelL[out->faceL[1].points[2]][0], 0.5f);
    EXPECT_FLOAT_EQ(out->texelL[out->faceL[0].points[1]][0], 1.0f);
}

TEST_F(SceneExporterTest, DummiesKeepTheNodeChainWithRelativeKeys) {
    MakeBody(BuildMesh({
        {"bassin", -1, Vector3(0, 100, 0), {}, 0},
        {"dummy-tet", 0, Vector3(0, 50, 0), {}, 0},
        {"tete", 1, Vector3(0, 25, 0), {Vector3(0, 0, 0)}, 1},
    }));
    const FilePtr file = Export();
    ASSERT_NE(file, nullptr) << Log();
    EXPECT_EQ(CountMeshes(file.get()), 1); // only the node with faces has a mesh
    EXPECT_STREQ(file->meshes->name, "tete");

    const Lib3dsNode* root = file->nodes;
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->next, nullptr);
    EXPECT_STREQ(root->name, "$$$DUMMY");
    EXPECT_STREQ(root->data.object.instance, "avatar_exp"); // the first node takes the title
    EXPECT_FLOAT_EQ(root->data.object.bbox_max[0], EXPORT3DS_DUMMY_HALF_SIZE);
    const Lib3dsNode* neck = root->childs;
    ASSERT_NE(neck, nullptr);
    EXPECT_STREQ(neck->name, "$$$DUMMY");
    EXPECT_STREQ(neck->data.object.instance, "dummy-tet");
    EXPECT_EQ(neck->parent_id, root->node_id);
    const Lib3dsNode* head = neck->childs;
    ASSERT_NE(head, nullptr);
    EXPECT_STREQ(head->name, "tete");
    EXPECT_STREQ(head->data.object.instance, "");
    EXPECT_EQ(head->parent_id, neck->node_id);
    // Pivots are absolute (150 + 25 = 175 for the head); keys are relative to the parent.
    ASSERT_NE(head->data.object.pos_track.keyL, nullptr);
    EXPECT_NEAR(head->data.object.pos_track.keyL->value[2], 25 * EXPORT3DS_SCALE, 1e-6f);
    EXPECT_NEAR(root->data.object.pos_track.keyL->value[2], 100 * EXPORT3DS_SCALE, 1e-6f);
    EXPECT_NEAR(file->meshes->matrix[3][2], 175 * EXPORT3DS_SCALE, 1e-5f);
}

TEST_F(SceneExporterTest, OneNodeGivesOneMeshOneMaterialAndOneGroup) {
    MakeBody(BuildMesh(
        {{"torse", -1, Vector3(0, 0, 0), {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0)}, 3}}));
    const FilePtr file = Export("C_out_avatar_export.3ds");
    ASSERT_NE(file, nullptr) << Log();
    ASSERT_NE(file->materials, nullptr);
    EXPECT_EQ(file->materials->next, nullptr);
    EXPECT_STREQ(file->materials->name, "Anna_2");
    EXPECT_STREQ(file->materials->texture1_map.name, "Anna_2.jpg");
    EXPECT_STREQ(file->meshes->name, "C_out_avat"); // the title's first 10 characters
    for (Lib3dsDword i = 0; i < file->meshes->faces; ++i) {
        EXPECT_STREQ(file->meshes->faceL[i].material, "Anna_2");
    }
    ASSERT_NE(file->nodes, nullptr);
    EXPECT_EQ(file->nodes->next, nullptr);
    EXPECT_EQ(file->nodes->parent_id, LIB3DS_NO_PARENT);
}

TEST_F(SceneExporterTest, AnUnwritableFileIsReportedAndTheLogSaysWhy) {
    MakeBody(BuildMesh({{"torse", -1, Vector3(0, 0, 0), {Vector3(0, 0, 0)}, 1}}));
    EXPECT_EQ(Export("no-such-folder/avatar.3ds"), nullptr);
    EXPECT_FALSE(exported);
    EXPECT_NE(Log().find("cannot create"), std::string::npos) << Log();
    // A later export that works empties the log.
    EXPECT_NE(Export(), nullptr);
    EXPECT_EQ(Log(), "");
}

TEST_F(SceneExporterTest, NoBodyIsRefused) {
    SceneExporter exporter;
    ExportAtlas atlas;
    EXPECT_FALSE(exporter.Export(nullptr, OsToSystemPath(folder.File("a.3ds")), "a.jpg", 512, 512,
                                 &atlas));
    EXPECT_NE(Log().find("no mesh"), std::string::npos);
}

} // namespace
