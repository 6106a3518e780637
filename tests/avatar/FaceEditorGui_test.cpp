// The face editor's controls on the GUI layers: the group's button list opens its sub-window,
// the controls land in it, and what they report reaches the editor as its short record.
#include "avatar/FaceEditorGui.h"

#include "app/gui/GuiLayer.h"
#include "app/gui/GuiWindow.h"
#include "app/gui/WidgetKinds.h"
#include "core/MathTables.h"
#include "core/engine/Picking.h"
#include "core/scene/SceneRoot.h"
#include "tests/app/WidgetFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class FaceRecorder : public SceneController {
  public:
    FaceRecorder() : SceneController(nullptr) {}
    int Update(uint32_t) override { return 0; }
    int Step() override { return 0; }
    int OnMessage(uint32_t id, MsgParam p1, MsgParam) override {
        cookies.push_back(id);
        records.push_back(*reinterpret_cast<const FaceWidgetReport*>(p1));
        return 0;
    }
    std::vector<uint32_t> cookies;
    std::vector<FaceWidgetReport> records;
};

class FaceEditorGuiTest : public widget_fixture::WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        ASSERT_TRUE(InitMathTables());
        for (int kind : {WIDGET_BUTTON, WIDGET_BOOLEAN, WIDGET_EXEC}) {
            RegisterWidgetMaker(kind, BuiltInWidgetMaker(kind));
        }
        RestoreGuiFaceEditor();
        // The menu goes first: its button lists let go of their windows on the sub layer.
        menu = new GuiLayer(&root);
        menu->Init();
        menu->lookSet = &WidgetLookSets[0];
        sub = new GuiLayer(&root);
        sub->Init();
        sub->lookSet = &WidgetLookSets[1];
        menu->subWindowLayer = sub;
        menu->CreateWindow("Face", 20, nullptr, 0);
    }
    void TearDown() override {
        root.DeleteAll();
        WidgetTest::TearDown();
        FreeMathTables();
    }
    SceneRoot root;
    GuiLayer* menu = nullptr;
    GuiLayer* sub = nullptr;
};

TEST_F(FaceEditorGuiTest, GroupAndControlsReportTheEditorsRecord) {
    const FaceEditorGui& gui = GetFaceEditorGui();
    FaceRecorder editor;
    FaceWidgetSpec group;
    group.kind = "BUTTONLIST";
    group.label = "Face";
    group.id = 0xFACE00;
    group.listener = &editor;
    group.cookie = 0xFACE00;
    FaceWidget window = gui.addGroup(menu, 20, group);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window, sub->FindWindowById(0xFACE00));
    EXPECT_FALSE(gui.isOpen(window));
    FaceWidgetSpec inout;
    inout.kind = "BIBOOL";
    inout.label = "In  Out";
    inout.id = 0xFACE09;
    inout.listener = &editor;
    inout.cookie = 0xFACE00;
    FaceWidget control = gui.addControl(window, inout);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(gui.findWidget(menu, 0xFACE09), control) << "found through the sub-window layer";
    // The group reports that its window was closed, then opens it.
    auto* entry = menu->FindWidgetById(0xFACE00);
    ASSERT_NE(entry, nullptr);
    entry->Notify();
    EXPECT_TRUE(gui.isOpen(window));
    // The switch reports its value: the left half sets it.
    PickResult pick;
    pick.object = static_cast<GuiWidget*>(control)->Object();
    static_cast<GuiWidget*>(control)->OnMouse(&pick, nullptr, 1);
    static_cast<GuiWidget*>(control)->Notify();
    ASSERT_EQ(editor.records.size(), 2u);
    EXPECT_EQ(editor.cookies[0], 0xFACE00u);
    EXPECT_EQ(editor.records[0].id, 0xFACE00);
    EXPECT_EQ(editor.records[0].event, WIDGET_BUTTONLIST);
    EXPECT_EQ(editor.records[0].state, 0);
    EXPECT_EQ(editor.records[1].id, 0xFACE09);
    EXPECT_EQ(editor.records[1].event, WIDGET_BIBOOL);
    EXPECT_EQ(editor.records[1].state, 1);
}

} // namespace
