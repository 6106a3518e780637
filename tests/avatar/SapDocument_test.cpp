// Layer files read into their documents, and the entry a layer builds in the in-scene menu.
#include "LayerFixture.h"

#include "avatar/TexturePatch.h"

#include <algorithm>

using layer_fixture::LayerTest;
using layer_fixture::MenuWidget;

namespace {

// Writes small layer files, loads them through FileMan and checks both the SapDocument they fill
// and the widgets they add to the in-scene menu. ReadSettings comes before each load, because its
// lines tie a layer's level to a menu and can withhold the entry or some of its controls. The
// fixture records new widgets in one list and re-bound entries in another, and tests that build an
// entry again clear or cut these lists first. The settings here put four levels, -1 included, in
// menu 2.
constexpr const char* LEVELS = "Level,-1,5,10,20\nMenu,2\n";

} // namespace

// Names and AVATAR lines are counted separately, so a variant belongs to the name with the same
// count, not to the line above it: v2 follows c but pairs with trousers. Six of each are given and
// SAP_ELEMENTS are kept, which drops c and v6.
TEST_F(LayerTest, BankNamesAndTheirVariantsPairByTheirOwnCount) {
    ASSERT_TRUE(ReadSettings(LEVELS));
    files->elementNameMode = 0;
    ASSERT_TRUE(files->LoadLayer(Layer("bank.sap", "20", "Outfit",
                                       "[BANK]\nshirt\nAVATAR,shirt2\ntrousers\nrobe.obj\n"
                                       "a\nb\nc\navatar,v2\nAVATAR,v3\nAVATAR,v4\nAVATAR,v5\n"
                                       "AVATAR,v6\n"),
                                 false));
    const SapDocument* layer = files->layers;
    const std::string names[SAP_ELEMENTS] = {"shirt", "trousers", "robe.obj", "a", "b"};
    const std::string variants[SAP_ELEMENTS] = {"shirt2", "v2", "v3", "v4", "v5"};
    for (int i = 0; i < SAP_ELEMENTS; ++i) {
        EXPECT_EQ(layer->elementNames[i], names[i]) << i;
        EXPECT_EQ(layer->avatarNames[i], variants[i]) << i;
    }
    // The second argument picks the list: 0 takes the element's name, 1 its avatar variant.
    EXPECT_EQ(layer->ElementFile(0, 0), Sys("shirt.3DS"));
    EXPECT_EQ(layer->ElementFile(2, 0), Sys("robe.3DS")); // any extension becomes "3DS"
    EXPECT_EQ(layer->ElementFile(0, 1), Sys("shirt2.3DS"));
}

// The section heading alone sets hasElements, while the slot stays at -1. The flag therefore does
// not promise that slot 0 refers to an element.
TEST_F(LayerTest, AnEmptyBankStillMarksTheLayerAsWearing) {
    ASSERT_TRUE(ReadSettings(LEVELS));
    ASSERT_TRUE(files->LoadLayer(Layer("bare.sap", "20", "Bare", "[BANK]\n"), false));
    EXPECT_TRUE(files->layers->hasElements);
    EXPECT_EQ(files->layers->elementSlots[0], -1);
}

// Image numbers run from 1 to 3 and are stored one lower, so 2 fills index 1 and 3 fills index 2.
// Lines numbered 0 or 4 and the one that starts with a word are skipped, and index 0 stays
// unpainted because no line gives 1.
TEST_F(LayerTest, PatchLinesOutsideTheTextureListAreIgnored) {
    ASSERT_TRUE(ReadSettings(LEVELS));
    ASSERT_TRUE(files->LoadLayer(
        Layer("skin.sap", "20", "Skin",
              "[TXQ]\nPath,Elsewhere\n0,x.tga\n4,y.tga\n2,face.tga\nname,z.tga\n3,sub\\hair.tga\n"),
        false));
    const TexturePatch* patch = files->layers->patch.get();
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(patch->painted, (std::vector<uint8_t>{0, 1, 1}));
    EXPECT_EQ(patch->images[1], Sys("face.tga")); // "Path" changes nothing
    EXPECT_EQ(patch->images[2], Sys("sub\\hair.tga"));
}

