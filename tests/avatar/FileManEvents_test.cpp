// The file manager's layer events (selection, tint, opacity, bank patch, face layer and colour,
// export and level filter) and the drag of a layer off the avatar.
#include "LayerFixture.h"
#include "app/gui/Kestrova.h"
#include "app/gui/WidgetLook.h"
#include "app/gui/WidgetReport.h"
#include "avatar/TextureEngine.h"
#include "avatar/TexturePatch.h"
#include "core/PlanarImage.h"
#include "core/scene/EngineObject.h"

#include <fstream>
#include <sstream>

using namespace layer_fixture;

namespace {

// Sends the file manager the messages of its controls and checks what they do to the layers, the
// level filter and the files on disk. An entry message selects a layer first, because the opacity,
// colour and bank patch messages act on the selected one. The second fixture adds a cursor with a
// prepared pick and follows a layer off the avatar through PickLayer, DragLayer and DropLayer,
// which share the picked layer. These settings serve all the tests: three levels for the menu and
// level 30 marked as not removable.
constexpr const char* LEVELS = "Level,10,20,30\nMenu,2\nSaveTitle,Exporter\nNoRemove,30\n";

// All words start at zero and only the kind is filled in. A test then sets just the words its
// control uses, such as words[3] for the opacity and words[4] for the colour bytes.
WidgetReport Record(int kind) {
    WidgetReport report{};
    report.words[1].u = uint32_t(kind);
    return report;
}

class FileManEventsTest : public LayerTest {
  protected:
    void SetUp() override {
        LayerTest::SetUp();
        ASSERT_TRUE(ReadSettings(LEVELS));
        // Starts from the hooks the base fixture installed and replaces two of them, so the others
        // go on working.
        LayerMenuHooks hooks = GetLayerMenuHooks();
        hooks.askFileName = [this](SceneController*, const std::string& title,
                                   const std::string& name, uint32_t ok, uint32_t) {
            asked.push_back(title + "|" + name + "|" + std::to_string(ok));
        };
        hooks.showMessage = [this](SceneController*, const std::string& title,
                                   const std::string& text) {
            shown.push_back(title + "|" + text);
        };
        SetLayerMenuHooks(hooks);
    }
    // Passes the address of the report, which must live until the call returns. The last parameter
    // names the widget; for an entry message it tells which layer is meant.
    void Send(uint32_t id, const WidgetReport& report, MsgParam widget = 0) {
        files->OnMessage(id, reinterpret_cast<MsgParam>(&report), widget);
    }
    // A picture of one colour and one alpha, as a patch image.
    void WriteImage(const std::string& name, uint8_t alpha) const {
        PlanarImage image;
        // A failed ASSERT leaves only this helper, and the test that called it carries on.
        ASSERT_TRUE(image.Create(16, 16, true, 200, 100, 50, alpha));
        ASSERT_TRUE(image.SaveTGA(Sys(name)));
    }
    // Uses the level text for the file name, the level and the layer's name, then finds the loaded
    // layer by its level. Two layers of one level would be ambiguous, so a test gives each its
    // own. Null means the layer is not in the list.
    SapDocument* LoadPainted(const char* level, const std::string& image) {
        EXPECT_TRUE(files->LoadLayer(
            Layer(std::string(level) + ".sap", level, level, "[TXQ]\n1," + image + "\n"), false));
        for (SapDocument* layer : files->Layers()) {
            if (layer->level == std::stof(level)) {
                return layer;
            }
        }
        return nullptr;
    }

    std::vector<std::string> asked;
    std::vector<std::string> shown;
};

TEST_F(FileManEventsTest, AnEntrySelectsItsLayerAndTheControlsEditIt) {
    WriteImage("skin.tga", 255);
    SapDocument* layer = LoadPainted("10", "skin.tga");
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->menuEntry, nullptr);
    // Without a selection the controls change nothing.
    WidgetReport opacity = Record(WIDGET_PICKER);
    opacity.words[3].f = 0.25f;
    Send(FILEMAN_MSG_OPACITY, opacity);
    EXPECT_FLOAT_EQ(layer->patch->opacity, 1.0f);

    Send(FILEMAN_MSG_ENTRY, Record(WIDGET_BUTTONLIST), reinterpret_cast<MsgParam>(layer->menuEntry));
    ASSERT_EQ(files->selectedLayer, layer);
    Send(FILEMAN_MSG_OPACITY, opacity);
    // The control counts the other way round from the layer: 0.25 becomes an opacity of 1 - 0.25 =
    // 0.75.
    EXPECT_FLOAT_EQ(layer->patch->opacity, 0.75f);
    EXPECT_EQ(layer->modified, 1);

