// Object-list sections on a recording world: positions, angles, scales, names, the template
// flag, meshes and hooks; and the two vector readers.
#include "app/EditorApp.h"
#include "app/SceneObjectList.h"
#include "app/gui/Kestrova.h"
#include "core/MathTables.h"
#include "core/SectionFile.h"
#include "tests/app/SceneFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using scene_fixture::RecordingWorld;
using scene_fixture::Scene;
using scene_fixture::ScratchFolder;
using scene_fixture::Shown;

// The fixture mesh puts every object's root at (1, 2, 3) before anything moves it.
const Vector3 PIVOT(1, 2, 3);

// Feeds short object lists to ReadObjectList and checks where each object ends up, who its parent
// is and which meshes were asked for. The text goes through a real file and a real section reader,
// while the mesh importer is a fake whose objects all start at the same pivot, so a position that
// differs from it was set by the list. The world is a member and lives for the whole test, so a
// second read adds to the objects of the first. The recorder is declared before it, because a
// world has to be made while the fakes are installed.
class ObjectListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InitMathTables();
        world.dataFolder = folder.System();
    }
    void TearDown() override { FreeMathTables(); }

    // Overwrites the same list.scn on each call and opens it afresh. The open is checked with
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    bool Read(const std::string& lines, bool asTemplates = false) {
        const std::string path = folder.Write("list.scn", Scene("[GUI-Objects]\r\n" + lines));
        EXPECT_TRUE(file.Open(path));
        return ReadObjectList(&world, &file, "GUI-Objects", asTemplates);
    }
    // A missing object is reported by name, but null is still returned, so a caller that can go on
    // without it has to test the result.
    BodyInstance* Object(const char* name) {
        BodyInstance* object = world.FindObject(name);
        EXPECT_NE(object, nullptr) << name;
        return object;
    }

    RecordingWorld recording;
    ScratchFolder folder;
    World world;
    QRN_File file{nullptr};
};

// Compares each component on its own, so a failure shows which axis is off. A tolerance of 0 asks
// for equal values.
void ExpectVector(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// An object's scale is the master scale times its own, or times the default if it has none:
// "plain" gets 2 * 0.5 = 1 and "round" 2 * 3 = 6. The "default scale,7" after the first name has
// no effect, or "unseen" would come out at 14. The unknown key "frobnicate" does not make the read
// fail.
TEST_F(ObjectListTest, PlacementOfEachBlock) {
    ASSERT_TRUE(Read("master scale,2\r\n"
                     "default scale,0.5\r\n"
                     "name,plain\r\n"
                     "pos,90,100,5\r\n"
                     "rot,90,0,0\r\n"
                     "name,round\r\n"
                     "pos,90,100,5,CYL\r\n"
                     "rot,1,0,0,rad\r\n"
                     "scale,3\r\n"
                     "default scale,7\r\n"
                     "name,ThisNameHas20Chars__\r\n"
                     "mesh,plain\r\n"
                     "nopick\r\n"
                     "name,unseen\r\n"
                     "hidden\r\n"
                     "frobnicate,1\r\n"));
    struct Case {
        const char* name;
        Vector3 position;
        Vector3 angles;
        float scale;
        bool noPick;
    } cases[] = {
        {"plain", Vector3(90, 100, 5), Vector3(1024, 0, 0), 1.0f, false},
        {"round", Vector3(0, 5, 100), Vector3(651.8986f, 0, 0), 6.0f, false},
        {"ThisNameHas20Ch", PIVOT, Vector3(0, 0, 0), 1.0f, true},
        {"unseen", PIVOT, Vector3(0, 0, 0), 1.0f, false},
    };
    // Angles are given in degrees unless "rad" follows, and are stored at 4096 units to a turn: 90
    // degrees is 1024, and 1 radian is 4096 / 6.2832, about 651.9. With "CYL" the position reads
    // angle, radius, height, so 90,100,5 lands at x = 0, y = 5, z = 100.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BodyInstance* object = Object(c.name);
        ASSERT_NE(object, nullptr);
        ExpectVector(object->RootNode()->position, c.position, 0.01f);
        ExpectVector(object->RootNode()->angles, c.angles, 0.001f);
        EXPECT_EQ(object->mesh->scaleFactor, c.scale);
        EXPECT_EQ(object->noPick != 0, c.noPick);
    }
    EXPECT_STREQ(Object("ThisNameHas20Ch")->name, "ThisNameHas20Ch"); // the first 15 characters
    // "unseen" was loaded, as the calls below show, but its "hidden" line keeps it off the display
    // list.
    EXPECT_EQ(Shown(world), (std::vector<std::string>{"plain", "round", "ThisNameHas20Ch"}));
    const std::string data = folder.System();
    // The mesh of "plain" is read once and shared with the object that names it as its mesh.
    EXPECT_EQ(recording.calls, (std::vector<std::string>{"import " + data + "plain.3ds weld",
                                                         "import " + data + "round.3ds weld",
                                                         "import " + data + "unseen.3ds weld"}));
    // It is the same mesh, not a copy, so both objects also share one scale factor.
    EXPECT_EQ(Object("plain")->mesh, Object("ThisNameHas20Ch")->mesh);
}

