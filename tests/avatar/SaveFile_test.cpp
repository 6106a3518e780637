// The save file: what a dressed avatar writes, that reading it back and writing again gives the
// same bytes, and how the reader treats the lines it is given.
#include "FaceEditorFiles.h"
#include "LayerFixture.h"

#include "avatar/FaceEditor.h"
#include "avatar/SaveFile.h"
#include "avatar/TexturePatch.h"
#include "avatar/TulkaManager.h"
#include "avatar/WornElement.h"
#include "core/Gzip.h"
#include "core/PlanarImage.h"
#include "platform/os/Clock.h"
#include "tests/core/TempFolder.h"

#include <sys/stat.h>

#include <algorithm>

using layer_fixture::LayerTest;

namespace {

// Takes an avatar through the save file and back: layers are loaded and edited, the written bytes
// are compared with the expected text, and the file is read again. Each test reads its Level
// settings before it loads a layer or a save. All of them work through one file manager inside a
// temporary data folder, so a read acts on whatever layers, sex and preset weights the test left
// there. The later tests hand-write save files to pin down single rules of the reader and the
// writer.
constexpr const char* LEVELS = "Level,0:40\nMenu,2\nNoSave,30\nNoRemove,15\n";
const std::string SKIN_PATCH = "[TXQ]\n1,skin.tga\n";
const std::string BELLY = "[DEFORMATIONS]\nTULKA,5,Body,Belly,1.0,x\nEndTULKA\n";

class SaveFileTest : public LayerTest {
  protected:
    void SetUp() override {
        LayerTest::SetUp();
        PlanarImage image;
        ASSERT_TRUE(image.Create(4, 4, true, 10, 20, 30, 255));
        ASSERT_TRUE(image.SaveTGA(Sys("over.tga")));
    }

    std::string Read(const std::string& name) const { return ReadBytes(Host(name)); }

    TempFolder face; // pictures are written here, then moved into the data folder

    void WriteSave(const std::string& name, const std::string& sappes,
                   const std::string& more = "") const {
        Write(name, "[TYPE]\nOrvi-SaveFile\n[VERSION]\n2.0\n[Sappes]\n" + sappes + more);
    }

    // Gives the first layer of this name, or null when none is worn. Tests ask again after a read
    // instead of keeping the pointer, because reading a save can drop the layers worn before.
    SapDocument* Find(const std::string& name) const {
        for (SapDocument* layer : files->Layers()) {
            if (layer->name == name) {
                return layer;
            }
        }
        return nullptr;
    }

    // Names come in the order the file manager keeps its layers, which the expected lists show to
    // be Level order and not loading order: New at Level 20 is loaded last yet stands between Kept
    // at 15 and High at 25.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const SapDocument* layer : files->Layers()) {
            names.push_back(layer->name);
        }
        return names;
    }

    size_t Boxes(const std::string& text) const {
        return static_cast<size_t>(std::count_if(boxes.begin(), boxes.end(), [&](const auto& b) {
            return b.find(text) != std::string::npos;
        }));
    }

    // A dressed avatar: a skin, a shirt with a tinted and patched element, a preset and a
    // tinted, half-transparent robe with an overlay; a layer of a NoSave Level and a "Photo"
    // layer that the file leaves out.
    void Dress() {
        ASSERT_TRUE(ReadSettings(LEVELS));
        ASSERT_TRUE(files->LoadLayer(Layer("skin.sap", "0", "Skin", SKIN_PATCH), false));
        ASSERT_TRUE(files->LoadLayer(Layer("shirt.sap", "10", "Shirt", "[BANK]\nshirt\n"), false));
        ASSERT_TRUE(files->LoadLayer(Layer("belly.sap", "15", "Belly", BELLY), false));
        ASSERT_TRUE(files->LoadLayer(Layer("robe.sap", "20", "Robe", SKIN_PATCH), false));
        ASSERT_TRUE(files->LoadLayer(Layer("hidden.sap", "30", "Hidden", SKIN_PATCH), false));
        ASSERT_TRUE(files->LoadLayer(Layer("photo.sap", "35", "Photo", SKIN_PATCH), false));
        SapDocument* shirt = Find("Shirt");
        ASSERT_NE(shirt, nullptr);
        ModelAssembler& assembler = builder->Assembler();
        // The shirt's edits sit on its worn element, reached through the slot the layer holds,
        // while the robe's sit on its own texture patch. The writer has to collect from both
        // places, and both come out as Color and Patch lines.
        assembler.SetElementColour(shirt->elementSlots[0], 10, 20, 30);
        assembler.SetElementTexture(shirt->elementSlots[0], Sys("over.tga"));
        TexturePatch& robe = *Find("Robe")->patch;
        robe.tint[0] = 1;
        robe.tint[1] = 2;
        robe.tint[2] = 3;
        robe.opacity = 0.5f;
        robe.SetImage(Sys("over.tga"));
        TulkaManager& presets = *builder->PresetManager();
        // belly.sap names Body and Belly in its deformation block, which is why this slot can be
        // found. Its weight is saved apart from the layers, as a line under [Tulkas].
        TulkaSlot* slot = presets.SlotAt(presets.FindSlot("Body", "Belly"));
        ASSERT_NE(slot, nullptr);
        slot->weight = 0.25f;
        files->sex = "F";
    }
};

