// Loading, replacing and unloading layers, the texture pass and the level filter.
#include "LayerFixture.h"

#include <memory>

#include "avatar/TextureEngine.h"
#include "avatar/TexturePatch.h"
#include "avatar/TulkaManager.h"

using layer_fixture::LayerTest;

namespace {

// Levels 10, 20 and 30 all belong to menu 2, hence the 2: in front of the names the tests expect,
// such as 2:20. Level 0 is on no menu line.
constexpr const char* LEVELS = "Level,10,20,30\nMenu,2\n";
const std::string SKIN_PATCH = "[TXQ]\n1,skin.tga\n";
// The AVATAR line gives the same element a second mesh: shirt.3DS is worn in name mode 0 and
// shirt2.3DS in name mode 1.
const std::string SHIRT_BANK = "[BANK]\nshirt\nAVATAR,shirt2\n";

} // namespace

TEST_F(LayerTest, LayersAreKeptInAscendingLevelWithBothLinks) {
    ASSERT_TRUE(ReadSettings(LEVELS));
    // The order covers each way into the list: 20 goes into an empty list, 0 before the head, 10
    // between two layers and 30 after the tail. Menu entries, unlike layers, appear in the order
    // of loading.
    for (const char* level : {"20", "0", "10", "30"}) {
        ASSERT_TRUE(files->LoadLayer(Layer(std::string(level) + ".sap", level, level), false));
    }
    EXPECT_EQ(Levels(), (std::vector<float>{0, 10, 20, 30}));
    const std::vector<SapDocument*> layers = files->Layers();
    EXPECT_EQ(layers[0]->previous, nullptr);
    for (size_t i = 1; i < layers.size(); ++i) {
        EXPECT_EQ(layers[i]->previous, layers[i - 1]);
    }
    EXPECT_EQ(layers.back()->next, nullptr);
    // The layer of Level 0.0 gets no menu entry even when a menu would hold it.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"2:20", "2:10", "2:30"}));
}

TEST_F(LayerTest, TheSameFileLoadsOnceUnlessForcedOrEdited) {
    ASSERT_TRUE(ReadSettings(LEVELS));
    const std::string path = Layer("robe.sap", "20", "Robe", SKIN_PATCH);
    ASSERT_TRUE(files->LoadLayer(path, false));
    SapDocument* first = files->layers;
    std::string other = path;
    other.back() = 'P'; // the same file in another case
    EXPECT_FALSE(files->LoadLayer(other, false));
    EXPECT_EQ(files->Layers(), std::vector<SapDocument*>{first});

    // With true the file is read again although it is loaded. The count stays at one because the
    // new layer has the Level of the old and takes its place, so the layer is fetched from the
    // list again.
    ASSERT_TRUE(files->LoadLayer(path, true));
    ASSERT_EQ(files->Layers().size(), 1u);
    EXPECT_TRUE(files->layers->hasPatch);

    files->layers->modified = 1;
    ASSERT_TRUE(files->LoadLayer(path, false)); // an edited layer is read again
    ASSERT_EQ(files->Layers().size(), 1u);
    EXPECT_EQ(files->layers->modified, 0);
}

TEST_F(LayerTest, ALayerOfTheSameLevelReplacesTheOlderWithItsEntryAndElements) {
    ASSERT_TRUE(ReadSettings(LEVELS));
    ASSERT_TRUE(files->LoadLayer(Layer("old.sap", "20", "Old", SKIN_PATCH + SHIRT_BANK), false));
    ModelAssembler& assembler = builder->Assembler();
    const int oldSlot = files->layers->elementSlots[0];
    ASSERT_GE(oldSlot, 1);
    assembler.SetElementColour(oldSlot, 10, 20, 30);
    EXPECT_EQ(assembler.WornOrder(), std::vector<int>{oldSlot});

    // Another path but the same Level 20: replacement goes by Level and not by file name.
    ASSERT_TRUE(
        files->LoadLayer(Layer("new.sap", "20", "New", SKIN_PATCH + "[BANK]\ntrousers\n"), false));
    ASSERT_EQ(files->Layers().size(), 1u);
    SapDocument* layer = files->layers;
    EXPECT_EQ(layer->name, "New");
    EXPECT_EQ(layer->previous, nullptr);
    EXPECT_TRUE(layer->hasPatch);
    EXPECT_TRUE(layer->hasElements);
    EXPECT_EQ(removed, std::vector<std::string>{"2:Old"});
    // The old element supplies nothing any more and is dropped by the purge after the load.
    EXPECT_NE(layer->elementSlots[0], oldSlot);
    EXPECT_EQ(assembler.ElementAt(oldSlot), nullptr);
    EXPECT_EQ(assembler.WornOrder(), std::vector<int>{layer->elementSlots[0]});
    EXPECT_EQ(assembler.ElementAt(layer->elementSlots[0])->path, Sys("trousers.3DS"));
    EXPECT_EQ(assembler.RebuildFlag(), 1); // purging is on again after the load
}

