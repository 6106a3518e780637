// The builder's creation from the "Orvi" section, its failures, the files it opens by extension,
// the names of loaded meshes and its own messages.
#include "BuilderFixture.h"

#include "avatar/FileMan.h"
#include "core/scene/EngineObject.h"
#include "platform/os/Paths.h"
#include "tests/core/TempFolder.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace builder_fixture;

// Runs OrvMak::Create on scene text with and without a usable "Orvi" section, then exercises the
// live builder: opening files, loading meshes, switching the base model and answering messages.
// The tests share the fixture's root, world, recorded message boxes and log of imports, so an
// expected count includes what earlier calls in the same test added. When Create returns 0, the
// checks look for leftovers under the root or in the builder count. Two tests construct a builder
// directly instead, to reach the states where no file manager, podium or world is present.
TEST_F(BuilderTest, CreateReadsTheSectionAndStandsTheAvatarOnThePodium) {
    OrvMak* builder = MakeBuilder();
    ASSERT_NE(builder, nullptr);
    EXPECT_TRUE(builder->IsActive());
    EXPECT_EQ(builder->saveTitle, "SAUVER");
    EXPECT_EQ(builder->loadTitle, "CHARGER");
    EXPECT_EQ(builder->modelPath, "data\\homme.3ds");
    EXPECT_EQ(builder->avatarPath, "data\\femme.3ds");
    EXPECT_EQ(builder->modelMode, 1);
    EXPECT_FLOAT_EQ(builder->avatarScale, 1.0f);
    // The literal holds two real backslashes, unlike the single separator in the model paths, so a
    // comparison with a normalised path would fail.
    EXPECT_EQ(builder->saveName, "data\\\\orvi.SAV");
    EXPECT_EQ(Log().accessories, std::vector<std::string>{"data\\homme.3ds"});
    EXPECT_NE(builder->ModelMesh(), nullptr);
    // Only the file dialog fills this name; a model named by the section leaves it empty.
    EXPECT_TRUE(builder->chosenModelFile.empty());

    // The podium was not in the world: it was loaded by the name the scene gives.
    ASSERT_NE(builder->Podium(), nullptr);
    EXPECT_STREQ(builder->Podium()->name, "podium");
    // Steps per radian over the radius: a sideways drag as long as the podium's radius turns it by
    // one radian.
    EXPECT_FLOAT_EQ(builder->podiumTurnFactor, ORVMAK_STEPS_PER_RADIAN / PODIUM_RADIUS);
    // The podium's own height, 0, less 50. A podium standing at 20 gives -30 by the same rule.
    EXPECT_FLOAT_EQ(builder->heightOffset, 0.0f - 50.0f);

    BodyInstance* body = builder->AvatarBody();
    ASSERT_NE(body, nullptr);
    EXPECT_STREQ(body->name, ORVMAK_BODY_NAME);
    EXPECT_EQ(world->FindObject(ORVMAK_BODY_NAME), body);
    EXPECT_TRUE(world->IsListed(body));
    // Hung from the podium's root, the avatar turns and rises with it.
    EXPECT_EQ(body->RootNode()->parent, builder->Podium()->RootNode());
    EXPECT_EQ(body->mesh, builder->WorkingMesh());
    EXPECT_TRUE(builder->Gizmo() && !world->IsListed(builder->Gizmo()));

    EXPECT_EQ(Log().animations, std::vector<std::string>{"data\\marche.gst"});
    ASSERT_NE(builder->FileManager(), nullptr);
    EXPECT_NE(builder->PresetManager(), nullptr);
    EXPECT_TRUE(boxes.empty());
}

// The return value 1 tells that a builder exists, not that this call made one. The child count is
// taken after the first creation, so a second builder or any helper added to the root would show.
TEST_F(BuilderTest, ASecondCreateMakesNothing) {
    MakeBuilder();
    const int children = root.ChildCount();
    EXPECT_EQ(OrvMak::Create(&root, world.get(), scene.get()), 1);
    EXPECT_EQ(root.ChildCount(), children);
    EXPECT_EQ(OrvMak::BuilderCount(), 1);
}

// The gizmo is added so that the absent section is the one thing left to stop the creation. That
// failure is silent: no message box is expected.
TEST_F(BuilderTest, WithoutTheSectionThereIsNoBuilder) {
    AddGizmo();
    EXPECT_EQ(OrvMak::Create(&root, world.get(), &Scene(nullptr)), 0);
    EXPECT_EQ(root.ChildCount(), 0);
    EXPECT_TRUE(boxes.empty());
}

