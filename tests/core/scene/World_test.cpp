/*
 * Exercises the tables of a World (objects, meshes and the display list) and what hangs on them:
 * cursor, surround, background material, frame time and gesture bank. The fixture swaps the
 * process-wide services for lambdas that record their arguments, so imports build a small mesh in
 * memory and message boxes become strings to compare. A typical test imports by path, acts on the
 * returned slot or pointer, then checks the counts, the display list and the recordings together.
 * Services, message box answerer and clock outlive a test, so they are put back after the world is
 * gone.
 */
#include "core/scene/World.h"

#include "MeshFixture.h"
#include "core/MathTables.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/EngineObject.h"
#include "core/scene/WorldGestureBank.h"
#include "platform/os/Clock.h"
#include "platform/window/MessageBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Lives in the fixture rather than in the bank, so a test can read it without reaching into the
// world. The body pointers are for comparison only, since a body may already be deleted when they
// are read.
struct GestureBankLog {
    std::vector<const BodyInstance*> freedBodies;
    int clears = 0;
    std::vector<uint32_t> advancedTo;
    std::vector<std::string> loaded;
};

class RecordingBank : public WorldGestureBank {
  public:
    explicit RecordingBank(GestureBankLog* log) : log(log) {}
    // With no player to return, the tests see only which path reached the bank.
    GesturePlayer* LoadFile(BodyInstance*, const std::string& path) override {
        log->loaded.push_back(path);
        return nullptr;
    }
    void FreePlayer(GesturePlayer*) override {}
    void FreePlayersOfBody(BodyInstance* body) override { log->freedBodies.push_back(body); }
    void Clear() override { ++log->clears; }
    void AdvancePlaying(uint32_t frameTime) override { log->advancedTo.push_back(frameTime); }

  private:
    GestureBankLog* log;
};

class WorldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(InitMathTables());
        WorldServices services;
        // A path containing "missing" fails like an unreadable file. Any other path builds a fresh
        // mesh, so two objects with equal mesh pointers prove that the world shared one instead of
        // importing twice.
        services.importMesh = [this](const std::string& path, bool weld) -> EngineObject* {
            imports.push_back(path);
            lastWeld = weld;
            return path.find("missing") == std::string::npos ? mesh_fixture::BuildLegs() : nullptr;
        };
        services.setTextureFolder = [this](const std::string& folder) { textureFolder = folder; };
        services.addTexturedMaterial = [this](const std::string& name, int grey,
                                              const std::string& file) {
            material = name + " " + std::to_string(grey) + " " + file;
            // An arbitrary id; the sky test expects the same number back from the world.
            return MaterialId(17);
        };
        services.createGestureBank = [this](World*) {
            return std::unique_ptr<WorldGestureBank>(new RecordingBank(&bank));
        };
        SetWorldServices(services);
        // Keeps the text, drops the title and answers OK at once, so a failing import never waits
        // for a user.
        OsSetMessageBoxAnswerer([this](const std::string& text, const std::string&, unsigned) {
            boxes.push_back(text);
            return IDOK;
        });
        world = std::make_unique<World>();
        // The folder is put in front of the path as it is, so it needs its own trailing separator:
        // "data\" and "objs\Chair.3ds" give "data\objs\Chair.3ds".
        world->dataFolder = "data\\";
    }

    // The world goes first, while the log its bank writes to still exists; as the first declared
    // member it would otherwise be destroyed after the log. The services and the answerer capture
    // the fixture, and one test's clock captures a local variable, so none of them may stay
    // installed.
    void TearDown() override {
        world.reset();
        SetWorldServices(DefaultWorldServices());
        OsSetMessageBoxAnswerer(nullptr);
        OsSetClock(nullptr);
    }

    // The display list is an array ended by a null entry; the copy keeps its order and owns
    // nothing.
    std::vector<BodyInstance*> Listed() const {
        std::vector<BodyInstance*> listed;
        for (BodyInstance* const* entry = world->DisplayList(); *entry; ++entry) {
            listed.push_back(*entry);
        }
        return listed;
    }

    std::unique_ptr<World> world;
    std::vector<std::string> imports;
    bool lastWeld = false;
    std::string textureFolder;
    std::string material;
    GestureBankLog bank;
    std::vector<std::string> boxes;
};

