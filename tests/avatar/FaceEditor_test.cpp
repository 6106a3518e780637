// The face editor: creation from its settings, its controls, the photo import, the warped face
// texture (exact where a flat photo makes the arithmetic exact) and its save-file section.
#include "FaceEditorFiles.h"
#include "app/gui/Kestrova.h"
#include "avatar/FaceEditor.h"
#include "core/ErrorLog.h"
#include "core/ImageModule.h"
#include "core/MathTables.h"
#include "core/SectionFile.h"
#include "core/scene/SceneRoot.h"
#include "core/scene/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace face_files;

namespace {

// Drives the face editor with the messages its menus, controls and dialogs would send, then checks
// its fields, the recorded widgets and the files it leaves on disk. The fixture hands the editor a
// set of callbacks that write into vectors instead of drawing, so a test reads labels, visibility,
// dialog requests and message boxes from there. Menus, cursor and editor all hang under one scene
// root, which TearDown empties before it takes the callbacks away. A typical test creates the
// editor from a settings text, opens its group, chooses a photo and reports a control, because
// control reports are ignored while the group is closed.
class Menu : public SceneController {
  public:
    Menu(SceneRoot* root, const char* menuTitle) : SceneController(root) { title = menuTitle; }
    int Update(uint32_t) override { return 0; }
    int Step() override { return 0; }
};

// What the recorded interface keeps of one control: the settings it was added with, and the label,
// visibility and colour last set on it. The label starts as the one in the settings, and a control
// counts as shown until it is hidden.
struct Widget {
    FaceWidgetSpec spec;
    std::string label;
    bool shown = true;
    uint8_t colour[3] = {0, 0, 0};
};

// The two colours differ in every channel (200 and 10, 150 and 20, 100 and 250), so a pixel taken
// from the wrong half of a photo, or from the wrong plane, fails the comparison.
const uint8_t kSkin[3] = {200, 150, 100};
const uint8_t kBlue[3] = {10, 20, 250};

class FaceEditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(InitMathTables());
        ASSERT_TRUE(InitImageModule());
        world = std::make_unique<World>();
        world->dataFolder = EditorPath(folder.File("")); // ends with '\'
        // The menu pointers are not kept, since the root's DeleteAll ends them. A test that calls
        // DeleteAll midway has to make both menus again before it creates another editor.
        new Menu(&root, "Menu Custom");
        new Menu(&root, "Menu Tulka");
        cursor = new Kestrova(&root);
        // Set to 1 only so that a test can see the opening of the group clear it to 0.
        cursor->held[0] = 1;
        FaceEditorGui gui;
        gui.addGroup = [this](SceneController*, int32_t window, const FaceWidgetSpec& spec) {
            groupMenuWindow = window;
            return Add(spec);
        };
        gui.addControl = [this](FaceWidget, const FaceWidgetSpec& spec) { return Add(spec); };
        // Answers only for the menu titled "Menu Tulka"; a search through the other menu gets
        // null, whatever controls have been added.
        gui.findWidget = [this](SceneController* menu, int32_t id) -> FaceWidget {
            return menu->title == "Menu Tulka" ? Find(id) : nullptr;
        };
        gui.setLabel = [this](FaceWidget w, const std::string& label) { At(w).label = label; };
        gui.show = [this](FaceWidget w, bool shown) { At(w).shown = shown; };
        gui.setColour = [this](FaceWidget w, const uint8_t rgb[3]) {
            std::copy(rgb, rgb + 3, At(w).colour);
        };
        // The request is joined into one string, so a single comparison covers the title, folder,
        // pattern and the number of the message that carries the answer. Nothing answers by
        // itself: the test sends that message when it wants a file to be chosen.
        gui.browseFiles = [this](SceneController*, const std::string& title,
                                 const std::string& folderName, const std::string& pattern,
                                 uint32_t chosen, uint32_t) {
            requests.push_back(title + "|" + folderName + "|" + pattern + "|" +
                               std::to_string(chosen));
        };
        gui.askFileName = [this](SceneController*, const std::string& title,
                                 const std::string& name, uint32_t chosen, uint32_t) {
            requests.push_back(title + "|" + name + "|" + std::to_string(chosen));
        };
        gui.showMessage = [this](const std::string& title, const std::string& text) {
            messages.push_back(title + "|" + text);
        };
        SetFaceEditorGui(gui);
    }

    void TearDown() override {
        // The controllers go while the callbacks and the image module are still in place. The
        // empty FaceEditorGui then drops the lambdas, whose captured fixture pointer would dangle
        // once the fixture is destroyed.
        root.DeleteAll();
        SetFaceEditorGui(FaceEditorGui());
        FreeImageModule();
    }

    // The handle is the widget's position plus one, cast to a pointer: the first widget is 1, so
    // no handle equals null. It is never dereferenced, and it stays good when the vector grows,
    // unlike a Widget reference obtained before the growth.
    FaceWidget Add(const FaceWidgetSpec& spec) {
        widgets.push_back({spec, spec.label});
        return reinterpret_cast<FaceWidget>(widgets.size());
    }
    Widget& At(FaceWidget w) { return widgets[reinterpret_cast<size_t>(w) - 1]; }
    // Gives the first widget added with this id. With two editors made in one test the older
    // widget would win, so the list has to be cleared between them.
    FaceWidget Find(int32_t id) {
        for (size_t i = 0; i < widgets.size(); ++i) {
            if (widgets[i].spec.id == id) {
                return reinterpret_cast<FaceWidget>(i + 1);
            }
        }
        return nullptr;
    }
    // An id that was not added fails the test but does not end it, so the first widget is handed
    // back to let the remaining checks run. With no widgets at all, at(0) throws instead of
    // reading past the vector.
    Widget& Control(int32_t id) {
        FaceWidget w = Find(id);
        EXPECT_NE(w, nullptr) << std::hex << id;
        return w ? At(w) : widgets.at(0);
    }

    // Puts the three heading sections ahead of the caller's lines and opens the result as a
    // section file. The file is held in a member, so it outlives this call and lasts until the
    // next Create replaces it.
    FaceEditor* Create(const std::string& lines) {
        const std::string text = "[TYPE]\nScene\n[VERSION]\n1.0\n[CREATOR]\nTest\n" + lines;
        scene.reset(new QRN_File(&log));
        EXPECT_TRUE(scene->Open(WriteText(folder, "scene.txt", text)));
        return FaceEditor::Create(&root, world.get(), scene.get());
    }

    // The standard settings with the grid (and mask) written into the data folder.
    FaceEditor* CreateStandard(const std::string& extra = std::string()) {
        // The grid has to be on the disk before Create, because the editor reads it while it is
        // being created.
        WriteText(folder, "face.grd", IdentityGrid());
        // The extra text goes in between the GRID and TWIN lines, so it must end with its own
        // newline or it would run into TWIN.
        return Create("[PhotoEdit]\nTITLE,Visage\nPath,Photos\nSaveTitle,Save face\n"
                      "LoadTitle,Load photo\nGRID,face.grd\n" +
                      extra +
                      "TWIN,No twin,Left twin,Right twin\nEDIT,Edit on,Edit off\n"
                      "RESET,Reset\nIMPORT,Import\nEXPORT,Export\nAPPLY,Apply\n"
                      "INOUT,In out\nEXEC,Exec\n");
    }

    // The standard editor with its menu group open, or null.
    FaceEditor* OpenStandard(const std::string& extra = std::string()) {
        FaceEditor* editor = CreateStandard(extra);
        if (editor) {
            OpenGroup(editor);
        }
        return editor;
    }

    // Sends one control report. The report lives on the stack and only its address travels in the
    // message, so it is valid just for the length of the OnMessage call. The default event and
    // state of 0 make a plain press.
    void Report(FaceEditor* editor, int32_t id, int32_t event = 0, int32_t state = 0) {
        FaceWidgetReport report;
        report.id = id;
        report.event = event;
        report.state = state;
        editor->OnMessage(FACE_COOKIE, reinterpret_cast<MsgParam>(&report), 0);
    }
    void OpenGroup(FaceEditor* editor) { Report(editor, FACE_ID_GROUP, FACE_GROUP_EVENT_OPEN, 0); }

    // Plays the file browser's answer: the message carries a bare pointer to the path's
    // characters, which lasts no longer than the caller's string.
    void ChoosePhoto(FaceEditor* editor, const std::string& path) {
        editor->OnMessage(FACE_MSG_PHOTO_CHOSEN, reinterpret_cast<MsgParam>(path.c_str()), 0);
    }

    // The planes are stored row by row, so pixel (10, 100) of an image 256 wide is at 100 * 256 +
    // 10 = 25610. The coordinates are printed on failure because these lines are shared by many
    // samples.
    static void ExpectPixel(const PlanarImage& image, int x, int y, const uint8_t rgb[3],
                            uint8_t alpha) {
        const size_t k = size_t(y) * size_t(image.Width) + size_t(x);
        EXPECT_EQ(image.PlaneR[k], rgb[0]) << x << "," << y;
        EXPECT_EQ(image.PlaneG[k], rgb[1]) << x << "," << y;
        EXPECT_EQ(image.PlaneB[k], rgb[2]) << x << "," << y;
        EXPECT_EQ(image.PlaneA[k], alpha) << x << "," << y;
    }

    TempFolder folder;
    ErrorLog log;
    SceneRoot root;
    std::unique_ptr<World> world;
    std::unique_ptr<QRN_File> scene;
    Kestrova* cursor = nullptr;
    std::vector<Widget> widgets;
    int32_t groupMenuWindow = -1;
    std::vector<std::string> requests;
    std::vector<std::string> messages;
};

