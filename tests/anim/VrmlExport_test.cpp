// The export run and its mesh and joint fields on a small avatar: number text, joints in tree
// order with their names, pivots and groups, shared texture coordinates, wrapped lists, the
// output's names, and the failures that leave fields out.
#include "tests/anim/VrmlExportFixture.h"

#include "anim/vrml/ExportAtlas.h"
#include "anim/vrml/JointNameMap.h"
#include "anim/vrml/VrmlExport_local.h"
#include "core/scene/Material.h"
#include "core/scene/Texture.h"

#include <cmath>
#include <cstring>

using mesh_fixture::BuildMesh;

// Compares the text that an export writes for small meshes with exact strings, after checking the
// number and title helpers on their own. Most tests build a mesh with UseMesh or UseLegs, send one
// template through the fixture's Export and read the fields back, parted by '|' or brackets. Tests
// that need an atlas, a special path or a failing run call the exporter directly. The expected
// strings fix the scale, signs, separators and joint order together, so a change to any of these
// shows up in several tests.
TEST(VrmlExportNumber, TrailingZerosAndPointGo) {
    // Values are rounded to four decimals before zeros are cut: 1.23456 gives 1.2346, and 0.00004
    // becomes 0.0000 and then 0. Only zeros after the point go, so 100 stays whole, and a negative
    // zero keeps its sign.
    struct Case {
        float value;
        const char* text;
    } cases[] = {{1.5f, "1.5"},     {2.0f, "2"},     {-0.25f, "-0.25"}, {0.0f, "0"},
                 {10.0f, "10"},     {100.0f, "100"}, {0.00004f, "0"},   {1.23456f, "1.2346"},
                 {-1.74f, "-1.74"}, {-0.0f, "-0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ExportNumber(c.value), c.text);
    }
}

TEST(VrmlExportTitle, FolderAndExtensionGoByTheirPlaces) {
    // A dot counts as the start of an extension only from index 2 on, so "ab.wrl" is cut and
    // "a.wrl" is not. A backslash at index 0 does not end a folder, which leaves "\x". In the last
    // path the dot lies in the folder's name and cuts nothing.
    struct Case {
        const char* path;
        const char* title;
    } cases[] = {{"C:\\out\\ava.wrl", "ava"},
                 {"ab.wrl", "ab"},
                 {"a.wrl", "a.wrl"},
                 {"\\x.wrl", "\\x"},
                 {"C:\\dir.d\\name", "name"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ExportTitle(c.path), c.title);
    }
}

TEST_F(VrmlExportTest, OneNodeGivesOneJointAtTheFixedPivot) {
    UseMesh(BuildMesh({{"bassin", -1, Vector3(0, 0, 0), {Vector3(1, 2, 3)}, 1}}));
    // The root's pivot is a fixed text with its zeros kept, whatever the node's position. A group
    // is the joint's depth, its first vertex and the one past its last, here 0 0 1. A node without
    // rotation gives the y axis and angle 0, with the signs turned.
    EXPECT_EQ(Export("<Zv>\"$nbJoints|$jointPivots|$jointName .ALL|$bodyVtxGroups|$jointRotations\""
                     "</Zv>"),
              "1|0 -1.7400 0,|\"bassin\"|0 0 1 |-0 1 0 -0");
}

TEST_F(VrmlExportTest, JointsComeParentFirstWithTheirDepths) {
    // "vide" and its child "rien" have no vertex and no jointed descendant: no joints.
    UseMesh(BuildMesh({
        {"bassin", -1, Vector3(0, 0, 0), {Vector3(1, 0, 0)}, 1},
        {"dos", 0, Vector3(0, 10, 0), {}, 0},
        {"cou", 1, Vector3(0, 5, 0), {Vector3(0, 1, 0), Vector3(0, 2, 0)}, 1},
        {"vide", 0, Vector3(0, 0, 0), {}, 0},
        {"rien", 3, Vector3(0, 0, 0), {}, 0},
        {"cuisse-d", 0, Vector3(100, 0, 0), {Vector3(0, -1, 0)}, 1},
    }));
    VrmlTemplateExporter exporter;
    // "dos" has no vertex but is a joint because "cou" below it has some; its group is 1 0 0,
    // depth 1 and an empty range. "cou" follows with 2 1 3, depth 2 and vertices 1 and 2. Pivots
    // are relative to the parent: the 5 of "cou" gives 0.04, without the 10 of "dos".
    EXPECT_EQ(
        Export(exporter,
               "<Zv>\"$nbJoints|$jointName .AL|$bodyVtxGroups|$jointName 2|$jointPivots\"</Zv>"),
        "4|\"bassin\",\"dos\",\"cou\",\"cuisse-d\"|0 0 1 1 0 0 2 1 3 1 3 4 |cou|"
        "0 -1.7400 0,-0 0.08 0,-0 0.04 0,-0.8005 0 0");
    ASSERT_EQ(exporter.JointCount(), 4);
    // Joint and node numbers part where nodes are left out: nodes 3 and 4 give no joint, so joint
    // 3 is node 5.
    EXPECT_EQ(exporter.Joint(3).nodeIndex, 5);
    EXPECT_EQ(exporter.Joint(3).depth, 1);
}

TEST_F(VrmlExportTest, HAnimNamesOnlyWithBoundGestures) {
    UseMesh(BuildMesh({
        {"cuisse-g", -1, Vector3(0, 0, 0), {Vector3(1, 0, 0)}, 1},
        {"tete-x", 0, Vector3(0, 0, 0), {Vector3(0, 1, 0)}, 1},
    }));
    const std::string names = "<Zv>\"$jointName 0|$jointName 1\"</Zv>";
    EXPECT_EQ(Export(names), "cuisse-g|tete-x");

    const JointNameMap map;
    // The slots are all null: binding alone switches the names, not a gesture that plays. A name
    // the map does not know stays, with '-' turned into '_'.
    GesturePlayer* const slots[VRML_GESTURE_SLOTS] = {};
    VrmlTemplateExporter exporter;
    exporter.BindGestures(&map, slots);
    EXPECT_EQ(Export(exporter, names), "l_hip|tete_x");
    EXPECT_STREQ(body->mesh->Nodes()[0].name, "cuisse-g") << "the body's own mesh keeps its names";
}

TEST_F(VrmlExportTest, EqualTextureCoordinatesShareOneIndex) {
    UseMesh(BuildMesh({{"bassin",
                        -1,
                        Vector3(0, 0, 0),
                        {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0)},
                        2}}));
    EngineFace* faces = mesh->Faces();
    const float a[6] = {0.5f, 0.25f, 1, 0, 0, 1};
    float b[6] = {0, 1, 0.5f, 0.25f, 0.75f, 0};
    // Corners are shared only when their values are exactly equal. This one prints as "0 1" like
    // entry 2 but becomes entry 3, while the 0.5 0.25 of both faces shares entry 0. The second
    // face is therefore 3,0,4.
    b[1] = std::nextafter(1.0f, 0.0f); // differs from face a's last corner in its last bit
    std::memcpy(faces[0].uv, a, sizeof a);
    std::memcpy(faces[1].uv, b, sizeof b);
    EXPECT_EQ(Export("<Zv>\"$bodyTextureCoordinate|$bodyTexCoordIndex|$bodyCoordIndex\"</Zv>"),
              "0.5 0.25,1 0,0 1,0 1,0.75 0|0,1,2,-1,3,0,4,-1|0,1,2,-1,0,1,2,-1");
}