TEST_F(LayerTest, AFileThatCannotBeOpenedIsReportedAndChangesNothing) {
    ASSERT_TRUE(ReadSettings(LEVELS));
    ASSERT_TRUE(files->LoadLayer(Layer("a.sap", "10", "A"), false));
    boxes.clear();
    EXPECT_FALSE(files->LoadLayer(Sys("missing.sap"), false));
    EXPECT_EQ(boxes,
              std::vector<std::string>{"FileMan::Could not Load :\n" + Sys("missing.sap") + "\n"});
    EXPECT_EQ(Levels(), std::vector<float>{10});
}

TEST_F(LayerTest, AFileOfAnotherTypeLoadsAsAnEmptyLayer) {
    ASSERT_TRUE(ReadSettings("Level,-1\nMenu,4\n"));
    // The type is wrong but the other sections are filled in, so the empty name, the level of -1
    // and the clear flags show that none of them was read.
    Write("other.sap", "[TYPE]\nBANK\n[GENERAL]\nLevel,20\nName,X\n" + SKIN_PATCH + SHIRT_BANK);
    ASSERT_TRUE(files->LoadLayer(Sys("other.sap"), false));
    const SapDocument* layer = files->layers;
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->level, -1.0f);
    EXPECT_TRUE(layer->name.empty());
    EXPECT_FALSE(layer->hasPatch || layer->hasElements || layer->hasPresets);
    EXPECT_EQ(layer->elementSlots[0], -1);
    ASSERT_NE(layer->file, nullptr); // the file stays with the layer
}

// Keeps the patches each pass builds, in the order it builds them.
class RecordingTextureEngine : public TextureEngine {
  public:
    // Records before it forwards, so the list has the patch even while the base class is at work
    // on it. The base call keeps the real painting in the test.
    void Build(const TexturePatch* patch) override {
        built.push_back(patch);
        TextureEngine::Build(patch);
    }
    std::vector<const TexturePatch*> built;
};

TEST_F(LayerTest, TheTexturePassPaintsTheShownPatchesInLevelOrder) {
    auto recording = std::make_unique<RecordingTextureEngine>();
    // The reference is taken before the move: files owns the engine afterwards, and moving the
    // unique_ptr leaves the object where it is.
    RecordingTextureEngine& engine = *recording;
    files->textureEngine = std::move(recording);
    ASSERT_TRUE(ReadSettings("Level,10\nMenu,1\nLevel,20:30\nMenu,2\n"));
    // Loaded as 30, 0, 10 but listed as 0, 10, 30, so the indices 0, 1 and 2 below follow Level
    // and not the order of loading.
    for (const char* level : {"30", "0", "10"}) {
        ASSERT_TRUE(
            files->LoadLayer(Layer(std::string(level) + ".sap", level, level, SKIN_PATCH), false));
    }
    const std::vector<SapDocument*> layers = files->Layers();
    auto patches = [&](std::initializer_list<int> indices) {
        std::vector<const TexturePatch*> list;
        for (int i : indices) {
            list.push_back(layers[static_cast<size_t>(i)]->patch.get());
        }
        return list;
    };
    // The last pass, after the third load, builds every layer in Level order.
    const std::vector<const TexturePatch*> lastPass(engine.built.end() - 3, engine.built.end());
    EXPECT_EQ(lastPass, patches({0, 1, 2}));
    EXPECT_EQ(layers[0]->patch->level, 0.0f); // the patch takes the layer's Level

    // The filter counts only once the hold flag is clear.
    engine.built.clear();
    // The hold flag is still set here, so menu 1 limits nothing and the layer of Level 30 is
    // painted too.
    files->SetLevelFilter(1.0f);
    EXPECT_EQ(engine.built, patches({0, 1, 2}));
    files->holdAll = 0;
    engine.built.clear();
    // Menu 1 ends at 10, so Level 30 is left out. Level 0 is on no menu line and is still painted:
    // a layer has to be within the limit, not a member of the menu.
    files->SetLevelFilter(1.0f);
    EXPECT_EQ(files->maxShownLevel, 10.0f);
    EXPECT_EQ(engine.built, patches({0, 1}));
    engine.built.clear();
    // Menu 2 covers 20 to 30. The limit is its upper end, so the layers below 20 stay in and all
    // three are painted.
    files->SetLevelFilter(2.0f);
    EXPECT_EQ(engine.built, patches({0, 1, 2}));
    EXPECT_EQ(engine.inBuild, 0);
}