    WidgetReport colour = Record(WIDGET_PICKRGB);
    // Red, green and blue are bytes 1 to 3 of the word; byte 0 is not part of the tint.
    colour.words[4].bytes[1] = 10;
    colour.words[4].bytes[2] = 20;
    colour.words[4].bytes[3] = 30;
    Send(FILEMAN_MSG_COLOUR, colour);
    EXPECT_EQ(layer->patch->tint[0], 10);
    EXPECT_EQ(layer->patch->tint[2], 30);
    // This record's colour bytes are all zero, so if it were accepted the green tint would fall
    // from 20 to 0.
    Send(FILEMAN_MSG_COLOUR, Record(WIDGET_PICKER)); // another kind: ignored
    EXPECT_EQ(layer->patch->tint[1], 20);

    WriteImage("over.tga", 255);
    const std::string over = Sys("over.tga");
    // This message carries the characters of a path and no report. The text <NONE> takes the
    // overlay off again.
    files->OnMessage(FILEMAN_MSG_BANK_PATCH, reinterpret_cast<MsgParam>(over.c_str()), 0);
    EXPECT_EQ(layer->patch->overlayName, over);
    const std::string none = "<NONE>";
    files->OnMessage(FILEMAN_MSG_BANK_PATCH, reinterpret_cast<MsgParam>(none.c_str()), 0);
    EXPECT_EQ(layer->patch->hasOverlay, 0);

    // Another kind of record from an entry clears the selection.
    Send(FILEMAN_MSG_ENTRY, Record(WIDGET_PICKER), reinterpret_cast<MsgParam>(layer->menuEntry));
    EXPECT_EQ(files->selectedLayer, nullptr);
}

TEST_F(FileManEventsTest, ElementsTakeTheTintOfTheirLayer) {
    ASSERT_TRUE(files->LoadLayer(Layer("shirt.sap", "20", "Shirt", "[BANK]\nshirt\n"), false));
    SapDocument* layer = files->layers;
    Send(FILEMAN_MSG_ENTRY, Record(WIDGET_BUTTONLIST), reinterpret_cast<MsgParam>(layer->menuEntry));
    WidgetReport colour = Record(WIDGET_PICKRGB);
    colour.words[4].bytes[1] = 1;
    colour.words[4].bytes[2] = 2;
    colour.words[4].bytes[3] = 3;
    Send(FILEMAN_MSG_COLOUR, colour);
    // A layer with a bank element has its tint carried through to the element worn on the avatar,
    // which is reached by the slot the layer remembers.
    const WornElement* element = builder->Assembler().ElementAt(layer->elementSlots[0]);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->tint[0], 1);
    EXPECT_EQ(element->tint[2], 3);
}