TEST_F(SaveFileTest, ADressedAvatarWritesReadsBackAndWritesTheSameBytes) {
    Dress();
    // The extension is always "sav".
    ASSERT_TRUE(files->WriteSaveFile(Sys("avatar.txt")));
    EXPECT_EQ(files->lastSaveFile, Sys("avatar.sav"));
    const std::string written = Read("avatar.sav");
    // Layers follow in Level order, each by its path inside the data folder, and edit lines stand
    // directly after the SAP line they belong to. Settings left alone write nothing: the skin has
    // no edit lines and the shirt has no Alpha line.
    EXPECT_EQ(written, "[TYPE]\r\nOrvi-SaveFile\r\n[VERSION]\r\n2.0\r\n[CREATOR]\r\nOrvi\r\n"
                       "[Sappes]\r\nSEX,F\r\nSAP,skin.sap\r\nSAP,shirt.sap\r\nColor,10,20,30\r\n"
                       "Patch,over.tga\r\nSAP,belly.sap\r\nSAP,robe.sap\r\nAlpha,0.500000\r\n"
                       "Color,1,2,3\r\nPatch,over.tga\r\n[Tulkas]\r\nBody,Belly,0.250000\r\n");
    EXPECT_TRUE(boxes.empty());

    // Everything edited differently, then the file read back.
    Find("Robe")->patch->tint[0] = 99;
    files->sex = "M";
    builder->PresetManager()->SlotAt(builder->PresetManager()->FindSlot("Body", "Belly"))->weight =
        1.0f;
    ASSERT_TRUE(files->ReadSaveFile(Sys("avatar.sav")));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Skin", "Shirt", "Belly", "Robe"}));
    EXPECT_EQ(files->sex, "F");
    EXPECT_EQ(Find("Robe")->patch->tint[0], 1);
    EXPECT_EQ(Find("Robe")->modified, 1);
    const WornElement* shirt = builder->Assembler().ElementAt(Find("Shirt")->elementSlots[0]);
    ASSERT_NE(shirt, nullptr);
    EXPECT_EQ(shirt->tint[1], 20);
    EXPECT_EQ(shirt->patchName, Sys("over.tga"));
    EXPECT_TRUE(boxes.empty());

    // Equal bytes also cover what is not checked one by one, such as the preset weight: had the
    // 1.0 set above survived the read, the last line would differ.
    ASSERT_TRUE(files->WriteSaveFile(Sys("again.sav")));
    EXPECT_EQ(Read("again.sav"), written);
}