// AddGizmo is left out while the section is complete. The empty import log shows that the gizmo is
// looked for before the model is imported.
TEST_F(BuilderTest, WithoutTheGizmoTheBuilderIsDeletedWithWhatItMade) {
    EXPECT_EQ(OrvMak::Create(&root, world.get(), &Scene(STANDARD_ORVI)), 0);
    EXPECT_EQ(OrvMak::BuilderCount(), 0);
    EXPECT_EQ(root.ChildCount(), 0); // the preset manager went with it
    EXPECT_TRUE(Log().accessories.empty());
}

// The first call has no dialog answer and counts as a cancel, which removes the builder. The root
// must be empty again, or the second call would find a builder and return 1 without asking for a
// file.
TEST_F(BuilderTest, WithoutAModelTheDialogChoosesOneOrCancelsTheBuilder) {
    AddGizmo();
    EXPECT_EQ(OrvMak::Create(&root, world.get(), &Scene("podium,podium.3ds\n")), 0);
    EXPECT_EQ(root.ChildCount(), 0);

    FileDialogRequest asked;
    // The request is copied out through the captured variable so that its fields can be checked
    // once Create has returned. Returning true accepts the name placed in chosen.
    SetFileDialogAnswerer([&](const FileDialogRequest& request, std::string& chosen) {
        asked = request;
        chosen = "elsewhere\\grand.3DS";
        return true;
    });
    ASSERT_EQ(OrvMak::Create(&root, world.get(), &Scene("podium,podium.3ds\n")), 1);
    EXPECT_TRUE(asked.open);
    EXPECT_EQ(asked.initialName, "data\\.3ds");
    EXPECT_EQ(asked.patterns, std::vector<std::string>{"*.3DS"});
    OrvMak* builder = Builder();
    EXPECT_EQ(builder->chosenModelFile, "elsewhere\\grand.3DS");
    // The chosen file is recorded but gives no model mesh, and the mode is 0, where a model named
    // by the section gives a mesh and mode 1. The avatar is made and placed on the podium all the
    // same.
    EXPECT_EQ(builder->ModelMesh(), nullptr);
    EXPECT_EQ(builder->modelMode, 0);
    ASSERT_NE(builder->AvatarBody(), nullptr);
    EXPECT_EQ(builder->AvatarBody()->RootNode()->parent, builder->Podium()->RootNode());
}

// A model that is named but fails to import ends the creation, whereas a refused podium lets it go
// on.
TEST_F(BuilderTest, AModelThatDoesNotImportCancelsTheBuilder) {
    AddGizmo();
    EXPECT_EQ(OrvMak::Create(&root, world.get(), &Scene("model,missing\n")), 0);
    EXPECT_EQ(OrvMak::BuilderCount(), 0);
}

// A podium is optional: Create still returns 1, with a null podium and one message that names the
// refused file.
TEST_F(BuilderTest, APodiumWithoutRadiusIsRefusedWithAMessage) {
    AddGizmo();
    ASSERT_EQ(OrvMak::Create(&root, world.get(), &Scene("model,homme\npodium,flat.3ds\n")), 1);
    OrvMak* builder = Builder();
    EXPECT_EQ(builder->Podium(), nullptr);
    // The factor is normally divided by the radius, so with none it keeps the value 1 instead of
    // becoming infinite.
    EXPECT_FLOAT_EQ(builder->podiumTurnFactor, 1.0f);
    EXPECT_TRUE(std::isfinite(builder->podiumTurnFactor));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("no radius"), std::string::npos);
    EXPECT_NE(boxes[0].find("flat"), std::string::npos);
    // The avatar is still shown, standing where it was made.
    ASSERT_NE(builder->AvatarBody(), nullptr);
    EXPECT_TRUE(builder->AvatarBody()->RootNode()->IsTopLevel());
    // An update must also get through with a null podium.
    builder->Update(0);
}

// The section writes the name in capitals while the loaded file is lower case, so the lookup has
// to ignore case. The podium keeps its own height, which shows in the offset: 20 - 50 = -30.
TEST_F(BuilderTest, APodiumAlreadyInTheWorldIsUsedAsItIs) {
    AddGizmo();
    BodyInstance* stand = world->LoadObject("podium.3ds", true);
    ASSERT_NE(stand, nullptr);
    stand->RootNode()->position.y = 20.0f;
    ASSERT_EQ(OrvMak::Create(&root, world.get(), &Scene("model,homme\npodium,PODIUM\n")), 1);
    EXPECT_EQ(Builder()->Podium(), stand);
    EXPECT_FLOAT_EQ(Builder()->heightOffset, 20.0f - 50.0f);
}

// One path and its expected route: layers counts the layer loads tried, sex identifies the save
// file read. A path that opens nothing has 0 and an empty string.
struct ExtensionCase {
    const char* path;
    int layers;
    const char* sex; // what the save file read gives, empty when none is read
};