TEST_F(LayerTest, GeneralKeysInAnyCaseAndALayerWithoutThem) {
    ASSERT_TRUE(ReadSettings(LEVELS));
    Write("g.sap", "[TYPE]\nfullsap\n[GENERAL]\nLEVEL,5\nname,Gown\nSEX,F\n");
    ASSERT_TRUE(files->LoadLayer(Sys("g.sap"), false));
    EXPECT_EQ(files->layers->level, 5.0f);
    EXPECT_EQ(files->layers->name, "Gown");
    // The sex goes to the file manager, not to the layer that names it.
    EXPECT_EQ(files->sex, "F");

    // No "GENERAL": Level -1.0, which finds its menu here only because a record holds -1.
    Write("none.sap", "[TYPE]\nFULLSAP\n");
    ASSERT_TRUE(files->LoadLayer(Sys("none.sap"), false));
    EXPECT_EQ(files->layers->level, -1.0f);
    // An entry reads as menu number, colon, layer name; without a name nothing follows the colon.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"2:Gown", "2:"}));
    ASSERT_TRUE(ReadSettings("Level,5\nMenu,2\n"));
    widgets.clear();
    // The handle refers to a widget that was just cleared from the list, so it is dropped as well
    // before the next load.
    files->layers->menuEntry = nullptr;
    ASSERT_TRUE(files->LoadLayer(Sys("none.sap"), true));
    EXPECT_TRUE(Entries().empty());
}

// All three levels belong to menu 2, but 10 is also listed in NoMenu and 20 is the VisEdLevel, so
// only 5 gets an entry.
TEST_F(LayerTest, NoEntryForALevelInNoMenuOrAtTheFaceLevel) {
    ASSERT_TRUE(ReadSettings("Level,5,10,20\nMenu,2\nNoMenu,10\nVisEdLevel,20\n"));
    for (const char* level : {"5", "10", "20"}) {
        ASSERT_TRUE(files->LoadLayer(Layer(std::string(level) + ".sap", level, level), false));
    }
    EXPECT_EQ(Levels(), (std::vector<float>{5, 10, 20})); // loaded and shown all the same
    EXPECT_EQ(Entries(), std::vector<std::string>{"2:5"});
}

TEST_F(LayerTest, AnEntryHoldsTheTintAndOpacityOfItsLayer) {
    ASSERT_TRUE(ReadSettings(LEVELS));
    ASSERT_TRUE(files->LoadLayer(Layer("p.sap", "20", "Painted", "[TXQ]\n1,a.tga\n"), false));
    SapDocument* layer = files->layers;
    // A painted layer gives three widgets in this order: the entry, its colour picker and its
    // opacity picker. The indices below rely on that order.
    ASSERT_EQ(widgets.size(), 3u);
    const LayerWidget& entry = widgets[0].widget;
    EXPECT_EQ(entry.type, LAYER_WIDGET_BUTTONLIST);
    EXPECT_EQ(entry.name, "Painted");
    EXPECT_EQ(entry.event, 0xbaffeb0fu);
    EXPECT_EQ(entry.listener, builder);
    EXPECT_EQ(entry.layer, layer);
    EXPECT_EQ(layer->menuNumber, 2);
    EXPECT_NE(layer->menuEntry, nullptr);
    const LayerWidget& colour = widgets[1].widget;
    EXPECT_EQ(widgets[1].parent, 0);
    EXPECT_EQ(colour.type, LAYER_WIDGET_PICKRGB);
    EXPECT_EQ(colour.name, "");
    EXPECT_EQ(colour.event, 0xbaffeb10u);
    EXPECT_EQ(colour.layer, layer);
    const LayerWidget& opacity = widgets[2].widget;
    EXPECT_EQ(opacity.type, LAYER_WIDGET_PICKER);
    EXPECT_EQ(opacity.event, 0xbaffeb11u);
    // The picker shows 1 minus the opacity, so 0 stands for a fully opaque patch.
    EXPECT_EQ(opacity.value, 0.0f);
    // Every widget takes the next number of the one counter.
    EXPECT_EQ(colour.id, entry.id + 1);
    EXPECT_EQ(opacity.id, entry.id + 2);

    // Built again: the entry is re-bound, the tint comes from the patch and the opacity is
    // inverted and clamped.
    layer->patch->tint[0] = 40;
    struct OpacityCase {
        float opacity;
        float value;
    };
    // Traced: 1 - 0.25 = 0.75; 1 - 1.5 = -0.5, raised to 0; 1 + 0.5 = 1.5, lowered to 1.
    for (const OpacityCase& c :
         {OpacityCase{0.25f, 0.75f}, OpacityCase{1.5f, 0.0f}, OpacityCase{-0.5f, 1.0f}}) {
        layer->patch->opacity = c.opacity;
        // Keeping the first widget leaves the entry in place to be re-bound, and cutting the rest
        // lets the new controls bring the count back to three. A second entry made by mistake
        // would give four.
        widgets.resize(1);
        rebound.clear();
        layer->BuildMenuEntry(menu, builder, 2);
        ASSERT_EQ(rebound.size(), 1u);
        EXPECT_EQ(rebound[0].event, 0xbaffeb0fu);
        ASSERT_EQ(widgets.size(), 3u);
        EXPECT_EQ(widgets[1].widget.colour[0], 40);
        EXPECT_EQ(widgets[2].widget.value, c.value) << c.opacity;
    }
}