TEST_F(SaveFileTest, AFacePhotoRoundTripsWithItsGrid) {
    // This gui hands out 1, 2, 3 and so on as widget handles, so they are distinct and not null.
    // It is installed before the settings are read, since the face editor must exist right after
    // that.
    FaceEditorGui gui;
    int widgets = 0;
    gui.addGroup = [&](SceneController*, int32_t, const FaceWidgetSpec&) {
        return reinterpret_cast<FaceWidget>(static_cast<uintptr_t>(++widgets));
    };
    gui.addControl = [&](FaceWidget, const FaceWidgetSpec&) {
        return reinterpret_cast<FaceWidget>(static_cast<uintptr_t>(++widgets));
    };
    SetFaceEditorGui(gui);
    Write("face.grd", face_files::IdentityGrid());
    ASSERT_EQ(::mkdir(Host("Photos").c_str(), 0755), 0);
    const uint8_t skin[3] = {200, 150, 100};
    face_files::WritePicture(face, "p.tga", 256, 256, skin, skin);
    ASSERT_EQ(std::rename(face.File("p.tga").c_str(), Host("Photos/p.tga").c_str()), 0);
    ASSERT_TRUE(ReadSettings("Level,0:40\nMenu,2\n[PhotoEdit]\nTITLE,Visage\nPath,Photos\n"
                             "GRID,face.grd\nAPPLY,Apply\n"));
    FaceEditor* editor = files->faceEditor;
    ASSERT_NE(editor, nullptr);
    auto report = [&](int32_t id, int32_t event) {
        FaceWidgetReport r;
        r.id = id;
        r.event = event;
        editor->OnMessage(FACE_COOKIE, reinterpret_cast<MsgParam>(&r), 0);
    };
    report(FACE_ID_GROUP, FACE_GROUP_EVENT_OPEN);
    const std::string photo = Sys("Photos\\p.tga");
    editor->OnMessage(FACE_MSG_PHOTO_CHOSEN, reinterpret_cast<MsgParam>(photo.c_str()), 0);
    report(FACE_ID_APPLY, 0);
    ASSERT_EQ(editor->applied, 1);

    ASSERT_TRUE(files->WriteSaveFile(Sys("mine.sav")));
    const std::string written = Read("mine.sav");
    // The grid goes into a file of its own named after the save, so mine.sav gets mine.grd beside
    // it. The picture is stored by its bare name, without the Photos folder.
    EXPECT_NE(written.find("[Visage]\r\nGrid,mine.grd\r\nBitMap,p.tga\r\n"), std::string::npos)
        << written;
    const std::string grid = Read("mine.grd");
    editor->twinMode = 2;
    ASSERT_TRUE(files->ReadSaveFile(Sys("mine.sav")));
    EXPECT_EQ(editor->twinMode, 0);
    ASSERT_TRUE(files->WriteSaveFile(Sys("mine.sav")));
    EXPECT_EQ(Read("mine.sav"), written);
    EXPECT_EQ(Read("mine.grd"), grid);
    // The gui's functions refer to the local widget counter, so they have to be taken out before
    // the test returns.
    SetFaceEditorGui(FaceEditorGui());
}