TEST_F(WorldTest, SamePathSharesOneMeshUntilTheLastObjectGoes) {
    const int first = world->ImportObject("objs\\Chair.3ds", 2.0f, true);
    const int second = world->ImportObject("OBJS\\CHAIR.3DS", 5.0f, false);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_NE(first, second);
    // Two calls, one read: the second path differs only in case, so it finds the loaded mesh, and
    // its scale and weld flag have no effect. Each object still takes its name from its own
    // spelling of the path.
    EXPECT_EQ(imports, std::vector<std::string>{"data\\objs\\Chair.3ds"});
    EXPECT_TRUE(lastWeld);
    EXPECT_EQ(textureFolder, "data\\");
    BodyInstance* a = world->GetObject(first);
    BodyInstance* b = world->GetObject(second);
    EXPECT_EQ(a->mesh, b->mesh);
    EXPECT_STREQ(a->name, "Chair");
    EXPECT_STREQ(b->name, "CHAIR");
    EXPECT_STREQ(a->mesh->name, "Chair");
    EXPECT_EQ(a->mesh->scaleFactor, 2.0f) << "the second scale is ignored";
    EXPECT_EQ(a->world, world.get());
    EXPECT_EQ(world->GetMeshCount(), 1);
    EXPECT_EQ(world->GetObjectCount(), 2);

    // Deletes the object, so only b may be used from here on. The mesh leaves the table with its
    // last object, not its first.
    world->RemoveObject(a, true);
    EXPECT_EQ(world->GetMeshCount(), 1);
    EXPECT_EQ(world->GetObjectCount(), 1);
    EXPECT_EQ(b->mesh->Vertices()[0].y, 2.0f) << "the shared mesh is still alive";
    world->RemoveObject(b, true);
    EXPECT_EQ(world->GetMeshCount(), 0);
    EXPECT_EQ(world->GetObjectCount(), 0);
    EXPECT_EQ(world->GetMesh(0), nullptr);
    EXPECT_TRUE(Listed().empty());

    // The path is free again: the next import reads the file anew.
    EXPECT_GE(world->ImportObject("objs\\chair.3ds", 1.0f, false), 0);
    EXPECT_EQ(imports.size(), 2u);
}

// Names are cut to 15 characters, paths are not: files whose titles begin alike, or the same
// title in two folders, are different meshes.
TEST_F(WorldTest, FilesOfOtherPathsAreOtherMeshes) {
    // "podium_standard" is exactly 15 characters, so "_left" and "_right" are both cut off and the
    // names alone could not tell these meshes apart.
    const int left = world->ImportObject("podium_standard_left.3ds", 1.0f, true);
    const int right = world->ImportObject("podium_standard_right.3ds", 1.0f, true);
    const int other = world->ImportObject("other\\podium_standard_left.3ds", 1.0f, true);
    ASSERT_GE(left, 0);
    ASSERT_GE(right, 0);
    ASSERT_GE(other, 0);
    EXPECT_EQ(imports.size(), 3u);
    EXPECT_EQ(world->GetMeshCount(), 3);
    EXPECT_NE(world->GetObject(left)->mesh, world->GetObject(right)->mesh);
    EXPECT_NE(world->GetObject(left)->mesh, world->GetObject(other)->mesh);
    EXPECT_STREQ(world->GetObject(right)->name, "podium_standard");
    EXPECT_STREQ(world->GetObject(right)->mesh->name, "podium_standard");
}

TEST_F(WorldTest, RemovingWithoutDeleteHandsTheObjectToTheCaller) {
    BodyInstance* object = world->LoadObject("lamp.3ds", false);
    ASSERT_TRUE(object);
    std::unique_ptr<BodyInstance> owned(object);
    // With false the world lets go of the object but does not delete it. It is still unlisted,
    // hidden and stripped of its gesture players, while its mesh stays in the table even after the
    // caller destroys it.
    world->RemoveObject(object, false);
    EXPECT_EQ(object->world, nullptr);
    EXPECT_TRUE(object->IsHidden());
    EXPECT_EQ(world->GetObjectCount(), 0);
    EXPECT_EQ(world->GetMeshCount(), 1);
    EXPECT_EQ(world->FindObject("lamp"), nullptr);
    EXPECT_EQ(bank.freedBodies, std::vector<const BodyInstance*>{object});
    owned.reset();
    EXPECT_EQ(world->GetMeshCount(), 1);
}

TEST_F(WorldTest, DeletingAnObjectTakesItOutOfItsWorld) {
    BodyInstance* object = world->LoadObject("lamp.3ds", false);
    // Deleting directly, without RemoveObject, must leave no pointer behind in the object table or
    // the display list.
    delete object;
    EXPECT_EQ(world->GetObjectCount(), 0);
    EXPECT_TRUE(Listed().empty());
}

