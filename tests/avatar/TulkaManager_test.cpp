/*
 * Feeds document and layer text to a TulkaManager and checks the slots, the priority list and the
 * vertex that result. The fixture writes two working presets to a temporary folder, and a test
 * then reads a section that names them, which fills slots and hangs a chain of deformations on
 * each. Recompute followed by ApplyAll turns the slot weights into a moved vertex on a clone of
 * the mesh. Message boxes are caught in a list, so load errors can be compared as text. The
 * gesture tests add a weight curve that drives one slot over time.
 */
#include "avatar/TulkaManager.h"

#include "app/gui/WidgetReport.h"
#include "avatar/Deformation.h"
#include "core/ErrorLog.h"
#include "core/MathTables.h"
#include "core/SectionFile.h"
#include "core/scene/GestureSequence.h"
#include "core/scene/SceneRoot.h"
#include "platform/window/MessageBox.h"
#include "tests/avatar/DeformFiles.h"
#include "tests/core/scene/MeshFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Lets unique_ptr release a mesh through FreeEngineObject instead of delete.
struct MeshFree {
    void operator()(EngineObject* mesh) const { FreeEngineObject(mesh); }
};

// Stands for the in-scene menu layer that hosts the sliders.
class MenuLayer : public SceneController {
  public:
    // The title is the key: the manager finds its menu layer by it, and without such a child it
    // reports no sliders.
    explicit MenuLayer(SceneRoot* root) : SceneController(root) { title = TULKA_MENU_LAYER; }
    int Update(uint32_t) override { return 0; }
    int Step() override { return 0; }
};

// Widens x > 0 by the weight along the whole trunk.
const char kWiden[] = "   ref ,trunk,OFF\n   pos ,0,0,0\n   rot ,0,0,0\n   Length,-100,100\n";

class TulkaManagerTest : public ::testing::Test {
  protected:
    // Runs once per suite, and again for the gesture suite, which inherits it.
    static void SetUpTestSuite() { InitMathTables(); }

    void SetUp() override {
        // Created with new and not deleted here, because the root owns it.
        manager = new TulkaManager(&root);
        // The single vertex starts at x = 2, and the preset moves it to 2 + 2 x weight, which
        // gives the numbers in the weight tests.
        mesh.reset(mesh_fixture::BuildMesh({{"trunk", -1, Vector3(0, 0, 0), {Vector3(2, 0, 5)}}}));
        Preset("widen.dfm");
        Preset("other.dfm");
        // Answers OK at once, so a load error cannot stop the run at a dialog.
        OsSetMessageBoxAnswerer([this](const std::string& text, const std::string&, unsigned) {
            boxes.push_back(text);
            return IDOK;
        });
    }
    // The answerer holds a pointer to this fixture, so it must be gone before the fixture is.
    void TearDown() override { OsSetMessageBoxAnswerer(nullptr); }

    void Preset(const std::string& name) {
        deform_files::WritePreset(
            folder, name,
            {{"Settings", kWiden},
             {"Members", "trunk"},
             {"LeftCurve", "   Tulka,ON,0,1\n   Linear\n   scale,1\n0,1\n1,1\n"}});
    }

    // The data folder as the editor names it, with its closing separator.
    std::string Folder() const { return deform_files::EditorPath(folder.path) + "\\"; }

    // Opens a file whose DEFORMATIONS section holds lines.
    QRN_File& Document(const std::string& lines) {
        const std::string path = folder.File("doc.avt");
        EXPECT_TRUE(WriteBytes(path, "[TYPE]\nAVATAR\n[DEFORMATIONS]\n" + lines));
        // Replaces the file of an earlier call, so a reference returned before is no longer valid.
        file = std::make_unique<QRN_File>(&log);
        EXPECT_TRUE(file->Open(path));
        return *file;
    }

    std::vector<std::string> Order() {
        std::vector<std::string> names;
        // Walks the list in priority order. FIRST is not part of the walk, so a fresh manager
        // gives no names.
        for (TulkaSlot* s = manager->FirstSlot(); s; s = manager->NextSlot(s)) {
            names.push_back(s->name);
        }
        return names;
    }