TEST_F(VrmlExportTest, TheAtlasRemapsTheCopysTextureCoordinates) {
    UseMesh(BuildMesh({{"bassin",
                        -1,
                        Vector3(0, 0, 0),
                        {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0)},
                        1}}));
    MaterialRecord* skin = GlobalMaterials.AddDefault();
    ASSERT_NE(skin, nullptr);
    auto* texture = new TextureObject("skin");
    texture->width = 256;
    texture->height = 256;
    skin->SetTexture(texture);
    EngineFace& face = mesh->Faces()[0];
    face.material = static_cast<uint16_t>(GlobalMaterials.IndexOf(skin));
    const float uv[6] = {0, 0, 1, 0, 0, 1};
    std::memcpy(face.uv, uv, sizeof uv);
    // The fixture's Export passes no atlas, so this test writes the template and calls the
    // exporter itself.
    ASSERT_TRUE(WriteBytes(folder.File("avatar.ZvTmpl"), "<Zv>\"$bodyTextureCoordinate\"</Zv>"));
    VrmlTemplateExporter exporter;
    exporter.SetTemplatePath(SystemPath("avatar.ZvTmpl"));
    ExportAtlas atlas;
    ASSERT_TRUE(exporter.Export(body.get(), SystemPath("ava.wrl"), "ava.jpg", 512, 512, &atlas));
    // The atlas gives the texture a quarter of each direction and turns v over: u becomes u/4 and
    // v becomes 1 - v/4, so corner 0 1 is written as 0 0.75.
    EXPECT_EQ(ReadBytes(folder.File("ava.wrl")), "0 1,0.25 1,0 0.75" + ClosingLine());
    EXPECT_EQ(atlas.count, 1u);
    // The body's own mesh keeps its coordinates.
    EXPECT_EQ(std::memcmp(mesh->Faces()[0].uv, uv, sizeof uv), 0);
    // Materials and textures are global and would otherwise stay for the tests that follow.
    GlobalMaterials.Clear();
    FreeAllTextures();
}