TEST_F(LayerTest, AWearingLayerTakesItsFirstElementsTintAndNoOpacity) {
    ASSERT_TRUE(ReadSettings("Level,20,30\nMenu,2\nNoAlpha,30\n"));
    ASSERT_TRUE(files->LoadLayer(Layer("w.sap", "20", "Worn", "[BANK]\ncape\n"), false));
    SapDocument* layer = files->layers;
    // A wearing layer's tint lives in the assembler under its element's slot, so it is set there
    // before the entry is built again. The third component, 3, is the one checked.
    builder->Assembler().SetElementColour(layer->elementSlots[0], 1, 2, 3);
    widgets.clear();
    layer->BuildMenuEntry(menu, builder, 2);
    ASSERT_EQ(widgets.size(), 2u);
    EXPECT_EQ(widgets[1].widget.type, LAYER_WIDGET_PICKRGB);
    EXPECT_EQ(widgets[1].widget.colour[2], 3);

    // A patch at a Level in NoAlpha gets no opacity picker either.
    ASSERT_TRUE(files->LoadLayer(Layer("n.sap", "30", "NoAlpha", "[TXQ]\n1,a.tga\n"), false));
    // The colour picker being the last widget shows that no opacity picker came after it.
    EXPECT_EQ(widgets.back().widget.type, LAYER_WIDGET_PICKRGB);
}

// The bank choice adds a bitmap and a combo between the entry and its pickers, making five
// widgets. Level 30 is in NoTissus, so the second layer gets the usual three and attaches nothing
// more.
TEST_F(LayerTest, TheBankChoiceNeedsTheBankPickerAndALevelOutsideNoTissus) {
    ASSERT_TRUE(ReadSettings("Level,20,30\nMenu,2\nNoTissus,30\n"));
    SceneController* picker = new builder_fixture::RecordingController(&root, "BankPicker");
    // The picker has to be set before the load, since the entry is built while the layer loads.
    files->bankPicker = picker;
    std::vector<std::string> attached;
    // Starting from the installed hooks and replacing one keeps the fixture's recording of widgets
    // at work.
    LayerMenuHooks hooks = GetLayerMenuHooks();
    hooks.attachBanks = [&](SceneController* bank, LayerMenuEntry patchwork, LayerMenuEntry combo,
                            SceneController* listener, uint32_t reply) {
        EXPECT_EQ(bank, picker);
        EXPECT_NE(patchwork, combo);
        EXPECT_EQ(listener, builder);
        EXPECT_EQ(reply, 0xbaffeb12u);
        // Index turns an entry handle back into its place in the widget list, so the pair can be
        // checked by name.
        attached.push_back(widgets[Index(patchwork)].widget.name + "+" +
                           widgets[Index(combo)].widget.name);
    };
    SetLayerMenuHooks(hooks);
    ASSERT_TRUE(files->LoadLayer(Layer("t.sap", "20", "T", "[TXQ]\n1,a.tga\n"), false));
    ASSERT_EQ(widgets.size(), 5u);
    const LayerWidget& bitmap = widgets[1].widget;
    EXPECT_EQ(bitmap.type, LAYER_WIDGET_BITMAP);
    EXPECT_EQ(bitmap.event, 0x5ad1u);
    // The bitmap reports to the bank picker, while the picker's reply is addressed to the builder.
    EXPECT_EQ(bitmap.listener, picker);
    EXPECT_EQ(bitmap.scale[1], 0.5f);
    const LayerWidget& combo = widgets[2].widget;
    EXPECT_EQ(combo.type, LAYER_WIDGET_COMBO);
    EXPECT_EQ(combo.name, "combo");
    EXPECT_EQ(combo.event, 0x5ad0u);
    EXPECT_EQ(combo.scale[1], 2.0f);
    EXPECT_EQ(attached, std::vector<std::string>{"Patchwork+combo"});

    widgets.clear();
    ASSERT_TRUE(files->LoadLayer(Layer("u.sap", "30", "U", "[TXQ]\n1,a.tga\n"), false));
    EXPECT_EQ(widgets.size(), 3u);
    EXPECT_EQ(attached.size(), 1u);
}

// The menu must be installed without sub-windows before the layer loads. The same patch would
// otherwise give three widgets; here only the entry remains, as its pickers have nowhere to go.
TEST_F(LayerTest, AnEntryWithoutASubWindowHoldsNoControls) {
    InstallMenu(false);
    ASSERT_TRUE(ReadSettings(LEVELS));
    ASSERT_TRUE(files->LoadLayer(Layer("p.sap", "20", "P", "[TXQ]\n1,a.tga\n"), false));
    EXPECT_EQ(widgets.size(), 1u);
}
