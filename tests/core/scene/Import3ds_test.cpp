// Meshes read from 3DS files: axes, texture coordinates, node tree, materials and errors.
#include "core/scene/Import3ds.h"

#include "core/scene/World.h"
#include "core/scene/WorldServices.h"

#include "tests/core/scene/Import3dsFixture.h"

#include <lib3ds/node.h>

namespace {

using Import3dsMeshTest = Import3dsTest;

// Writes models to 3DS files through the fixture's Save, imports the returned path and compares
// the resulting object with what was put in. Materials are checked through GlobalMaterials, since
// faces and the object's own table hold numbers from that shared table. The boxes list holds the
// messages shown: empty means a silent import, and failures are recognised by their text. The last
// test reaches the importer through World::LoadObject instead of calling it directly.
TEST_F(Import3dsMeshTest, NodesVerticesAndTextureCoordinatesComeInEngineAxes) {
    Model3ds model;
    model.materials.push_back(ModelMaterial{"skin"});
    const int hips = model.AddNode("hips", -1, Vector3(0, 10, 0));
    const int leg = model.AddNode("leg", hips, Vector3(2, 6, 1));
    ModelNode& node = model.nodes[leg];
    // The v of 0.75 is imported as 1 - 0.75 = 0.25, the value expected for the face's first
    // corner.
    const uint16_t a = node.AddPoint(Vector3(2, 6, 1), 0.25f, 0.75f);
    const uint16_t b = node.AddPoint(Vector3(3, 6, 1), 1.0f, 0.0f);
    const uint16_t c = node.AddPoint(Vector3(2, 0, 1), 0.0f, 1.0f);
    node.AddFace(a, b, c, "skin");
    const std::string path = Save(model, "leg.3ds");

    ObjectPtr object(Import3dsObject(path, false));
    ASSERT_TRUE(object);
    ASSERT_TRUE(CheckEngineObjectBlock(object.get(), object->totalSize));
    ASSERT_EQ(object->nodeCount, 2u);
    const EngineNode& legNode = object->Nodes()[1];
    EXPECT_STREQ(legNode.name, "leg");
    EXPECT_EQ(legNode.Parent(), &object->Nodes()[0]);
    // Pivots are relative to the parent after the import; the model's y is up as written.
    EXPECT_FLOAT_EQ(legNode.pivot[0], 2.0f);
    // The model gives absolute pivots and the import subtracts the parent's: 6 - 10 = -4.
    EXPECT_FLOAT_EQ(legNode.pivot[1], -4.0f);
    EXPECT_FLOAT_EQ(legNode.pivot[2], 1.0f);
    ASSERT_EQ(legNode.vertexCount, 3u);
    EXPECT_FLOAT_EQ(legNode.Vertices()[1].x, 1.0f); // relative to the node's pivot
    EXPECT_FLOAT_EQ(legNode.Vertices()[2].y, -6.0f);
    ASSERT_EQ(legNode.faceCount, 1u);
    const EngineFace& face = legNode.Faces()[0];
    EXPECT_FLOAT_EQ(face.uv[0], 0.25f);
    EXPECT_FLOAT_EQ(face.uv[1], 0.25f); // v flipped
    // The writer stores the corners in 3D Studio's winding: the model's third point second.
    EXPECT_EQ(face.corner[1].vertex, legNode.Vertices()[2].index);
    // With the last two corners swapped, uv[2] and uv[3] belong to point c, which gives (0, 1 -
    // 1), and uv[4] and uv[5] to point b, which gives (1, 1 - 0).
    EXPECT_FLOAT_EQ(face.uv[2], 0.0f);
    EXPECT_FLOAT_EQ(face.uv[3], 0.0f);
    EXPECT_FLOAT_EQ(face.uv[4], 1.0f);
    EXPECT_FLOAT_EQ(face.uv[5], 1.0f);
    EXPECT_EQ(face.node, 1);
    // The mask limits the comparison to two flag bits; the face may carry others without failing
    // here.
    EXPECT_EQ(face.flags & 0x0A, ENGINE_FACE_BUILT);
    EXPECT_EQ(face.material, GlobalMaterials.Find("skin"));
    ASSERT_EQ(object->materialCount, 1u);
    EXPECT_EQ(int(object->MaterialTable()[0]), GlobalMaterials.Find("skin"));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Import3dsMeshTest, DummiesTakeTheirInstanceNameAndCarryNoMesh) {
    Model3ds model;
    const int root = model.AddNode("body", -1, Vector3(0, 0, 0));
    AddTriangle(model.nodes[root], Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0));
    // The dummy is a child of the body, whose pivot is the origin, so its relative pivot keeps the
    // same numbers as the absolute one.
    model.AddDummy("dummy-tet", root, Vector3(0, 5, 0));
    const std::string path = Save(model, "dummy.3ds");