TEST_F(VrmlExportTest, LongListsBreakBeforeTheLimit) {
    std::vector<Vector3> vertices;
    for (int i = 0; i < 200; i++) {
        vertices.push_back(Vector3(1000.0f + static_cast<float>(i), -2000, 3000));
    }
    UseMesh(BuildMesh({{"bassin", -1, Vector3(0, 0, 0), vertices, 0}}));
    const std::string list = Export("<Zv>\"$bodyCoordinates\"</Zv>");
    size_t lines = 0;
    size_t items = 0;
    size_t start = 0;
    // Goes through the list line by line. The last line has no line break, so its end is the
    // list's size, and start then lies past it and ends the loop.
    while (start <= list.size()) {
        size_t end = list.find('\n', start);
        if (end == std::string::npos) {
            end = list.size();
        }
        // The limit is for the line without its break, and a line must stay below it, not reach
        // it.
        EXPECT_LT(end - start, VRML_LIST_LINE_LIMIT);
        EXPECT_EQ(list[end - 1], ',') << "every item ends with ','";
        for (size_t i = start; i < end; i++) {
            items += list[i] == ',';
        }
        ++lines;
        start = end + 1;
    }
    EXPECT_GT(lines, 1u);
    // One comma for each vertex shows that no item was lost or split at a break; the last item has
    // its comma too.
    EXPECT_EQ(items, 200u);
}

TEST_F(VrmlExportTest, OutputAndTemplateNames) {
    UseLegs();
    VrmlTemplateExporter exporter;
    exporter.SetSex("female");
    const std::string output =
        Export(exporter, "<Zv>\"$targetFile|$targetName|$nickname|$bodyTexture|$Texture|"
                         "$sex|$creator|$nbCoordinates|$nbFaces\"</Zv>");
    EXPECT_EQ(output, SystemPath("ava.wrl") + "|ava.wrl|ava|ava.jpg|ava.jpg|female|Zorvel|4|3");
    // The template lies in <folder>\avatar.ZvTmpl: its parent folder is the one above <folder>.
    const std::string folderPath = SystemPath("");
    const std::string parent = folderPath.substr(0, folderPath.rfind('\\', folderPath.size() - 2));
    EXPECT_EQ(Export(exporter, "<Zv>\"$tmplPath|$targetPath\"</Zv>"),
              parent + "|" + folderPath.substr(0, folderPath.size() - 1));
}

TEST_F(VrmlExportTest, TargetFileOfADrivePath) {
    // Only the names matter here: the output goes to the folder, the fields are read from
    // the paths as given.
    UseLegs();
    VrmlTemplateExporter exporter;
    WriteBytes(folder.File("t.ZvTmpl"), "<Zv>\"$targetFile $nickname\"</Zv>");
    exporter.SetTemplatePath(SystemPath("t.ZvTmpl"));
    // A folder really named "C:" inside the test's folder puts a drive-like part in the middle of
    // the path, which $targetFile must give back unchanged.
    const std::string drive = SystemPath("C:") + "\\out";
    ASSERT_TRUE(OsMakeDirectory(SystemPath("C:")));
    ASSERT_TRUE(OsMakeDirectory(drive));
    ASSERT_TRUE(exporter.Export(body.get(), drive + "\\ava.wrl", "t.jpg", 512, 512, nullptr));
    const std::string text = ReadBytes(folder.File("C:/out/ava.wrl"));
    EXPECT_EQ(text.substr(0, text.find(' ')), drive + "\\ava.wrl");
    // The closing line follows the template's text directly, so its '#' comes right after the
    // nickname.
    EXPECT_EQ(text.compare(text.find(' '), 5, " ava#"), 0);
    std::remove(folder.File("C:/out/ava.wrl").c_str());
    ::rmdir(folder.File("C:/out").c_str());
    ::rmdir(folder.File("C:").c_str());
}