TEST_F(LayerTest, TheLevelFilterTakesHiddenElementsOffAndPutsThemBackLast) {
    ASSERT_TRUE(ReadSettings("Level,10\nMenu,1\nLevel,20\nMenu,2\n"));
    ASSERT_TRUE(files->LoadLayer(Layer("low.sap", "10", "Low", "[BANK]\nboots\n"), false));
    ASSERT_TRUE(files->LoadLayer(Layer("high.sap", "20", "High", "[BANK]\nhat\n"), false));
    const int boots = files->layers->elementSlots[0];
    const int hat = files->layers->next->elementSlots[0];
    ModelAssembler& assembler = builder->Assembler();
    EXPECT_EQ(assembler.WornOrder(), (std::vector<int>{boots, hat}));
    // holdAll is left alone in this test and the hat still comes off: the hold flag seen in the
    // texture pass does not keep elements on.
    files->SetLevelFilter(1.0f);
    EXPECT_EQ(assembler.WornOrder(), std::vector<int>{boots});
    assembler.RemoveFromOrder(boots);
    assembler.RebuildAll(); // the boots supply no part now, so the filter wears them again
    // A filter of -1 lifts the limit. Nothing is worn at this moment, and the elements come back
    // by Level, so the boots of 10 stand before the hat of 20.
    files->SetLevelFilter(-1.0f);
    EXPECT_EQ(assembler.WornOrder(), (std::vector<int>{boots, hat}));
}

TEST_F(LayerTest, RebuildWearsTheVariantsOnTheAvatarBaseAndSkipsADraggedLayer) {
    ASSERT_TRUE(ReadSettings(LEVELS));
    ASSERT_TRUE(files->LoadLayer(Layer("shirt.sap", "20", "Shirt", SHIRT_BANK), false));
    SapDocument* layer = files->layers;
    ModelAssembler& assembler = builder->Assembler();
    // The standard builder shows the AVATAR base once it has loaded both.
    EXPECT_EQ(files->elementNameMode, builder->modelMode ? 0 : 1);
    files->elementNameMode = 1;
    files->Rebuild();
    EXPECT_EQ(assembler.ElementAt(layer->elementSlots[0])->path, Sys("shirt2.3DS"));
    files->elementNameMode = 0;
    files->Rebuild();
    EXPECT_EQ(assembler.ElementAt(layer->elementSlots[0])->path, Sys("shirt.3DS"));
    const int worn = layer->elementSlots[0];
    layer->beingDragged = 1;
    // The layer wears the mesh of mode 0, so mode 1 gives Rebuild something to change. The slot
    // staying the same shows that the dragged layer was passed over.
    files->elementNameMode = 1;
    files->Rebuild();
    EXPECT_EQ(layer->elementSlots[0], worn);
}