TEST_F(SaveFileTest, ReadingFollowsTheLinesItIsGiven) {
    ASSERT_TRUE(ReadSettings(LEVELS));
    Layer("base.sap", "0", "Base", SKIN_PATCH);
    Layer("low.sap", "5", "Low", SKIN_PATCH);
    Layer("kept.sap", "15", "Kept", SKIN_PATCH); // NoRemove
    Layer("high.sap", "25", "High", SKIN_PATCH);
    Layer("new.sap", "20", "New", SKIN_PATCH);
    // The worn layers stand at Levels 0, 5, 15 and 25, and the save adds one at 20. A bare NoClear
    // keeps Base and Low for being at 10 or below and Kept for the NoRemove on 15, so only High
    // goes.
    const struct Case {
        const char* what;
        std::string sappes;
        std::vector<std::string> layers;
    } cases[] = {
        {"without NoClear every layer goes", "SAP,new.sap\n", {"New"}},
        {"NoClear,Nothing adds",
         "NoClear,Nothing\nSAP,new.sap\n",
         {"Base", "Low", "Kept", "New", "High"}},
        {"NoClear keeps Level 10 and below and NoRemove",
         "NoClear\nSAP,new.sap\n",
         {"Base", "Low", "Kept", "New"}},
        {"SetColl comes first",
         "SetColl,Robes\nNoClear,Nothing\nSAP,new.sap\n",
         {"Base", "Low", "Kept", "New", "High"}},
    };
    std::vector<std::string> collections;
    SaveFileHooks hooks;
    hooks.selectCollection = [&](SceneRoot*, const std::string& name) {
        collections.push_back(name);
    };
    SetSaveFileHooks(hooks);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The test itself resets nothing between cases, yet each expected list names a layer once,
        // so loading a file that is already worn must not leave a second copy.
        for (const char* file : {"base.sap", "low.sap", "kept.sap", "high.sap"}) {
            ASSERT_TRUE(files->LoadLayer(Sys(file), true));
        }
        WriteSave("s.sav", c.sappes);
        ASSERT_TRUE(files->ReadSaveFile(Sys("s.sav")));
        EXPECT_EQ(Names(), c.layers);
    }
    SetSaveFileHooks(SaveFileHooks());
    EXPECT_EQ(collections, std::vector<std::string>{"Robes"});
}

TEST_F(SaveFileTest, EditLinesApplyToTheLayerBeforeThem) {
    ASSERT_TRUE(ReadSettings(LEVELS));
    Layer("robe.sap", "20", "Robe", SKIN_PATCH);
    // Colours are cut to 8 bits; a layer that cannot be loaded warns, and its edits are
    // skipped rather than given to the layer before it.
    WriteSave("s.sav", "SAP,robe.sap\nColor,256,257,3\nAlpha,0.25\nSAP,missing.sap\n"
                       "Color,9,9,9\nAlpha,0.75\nSEX,M\n");
    ASSERT_TRUE(files->ReadSaveFile(Sys("s.sav")));
    const TexturePatch& robe = *Find("Robe")->patch;
    // 256 is 0x100 and 257 is 0x101, so keeping the low 8 bits gives 0 and 1. Clamping would have
    // given 255 for both.
    EXPECT_EQ(robe.tint[0], 0);
    EXPECT_EQ(robe.tint[1], 1);
    EXPECT_EQ(robe.tint[2], 3);
    EXPECT_FLOAT_EQ(robe.opacity, 0.25f);
    // A line that belongs to no layer is still obeyed after the skipped edits.
    EXPECT_EQ(files->sex, "M");
    EXPECT_EQ(Boxes("FileManager::CANNOT LOAD\nmissing.sap in File " + Sys("s.sav")), 1u);
}

TEST_F(SaveFileTest, AWorldBesideTheSaveFileIsReadFirst) {
    ASSERT_TRUE(ReadSettings(LEVELS));
    // Each file carries its own extension as the sex, so the value after a read tells which one
    // was used. In a world the save text sits in # lines, which VRML treats as comments, and ends
    // at #[END].
    WriteSave("a.sav", "SEX,sav\n");
    Write("a.wrl", "#VRML V2.0 utf8\n#[ZORVEL]\n#[TYPE]\n#Orvi-SaveFile\n#[Sappes]\n#SEX,wrl\n"
                   "#[END]\nShape {}\n");
    ASSERT_TRUE(files->ReadSaveFile(Sys("a.sav")));
    EXPECT_EQ(files->sex, "wrl");
    // A compressed world comes next.
    Write("b.wrl", "#VRML V2.0 utf8\n#[ZORVEL]\n#[TYPE]\n#Orvi-SaveFile\n#[Sappes]\n#SEX,wrz\n"
                   "#[END]\n");
    ASSERT_TRUE(GzipHelper::GzipFile(Sys("b.wrl"), Sys("a.wrz")));
    // The plain world has to go first, because it would be chosen before the compressed one.
    std::remove(Host("a.wrl").c_str());
    ASSERT_TRUE(files->ReadSaveFile(Sys("a.sav")));
    EXPECT_EQ(files->sex, "wrz");
    std::remove(Host("a.wrz").c_str());
    ASSERT_TRUE(files->ReadSaveFile(Sys("a.wrl"))); // the "sav" is found from any extension
    EXPECT_EQ(files->sex, "sav");
}

