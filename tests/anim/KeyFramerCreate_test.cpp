// Creating the keyframer: what makes it fail, its settings and the slot menu it builds.
#include "tests/anim/KeyFramerFixture.h"

#include "core/scene/SceneRoot.h"

using namespace keyframer_fixture;

namespace {

// Creates keyframers from small scene sections through the fixture's Make and compares the result
// with what the recording menus and the importer saw. Creation either gives null and leaves
// nothing in the root, or a keyframer with its key mesh, twelve menu entries and their widgets.
// The other tests cover the defaults, the settings that replace them, the lower limit of the key
// count and the text of the slot labels.
TEST_F(KeyFramerTest, NeedsRootWorldKeyMeshMenuLayerAndWindow) {
    EXPECT_EQ(KeyFramer::Create(nullptr, world.get(), &Scene(nullptr)), nullptr);
    EXPECT_EQ(KeyFramer::Create(&root, nullptr, &Scene(nullptr)), nullptr);
    // The fixture's importer gives null for a path containing "missing", and its menu knows no
    // window called NOWHERE, so these two fail on the mesh and on the window.
    EXPECT_EQ(Make("Mesh,systeme\\missing.3ds\n"), nullptr);
    EXPECT_EQ(Make("Menu,NOWHERE\n"), nullptr);
    // Without its menu the keyframer does not even load the key mesh.
    imported.clear();
    // SetUp fills the layers anew, so the erased one is back for the next test.
    Layers().erase(KEYFRAMER_MENU_LAYER);
    EXPECT_EQ(Make(), nullptr);
    EXPECT_TRUE(imported.empty());
    // Every failed keyframer left the root again.
    EXPECT_EQ(root.FindChild(KEYFRAMER_NAME), nullptr);
}

TEST_F(KeyFramerTest, DefaultsBuildTwelveEntriesFromTheLastSlot) {
    KeyFramer* keyframer = Make();
    ASSERT_NE(keyframer, nullptr);
    EXPECT_EQ(root.FindChild(KEYFRAMER_NAME), keyframer);
    EXPECT_TRUE(keyframer->IsActive());
    EXPECT_TRUE(keyframer->acceptsKeys);
    EXPECT_EQ(keyframer->Bank()->PlayerCount(), KEYFRAMER_SLOTS);
    EXPECT_EQ(keyframer->Bank()->owner, world.get());
    EXPECT_NE(keyframer->JointNames(), nullptr); // the exporter names joints through it
    // The key mesh: the named file as a 3DS, hidden from view.
    ASSERT_FALSE(imported.empty());
    EXPECT_EQ(imported.back(), "data\\systeme\\brozer\\Key.3DS");
    ASSERT_NE(keyframer->KeyMesh(), nullptr);
    EXPECT_TRUE(keyframer->KeyMesh()->IsHidden());

    ASSERT_EQ(menu.entryOrder.size(), 12u);
    // Entries are added from slot 11 down to slot 0, while each id still counts upwards with its
    // slot.
    EXPECT_EQ(menu.entryOrder.front(), KEYFRAMER_MSG_SLOT_ENTRY + 11);
    EXPECT_EQ(menu.entryOrder.back(), KEYFRAMER_MSG_SLOT_ENTRY);
    EXPECT_EQ(menu.entries[KEYFRAMER_MSG_SLOT_ENTRY].window, 0x51u);
    EXPECT_EQ(menu.entries[KEYFRAMER_MSG_SLOT_ENTRY].label, "Gest1     :1");
    // The radius is a product of two settings, here 42 by default; with Scale 0.5 and BallSize 10
    // it is 5.
    EXPECT_FLOAT_EQ(menu.puppets[KEYFRAMER_MSG_PUPPET + 4], 700.0f * 0.06f);
    // The steps are the gaps between keys, one less than the default count of 8.
    EXPECT_EQ(menu.keySteps, 7);
    EXPECT_EQ(menu.sliderLabel, "Speed");
    // The first speed of 30 does not fit a range of 1.5 x 7.
    const KeyFramerSliderRange& speed = menu.sliders[KEYFRAMER_MSG_SPEED + 3];
    EXPECT_FLOAT_EQ(speed.minimum, 0.0f);
    EXPECT_FLOAT_EQ(speed.maximum, 10.5f);
    EXPECT_FLOAT_EQ(speed.step, 1.0f);
    EXPECT_FLOAT_EQ(speed.value, 10.5f);
    EXPECT_TRUE(menu.fadedIn.empty());
}

TEST_F(KeyFramerTest, ReadsItsSection) {
    // The key is written "menu" here and "Menu" in the failing case above; both are recognised.
    KeyFramer* keyframer = Make("menu,ANIMS\n"
                                "Mesh,objets\\cle.x\n"
                                "Scale,0.5\n"
                                "BallSize,10\n"
                                "Attente,idle.OrX\n"
                                "StandUp,standup.OrX\n"
                                "Path,Gestes\n"
                                "Gest,Anim\n"
                                "Load,Charger\n"
                                "Save,Sauver\n"
                                "Speed,Vitesse\n"
                                "NbKeys,31\n"
                                "Key,1\n"
                                "New,1\n");
    ASSERT_NE(keyframer, nullptr);
    // The data folder is put in front and the extension ".x" gives way to ".3DS".
    EXPECT_EQ(imported.back(), "data\\objets\\cle.3DS");
    EXPECT_EQ(menu.entries[KEYFRAMER_MSG_SLOT_ENTRY + 1].window, 0x52u);
    EXPECT_EQ(menu.entries[KEYFRAMER_MSG_SLOT_ENTRY + 1].label, "Anim2     :2");
    EXPECT_FLOAT_EQ(menu.puppets[KEYFRAMER_MSG_PUPPET], 5.0f);
    EXPECT_EQ(menu.keySteps, 30);
    EXPECT_EQ(menu.sliderLabel, "Vitesse");
    // 31 keys leave 30 steps, and 1.5 x 30 = 45 is wide enough for the speed of 30 to stay uncut.
    EXPECT_FLOAT_EQ(menu.sliders[KEYFRAMER_MSG_SPEED].maximum, 45.0f);
    EXPECT_FLOAT_EQ(menu.sliders[KEYFRAMER_MSG_SPEED].value, 30.0f);
    EXPECT_EQ(keyframer->idleName, "idle.OrX");
    EXPECT_EQ(keyframer->standUpName, "standup.OrX");
    EXPECT_EQ(keyframer->slotFolder, "Gestes");
    EXPECT_EQ(keyframer->loadLabel, "Charger");
    EXPECT_EQ(keyframer->saveLabel, "Sauver");
}

TEST_F(KeyFramerTest, KeyCountKeepsAtLeastTwoPositions) {
    const struct {
        const char* lines;
        float expected;
    } cases[] = {
        {nullptr, 7.0f},      {"NbKeys,8\n", 7.0f},   {"NbKeys,2\n", 1.0f},
        {"NbKeys,1\n", 1.0f}, {"NbKeys,0.5\n", 1.0f}, {"NbKeys,-4\n", 1.0f},
    };
    for (const auto& c : cases) {
        KeyFramer* keyframer = Make(c.lines);
        ASSERT_NE(keyframer, nullptr);
        EXPECT_FLOAT_EQ(keyframer->keyCountLessOne, c.expected) << (c.lines ? c.lines : "none");
        // Empties the root so that the next round starts without this keyframer.
        root.DeleteAll();
    }
}

TEST_F(KeyFramerTest, SlotLabelsShowTheKeyThatPlaysThem) {
    KeyFramer* keyframer = Make();
    ASSERT_NE(keyframer, nullptr);
    keyframer->slotFileNames[2] = "Anims\\saluer.OrX";
    keyframer->slotFileNames[3] = "Anims\\unnomtreslong.OrX";
    const struct {
        unsigned slot;
        const char* label;
    } cases[] = {
        {0, "Gest1     :1"}, {2, "saluer    :3"},  {3, "unnomtresl:4"},  {8, "Gest9     :9"},
        {9, "Gest10    :0"}, {10, "Gest11      "}, {11, "Gest12      "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keyframer->FormatSlotLabel(c.slot), c.label) << c.slot;
    }
    // The menu holds its own copy of each label, so a changed file name shows there after
    // relabelling.
    keyframer->RelabelAllSlots();
    EXPECT_EQ(menu.entries[KEYFRAMER_MSG_SLOT_ENTRY + 3].label, "unnomtresl:4");
}

} // namespace