TEST_F(WorldTest, DisplayListStaysDense) {
    std::vector<BodyInstance*> objects;
    for (const char* name : {"a.3ds", "b.3ds", "c.3ds", "d.3ds"}) {
        objects.push_back(world->LoadObject(name, false));
    }
    EXPECT_EQ(Listed(), objects);
    // Hiding closes the gap and keeps the order: a b c d becomes a c d, not a d c. Hiding again
    // changes nothing.
    world->Hide(objects[1]);
    EXPECT_TRUE(objects[1]->IsHidden());
    EXPECT_EQ(Listed(), (std::vector<BodyInstance*>{objects[0], objects[2], objects[3]}));
    world->Hide(objects[1]);
    EXPECT_EQ(Listed().size(), 3u);

    // Showing appends at the end, so b comes back behind d.
    EXPECT_TRUE(world->Show(objects[1]));
    EXPECT_FALSE(objects[1]->IsHidden());
    // Sets the bit alone and leaves the list as it is, so the object is now both listed and
    // hidden.
    objects[1]->SetHidden(true);
    EXPECT_TRUE(world->Show(objects[1])) << "already listed";
    EXPECT_TRUE(objects[1]->IsHidden()) << "a second show leaves the hidden bit";
    EXPECT_EQ(Listed(),
              (std::vector<BodyInstance*>{objects[0], objects[2], objects[3], objects[1]}));
    world->Hide(objects[3]);
    world->Hide(objects[0]);
    EXPECT_EQ(Listed(), (std::vector<BodyInstance*>{objects[2], objects[1]}));
    EXPECT_FALSE(world->Show(nullptr));
}

TEST_F(WorldTest, AFullDisplayListShowsNothingMore) {
    // Declared before the bodies that use it, so it is freed after them.
    std::unique_ptr<EngineObject, void (*)(EngineObject*)> mesh(mesh_fixture::BuildLegs(),
                                                                FreeEngineObject);
    std::vector<std::unique_ptr<BodyInstance>> outside;
    for (int i = 0; i < WORLD_MAX_OBJECTS; ++i) {
        outside.emplace_back(BodyInstance::Create(mesh.get()));
        // Show takes bodies that are in no object table, which lets the list fill up while the
        // object count stays at zero.
        ASSERT_TRUE(world->Show(outside.back().get()));
    }
    EXPECT_TRUE(world->IsDisplayListFull());
    EXPECT_EQ(Listed().size(), size_t(WORLD_MAX_OBJECTS));
    std::unique_ptr<BodyInstance> late(BodyInstance::Create(mesh.get()));
    late->SetHidden(true);
    EXPECT_FALSE(world->Show(late.get()));
    EXPECT_TRUE(late->IsHidden());

    // A full display list does not fail an import: the object gets its slot and can be shown once
    // there is room.
    BodyInstance* imported = world->LoadObject("new.3ds", false);
    ASSERT_TRUE(imported);
    EXPECT_FALSE(world->IsListed(imported));
    EXPECT_EQ(world->GetObjectCount(), 1);

    world->Hide(outside[0].get());
    EXPECT_FALSE(world->IsDisplayListFull());
    EXPECT_TRUE(world->Show(imported));
    EXPECT_EQ(Listed().back(), imported);
    // Empties the list while the bodies are still alive. They belong to this test, so Clear must
    // not delete them.
    world->Clear();
    EXPECT_TRUE(Listed().empty());
}

TEST_F(WorldTest, ObjectAndMeshTablesRefuseWhenFull) {
    std::vector<std::unique_ptr<BodyInstance>> handedBack;
    for (int i = 0; i < WORLD_MAX_OBJECTS; ++i) {
        const std::string name = "m" + std::to_string(i) + ".3ds";
        ASSERT_GE(world->ImportObject(name.c_str(), 1.0f, false), 0) << i;
    }
    // The mesh of m0 is already loaded, so it is the object table that refuses here.
    EXPECT_EQ(world->ImportObject("m0.3ds", 1.0f, false), -1);
    EXPECT_EQ(boxes.back(), "TOO MUCH OBJECTS\nm0.3ds\n");
    EXPECT_EQ(world->GetMissCount(), 1);

    // Objects handed back leave their meshes in the table, which then fills up.
    for (int i = 0; i < WORLD_MAX_OBJECTS; ++i) {
        // Index i stays valid during the loop because removing an object does not move the others
        // to new slots.
        BodyInstance* object = world->GetObject(i);
        world->RemoveObject(object, false);
        handedBack.emplace_back(object);
    }
    // Each import had its own path, so this holds only while the object and mesh limits are equal.
    EXPECT_EQ(world->GetMeshCount(), WORLD_MAX_MESHES);
    EXPECT_EQ(world->ImportObject("fresh.3ds", 1.0f, false), -1);
    EXPECT_EQ(boxes.back(), "TOO MUCH MESHES\nfresh.3ds\n");
    EXPECT_GE(world->ImportObject("M7.3ds", 1.0f, false), 0) << "a loaded mesh is still shared";
    EXPECT_EQ(world->GetMissCount(), 2);
}