TEST_F(FaceEditorTest, SettingsBuildTheGroupItsControlsAndTheHiddenPicker) {
    FaceEditor* editor = CreateStandard();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->name, "VisEd");
    EXPECT_EQ(groupMenuWindow, FACE_MENU_WINDOW);
    EXPECT_EQ(Control(FACE_ID_GROUP).spec.kind, "BUTTONLIST");
    EXPECT_EQ(Control(FACE_ID_TWIN).label, "No twin");
    EXPECT_EQ(Control(FACE_ID_EDIT).label, "Edit on");
    EXPECT_EQ(Control(FACE_ID_EXEC).spec.kind, "BIBOOL");
    EXPECT_EQ(Control(FACE_ID_APPLY).spec.cookie, FACE_COOKIE);
    EXPECT_EQ(Control(FACE_ID_APPLY).spec.listener, editor);
    const Widget& picker = Control(FACE_ID_PICKER);
    EXPECT_EQ(picker.spec.kind, "PICKRGB");
    EXPECT_EQ(picker.spec.cookie, FILEMAN_FACE_COLOUR_COOKIE);
    EXPECT_FALSE(picker.shown);
    EXPECT_EQ(picker.colour[0], 255);
    EXPECT_EQ(editor->saveTitle, "Save face");
    EXPECT_EQ(editor->gridPath, world->dataFolder + "face.grd");
    EXPECT_EQ(editor->grid.faces.size(), 2u);
    EXPECT_EQ(editor->titleWithMark, "Visage*");
    EXPECT_EQ(cursor->enabled, 1);
    // Only one editor at a time.
    EXPECT_EQ(CreateStandard(), nullptr);
}