    TulkaSlot& Slot(const char* group, const char* name) {
        const int index = manager->FindSlot(group, name);
        EXPECT_GE(index, 0) << group << "/" << name;
        // Falls back to slot 0 when nothing is found, so the returned reference stays valid after
        // the failed check.
        return manager->slots[index < 0 ? 0 : index];
    }

    float Rebuilt() {
        // Deforms a clone, so repeated calls start from x = 2 and do not add up.
        std::unique_ptr<EngineObject, MeshFree> copy(CloneEngineObject(mesh.get()));
        manager->Recompute();
        manager->ApplyAll(copy.get());
        return copy->Vertices()[0].x;
    }

    SceneRoot root;
    TulkaManager* manager = nullptr; // the root's
    std::unique_ptr<EngineObject, MeshFree> mesh;
    TempFolder folder;
    ErrorLog log;
    // Holds a pointer to log, so it is declared after it and destroyed before it.
    std::unique_ptr<QRN_File> file;
    std::vector<std::string> boxes;
};

// FIRST holds index 0 from the start but is off, and free slots carry index -1. Group names match
// without regard to case, and an index equal to the slot count gives null.
TEST_F(TulkaManagerTest, StartsWithFirstOnly) {
    const TulkaSlot& first = manager->slots[TULKA_FIRST];
    EXPECT_EQ(first.group, "FIRST");
    EXPECT_EQ(first.index, 0);
    EXPECT_EQ(first.on, 0);
    EXPECT_EQ(manager->slots[1].index, -1);
    EXPECT_EQ(manager->FirstSlot(), nullptr);
    EXPECT_EQ(manager->SlotAt(TULKA_SLOT_COUNT), nullptr);
    EXPECT_EQ(manager->FindSlot("first", ""), 0);
    EXPECT_EQ(root.FindChildByTitle(TULKA_MENU_LAYER), nullptr);
}

TEST_F(TulkaManagerTest, EqualPrioritiesKeepTheirReadingOrder) {
    manager->ReadSection(Document("TULKA,5,G,a,1\nTULKA,2,G,b,1\nTULKA,5,G,c,1\n"
                                  "TULKA,-1,G,d,1\nTULKA,0,G,e,1\n"),
                         Folder(), mesh.get());
    // Lower numbers come first, a and c share 5 and keep their order, and the negative priority
    // goes to the end.
    EXPECT_EQ(Order(), (std::vector<std::string>{"e", "b", "a", "c", "d"}));
    // Moving a slot up and down the list keeps it consistent both ways.
    manager->SetPriority(Slot("TULKAs", "e").index, 7, true);
    // The list is now b 2, d 3, a 5, c 5, e 7: a changed slot is linked in again at its new place.
    manager->SetPriority(Slot("TULKAs", "d").index, 3, true);
    EXPECT_EQ(Order(), (std::vector<std::string>{"b", "d", "a", "c", "e"}));
    std::vector<std::string> backwards;
    // Index 0 is FIRST, the head of the list, so the walk back stops there.
    for (int i = manager->tail; i > 0; i = manager->slots[i].previous) {
        backwards.push_back(manager->slots[i].name);
    }
    EXPECT_EQ(backwards, (std::vector<std::string>{"e", "c", "a", "d", "b"}));
}