    ObjectPtr object(Import3dsObject(path, true));
    ASSERT_TRUE(object);
    const EngineNode* head = FindEngineNode(object.get(), "dummy-tet");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->vertexCount, 0u);
    EXPECT_EQ(head->faceCount, 0u);
    EXPECT_FLOAT_EQ(head->pivot[1], 5.0f);
}

TEST_F(Import3dsMeshTest, ANodeWhoseParentIsUnknownIsTopLevel) {
    Model3ds model;
    const int first = model.AddNode("first", -1, Vector3(0, 0, 0));
    AddTriangle(model.nodes[first], Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0));
    const int orphan = model.AddNode("orphan", -1, Vector3(4, 0, 0));
    AddTriangle(model.nodes[orphan], Vector3(4, 0, 0), Vector3(5, 0, 0), Vector3(4, 1, 0));
    // AddNode takes a parent only as an index into the model, so the broken link is made by
    // editing the lib3ds file itself: no node of this two-node file is meant to have the id 99.
    const std::string path = Save(model, "orphan.3ds", [](Lib3dsFile* file) {
        lib3ds_file_node_by_name(file, "orphan", LIB3DS_OBJECT_NODE)->parent_id = 99;
    });

    ObjectPtr object(Import3dsObject(path, false));
    ASSERT_TRUE(object);
    const EngineNode* node = FindEngineNode(object.get(), "orphan");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Parent(), nullptr);
    EXPECT_FLOAT_EQ(node->pivot[0], 4.0f); // a top-level pivot stays absolute
}

TEST_F(Import3dsMeshTest, SeventyMaterialsKeepTheFirstSixtyFourInTheTable) {
    Model3ds model;
    const int node = model.AddNode("patchwork", -1, Vector3(0, 0, 0));
    // Each triangle starts two units after the last and is one unit wide, so no points of
    // different triangles coincide and welding cannot disturb the faces.
    for (int i = 0; i < 70; ++i) {
        const std::string name = "m" + std::to_string(i);
        model.materials.push_back(ModelMaterial{name});
        const float x = float(i) * 2.0f;
        AddTriangle(model.nodes[node], Vector3(x, 0, 0), Vector3(x + 1, 0, 0), Vector3(x, 1, 0),
                    name);
    }
    const std::string path = Save(model, "patchwork.3ds");

    ObjectPtr object(Import3dsObject(path, false));
    ASSERT_TRUE(object);
    ASSERT_EQ(object->materialCount, 64u);
    EXPECT_EQ(int(object->MaterialTable()[63]), GlobalMaterials.Find("m63"));
    // The limit of 64 applies to the object's table, not to its faces: the last face still carries
    // the global number of m69, which the table leaves out. Code that looks up a face's material
    // must not assume that it is listed there.
    ASSERT_EQ(object->faceCount, 70u);
    EXPECT_EQ(object->Faces()[69].material, GlobalMaterials.Find("m69"));
}

TEST_F(Import3dsMeshTest, MaterialsTakeTheirSettingsFromTheFile) {
    Model3ds model;
    ModelMaterial glass{"glass"};
    glass.textureFile = "glass.tga";
    glass.twoSided = true;
    glass.transparency = 0.25f;
    glass.diffuse[0] = 0.5f;
    model.materials.push_back(glass);
    const int node = model.AddNode("pane", -1, Vector3(0, 0, 0));
    AddTriangle(model.nodes[node], Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0), "glass");
    ObjectPtr object(Import3dsObject(Save(model, "pane.3ds"), false));
    ASSERT_TRUE(object);
    const MaterialRecord* record = GlobalMaterials.Get(GlobalMaterials.Find("glass"));
    ASSERT_NE(record, nullptr);
    // No texture file exists, so the textured flag is dropped when the table loads it.
    EXPECT_EQ(record->flags, MATERIAL_TWO_SIDED | MATERIAL_TRANSPARENT | MATERIAL_SMOOTH);
    EXPECT_FLOAT_EQ(record->param, 0.25f);
    EXPECT_NEAR(record->colour2.r, 0.5f, 1.0f / 255); // 3D Studio stores colours in bytes
    EXPECT_EQ(GlobalMaterials.textureFolder, SystemPath(""));
}