TEST_F(FileManEventsTest, TheFaceLayerIsWrittenAsItsTextAndLoaded) {
    files->faceLevel = 5.0f;
    PlanarImage face;
    ASSERT_TRUE(face.Create(256, 256, true, 1, 2, 3, 255));
    ASSERT_TRUE(files->WriteFaceLayer(face));
    std::ifstream in(Host("Vised.SAP"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The whole text is compared, and the stream is binary so that the CR LF line ends count. The
    // name is left empty and the level is written with six decimals.
    EXPECT_EQ(text.str(), "[TYPE]\r\nFULLSAP\r\n[VERSION]\r\n1.0a\r\n[CREATOR]\r\nOrvidal\r\n"
                          "[GENERAL]\r\nname,\r\nLevel,5.000000\r\n[TXQ]\r\n6,Vised.tga\r\n");
    EXPECT_TRUE(OsFileExists(Sys("VISED.TGA")));
    ASSERT_EQ(Levels(), std::vector<float>{5.0f});
    EXPECT_EQ(files->layers->modified, 1);
}

TEST_F(FileManEventsTest, TheLevelFilterHoldsReleasesAndFollowsTheBrowser) {
    // The first number is the menu that was opened. Menu 2 holds the levels up to 30, so the
    // filter rises to 30.
    const int32_t window[2] = {2, 6};
    files->holdAll = 0;
    files->OnMessage(FILEMAN_MSG_MENU_OPENED, reinterpret_cast<MsgParam>(window), 0);
    EXPECT_FLOAT_EQ(files->browserMenuNumber, 2.0f);
    EXPECT_FLOAT_EQ(files->maxShownLevel, 30.0f);
    files->OnMessage(FILEMAN_MSG_HOLD_ALL, 0, 0);
    EXPECT_EQ(files->holdAll, 1);
    EXPECT_FLOAT_EQ(files->maxShownLevel, FILEMAN_ALL_LEVELS);
    // While everything is held, opening menu 0 does not lower the filter, but the menu is
    // remembered: the release below drops the filter straight to 0.
    const int32_t other[2] = {0, 6};
    files->OnMessage(FILEMAN_MSG_MENU_OPENED, reinterpret_cast<MsgParam>(other), 0);
    EXPECT_FLOAT_EQ(files->maxShownLevel, FILEMAN_ALL_LEVELS); // held
    files->OnMessage(FILEMAN_MSG_RELEASE, 0, 0);
    EXPECT_EQ(files->holdAll, 0);
    EXPECT_FLOAT_EQ(files->maxShownLevel, 0.0f);
}

TEST_F(FileManEventsTest, TheExportDialogAndItsAnswers) {
    files->OnMessage(FILEMAN_MSG_EXPORT, 0, 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].substr(0, 9), "Exporter|");
    // Cleared first, so that the 1 checked below can only come from the answer to the dialog.
    files->holdAll = 0;
    files->OnMessage(FILEMAN_MSG_EXPORT_OK, reinterpret_cast<MsgParam>(""), 0);
    EXPECT_TRUE(shown.empty()); // an empty name exports nothing
    EXPECT_EQ(files->holdAll, 1);
    EXPECT_FLOAT_EQ(files->maxShownLevel, FILEMAN_ALL_LEVELS);
}

// A pick of the avatar for the drag: the face's first texture coordinates are the hit's.
class LayerDragTest : public FileManEventsTest {
  protected:
    void SetUp() override {
        FileManEventsTest::SetUp();
        cursor = new Kestrova(&root);
        builder->RebuildMesh(true);
    }
    // Fills in the pick that PickLayer reads from the cursor. The pick keeps a pointer to the
    // face, which is why the face is a member and not a local; a second call overwrites the first
    // pick.
    void PickAvatar(uint16_t material, int node, float u, float v) {
        face = EngineFace{};
        face.material = material;
        face.uv[0] = u;
        face.uv[1] = v;
        cursor->takenPick = PickResult();
        cursor->takenPick.object = builder->AvatarBody();
        cursor->takenPick.face = &face;
        cursor->takenPick.node = node;
        cursor->takenPick.depth = 100.0f;
    }
    // A material the base mesh uses, which the first texture is given.
    uint16_t BaseTextureMaterial() {
        for (uint16_t m = 0; m < 64; ++m) {
            if (builder->Assembler().IsBaseMaterial(m)) {
                files->textureEngine->materials.at(0) = m;
                return m;
            }
        }
        ADD_FAILURE() << "no base material";
        return 0;
    }
    Kestrova* cursor = nullptr;
    EngineFace face{};
};

TEST_F(LayerDragTest, TheHighestLayerPaintedUnderThePointerIsPicked) {
    WriteImage("opaque.tga", 255);
    WriteImage("clear.tga", 0);
    SapDocument* low = LoadPainted("10", "opaque.tga");
    LoadPainted("20", "clear.tga");
    PickAvatar(BaseTextureMaterial(), 0, 0.5f, 0.5f);
    // Returns a preview object that the caller has to free, and notes the layer as picked. The
    // search goes from the highest level down and passes over level 20, whose alpha at the hit
    // point is 0.
    EngineObject* preview = files->PickLayer(cursor);
    EXPECT_EQ(files->pickedLayer, low); // the clear layer above is not hit
    ASSERT_NE(preview, nullptr);
    FreeEngineObject(preview);
    files->DragLayer(); // a painted layer goes at the press
    EXPECT_EQ(Levels(), std::vector<float>{20});
    EXPECT_EQ(files->pickedLayer, nullptr);
    files->DropLayer(); // nothing left to drop
    EXPECT_EQ(Levels(), std::vector<float>{20});
}

TEST_F(LayerDragTest, NoRemoveLevelsStayOnTheAvatar) {
    WriteImage("opaque.tga", 255);
    // The layer is opaque under the pointer, so its level 30, listed under NoRemove, is the only
    // thing that keeps it from being picked.
    LoadPainted("30", "opaque.tga");
    PickAvatar(BaseTextureMaterial(), 0, 0.5f, 0.5f);
    EXPECT_EQ(files->PickLayer(cursor), nullptr);
    EXPECT_EQ(files->pickedLayer, nullptr);
}

TEST_F(LayerDragTest, AWornElementIsTakenOffAndItsLayerRemovedAtTheRelease) {
    ASSERT_TRUE(files->LoadLayer(Layer("shirt.sap", "20", "Shirt", "[BANK]\nshirt\n"), false));
    SapDocument* layer = files->layers;
    // The material belongs to no texture given here, so it is the body node that leads to the worn
    // shirt, and the texture coordinates play no part.
    PickAvatar(999, builder_fixture::VENTRE, 0.0f, 0.0f);
    EngineObject* copy = files->PickLayer(cursor);
    ASSERT_NE(copy, nullptr);
    FreeEngineObject(copy);
    EXPECT_EQ(files->pickedLayer, layer);
    EXPECT_EQ(files->pickedIsElement, 1);
    // For an element the drag only marks the layer; the removal waits for DropLayer. A painted
    // layer is already removed by DragLayer.
    files->DragLayer();
    EXPECT_EQ(layer->beingDragged, 1);
    files->DropLayer(); // released anywhere: the layer goes
    EXPECT_TRUE(files->Layers().empty());
    EXPECT_EQ(files->pickedLayer, nullptr);
}

} // namespace