TEST_F(FaceEditorTest, MissingSettingsCreateNoEditor) {
    // Here TITLE stands under another section; in the next case the section is right but TITLE is
    // absent. Either lack is enough to get null.
    EXPECT_EQ(Create("[Other]\nTITLE,Visage\n"), nullptr);
    EXPECT_EQ(Create("[PhotoEdit]\nAPPLY,Apply\n"), nullptr);
    // The refused attempts leave no current editor behind, which matters because a living one
    // would by itself make the next Create return null.
    EXPECT_EQ(FaceEditor::Current(), nullptr);
    SetFaceEditorGui(FaceEditorGui()); // no group can be added
    EXPECT_EQ(Create("[PhotoEdit]\nTITLE,Visage\n"), nullptr);
}

TEST_F(FaceEditorTest, TwinPressedThreeTimesComesBackRelabellingEachTime) {
    FaceEditor* editor = OpenStandard();
    ASSERT_NE(editor, nullptr);
    const char* const labels[] = {"Left twin", "Right twin", "No twin"};
    for (int press = 0; press < 3; ++press) {
        Report(editor, FACE_ID_TWIN);
        // The mode goes 1, 2 and back to 0. The TWIN line of the settings lists its labels from
        // mode 0, so the first press shows the second label, and the third press returns to "No
        // twin".
        EXPECT_EQ(editor->twinMode, (press + 1) % 3);
        EXPECT_EQ(Control(FACE_ID_TWIN).label, labels[press]);
    }
    Report(editor, FACE_ID_EDIT);
    EXPECT_EQ(editor->editMode, 0);
    EXPECT_EQ(Control(FACE_ID_EDIT).label, "Edit off");
}

