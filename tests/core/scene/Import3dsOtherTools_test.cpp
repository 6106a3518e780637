// 3DS files as other tools write them: meshes without keyframer nodes, an outermost chunk
// that claims a few bytes more than the file has, and objects larger than the engine or the
// 3D view can take.
#include "core/engine/VertexProjection.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/Import3ds.h"
#include "core/scene/World.h"

#include "tests/core/scene/Import3dsFixture.h"

#include <lib3ds/node.h>

namespace {

using Import3dsOtherToolsTest = Import3dsTest;

// Drops every keyframer node, so that lib3ds writes the meshes alone.
void DropNodes(Lib3dsFile* file) {
    while (Lib3dsNode* node = file->nodes) {
        lib3ds_file_remove_node(file, node);
        lib3ds_node_free(node);
    }
}

// lib3ds keeps its meshes sorted by name and writes them in that order; other tools write them
// in any order. This puts the list in the order of the names given.
void OrderMeshes(Lib3dsFile* file, const std::vector<std::string>& names) {
    Lib3dsMesh* head = nullptr;
    Lib3dsMesh** tail = &head;
    for (const std::string& name : names) {
        Lib3dsMesh* mesh = lib3ds_file_mesh_by_name(file, name.c_str());
        ASSERT_NE(mesh, nullptr) << name;
        lib3ds_file_remove_mesh(file, mesh);
        mesh->next = nullptr;
        *tail = mesh;
        tail = &mesh->next;
    }
    *tail = file->meshes;
    file->meshes = head;
}

uint32_t ReadU32(const std::string& bytes, size_t at) {
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

void PutU32(std::string& bytes, size_t at, uint32_t value) {
    for (int k = 0; k < 4; ++k) {
        bytes[at + k] = char(value >> (8 * k));
    }
}

// Three meshes, each a triangle around its own height y.
Model3ds ThreeMeshes() {
    Model3ds model;
    const char* names[] = {"zeta", "alpha", "mid"};
    for (int i = 0; i < 3; ++i) {
        const int node = model.AddNode(names[i], -1, Vector3(0, 0, 0));
        const float y = float(i + 1);
        AddTriangle(model.nodes[node], Vector3(0, y, 0), Vector3(1, y, 0), Vector3(0, y, 1));
    }
    return model;
}

TEST_F(Import3dsOtherToolsTest, MeshesWithoutKeyframerNodesBecomeTopLevelNodesInFileOrder) {
    const struct {
        const char* what;
        std::function<void(Lib3dsFile*)> edit;
    } cases[] = {
        {"no keyframer",
         [](Lib3dsFile* file) {
             DropNodes(file);
             OrderMeshes(file, {"zeta", "alpha", "mid"});
         }},
        {"a keyframer naming none of the meshes",
         [](Lib3dsFile* file) {
             DropNodes(file);
             OrderMeshes(file, {"zeta", "alpha", "mid"});
             Lib3dsNode* dummy = lib3ds_node_new_object();
             std::strcpy(dummy->name, "$$$DUMMY");
             std::strcpy(dummy->data.object.instance, "joint");
             dummy->node_id = 0;
             dummy->parent_id = LIB3DS_NO_PARENT;
             lib3ds_file_insert_node(file, dummy);
         }},
    };
    for (const auto& c : cases) {
        boxes.clear();
        const std::string path = Save(ThreeMeshes(), "plain.3ds", c.edit);
        for (bool weld : {false, true}) {
            ObjectPtr object(Import3dsObject(path, weld));
            ASSERT_TRUE(object) << c.what;
            ASSERT_EQ(object->nodeCount, 3u) << c.what;
            const char* expected[] = {"zeta", "alpha", "mid"};
            for (uint32_t n = 0; n < 3; ++n) {
                const EngineNode& node = object->Nodes()[n];
                EXPECT_STREQ(node.name, expected[n]) << c.what;
                EXPECT_EQ(node.Parent(), nullptr) << c.what;
                ASSERT_EQ(node.vertexCount, 3u) << c.what;
                ASSERT_EQ(node.faceCount, 1u) << c.what;
                // Pivots at the origin: the points keep their place in the file.
                EXPECT_FLOAT_EQ(node.Vertices()[0].y, float(n + 1)) << c.what;
            }
            EXPECT_EQ(object->vertexCount, 9u);
            // Nodes made for meshes carry no keys: as an animation the file moves nothing.
            EXPECT_EQ(Import3dsAnimation(path, object.get()), nullptr) << c.what;
        }
        EXPECT_TRUE(boxes.empty()) << c.what << ": " << (boxes.empty() ? "" : boxes[0]);
    }
}

TEST_F(Import3dsOtherToolsTest, AnOutermostChunkAFewBytesTooLongIsReadToTheEndOfTheFile) {
    Save(ThreeMeshes(), "sound.3ds");
    const std::string sound = ReadBytes(folder.File("sound.3ds"));
    ASSERT_EQ(ReadU32(sound, 2), sound.size());

    std::string longer = sound;
    PutU32(longer, 2, uint32_t(sound.size() + 3));
    ASSERT_TRUE(WriteBytes(folder.File("longer.3ds"), longer));
    ObjectPtr object(Import3dsObject(SystemPath("longer.3ds"), false));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->nodeCount, 3u);
    EXPECT_TRUE(boxes.empty());

    // Cut inside the last chunk: what it needs is not there, whatever the outermost chunk says.
    for (uint32_t claimed : {uint32_t(sound.size()), uint32_t(sound.size() + 3)}) {
        std::string cut = sound.substr(0, sound.size() - 8);
        PutU32(cut, 2, claimed);
        ASSERT_TRUE(WriteBytes(folder.File("cut.3ds"), cut));
        boxes.clear();
        EXPECT_EQ(Import3dsObject(SystemPath("cut.3ds"), false), nullptr) << claimed;
        EXPECT_TRUE(BoxShown("Import 3DS :error #3")) << claimed;
    }
}

// One mesh of count points in a grid of distinct places, with a single face.
void AddPointCloud(Model3ds& model, const std::string& name, int count, float z) {
    const int node = model.AddNode(name, -1, Vector3(0, 0, 0));
    for (int i = 0; i < count; ++i) {
        model.nodes[node].AddPoint(Vector3(float(i % 200), float(i / 200), z), 0, 0);
    }
    model.nodes[node].AddFace(0, 1, 2, "");
}

TEST_F(Import3dsOtherToolsTest, AnObjectBeyondTheVertexLimitIsRefusedWithItsName) {
    Model3ds model;
    AddPointCloud(model, "left", 35000, 0.0f);
    AddPointCloud(model, "right", 35000, 5.0f);
    const std::string path = Save(model, "huge.3ds");
    EXPECT_EQ(Import3dsObject(path, false), nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(path), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("65536"), std::string::npos) << boxes[0];
}

TEST_F(Import3dsOtherToolsTest, ABodyTheViewCannotDrawIsNamedOnceWhenItsMeshArrives) {
    Model3ds model;
    AddPointCloud(model, "cloud", PROJECTED_VERTEX_CAPACITY + 1, 0.0f);
    Save(model, "cloud.3ds");
    Save(ThreeMeshes(), "small.3ds");
    SetWorldServices(DefaultWorldServices());
    World world;
    world.dataFolder = SystemPath("");
    ASSERT_NE(world.LoadObject("cloud.3ds", false), nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("cloud.3ds"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("15000"), std::string::npos) << boxes[0];
    // A second object of the same mesh, and a mesh the view can draw, say nothing more.
    ASSERT_NE(world.LoadObject("cloud.3ds", false), nullptr);
    ASSERT_NE(world.LoadObject("small.3ds", false), nullptr);
    EXPECT_EQ(boxes.size(), 1u);
}

} // namespace