TEST_F(TulkaManagerTest, DocumentSectionFillsSlotsAndPresets) {
    manager->ReadSection(
        Document("TULKA,1,Body,thin,0.25\nwiden.dfm,OFF\nother.dfm,ON,Tulka,0.9\n"
                 "missing.dfm\nMenu,3,Shape\nTULKA,2,,wide,0.5,Menu,4,Legs\nwiden.dfm\n"
                 "TULKA,0,,,1\nwiden.dfm\n;-------\n"),
        Folder(), mesh.get());
    // The current menu group, not the header's group, names the slot afterwards.
    TulkaSlot& thin = Slot("TULKAs", "thin");
    // The Menu line comes after this block's presets and does not reach back: thin keeps the
    // default group and window 0.
    EXPECT_EQ(thin.menuGroup, "TULKAs");
    EXPECT_EQ(thin.weight, 0.25f);
    // The header weight is stored twice; ResetWeights later returns to this copy.
    EXPECT_EQ(thin.defaultWeight, 0.25f);
    EXPECT_EQ(thin.menuWindow, 0);
    EXPECT_EQ(thin.on, 1);
    ASSERT_NE(thin.chain, nullptr);
    ASSERT_NE(thin.chain->next, nullptr);
    // The preset that failed to load leaves no link behind, so the chain holds two.
    EXPECT_EQ(thin.chain->next->next, nullptr);
    // OFF on the preset line disables that deformation but keeps it in the chain.
    EXPECT_EQ(thin.chain->enabled, 0);
    EXPECT_EQ(thin.chain->next->chainPosition, 1);
    EXPECT_EQ(thin.chain->next->slotIndex, thin.index);
    EXPECT_EQ(thin.chain->next->weight, 0.25f); // the slot's weight wins over the line's
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("CANNOT LOAD\n" + Folder() + "missing.dfm"), std::string::npos);

    TulkaSlot& wide = Slot("Legs", "wide");
    // The Menu fields at the end of a header set window and group for its own block.
    EXPECT_EQ(wide.menuWindow, 4);
    EXPECT_EQ(wide.menuGroup, "Legs");
    ASSERT_NE(wide.chain, nullptr);
    // An empty group puts the block on FIRST, which is never applied.
    EXPECT_NE(manager->slots[TULKA_FIRST].chain, nullptr);
    EXPECT_EQ(manager->slots[TULKA_FIRST].group, "FIRST");
    EXPECT_EQ(manager->listChanged, 1);
    EXPECT_EQ(manager->needsApply, 1);
}

// The curve has two points at x = 0.5, which a spline cannot take. The preset is refused with the
// reason in the box, and reading goes on, so the next preset becomes the head of the chain.
TEST_F(TulkaManagerTest, APresetThatCannotBeAppliedIsRefusedWithItsReason) {
    deform_files::WritePreset(
        folder, "flat.dfm",
        {{"Settings", kWiden},
         {"Members", "trunk"},
         {"LeftCurve", "   Tulka,ON,0,1\n   Spline\n   scale,1\n0,0\n0.5,1\n0.5,1\n1,0\n"}});
    manager->ReadSection(Document("TULKA,1,G,a,1,Menu,0,G\nflat.dfm\nwiden.dfm\n"), Folder(),
                         mesh.get());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "CANNOT LOAD\n" + Folder() +
                            "flat.dfm\ntwo points of a spline curve at the same x\n");
    const TulkaSlot& slot = Slot("G", "a");
    ASSERT_NE(slot.chain, nullptr);
    EXPECT_EQ(slot.chain->name, "widen");
    EXPECT_EQ(slot.chain->next, nullptr);
}

// The second block finds the slot of the first by group and name. Both headers set the menu group
// to G, because the slot is filed under that group after reading. The new chain takes the place of
// the old one, and no second slot appears.
TEST_F(TulkaManagerTest, ReadingABlockAgainReplacesItsChain) {
    manager->ReadSection(Document("TULKA,1,G,a,1,Menu,0,G\nwiden.dfm\nwiden.dfm\n"), Folder(),
                         mesh.get());
    manager->ReadSection(Document("TULKA,1,G,a,0.5,Menu,0,G\nother.dfm\n"), Folder(), mesh.get());
    const TulkaSlot& a = Slot("G", "a");
    ASSERT_NE(a.chain, nullptr);
    EXPECT_EQ(a.chain->name, "other");
    EXPECT_EQ(a.chain->next, nullptr);
    EXPECT_EQ(Order().size(), 1u);
}