TEST_F(FaceEditorTest, ControlsAreIgnoredWhileTheGroupIsClosed) {
    FaceEditor* editor = CreateStandard();
    ASSERT_NE(editor, nullptr);
    // The press arrives before the group is opened, so the mode has to stay 0.
    Report(editor, FACE_ID_TWIN);
    EXPECT_EQ(editor->twinMode, 0);
    OpenGroup(editor);
    EXPECT_EQ(editor->closed, 0);
    EXPECT_TRUE(editor->IsActive());
    EXPECT_EQ(cursor->held[0], 0);
    Report(editor, FACE_ID_IMPORT);
    ASSERT_EQ(requests.size(), 1u);
    // The browser starts in the Path setting, appended directly to the data folder, which already
    // ends with its separator.
    EXPECT_EQ(requests[0], "Load photo|" + world->dataFolder + "Photos|*.*|" +
                               std::to_string(FACE_MSG_PHOTO_CHOSEN));
    // A group event other than the opening one closes the editor again, and the second import
    // press below must not add a request.
    Report(editor, FACE_ID_GROUP, 3);
    EXPECT_EQ(editor->closed, 1);
    Report(editor, FACE_ID_IMPORT);
    EXPECT_EQ(requests.size(), 1u);
}

TEST_F(FaceEditorTest, WidePhotoIsFittedCentredOnAnOpaqueBlackCanvas) {
    FaceEditor* editor = CreateStandard();
    ASSERT_NE(editor, nullptr);
    // The larger side decides the scale: 256 / 400 = 0.64 makes the photo 256 x 128. The 128 rows
    // left over are split evenly, so the photo fills rows 64 to 191, and rows 63 and 192 are the
    // nearest black ones. The group was never opened: a chosen photo is taken in all the same.
    ChoosePhoto(editor, WritePicture(folder, "wide.tga", 400, 200, kSkin, kSkin));
    ASSERT_EQ(editor->loaded, 1);
    EXPECT_EQ(editor->photoName, "wide.tga");
    EXPECT_EQ(editor->modified, 1);
    EXPECT_EQ(Control(FACE_ID_GROUP).label, "Visage*");
    const PlanarImage& photo = editor->photo;
    ASSERT_EQ(photo.Width, 256);
    ASSERT_EQ(photo.Height, 256);
    const uint8_t black[3] = {0, 0, 0};
    for (int x : {0, 128, 255}) {
        ExpectPixel(photo, x, 63, black, 255);
        ExpectPixel(photo, x, 64, kSkin, 255);
        ExpectPixel(photo, x, 191, kSkin, 255);
        ExpectPixel(photo, x, 192, black, 255);
    }
    ASSERT_NE(editor->faceImage, nullptr);
    EXPECT_EQ(editor->faceImage->Width, 256);
}

TEST_F(FaceEditorTest, PhotoThatCannotBeOpenedShowsImpossibleAndChangesNothing) {
    FaceEditor* editor = CreateStandard();
    ASSERT_NE(editor, nullptr);
    // One file exists but is no picture, the other does not exist. Each gives one message and
    // leaves the loaded and modified marks at 0.
    ChoosePhoto(editor, WriteText(folder, "broken.tga", "not a picture"));
    ChoosePhoto(editor, EditorPath(folder.File("missing.tga")));
    EXPECT_EQ(editor->loaded, 0);
    EXPECT_EQ(editor->modified, 0);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "Load photo|Impossible");
}