// Neither import is welded, and both objects are hidden, although only "slider" has a "hidden"
// line.
TEST_F(ObjectListTest, TemplatesAreLoadedUnweldedAndHidden) {
    ASSERT_TRUE(Read("name,button\r\nname,slider\r\nhidden\r\n", true));
    const std::string data = folder.System();
    EXPECT_EQ(recording.calls, (std::vector<std::string>{"import " + data + "button.3ds",
                                                         "import " + data + "slider.3ds"}));
    EXPECT_TRUE(Shown(world).empty());
    EXPECT_TRUE(Object("button")->IsHidden());
}

TEST_F(ObjectListTest, MissingSectionAndFailedMeshes) {
    const std::string path = folder.Write("list.scn", Scene("[Other]\r\nname,x\r\n"));
    ASSERT_TRUE(file.Open(path));
    // A missing section returns false before a mesh is asked for, which tells it apart from a list
    // whose meshes fail to load.
    EXPECT_FALSE(ReadObjectList(&world, &file, "GUI-Objects", false));
    EXPECT_TRUE(recording.calls.empty());

    recording.missing = {"gone"};
    // A mesh that fails to load does not make the whole read fail: the result is still true and
    // the block after it is read as usual.
    ASSERT_TRUE(Read("name,gone\r\npos,1,1,1\r\nname,kept\r\n"));
    EXPECT_EQ(Shown(world), (std::vector<std::string>{"kept"}));
}