TEST_F(TulkaManagerTest, WeightsDriveTheDeformation) {
    manager->ReadSection(Document("TULKA,1,G,w,0.5\nwiden.dfm\n"), Folder(), mesh.get());
    // 2 + 2 x 0.5 = 3.
    EXPECT_FLOAT_EQ(Rebuilt(), 3.0f);
    EXPECT_EQ(manager->needsApply, 0);
    // Nothing has changed since the last rebuild, so there is no work to report.
    EXPECT_FALSE(manager->Recompute());

    // A slider moved to 0.35.
    const int index = Slot("TULKAs", "w").index;
    WidgetReport report = {};
    // A slider's id is the base plus its slot index, which is how the manager finds the slot to
    // change.
    report.words[TULKA_REPORT_ID_WORD].u = TULKA_SLIDER_ID_BASE + static_cast<uint32_t>(index);
    report.words[TULKA_REPORT_VALUE_WORD].f = 0.35f;
    EXPECT_EQ(manager->OnMessage(TULKA_WEIGHT_MESSAGE, reinterpret_cast<MsgParam>(&report), 0), 0);
    EXPECT_EQ(manager->slots[index].weight, 0.35f);
    // The weight is handed on to the chain at once, before the next Recompute.
    EXPECT_EQ(manager->slots[index].chain->weight, 0.35f);
    EXPECT_TRUE(manager->Recompute());
    EXPECT_FLOAT_EQ(Rebuilt(), 2.7f);

    manager->SetEnabled(index, false);
    // A disabled slot adds nothing, so the vertex is back at x = 2 although the slot's weight is
    // not 0.
    EXPECT_FLOAT_EQ(Rebuilt(), 2.0f);
    manager->SetEnabled(index, true);

    manager->ResetWeights();
    EXPECT_EQ(manager->slots[index].weight, 0.5f);
    manager->BuildMenu();
    EXPECT_FLOAT_EQ(Rebuilt(), 3.0f);

    // Slider reports for FIRST or past the table change nothing.
    report.words[TULKA_REPORT_ID_WORD].u = TULKA_SLIDER_ID_BASE + 0xFFF;
    manager->OnMessage(TULKA_WEIGHT_MESSAGE, reinterpret_cast<MsgParam>(&report), 0);
    report.words[TULKA_REPORT_ID_WORD].u = TULKA_SLIDER_ID_BASE;
    manager->OnMessage(TULKA_WEIGHT_MESSAGE, reinterpret_cast<MsgParam>(&report), 0);
    // The report still carries 0.35, so 1 here shows that FIRST did not take it.
    EXPECT_EQ(manager->slots[TULKA_FIRST].weight, 1.0f);
}

// A null choice gives the head of the chain, and a member of the chain gives itself. A deformation
// from elsewhere falls back to the head. An empty slot and an index past the table give null.
TEST_F(TulkaManagerTest, SelectingThePresetOfASlot) {
    manager->ReadSection(Document("TULKA,0,,,1\nwiden.dfm\nother.dfm\n"), Folder(), mesh.get());
    Deformation* first = manager->slots[TULKA_FIRST].chain;
    ASSERT_NE(first, nullptr);
    Deformation* second = first->next;
    EXPECT_EQ(manager->SelectDeformation(TULKA_FIRST, nullptr), first);
    EXPECT_EQ(manager->SelectDeformation(TULKA_FIRST, second), second);
    EXPECT_EQ(second->slotIndex, TULKA_FIRST);
    Deformation stranger;
    EXPECT_EQ(manager->SelectDeformation(TULKA_FIRST, &stranger), first);
    EXPECT_EQ(manager->SelectDeformation(7, nullptr), nullptr);
    EXPECT_EQ(manager->SelectDeformation(TULKA_SLOT_COUNT, nullptr), nullptr);
}