TEST_F(LayerTest, UnlinkingALayerForgetsItAsSelectedOrDragged) {
    ASSERT_TRUE(ReadSettings(LEVELS));
    ASSERT_TRUE(files->LoadLayer(Layer("a.sap", "10", "A"), false));
    ASSERT_TRUE(files->LoadLayer(Layer("b.sap", "20", "B"), false));
    SapDocument* a = files->layers;
    files->selectedLayer = a;
    files->pickedLayer = a;
    files->UnlinkLayer(a);
    EXPECT_EQ(files->selectedLayer, nullptr);
    EXPECT_EQ(files->pickedLayer, nullptr);
    EXPECT_EQ(Levels(), std::vector<float>{20});
    EXPECT_EQ(files->layers->previous, nullptr);
    // Replacing a dragged layer by one of its Level must not leave the drag pointing at it.
    files->pickedLayer = files->layers;
    ASSERT_TRUE(files->LoadLayer(Layer("c.sap", "20", "C"), false));
    EXPECT_EQ(files->pickedLayer, nullptr);
}

TEST_F(LayerTest, DestructionRemovesTheFaceLayerFromTheTemporaryFolder) {
    ASSERT_TRUE(ReadSettings("Level,1\nTempDir,Local,\n"));
    Write("VisEd.SAP", "x");
    Write("VisEd.tga", "x");
    // This one has the extension of the face texture but another name, so it shows that the folder
    // is not simply emptied.
    Write("keep.tga", "x");
    ASSERT_TRUE(files->LoadLayer(Layer("a.sap", "10", "A"), false));
    EXPECT_EQ(FileMan::Current(), files);
    root.DeleteAll(); // the builder takes its file manager with it
    // files and builder point to deleted objects from here on, so the checks go through the static
    // accessor and the disk.
    EXPECT_EQ(FileMan::Current(), nullptr);
    EXPECT_FALSE(OsFileExists(Sys("VisEd.SAP")));
    EXPECT_FALSE(OsFileExists(Sys("VisEd.tga")));
    EXPECT_TRUE(OsFileExists(Sys("keep.tga")));
}

namespace {

int UsedPresetSlots(TulkaManager& presets) {
    int used = 0;
    for (TulkaSlot* slot = presets.FirstSlot(); slot; slot = presets.NextSlot(slot)) {
        ++used;
    }
    return used;
}

} // namespace

// The layer frees the preset slots it took when it goes; blocks beyond its 128 slots would
// stay applied after it, so they are refused when it is read.
TEST_F(LayerTest, PresetBlocksBeyondTheLayersSlotsAreRefusedAndUnloadingFreesEverySlot) {
    ASSERT_TRUE(ReadSettings(LEVELS));
    TulkaManager& presets = *files->presetManager;
    Write("flat.dfm", "[TYPE]\nDEFORMATION\n[Settings]\n   pos ,0,0,0\n   rot ,0,0,0\n");
    std::string blocks = "[DEFORMATIONS]\n";
    // Gives 130 blocks, block0 to block129. The first 128 fill the layer, so block128 is the first
    // to be refused and the message counts 2.
    for (int i = 0; i < SAP_PRESETS + 2; ++i) {
        blocks += "TULKA," + std::to_string(i) + ",,block" + std::to_string(i) + ",1,0\n";
        blocks += "flat.dfm\nEndTULKA\n";
    }
    boxes.clear();
    const std::string many = Layer("many.sap", "20", "Many", blocks);
    ASSERT_TRUE(files->LoadLayer(many, false));
    EXPECT_EQ(boxes,
              std::vector<std::string>{
                  many + "\n2 preset blocks beyond the layer's 128 preset slots not loaded\n"});
    EXPECT_EQ(UsedPresetSlots(presets), SAP_PRESETS);
    EXPECT_EQ(presets.FindSlot("Many", "block128"), -1);
    const SapDocument* layer = files->layers;
    for (int i = 0; i < SAP_PRESETS; ++i) {
        // Block i is held at index i, so the layer knows each slot it took and can give it back.
        EXPECT_EQ(layer->presetSlots[i], presets.FindSlot("Many", "block" + std::to_string(i)));
    }

    // The same Level 20 replaces the full layer, which takes its 128 slots with it. The new layer
    // has no presets, so the count falls to 0.
    ASSERT_TRUE(files->LoadLayer(Layer("plain.sap", "20", "Plain"), false));
    EXPECT_EQ(UsedPresetSlots(presets), 0);
}