TEST_F(FaceEditorTest, ApplyWarpsThePhotoAndSendsItWithThePickerShown) {
    FaceEditor* editor = OpenStandard();
    ASSERT_NE(editor, nullptr);
    Report(editor, FACE_ID_APPLY); // no photo yet
    EXPECT_EQ(editor->applied, 0);
    ChoosePhoto(editor, WritePicture(folder, "p.tga", 256, 256, kSkin, kSkin));
    Report(editor, FACE_ID_APPLY);
    EXPECT_EQ(editor->applied, 1);
    EXPECT_EQ(editor->modified, 0);
    EXPECT_EQ(Control(FACE_ID_GROUP).label, "Visage");
    EXPECT_TRUE(Control(FACE_ID_PICKER).shown);
    const PlanarImage& face = *editor->faceImage;
    // Samples both diagonals, for example (100, 100) and (154, 100), and stays off column and row
    // 255. The photo has a single colour, so the expected value is exact whichever photo pixel the
    // warp reads.
    for (int xy : {0, 100, 254}) {
        ExpectPixel(face, xy, xy, kSkin, 255);
        ExpectPixel(face, 254 - xy, xy, kSkin, 255);
    }
    // Picked off the avatar: un-applied, marked, the picker white and hidden.
    editor->OnMessage(FACE_MSG_COLOUR, 0x102030, 0);
    // The colour comes packed as 0xRRGGBB: 0x102030 gives red 0x10, green 0x20 and blue 0x30, and
    // index 1 is the green byte.
    EXPECT_EQ(editor->faceColour[1], 0x20);
    editor->OnMessage(FACE_MSG_LAYER_PICKED, 0, 0);
    EXPECT_EQ(editor->applied, 0);
    EXPECT_EQ(editor->modified, 1);
    EXPECT_FALSE(Control(FACE_ID_PICKER).shown);
    EXPECT_EQ(editor->faceColour[1], 255);
}

TEST_F(FaceEditorTest, MaskMakesTheFaceTransparentWhereItsRedIsZero) {
    // The mask's red plane is 0 in the left half.
    const uint8_t zero[3] = {0, 0, 0};
    const uint8_t full[3] = {255, 255, 255};
    // Written before the editor is created, since the mask is loaded together with the settings.
    // The first colour fills the left half and the second the right half.
    WritePicture(folder, "mask.tga", 256, 256, zero, full);
    FaceEditor* editor = OpenStandard("MASK,mask.tga\n");
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->mask, nullptr);
    ChoosePhoto(editor, WritePicture(folder, "p.tga", 256, 256, kSkin, kSkin));
    Report(editor, FACE_ID_APPLY);
    // The mask changes alpha alone: the colours stay those of the photo even where the face is
    // fully transparent. Columns 127 and 128 are the two sides of the mask's edge.
    ExpectPixel(*editor->faceImage, 0, 0, kSkin, 0);
    ExpectPixel(*editor->faceImage, 127, 200, kSkin, 0);
    ExpectPixel(*editor->faceImage, 128, 0, kSkin, 255);
}

TEST_F(FaceEditorTest, MissingMaskFileMeansNoMask) {
    // Unlike a lacking TITLE, a mask that cannot be found does not stop the creation.
    FaceEditor* editor = CreateStandard("MASK,nothing.tga\n");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->mask, nullptr);
}

TEST_F(FaceEditorTest, TwinModesMirrorOneHalfOntoTheOther) {
    FaceEditor* editor = OpenStandard();
    ASSERT_NE(editor, nullptr);
    ChoosePhoto(editor, WritePicture(folder, "p.tga", 256, 256, kSkin, kBlue));
    Report(editor, FACE_ID_APPLY);
    ExpectPixel(*editor->faceImage, 10, 100, kSkin, 255);
    ExpectPixel(*editor->faceImage, 240, 100, kBlue, 255);
    Report(editor, FACE_ID_TWIN); // applied and unmodified: rebuilt at once
    ExpectPixel(*editor->faceImage, 240, 100, kSkin, 255);
    // Mode 2 puts the right half onto the left. The face was skin on both sides after mode 1, so
    // the blue at column 10 shows that each rebuild starts from the photo and not from the
    // previous face.
    Report(editor, FACE_ID_TWIN);
    ExpectPixel(*editor->faceImage, 10, 100, kBlue, 255);
}

TEST_F(FaceEditorTest, ExportWritesTheFaceOrSaysImpossible) {
    FaceEditor* editor = OpenStandard();
    ASSERT_NE(editor, nullptr);
    ChoosePhoto(editor, WritePicture(folder, "p.tga", 256, 256, kSkin, kSkin));
    // The face is exported without a press of Apply. The proposed name is Face.tga in the Path
    // folder, and the real target comes back in a separate message.
    Report(editor, FACE_ID_EXPORT);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], "Save face|" + world->dataFolder + "Photos\\Face.tga|" +
                               std::to_string(FACE_MSG_EXPORT_CHOSEN));
    const std::string target = EditorPath(folder.File("out.tga"));
    editor->OnMessage(FACE_MSG_EXPORT_CHOSEN, reinterpret_cast<MsgParam>(target.c_str()), 0);
    PlanarImage written;
    ASSERT_TRUE(written.LoadUncached(target));
    ExpectPixel(written, 50, 50, kSkin, 255);
    // The parent folders do not exist, so the write fails and the save title appears with the
    // message.
    const std::string nowhere = EditorPath(folder.File("no/such/folder/out.tga"));
    editor->OnMessage(FACE_MSG_EXPORT_CHOSEN, reinterpret_cast<MsgParam>(nowhere.c_str()), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Save face|Impossible");
}