TEST_F(BuilderTest, OpenByExtensionRoutesByTheExtensionInAnyCase) {
    // Each save file says which was read through its "SEX" line; the layer files are missing.
    TempFolder folder;
    const std::string system = OsToSystemPath(folder.File(""));
    for (const char* title : {"orvi", "monde"}) {
        // Only .sav files are written, so monde.wrz and monde.WRL can yield "monde" only when the
        // save file of the same title is read in their place.
        ASSERT_TRUE(WriteBytes(folder.File(std::string(title) + ".sav"),
                               std::string("[TYPE]\r\nOrvi-SaveFile\r\n[Sappes]\r\nSEX,") + title +
                                   "\r\n"));
    }
    const ExtensionCase cases[] = {
        {"Collections\\robe.sap", 1, ""}, {"ROBE.SAP", 1, ""},       {"orvi.Sav", 0, "orvi"},
        {"monde.wrz", 0, "monde"},        {"monde.WRL", 0, "monde"}, {"orvi.txt", 0, ""},
        {"sans extension", 0, ""},
    };
    OrvMak* builder = MakeBuilder();
    FileMan* files = builder->FileManager();
    for (const ExtensionCase& c : cases) {
        // Both results outlast a call; without clearing them, the box or the title of one case
        // would be counted in the next.
        boxes.clear();
        files->sex.clear();
        builder->OpenByExtension(system + c.path);
        // None of the layer files exists: each load that was tried says so.
        const int layerLoads =
            static_cast<int>(std::count_if(boxes.begin(), boxes.end(), [](const std::string& box) {
                return box.find("FileMan::Could not Load :") != std::string::npos;
            }));
        EXPECT_EQ(layerLoads, c.layers) << c.path;
        EXPECT_EQ(files->sex, c.sex) << c.path;
    }
}

// A builder made without Create has no file manager. Both routes, layer and save file, must cope
// with that.
TEST_F(BuilderTest, OpenByExtensionWithoutAFileManagerDoesNothing) {
    OrvMak builder(&root);
    builder.OpenByExtension("data\\robe.sap");
    builder.OpenByExtension("data\\orvi.sav");
    EXPECT_EQ(builder.FileManager(), nullptr);
}

// A mesh is named after its file title, without folder or extension, followed by the counter's
// value before it advances. The counter wraps from 127 to -128, so names can carry a minus sign.
TEST_F(BuilderTest, LoadedMeshesAreNumberedWithASigned8BitCounter) {
    OrvMak* builder = MakeBuilder();
    // Failed imports take no number and leave the avatar as it was.
    BodyInstance* body = builder->AvatarBody();
    const int8_t before = OrvMak::LoadCounter();
    EXPECT_EQ(builder->LoadObject("data\\missing.3ds"), nullptr);
    EXPECT_EQ(builder->LoadObject(nullptr), nullptr);
    EXPECT_EQ(OrvMak::LoadCounter(), before);
    EXPECT_EQ(builder->AvatarBody(), body);

    // The counter is static, so its start depends on earlier loads. Because it wraps, loading
    // repeatedly reaches 127 from any value.
    while (OrvMak::LoadCounter() != 127) {
        ASSERT_NE(builder->LoadObject("data\\homme.3ds"), nullptr);
    }
    EngineObject* mesh = builder->LoadObject("data\\homme.3ds");
    ASSERT_NE(mesh, nullptr);
    EXPECT_STREQ(mesh->name, "homme127");
    mesh = builder->LoadObject("data\\Models\\Homme.3DS");
    ASSERT_NE(mesh, nullptr);
    EXPECT_STREQ(mesh->name, "Homme-128");
    EXPECT_EQ(OrvMak::LoadCounter(), -127);
    // A long title is cut so that the number stays.
    mesh = builder->LoadObject("data\\abcdefghijklmnopqrst.3ds");
    ASSERT_NE(mesh, nullptr);
    // The name holds 15 characters: 11 letters of the title and the four of "-127".
    EXPECT_STREQ(mesh->name, "abcdefghijk-127");
}

// The builder starts in mode 1 with homme already imported, so asking for that mode again adds no
// import. Switching to femme and back makes two more, three in all. The file manager's
// elementNameMode runs opposite to the mode: 1 for mode 0 and 0 for mode 1.
TEST_F(BuilderTest, SetModelModeLoadsTheOtherBaseOnce) {
    OrvMak* builder = MakeBuilder();
    builder->SetModelMode(true);
    EXPECT_EQ(Log().accessories.size(), 1u);
    builder->SetModelMode(false);
    EXPECT_EQ(Log().accessories.back(), "data\\femme.3ds");
    EXPECT_EQ(builder->ModelMesh(), nullptr); // the assembler let it go
    EXPECT_EQ(builder->modelMode, 0);
    EXPECT_EQ(builder->FileManager()->elementNameMode, 1);
    // This flag makes the next RebuildMesh take a new working copy from the assembly and then
    // clear it.
    EXPECT_EQ(builder->Assembler().changed, 1);
    builder->SetModelMode(true);
    EXPECT_EQ(Log().accessories.back(), "data\\homme.3ds");
    EXPECT_EQ(builder->FileManager()->elementNameMode, 0);
    EXPECT_EQ(Log().accessories.size(), 3u);
}