TEST_F(Import3dsMeshTest, AMaterialTheFileLacksIsReportedAndGivesMaterialZero) {
    Model3ds model;
    const int node = model.AddNode("odd", -1, Vector3(0, 0, 0));
    // The name "nowhere" is given to the face but never added to model.materials, so the file
    // refers to a material it does not define.
    AddTriangle(model.nodes[node], Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0), "nowhere");
    ObjectPtr object(Import3dsObject(Save(model, "odd.3ds"), false));
    ASSERT_TRUE(object);
    // The import goes on after the report, and the face gets a usable number instead of -1, which
    // Find returns for unknown names.
    EXPECT_EQ(object->Faces()[0].material, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "nowhere\nMaterial Not Loaded\n");
}

TEST_F(Import3dsMeshTest, FilesThatCannotBeReadNameTheirStep) {
    // The garbage bytes are built with an explicit length because they contain zeros; a string
    // made from the bare literal would end at the first one.
    const struct {
        const char* file;
        std::string bytes; // empty: the file is not written
        const char* message;
    } cases[] = {
        {"missing.3ds", "", "Import 3DS :error #1"},
        {"garbage.3ds", std::string("MM\x02\x00\x00\x00rubbish", 12), "Import 3DS :error #3"},
    };
    for (const auto& c : cases) {
        // Emptying the list first makes the count of one below apply to this case alone.
        boxes.clear();
        if (!c.bytes.empty()) {
            ASSERT_TRUE(WriteBytes(folder.File(c.file), c.bytes));
        }
        EXPECT_EQ(Import3dsObject(SystemPath(c.file), true), nullptr) << c.file;
        ASSERT_EQ(boxes.size(), 1u) << c.file;
        EXPECT_EQ(boxes[0], SystemPath(c.file) + "\n" + c.message + "\n");
    }
}

TEST_F(Import3dsMeshTest, MoreNodesThanAFaceCanNameAreRefused) {
    Model3ds model;
    // The loop includes the limit itself, so the model has ENGINE_MAX_NODES + 1 nodes. Dummies are
    // enough, because nodes count whether or not they have a mesh.
    for (int i = 0; i <= int(ENGINE_MAX_NODES); ++i) {
        model.AddDummy("joint" + std::to_string(i), -1, Vector3(float(i), 0, 0));
    }
    EXPECT_EQ(Import3dsObject(Save(model, "crowd.3ds"), false), nullptr);
    EXPECT_TRUE(BoxShown("Import 3DS :error #4"));
}

TEST_F(Import3dsMeshTest, AccessoriesKeepModelCoordinates) {
    Model3ds model;
    // A parent away from the origin makes the difference visible: an ordinary import would give
    // the belt a pivot of 12 - 10 = 2, where the accessory keeps 12, and its third point stays at
    // 13 instead of 1.
    const int hips = model.AddNode("hips", -1, Vector3(0, 10, 0));
    const int belt = model.AddNode("belt", hips, Vector3(0, 12, 0));
    AddTriangle(model.nodes[belt], Vector3(0, 12, 0), Vector3(1, 12, 0), Vector3(0, 13, 0));
    ObjectPtr object(Import3dsAccessory(Save(model, "belt.3ds")));
    ASSERT_TRUE(object);
    const EngineNode& node = object->Nodes()[1];
    EXPECT_FLOAT_EQ(node.pivot[1], 12.0f);
    EXPECT_FLOAT_EQ(node.Vertices()[2].y, 13.0f);
    // The hips have no points, so the belt's numbering starts at 0 and its third point is 2.
    EXPECT_EQ(node.Vertices()[2].index, 2u);
}

} // namespace

namespace {

TEST_F(Import3dsMeshTest, TheWorldImportsThroughTheRealImporterByDefault) {
    SetWorldServices(DefaultWorldServices()); // as a process starts; other tests replace it
    Model3ds model;
    const int podium = model.AddNode("podium", -1, Vector3(0, 0, 0));
    AddTriangle(model.nodes[podium], Vector3(0, 0, 0), Vector3(4, 0, 0), Vector3(0, 0, 4));
    Save(model, "podium.3ds");
    {
        // The inner block destroys the world, and ends the use of the object pointer, before the
        // fixture is torn down.
        World world;
        world.dataFolder = SystemPath("");
        // The object is loaded by file name but found again under the name without its extension.
        BodyInstance* object = world.LoadObject("podium.3ds", true);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(world.FindObject("podium"), object);
        EXPECT_TRUE(boxes.empty());
    }
}

} // namespace