TEST_F(WorldTest, MissCountsFailedLookupsAndImports) {
    world->LoadObject("box.3ds", false);
    EXPECT_EQ(world->FindObject("nobody"), nullptr);
    EXPECT_EQ(world->GetMissCount(), 1);
    EXPECT_NE(world->FindObject("BOX"), nullptr);
    EXPECT_EQ(world->GetMissCount(), 1);

    EXPECT_EQ(world->ImportObject("missing.3ds", 1.0f, false), -1);
    EXPECT_EQ(boxes.back(), "Import3DS ERROR\nmissing.3ds\n");
    EXPECT_EQ(world->GetMeshCount(), 1) << "nothing half-added";
    EXPECT_EQ(world->ImportObject(nullptr, 1.0f, false), -1);
    EXPECT_EQ(world->AddInstance(nullptr), -1);
    // One for "nobody", one for the missing file and one for each null argument; the successful
    // lookup added nothing.
    EXPECT_EQ(world->GetMissCount(), 4);
    world->ResetMissCount();
    EXPECT_EQ(world->GetMissCount(), 0);
}

TEST_F(WorldTest, WithoutAnImporterEveryImportFails) {
    // Replaced after the world was made, so this also shows that the importer is looked up at
    // import time. The message names the path as the caller gave it, without the data folder.
    SetWorldServices(WorldServices());
    EXPECT_EQ(world->LoadObject("box.3ds", false), nullptr);
    EXPECT_EQ(boxes.back(), "Import3DS ERROR\nbox.3ds\n");
    EXPECT_EQ(world->GetMissCount(), 1);
}

TEST_F(WorldTest, CursorIsPickedByNameAndNeverPicked) {
    BodyInstance* arrow = world->LoadObject("arrow.3ds", false);
    BodyInstance* hand = world->LoadObject("hand.3ds", false);
    world->SetCursor("ARROW");
    EXPECT_EQ(world->GetCursor(), arrow);
    EXPECT_NE(arrow->noPick, 0u);
    EXPECT_FALSE(arrow->IsHidden());

    world->SetCursor("Hand");
    EXPECT_EQ(world->GetCursor(), hand);
    EXPECT_TRUE(arrow->IsHidden());
    EXPECT_TRUE(world->IsListed(arrow)) << "the old cursor stays listed";

    boxes.clear();
    // A failed pick hides the current cursor but does not forget it, so ShowCursor can bring it
    // back. It reports through a box and leaves the miss count alone.
    world->SetCursor("pointer");
    EXPECT_EQ(boxes, std::vector<std::string>{"Cursor Not Found\npointer\n"});
    EXPECT_EQ(world->GetCursor(), hand);
    EXPECT_TRUE(hand->IsHidden());
    EXPECT_EQ(world->GetMissCount(), 0);

    world->ShowCursor();
    EXPECT_FALSE(hand->IsHidden());
    // Takes the cursor off the display list, unlike a change of cursor, which only sets the old
    // one's hidden bit. ShowCursor undoes either.
    world->HideCursor();
    EXPECT_FALSE(world->IsListed(hand));
    world->ShowCursor();
    EXPECT_TRUE(world->IsListed(hand));

    world->RemoveObject(hand, true);
    EXPECT_EQ(world->GetCursor(), nullptr);
}

TEST_F(WorldTest, AddInstanceTakesACloneAndItsMesh) {
    BodyInstance* source = world->LoadObject("body.3ds", false);
    BodyInstance* copy = source->Clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->world, world.get());
    EXPECT_EQ(world->GetObjectCount(), 1) << "a clone is in no table yet";
    copy->SetName("copy");
    const int slot = world->AddInstance(copy);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(world->GetObject(slot), copy);
    // The clone brings a mesh of its own, so the table grows from one to two and shrinks again
    // when the clone is removed.
    EXPECT_EQ(world->GetMeshCount(), 2);
    EXPECT_EQ(world->AddInstance(copy), slot) << "a second add finds the same slot";
    EXPECT_EQ(world->GetObjectCount(), 2);
    EXPECT_EQ(world->GetMeshCount(), 2);
    EXPECT_EQ(Listed(), (std::vector<BodyInstance*>{source, copy}));
    world->RemoveObject(copy, true);
    EXPECT_EQ(world->GetMeshCount(), 1);
}