TEST_F(FaceEditorTest, ResetPutsTheZonesBackAndMarksTheEditor) {
    FaceEditor* editor = OpenStandard();
    ASSERT_NE(editor, nullptr);
    ChoosePhoto(editor, WritePicture(folder, "p.tga", 256, 256, kSkin, kSkin));
    Report(editor, FACE_ID_APPLY);
    // Moves one vertex away from its place. The EXEC report with state 1 has to bring it back to
    // 256, its value in the grid file. Apply had cleared the modified mark, so the 1 checked below
    // comes from the reset.
    editor->grid.vertices[2].u = 12.0f;
    Report(editor, FACE_ID_EXEC, 0, 1);
    EXPECT_FLOAT_EQ(editor->grid.vertices[2].u, 256.0f);
    EXPECT_EQ(editor->modified, 1);
    EXPECT_EQ(Control(FACE_ID_GROUP).label, "Visage*");
}

TEST_F(FaceEditorTest, VisageSectionRoundTripsThroughTheSaveFile) {
    FaceEditor* editor = OpenStandard();
    ASSERT_NE(editor, nullptr);
    // An editor that has applied nothing answers false even with null for the file.
    EXPECT_FALSE(editor->WriteVisage("x.sav", nullptr)); // nothing applied yet
    // The photo is put in the Path folder because the section stores only its name, p.tga, and the
    // reader has to find it again from that.
    ASSERT_EQ(std::system(("mkdir -p '" + folder.File("Photos") + "'").c_str()), 0);
    const std::string photo = WritePicture(folder, "Photos/p.tga", 256, 256, kSkin, kBlue);
    ChoosePhoto(editor, photo);
    Report(editor, FACE_ID_TWIN);
    Report(editor, FACE_ID_APPLY);
    // 0x0a0b0c is 10, 11, 12 in decimal, the form in which the Color line holds it.
    editor->OnMessage(FACE_MSG_COLOUR, 0x0a0b0c, 0);

    const std::string savePath = EditorPath(folder.File("avatar.sav"));
    QRN_File save(&log);
    save.SetMode(QRN_WRITE);
    save.SetHeader(savePath, "Save", "1.0", "Test");
    // Besides filling the section, this leaves the grid beside the save file under the same base
    // name: avatar.sav gets avatar.grd. The section file itself reaches the disk only with the
    // Save call that follows.
    ASSERT_TRUE(editor->WriteVisage(savePath, &save));
    ASSERT_TRUE(save.Save(savePath.c_str()));
    const std::string text = ReadBytes(folder.File("avatar.sav"));
    EXPECT_NE(text.find("Grid,avatar.grd"), std::string::npos);
    EXPECT_NE(text.find("BitMap,p.tga"), std::string::npos);
    EXPECT_NE(text.find("TwinMode,1"), std::string::npos);
    EXPECT_NE(text.find("Color,10,11,12"), std::string::npos);

    // Only one editor may exist, so the writer has to go before the reader is made. The widget
    // list is cleared too, otherwise Control would find the writer's widgets, which come first.
    root.DeleteAll();
    widgets.clear();
    new Menu(&root, "Menu Custom");
    new Menu(&root, "Menu Tulka");
    FaceEditor* reader = CreateStandard();
    ASSERT_NE(reader, nullptr);
    QRN_File saved(&log);
    ASSERT_TRUE(saved.Open(savePath));
    EXPECT_TRUE(reader->ReadVisage(&saved, savePath));
    EXPECT_EQ(reader->applied, 1);
    EXPECT_EQ(reader->loaded, 1);
    EXPECT_EQ(reader->twinMode, 1);
    EXPECT_EQ(reader->loadedGridPath, EditorPath(folder.File("avatar.grd")));
    EXPECT_EQ(reader->faceColour[2], 12);
    EXPECT_EQ(Control(FACE_ID_PICKER).colour[0], 10);
    EXPECT_FALSE(Control(FACE_ID_PICKER).shown);
    EXPECT_EQ(Control(FACE_ID_TWIN).label, "Left twin");
    // Column 240 is blue in the photo, so skin there shows that the face was rebuilt with the twin
    // mode read from the file.
    ExpectPixel(*reader->faceImage, 240, 100, kSkin, 255);
    OpenGroup(reader);
    // Reading a file into a closed editor leaves the picker hidden; it appears at an update once
    // the group is open.
    reader->Update(0);
    EXPECT_TRUE(Control(FACE_ID_PICKER).shown);
}