TEST_F(SaveFileTest, ADamagedOrForeignFileChangesNothing) {
    ASSERT_TRUE(ReadSettings(LEVELS));
    ASSERT_TRUE(files->LoadLayer(Layer("robe.sap", "20", "Robe", SKIN_PATCH), false));
    files->sex = "F";
    // The length is given because the text holds a zero byte, where the plain string constructor
    // would stop. It is 3 bytes plus the 11 characters after them, 14 in all.
    Write("garbage.sav", std::string("\x1f\x8b\x00 not a file", 14));
    Write("layer.sav", "[TYPE]\nFULLSAP\n[GENERAL]\nLevel,20\n");
    for (const char* name : {"garbage.sav", "layer.sav", "absent.sav"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(files->ReadSaveFile(Sys(name)));
        // The worn layer survives each failure, so the reader has to accept a file before it
        // clears anything.
        EXPECT_EQ(Names(), std::vector<std::string>{"Robe"});
        EXPECT_EQ(files->sex, "F");
    }
    EXPECT_EQ(Boxes("FileManager::NOT A SAVE FILE"), 1u);
}

TEST_F(SaveFileTest, PathsOutsideTheDataFolderAreStoredWhole) {
    ASSERT_TRUE(ReadSettings(LEVELS));
    TempFolder elsewhere;
    const std::string outside = OsToSystemPath(elsewhere.File("far.sap"));
    ASSERT_TRUE(WriteBytes(elsewhere.File("far.sap"), "[TYPE]\nFULLSAP\n[GENERAL]\nLevel,20\n"
                                                      "Name,Far\n"));
    ASSERT_TRUE(files->LoadLayer(outside, false));
    ASSERT_TRUE(files->WriteSaveFile(Sys("out.sav")));
    EXPECT_NE(Read("out.sav").find("SAP," + outside + "\r\n"), std::string::npos);
    ASSERT_TRUE(files->ReadSaveFile(Sys("out.sav")));
    EXPECT_EQ(Names(), std::vector<std::string>{"Far"});
    // No such file is created here, so both calls work on the text of the path alone, and each
    // undoes the other.
    EXPECT_EQ(files->DataRelative(Sys("x\\y.sap")), "x\\y.sap");
    EXPECT_EQ(files->DataPath("x\\y.sap"), Sys("x\\y.sap"));
}

TEST_F(SaveFileTest, AFailedSaveLeavesThePreviousFileWhole) {
    Dress();
    ASSERT_TRUE(files->WriteSaveFile(Sys("keep.sav")));
    const std::string before = Read("keep.sav");
    // A folder stands where the new file is written first: the save fails, and the previous
    // file is still there as it was.
    OsSetClock([] { return 1234u; });
    // The temporary name is the save name followed by the clock value, hence the clock fixed at
    // 1234. A folder of that name cannot be opened for writing as a file.
    ASSERT_EQ(::mkdir(Host("keep.sav.1234.tmp").c_str(), 0755), 0);
    files->sex = "changed";
    EXPECT_FALSE(files->WriteSaveFile(Sys("keep.sav")));
    OsSetClock(nullptr);
    EXPECT_EQ(files->lastSaveFile, Sys("keep.sav")); // named even when it failed
    EXPECT_EQ(Read("keep.sav"), before);
    ::rmdir(Host("keep.sav.1234.tmp").c_str());
    EXPECT_TRUE(OsFindFiles(Sys("*.tmp"), true).empty());
}

} // namespace