TEST_F(BuilderTest, MessagesOfTheMenusTheIntroAndTheLoadDialog) {
    OrvMak* builder = MakeBuilder();
    auto* gui = new RecordingController(&root, "Explo");

    // The parameter of the menu message points to these numbers. The arrays differ only in the
    // first, so that one decides between head and whole body. A null parameter leaves the mode as
    // it is.
    const int32_t faceWindow[2] = {ORVMAK_FACE_EDITOR_WINDOW, 6};
    const int32_t otherWindow[2] = {3, 6};
    EXPECT_EQ(builder->OnMessage(ORVMAK_MSG_MENU_OPENED, reinterpret_cast<MsgParam>(faceWindow), 0),
              0);
    EXPECT_EQ(builder->displayMode, ORVMAK_HEAD_ONLY);
    builder->OnMessage(ORVMAK_MSG_MENU_OPENED, 0, 0);
    EXPECT_EQ(builder->displayMode, ORVMAK_HEAD_ONLY);

    // The intro shows the whole body and gives the head back when it is dismissed.
    builder->OnMessage(ORVMAK_MSG_INTRO_SHOWN, 0, 0);
    EXPECT_EQ(builder->displayMode, ORVMAK_WHOLE_BODY);
    builder->OnMessage(ORVMAK_MSG_INTRO_DISMISSED, 0, 0);
    EXPECT_EQ(builder->displayMode, ORVMAK_HEAD_ONLY);
    builder->OnMessage(ORVMAK_MSG_MENU_OPENED, reinterpret_cast<MsgParam>(otherWindow), 0);
    EXPECT_EQ(builder->displayMode, ORVMAK_WHOLE_BODY);

    TempFolder folder;
    ASSERT_TRUE(
        WriteBytes(folder.File("mien.sav"), "[TYPE]\r\nOrvi-SaveFile\r\n[Sappes]\r\nSEX,mien\r\n"));
    // The message carries only a pointer to the characters, so the string is kept in a variable
    // that outlives the call.
    const std::string saveFile = OsToSystemPath(folder.File("mien.sav"));
    // An empty name is ignored and the listener hears nothing. The real load and the cancel then
    // send one message each, which makes the two expected at the end.
    builder->OnMessage(ORVMAK_MSG_LOAD_OK, reinterpret_cast<MsgParam>(""), 0);
    EXPECT_TRUE(gui->received.empty());
    builder->OnMessage(ORVMAK_MSG_LOAD_OK, reinterpret_cast<MsgParam>(saveFile.c_str()), 0);
    EXPECT_EQ(builder->FileManager()->sex, "mien");
    EXPECT_EQ(builder->saveName, saveFile);
    builder->OnMessage(ORVMAK_MSG_LOAD_CANCEL, 0, 0);
    EXPECT_EQ(gui->received, (std::vector<uint32_t>{ORVMAK_MSG_LOAD_ENDED, ORVMAK_MSG_LOAD_ENDED}));

    builder->OnMessage(ORVMAK_MSG_SAVE_OK, reinterpret_cast<MsgParam>("data\\autre.sav"), 0);
    EXPECT_EQ(builder->saveName, "data\\autre.sav");
}

// The offset starts at -50, so a shift of 100 gives 50. FaceCamera adds this offset to the height
// of the camera's target to place the podium. With no podium the offset stays 0.
TEST_F(BuilderTest, ShiftHeightMovesThePodiumOnlyWhenThereIsOne) {
    OrvMak* builder = MakeBuilder();
    const Vector3 up(0, 100, 0);
    builder->ShiftHeight(&up);
    EXPECT_FLOAT_EQ(builder->heightOffset, 50.0f);
    OrvMak alone(nullptr);
    alone.ShiftHeight(&up);
    EXPECT_FLOAT_EQ(alone.heightOffset, 0.0f);
}

// Outside a root the builder deletes its preset manager itself (leak-checked builds see it).
TEST_F(BuilderTest, WithoutAWorldTheSettingsFail) {
    // The section is complete, so only the null world can make the reading fail.
    OrvMak alone(nullptr);
    EXPECT_FALSE(alone.ReadSettings(nullptr, &Scene(STANDARD_ORVI)));
    EXPECT_NE(alone.PresetManager(), nullptr);
}

} // namespace