TEST_F(WorldTest, ClearEmptiesTheTablesAndKeepsTheWorldUsable) {
    world->LoadObject("arrow.3ds", false);
    world->SetCursor("arrow");
    ASSERT_GE(world->LoadSurround("sky.3ds", 50.0f), 0);
    world->Clear();
    EXPECT_EQ(world->GetObjectCount(), 0);
    EXPECT_EQ(world->GetMeshCount(), 0);
    EXPECT_EQ(world->GetCursor(), nullptr);
    EXPECT_EQ(world->GetSurround(), nullptr);
    EXPECT_EQ(bank.clears, 1);
    BodyInstance* next = world->LoadObject("other.3ds", false);
    ASSERT_TRUE(next);
    // The new object lands in slot 0, so a cursor remembered across Clear by its slot would
    // wrongly point at it.
    EXPECT_EQ(world->GetObject(0), next);
    EXPECT_EQ(world->GetCursor(), nullptr) << "a new object in the old slot is no cursor";
}

TEST_F(WorldTest, SurroundIsScaledMeasuredAndForgottenWhenRemoved) {
    const int slot = world->LoadSurround("dome.3ds", 10.0f);
    ASSERT_GE(slot, 0);
    BodyInstance* surround = world->GetSurround();
    EXPECT_EQ(surround, world->GetObject(slot));
    EXPECT_TRUE(lastWeld);
    EXPECT_EQ(surround->mesh->scaleFactor, 10.0f);
    // The scale must have reached the node positions and the root's world matrix by the time
    // LoadSurround returns, with no frame run in between.
    EXPECT_FLOAT_EQ(surround->nodes[1].position.x, -10.0f);
    EXPECT_FLOAT_EQ(surround->nodes[0].world.m[0][3], 10.0f);
    world->RemoveObject(surround, true);
    EXPECT_EQ(world->GetSurround(), nullptr);
}

TEST_F(WorldTest, SkyComesFromTheMaterialTable) {
    EXPECT_EQ(world->GetBackgroundMaterial(), -1);
    world->SetBackground("ciel.pcx");
    EXPECT_EQ(material, "LeCiel 205 ciel.pcx");
    EXPECT_EQ(world->GetBackgroundMaterial(), 17);
}

TEST_F(WorldTest, AnimationsRunAtTheStampedTime) {
    uint32_t now = 1234;
    OsSetClock([&now] { return now; });
    EXPECT_EQ(world->StampFrameTime(), 1234u);
    // The clock moves on after the stamp, yet the bank still gets 1234: animations use the stored
    // frame time and do not read the clock themselves.
    now = 5000;
    world->AdvanceAnimations();
    EXPECT_EQ(bank.advancedTo, std::vector<uint32_t>{1234});
    EXPECT_EQ(world->GetFrameTime(), 1234u);

    BodyInstance* body = world->LoadObject("body.3ds", false);
    // Only the InFolder variant puts the data folder in front; LoadAnimation passes the path on
    // unchanged.
    world->LoadAnimationInFolder(body, "walk.ges");
    world->LoadAnimation(body, "run.ges");
    EXPECT_EQ(bank.loaded, (std::vector<std::string>{"data\\walk.ges", "run.ges"}));
}

TEST_F(WorldTest, FirstWorldIsTheCurrentOne) {
    EXPECT_EQ(GetCurrentWorld(), world.get());
    EXPECT_EQ(GetLiveWorldCount(), 1);
    {
        // A second world counts as live but does not take over as the current one, and its end
        // leaves the first in place.
        World second;
        EXPECT_EQ(GetLiveWorldCount(), 2);
        EXPECT_EQ(GetCurrentWorld(), world.get());
    }
    world.reset();
    EXPECT_EQ(GetCurrentWorld(), nullptr);
    EXPECT_EQ(GetLiveWorldCount(), 0);
}

TEST_F(WorldTest, UnlinkMakesTheRootTopLevel) {
    BodyInstance* body = world->LoadObject("body.3ds", false);
    BodyInstance* hat = world->LoadObject("hat.3ds", false);
    // Hangs the hat's root under a node of another object, so that the unlink has a parent to
    // remove.
    hat->RootNode()->SetParent(&body->nodes[1]);
    world->UnlinkObject(hat);
    EXPECT_TRUE(hat->RootNode()->IsTopLevel());
}

} // namespace