TEST_F(VrmlExportTest, VertexTransformScript) {
    UseLegs();
    // There is one matrix for each depth, not for each joint: both legs use m1, which is created
    // once and set again for the second leg. Each child's matrix is multiplied by its parent's
    // before its own vertex range is transformed. The % marks stand for the four array names.
    const std::string expected = "var i;\n"
                                 "m0=new VrmlMatrix();\n"
                                 "m0.setTransform(%P[0],%R[0]);\n"
                                 "for(i=0;i<2;i++){%W[i]=m0.multVecMatrix(%V[i]);}\n"
                                 "m1=new VrmlMatrix();\n"
                                 "m1.setTransform(%P[1],%R[1]);\n"
                                 "m1=m1.multRight(m0);\n"
                                 "for(i=2;i<3;i++){%W[i]=m1.multVecMatrix(%V[i]);}\n"
                                 "m1.setTransform(%P[2],%R[2]);\n"
                                 "m1=m1.multRight(m0);\n"
                                 "for(i=3;i<4;i++){%W[i]=m1.multVecMatrix(%V[i]);}\n";
    auto named = [&](const char* p, const char* r, const char* v, const char* w) {
        std::string text = expected;
        const std::pair<const char*, const char*> names[] = {
            {"%P", p}, {"%R", r}, {"%V", v}, {"%W", w}};
        for (const auto& name : names) {
            // Each search starts at the beginning again and ends because no replacement contains a
            // '%'.
            for (size_t at; (at = text.find(name.first)) != std::string::npos;) {
                text.replace(at, 2, name.second);
            }
        }
        return text;
    };
    // Arguments may be parted by commas, blanks or both, and those left out keep their defaults:
    // "(a b)" names only the first two and leaves V and W. The '|' put after the field shows that
    // the text behind it is not taken in.
    struct Case {
        const char* field;
        std::string script;
    } cases[] = {
        {"$vtxTransform", named("P", "R", "V", "W")},
        {"$vtxTransform(piv,rot,src,dst)", named("piv", "rot", "src", "dst")},
        {"$vtxTransform(a b)", named("a", "b", "V", "W")},
        {"$vtxTransform(a, b,c)", named("a", "b", "c", "W")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(Export(std::string("<Zv>\"") + c.field + "|\"</Zv>"), c.script + "|");
    }
}

TEST_F(VrmlExportTest, FieldsWithoutDataWriteNothing) {
    UseMesh(BuildMesh({{"vide", -1, Vector3(0, 0, 0), {}, 0}}));
    // The only node has no vertex, so there is no joint. Fields that need data are empty, while
    // $gestureCycle falls back to 1 and $nbJoints writes 0. With no gestures bound, even
    // $gestureName ALL is empty. A field that is not known writes its name without the '$'.
    EXPECT_EQ(
        Export("<Zv>\"[$bodyCoordinates][$bodyCoordIndex][$bodyTextureCoordinate][$jointName .ALL]"
               "[$jointPivots][$jointRotations][$bodyVtxGroups][$jointName 0][$gestureName ALL]"
               "[$gestureName 0][$gestureCycle 0][$posKeys 0 0][$nbJoints][$unknown]\"</Zv>"),
        "[][][][][][][][][][][1][][0][unknown]");
}

TEST_F(VrmlExportTest, AnOutputThatCannotBeCreatedFails) {
    UseLegs();
    VrmlTemplateExporter exporter;
    exporter.SetTemplatePath(SystemPath("none.ZvTmpl"));
    // The folder "missing" does not exist, so the output cannot be opened. The same exporter is
    // used for all three calls, so a failed export must leave it fit for another.
    EXPECT_FALSE(exporter.Export(body.get(), SystemPath("missing") + "\\ava.wrl", "a.jpg", 512, 512,
                                 nullptr));
    EXPECT_FALSE(exporter.Export(nullptr, SystemPath("ava.wrl"), "a.jpg", 512, 512, nullptr));
    // A template that cannot be read still gives a written (empty) output.
    EXPECT_TRUE(exporter.Export(body.get(), SystemPath("ava.wrl"), "a.jpg", 512, 512, nullptr));
    // Not even the closing line is written here, so the fixture's Export, which demands it, cannot
    // be used.
    EXPECT_EQ(ReadBytes(folder.File("ava.wrl")), "");
}