TEST_F(TulkaManagerTest, AllSlotsUsedRefusesNewBlocks) {
    // Starts at 1 because FIRST already takes slot 0.
    for (int i = 1; i < TULKA_SLOT_COUNT; ++i) {
        ASSERT_NE(manager->AllocSlot(), nullptr) << i;
    }
    EXPECT_EQ(manager->AllocSlot(), nullptr);
    manager->ReadSection(Document("TULKA,1,G,full,1\nwiden.dfm\nwiden.dfm\n"), Folder(),
                         mesh.get());
    EXPECT_EQ(manager->FindSlot("G", "full"), -1);
    // With no slot left, the block's presets are skipped without a message and must not land on
    // another slot.
    for (const TulkaSlot& slot : manager->slots) {
        EXPECT_EQ(slot.chain, nullptr);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TulkaManagerTest, ClearAndFreeReleaseSlots) {
    // Block b has no presets and still takes a slot and a place in the list.
    manager->ReadSection(Document("TULKA,1,G,a,1\nwiden.dfm\nTULKA,2,G,b,1\nTULKA,0,,,1\n"
                                  "widen.dfm\n"),
                         Folder(), mesh.get());
    const int a = Slot("TULKAs", "a").index;
    const int32_t before = manager->changeCounter;
    EXPECT_TRUE(manager->FreeSlot(a));
    EXPECT_EQ(manager->slots[a].index, -1);
    EXPECT_EQ(manager->slots[a].chain, nullptr);
    // The counter rises with a freed slot, and gesture curves compare it to notice that their
    // bindings are old.
    EXPECT_GT(manager->changeCounter, before);
    EXPECT_EQ(Order(), (std::vector<std::string>{"b"}));
    EXPECT_FALSE(manager->FreeSlot(TULKA_SLOT_COUNT));
    EXPECT_TRUE(manager->FreeSlot(TULKA_FIRST)); // only its chain goes
    EXPECT_EQ(manager->slots[TULKA_FIRST].chain, nullptr);
    EXPECT_EQ(manager->slots[TULKA_FIRST].index, 0);

    manager->Clear();
    EXPECT_EQ(manager->FirstSlot(), nullptr);
    // An empty list has FIRST as its tail, the state new slots are linked to.
    EXPECT_EQ(manager->tail, TULKA_FIRST);
    EXPECT_NE(manager->AllocSlot(), nullptr); // the list is whole again
    EXPECT_EQ(Order().size(), 1u);
}

// Each ReadBlocks call goes on where the last one stopped, ends at EndTULKA and returns its slot's
// index, or -1 once no lines are left. Unlike in a document section, the header's group stays on
// the slot, and the group passed in fills an empty one.
TEST_F(TulkaManagerTest, LayerBlocksEndAtEndTulka) {
    QRN_File& layer = Document("TULKA,3,,arms,0.6,x\nwiden.dfm\nEndTULKA\n"
                               "TULKA,1,Face,nose,0.2\nother.dfm\nEndTULKA\n"
                               "widen.dfm\n");
    ASSERT_TRUE(manager->HasSection(layer));
    const int arms = manager->ReadBlocks(layer, Folder(), mesh.get(), 2, "Skirt");
    const int nose = manager->ReadBlocks(layer, Folder(), mesh.get(), 2, "Skirt");
    // A preset line without a header goes to the default group and the last name.
    const int loose = manager->ReadBlocks(layer, Folder(), mesh.get(), 5, "Skirt");
    EXPECT_EQ(manager->ReadBlocks(layer, Folder(), mesh.get(), 2, "Skirt"), -1);
    ASSERT_GT(arms, 0);
    ASSERT_GT(nose, 0);
    EXPECT_EQ(manager->slots[arms].group, "Skirt");
    EXPECT_EQ(manager->slots[arms].menuGroup, "Skirt");
    EXPECT_EQ(manager->slots[arms].menuWindow, 2);
    EXPECT_EQ(manager->slots[arms].weight, 0.6f);
    EXPECT_EQ(manager->slots[arms].on, 1);
    EXPECT_EQ(manager->slots[nose].group, "Face");
    EXPECT_EQ(loose, manager->FindSlot("Skirt", ""));
    EXPECT_EQ(manager->slots[loose].menuWindow, 5);
    EXPECT_EQ(Order(), (std::vector<std::string>{"nose", "arms", ""}));
}

TEST_F(TulkaManagerTest, MenuEntriesOnlyWithTheMenuLayer) {
    std::vector<std::string> sliders;
    manager->SetSliderHook(
        [&](TulkaManager&, const TulkaSlot& slot) { sliders.push_back(slot.name); });
    manager->ReadSection(Document("TULKA,1,G,a,1\nMenu,-1\nTULKA,2,G,b,1\n"), Folder(), mesh.get());
    EXPECT_TRUE(sliders.empty());
    // The root takes ownership of the layer, as it does of the manager.
    new MenuLayer(&root);
    manager->BuildMenu();
    EXPECT_EQ(sliders, std::vector<std::string>{"a"}); // b has no menu window
    // Group ids count up by one from the base with each call.
    EXPECT_EQ(manager->TakeGroupId(), TULKA_GROUP_ID_BASE);
    EXPECT_EQ(manager->TakeGroupId(), TULKA_GROUP_ID_BASE + 1);
}

// Binds a three-key curve to a slot that starts at weight 0. The curve spells group and name in
// another case than the slot does, so binding must ignore case.
class GestureCurveTest : public TulkaManagerTest {
  protected:
    void SetUp() override {
        TulkaManagerTest::SetUp();
        manager->ReadSection(Document("TULKA,1,Face,smile,0\nwiden.dfm\n"), Folder(), mesh.get());
        smile = manager->FindSlot("TULKAs", "smile");
        GestureWeightCurve curve;
        curve.slotGroup = "tulkas";
        curve.slotName = "SMILE";
        curve.keys = {{0, 0}, {100, 1}, {200, 0.5f}};
        sequence.curves.push_back(curve);
    }

    float Play(float from, float to) {
        // Takes the previous and the current time, so a current time before the previous one means
        // the gesture has looped.
        manager->ApplyWeightCurves(sequence, from, to);
        return manager->slots[smile].weight;
    }

    int smile = -1;
    GestureSequence sequence;
};

TEST_F(GestureCurveTest, WeightFollowsTheKeys) {
    // Time 50 is halfway from key 0 to key 100, so the weight is halfway from 0 to 1.
    EXPECT_FLOAT_EQ(Play(0, 50), 0.5f);
    EXPECT_EQ(sequence.curves[0].presetSlot, smile);
    // As with a slider, the weight goes on to the chain and marks the mesh for another pass.
    EXPECT_EQ(manager->slots[smile].chain->weight, 0.5f);
    EXPECT_EQ(manager->needsApply, 1);
    EXPECT_FLOAT_EQ(Play(50, 100), 1.0f); // a key at the time itself
    // Halfway from weight 1 at 100 to 0.5 at 200.
    EXPECT_FLOAT_EQ(Play(100, 150), 0.75f);
    EXPECT_FLOAT_EQ(Play(150, 300), 0.5f); // past the last key
    // Looped: the search starts again from time 0, anchored at the current weight.
    EXPECT_FLOAT_EQ(Play(300, 50), 0.5f);
}

TEST_F(GestureCurveTest, ResolvingBindsByMenuGroup) {
    manager->ResolveWeightCurves(sequence);
    EXPECT_EQ(sequence.curves[0].presetSlot, smile);
    // Stores the change counter at binding time; a different counter later means the slots must be
    // looked up again.
    EXPECT_EQ(sequence.curveStamp, manager->changeCounter);
}

TEST_F(GestureCurveTest, FreedSlotUnbindsOnTheNextFrame) {
    Play(0, 50);
    manager->FreeSlot(smile);
    // Play reads the slot by its old index, so this is the weight of the freed slot.
    EXPECT_FLOAT_EQ(Play(50, 100), 1.0f);
    EXPECT_EQ(sequence.curves[0].presetSlot, -1);
    EXPECT_EQ(manager->slots[smile].weight, 1.0f); // the free slot is left alone
}

} // namespace