// "hook" without a "pos" puts the object at its parent's origin, and a "pos" line is then measured
// from the parent. "link" keeps the object where it stands: base is at x = 100 and the pivot at x
// = 1, so seen from base it is at -99. The target must already be in the world and be another
// object; otherwise the object stays at top level.
TEST_F(ObjectListTest, HooksAndLinksToOtherObjects) {
    ASSERT_TRUE(Read("name,base\r\n"
                     "pos,100,0,0\r\n"
                     "name,early\r\n"
                     "hook,LATER\r\n"
                     "name,hung\r\n"
                     "hook,base\r\n"
                     "name,placed\r\n"
                     "hook,base\r\n"
                     "pos,5,6,7\r\n"
                     "name,linked\r\n"
                     "link,base\r\n"
                     "name,later\r\n"
                     "name,nowhere\r\n"
                     "hook,nothing\r\n"
                     "name,selfish\r\n"
                     "hook,selfish\r\n"
                     "link,selfish\r\n"
                     "name,AnObjectWithALongName\r\n"
                     "name,tied\r\n"
                     "hook,AnObjectWithALongName\r\n"));
    BodyNode* base = Object("base")->RootNode();
    struct Case {
        const char* name;
        BodyNode* parent; // null: top level
        Vector3 position;
    } cases[] = {
        {"early", nullptr, PIVOT}, // "later" was not in the world yet
        {"hung", base, Vector3(0, 0, 0)}, // at the parent's origin
        {"placed", base, Vector3(5, 6, 7)},
        {"linked", base, Vector3(1 - 100, 2, 3)}, // where it was, seen from the parent
        {"nowhere", nullptr, PIVOT},
        {"selfish", nullptr, PIVOT},
        {"tied", Object("AnObjectWithALo")->RootNode(), Vector3(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BodyNode* root = Object(c.name)->RootNode();
        EXPECT_EQ(root->IsTopLevel(), c.parent == nullptr);
        // For an object at top level, IsTopLevel is the whole check; its parent pointer is not
        // compared.
        if (c.parent) {
            EXPECT_EQ(root->parent, c.parent);
        }
        ExpectVector(root->position, c.position, 0.001f);
    }
}

TEST_F(ObjectListTest, HooksToTheCameraNeedThe3DCursor) {
    const char* lines = "name,badge\r\npos,0,0,50\r\nhook,<camera>\r\n"
                        "name,pinned\r\nlink,<camera>\r\n";
    ASSERT_TRUE(Read(lines)); // no application: the objects stay top level
    EXPECT_TRUE(Object("badge")->RootNode()->IsTopLevel());

    // The application brings its own world, so the names already used in the fixture's world do
    // not clash. It is made while the recorder stands, and so gets the fake meshes too.
    CEditorApp app;
    app.core.Init(folder.System("list.scn").c_str());
    World& appWorld = *app.core.GetWorld();
    appWorld.dataFolder = folder.System();
    // Must come before the cursor is made, since the scene root passed to it does not exist until
    // a scene has been opened. The file is there from the first read.
    app.core.StartUp(folder.System("list.scn").c_str());
    new Kestrova(app.core.GetSceneRoot());
    Camera* camera = appWorld.GetCamera(0);
    // Moves the camera off the origin, so that keeping a world position and taking one in camera
    // space give different numbers: the pivot's z of 3 becomes 3 + 100 = 103 for "pinned".
    camera->position = Vector3(0, 0, -100);
    ASSERT_TRUE(file.Open(folder.Write("list.scn", Scene(std::string("[GUI-Objects]\r\n") + lines +
                                                         "name,offset\r\nhook,<camera>\r\n"))));
    ASSERT_TRUE(ReadObjectList(&appWorld, &file, "GUI-Objects", false));
    struct Case {
        const char* name;
        Vector3 position;
    } cases[] = {
        {"badge", Vector3(0, 0, 50)},
        {"pinned", Vector3(1, 2, 3 + 100)}, // where it was, seen from the camera
        {"offset", PIVOT}, // its offset in camera space
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BodyNode* root = appWorld.FindObject(c.name)->RootNode();
        EXPECT_EQ(root->parent, camera);
        ExpectVector(root->position, c.position, 0.001f);
    }
}

// ReadPosition turns angle, radius, height into a point when "cyl" follows, in any letter case:
// -90,10,1 gives (0, 1, -10). Without the word the three numbers are taken as they are.
TEST_F(ObjectListTest, VectorReaders) {
    const std::string path = folder.Write(
        "list.scn", Scene("[V]\r\n90,100,5,cyl\r\n90,100,5\r\n-90,10,1,Cyl\r\n90,100,5,cyl\r\n"));
    ASSERT_TRUE(file.Open(path));
    ASSERT_TRUE(file.SelectSection("V"));
    const Vector3 expected[] = {Vector3(0, 5, 100), Vector3(90, 100, 5), Vector3(0, 1, -10)};
    for (const Vector3& e : expected) {
        Vector3 v;
        ReadPosition(file, v);
        ExpectVector(v, e, 0.01f);
        // The readers leave the file on the same line, so the test moves on itself. After three
        // rounds the fourth line is current.
        file.NextLine();
    }
    Vector3 plain;
    // The line ends in "cyl" like the first one, but this reader ignores the word and returns the
    // bare numbers.
    ReadPlainVector(file, plain);
    ExpectVector(plain, Vector3(90, 100, 5), 0.0f);
}

} // namespace