TEST_F(FaceEditorTest, SaveFileWithoutVisageLeavesTheEditorUnapplied) {
    FaceEditor* editor = CreateStandard();
    ASSERT_NE(editor, nullptr);
    QRN_File save(&log);
    ASSERT_TRUE(save.Open(WriteText(folder, "a.sav", "[TYPE]\nSave\n[Other]\nx\n")));
    // A file without the section resets the editor: not applied, marked as modified, the picker
    // white and hidden.
    EXPECT_FALSE(editor->ReadVisage(&save, EditorPath(folder.File("a.sav"))));
    EXPECT_EQ(editor->applied, 0);
    EXPECT_EQ(editor->modified, 1);
    EXPECT_FALSE(Control(FACE_ID_PICKER).shown);
    EXPECT_EQ(Control(FACE_ID_PICKER).colour[1], 255);
}

} // namespace

TEST_F(FaceEditorTest, VisageNamingAMissingGridOrPhotoIsNotFullyRead) {
    // The keys are spelt in three different cases and all are recognised. NONE means that no file
    // is wanted and is not a failure, whereas a named file that is missing makes the result false.
    // A twin mode of 7 lies outside 0 to 2 and is read as 0.
    const struct {
        const char* lines;
        bool read;
    } cases[] = {
        {"Grid,none.grd\nBitMap,NONE\n", false},
        {"grid,NONE\nbitmap,none.tga\n", false},
        {"GRID,NONE\nBITMAP,NONE\ntwinmode,7\n", true},
    };
    FaceEditor* editor = CreateStandard();
    ASSERT_NE(editor, nullptr);
    for (const auto& c : cases) {
        QRN_File save(&log);
        const std::string text = std::string("[TYPE]\nSave\n[Visage]\n") + c.lines;
        ASSERT_TRUE(save.Open(WriteText(folder, "a.sav", text)));
        // One editor reads all three files in turn, so each pass also checks that nothing stays
        // from the one before. It counts as applied even when the reading was incomplete.
        EXPECT_EQ(editor->ReadVisage(&save, EditorPath(folder.File("a.sav"))), c.read) << c.lines;
        EXPECT_EQ(editor->applied, 1) << c.lines;
        EXPECT_EQ(editor->loaded, 0) << c.lines;
        EXPECT_EQ(editor->twinMode, 0) << c.lines;
        // The missing grid of the first case left nothing behind for the warp to follow.
        EXPECT_EQ(editor->grid.zoneFaces[0].Count(), 0u) << c.lines;
        EXPECT_TRUE(editor->grid.edges.empty()) << c.lines;
    }
}

TEST_F(FaceEditorTest, WarpSamplesThePhotoPositionsAndDrawsAtTheTargets) {
    FaceEditor* editor = OpenStandard();
    ASSERT_NE(editor, nullptr);
    ChoosePhoto(editor, WritePicture(folder, "p.tga", 256, 256, kSkin, kBlue));
    // The grid's photo positions cover only the right (blue) half; its targets the whole face.
    std::string grid = IdentityGrid();
    // Moves the photo position of the two left corners from 0 to 128 and leaves their targets at
    // 0. The lengths 7 and 11 are those of the replaced texts. If the grid text changes and a
    // search finds nothing, replace throws.
    grid.replace(grid.find("0,0,0,0"), 7, "128,0,0,0");
    grid.replace(grid.find("0,256,0,256"), 11, "128,256,0,256");
    ASSERT_TRUE(editor->grid.Read(WriteText(folder, "half.grd", grid)));
    Report(editor, FACE_ID_APPLY);
    // Target column x now reads photo column 128 + x / 2: 2 reads 129, 60 reads 158 and 200 reads
    // 228, all in the blue half. Without the warp, columns 2 and 60 would be skin.
    for (int x : {2, 60, 200}) {
        ExpectPixel(*editor->faceImage, x, 100, kBlue, 255);
    }
}
