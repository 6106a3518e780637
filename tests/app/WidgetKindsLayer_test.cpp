// The kinds that work with their layer: the text field, which takes the layer's keys while it
// edits, and the button that opens a window of its own on the sub-window layer.
#include "app/gui/GuiLayer.h"
#include "app/gui/GuiWindow.h"
#include "app/gui/WidgetButtonList.h"
#include "app/gui/WidgetEdit.h"
#include "app/gui/WidgetSlider.h"
#include "core/scene/SceneRoot.h"
#include "platform/os/VirtualKeys.h"
#include "tests/app/WidgetKindsFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kinds_fixture::KindsTest;
using widget_fixture::Listener;
using Sounds = std::vector<std::string>;

// Id of the window that SetUp opens. AddWidget and RemoveWidget pick their window by this number.
constexpr uint32_t MENU = 1;

// Puts two layers on one scene root: one holds the open menu window, the other is meant for
// windows opened by buttons. The two are not linked here. A test that wants sub-windows sets
// layer->subWindowLayer itself, and does so before AddWidget, since a list button already has its
// window when AddWidget returns.
class KindsLayerTest : public KindsTest {
  protected:
    void SetUp() override {
        KindsTest::SetUp();
        layer = std::make_unique<GuiLayer>(&root);
        layer->Init();
        layer->lookSet = &WidgetLookSets[0];
        sub = std::make_unique<GuiLayer>(&root);
        sub->Init();
        sub->lookSet = &WidgetLookSets[1];
        window = layer->CreateWindow("menu", MENU, nullptr, 0);
        ASSERT_NE(nullptr, window);
        layer->OpenWindow(window);
        // Played hands over the recorded sounds and empties the record, so this drops whatever
        // opening the menu played and lets tests compare exact lists.
        Played();
    }
    void TearDown() override {
        // Buttons take their sub-windows with them: the menus go before the sub-windows.
        layer.reset();
        sub.reset();
        KindsTest::TearDown();
    }

    // Sends the pick through the layer rather than straight to the widget as Click does, so the
    // layer's own part is covered too: giving key focus and passing on reports.
    bool LayerClick(GuiLayer& on, const GuiWidget& widget, const char* part) {
        const PickResult pick = On(widget, part);
        const PointerRecord pointer;
        return on.OnMouse(&pick, &pointer, 1);
    }

    // Sends a press and a release for each key. Tests that check what happens between the two call
    // OnKeyDown and OnKeyUp themselves.
    void Type(std::initializer_list<unsigned> keys) {
        for (unsigned key : keys) {
            layer->OnKeyDown(key, 0, 0);
            layer->OnKeyUp(key, 0, 0);
        }
    }

    // The listener is registered with 0xCAE0, and that number comes back as the id of a report,
    // not the widget's own 0xCAE4.
    EditWidget* AddEdit(Listener* listener) {
        auto* edit = dynamic_cast<EditWidget*>(
            layer->AddWidget(WIDGET_EDIT, "Foo", 0xCAE4, MENU, listener, 0xCAE0, nullptr));
        EXPECT_NE(nullptr, edit);
        return edit;
    }

    // Declared before the layers, which are given its address, so it is destroyed after them.
    SceneRoot root;
    std::unique_ptr<GuiLayer> layer;
    std::unique_ptr<GuiLayer> sub;
    GuiWindow* window = nullptr;
};

// Follows one edit from start to end: a click gives the field the layer's keys, typing changes the
// label without reporting, pressing Return ends the edit, and releasing it sends the single report
// and gives up the focus.
TEST_F(KindsLayerTest, EditBeginsOnAClickAndTakesTheLayersKeys) {
    Listener listener;
    EditWidget* edit = AddEdit(&listener);
    EXPECT_STREQ("Foo", edit->Label()); // the name, until its creator sets a text
    EXPECT_EQ(6, edit->VisibleColumns());
    EXPECT_FLOAT_EQ(EDIT_CARET_AWAY, MarkerX(*edit, "Repere"));
    // Start from an empty text, so the caret is expected at column 0, and drop any sounds made so
    // far.
    edit->SetLabel("");
    Played();

    EXPECT_TRUE(LayerClick(*layer, *edit, "Picker"));
    EXPECT_TRUE(edit->IsEditing());
    EXPECT_EQ(edit, layer->keyFocus);
    EXPECT_EQ(layer.get(), root.FocusTop());
    EXPECT_EQ(1, root.FocusDepth());
    EXPECT_EQ(Sounds{"click.wav"}, Played());
    // Caret at column 0 of the eight cells the field spans.
    EXPECT_FLOAT_EQ(0.5f * kinds_fixture::TRACK_EXTENT / 8.0f + kinds_fixture::TRACK_ORIGIN,
                    MarkerX(*edit, "Repere"));

    // Keys arrive as virtual key codes without case. The field makes the first letter a capital
    // and the later ones small, turns the space into '_' and takes the number pad's digits as
    // digits.
    Type({'A', 'B', VK_SPACE, VK_NUMPAD1});
    EXPECT_STREQ("Ab_1", edit->Label());
    EXPECT_EQ(4, edit->CaretColumn());
    EXPECT_TRUE(listener.reports.empty()); // keys themselves never report
    EXPECT_TRUE(Played().empty());
    // Text starts half a glyph in from the plate's edge, which matches the half cell in the
    // caret's position.
    EXPECT_EQ(Drawn(*edit, "Ab_1", FONT_GLYPH_WIDTH / 2), Shown(*edit));

    // Press and release are sent apart because they do different work: the press only ends the
    // editing and parks the caret, and the report has to wait for the release.
    layer->OnKeyDown(VK_RETURN, 0, 0);
    EXPECT_FALSE(edit->IsEditing());
    EXPECT_TRUE(listener.reports.empty());
    EXPECT_FLOAT_EQ(EDIT_CARET_AWAY, MarkerX(*edit, "Repere"));
    layer->OnKeyUp(VK_RETURN, 0, 0);
    ASSERT_EQ(1u, listener.reports.size());
    EXPECT_EQ(0xCAE0u, listener.reports[0].id);
    EXPECT_EQ(14u, listener.reports[0].record.Kind());
    // This compares addresses, not characters: the report points at the widget's own label text.
    EXPECT_EQ(edit->Label(), listener.reports[0].record.words[4].text);
    EXPECT_EQ(Sounds{"click2.wav"}, Played());
    EXPECT_EQ(0, root.FocusDepth());
}

TEST_F(KindsLayerTest, EditAcceptsSixteenCharactersAndScrollsPastItsColumns) {
    EditWidget* edit = AddEdit(nullptr);
    edit->SetLabel("");
    edit->OnFocus();
    Type({'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P'});
    EXPECT_STREQ("Qwertyuiop", edit->Label());
    // Ten characters in six columns leave 10 - 6 = 4 scrolled off to the left, so "tyuiop" shows
    // and the caret stands after it at column 6.
    EXPECT_EQ(4, edit->Scroll());
    EXPECT_EQ(6, edit->CaretColumn());
    EXPECT_EQ(Drawn(*edit, "tyuiop", FONT_GLYPH_WIDTH / 2), Shown(*edit));
    // The caret sits at 6.5 * -40 / 8 + 30 = -2.5.
    EXPECT_FLOAT_EQ(6.5f * kinds_fixture::TRACK_EXTENT / 8.0f + kinds_fixture::TRACK_ORIGIN,
                    MarkerX(*edit, "Repere"));

    // With nine characters left the scroll drops to 9 - 6 = 3, so the text's end stays in view.
    layer->OnKeyDown(VK_BACK, 0, 0);
    EXPECT_STREQ("Qwertyuio", edit->Label());
    EXPECT_EQ(3, edit->Scroll());
    // Nine letters and seven digits reach the limit of 16 exactly and in silence. The next digit
    // plays the error sound and leaves the text alone.
    Type({'1', '2', '3', '4', '5', '6', '7'});
    EXPECT_EQ(16, edit->Length());
    EXPECT_TRUE(Played().empty());
    layer->OnKeyDown('8', 0, 0);
    EXPECT_EQ(Sounds{"error.wav"}, Played());
    EXPECT_STREQ("Qwertyuio1234567", edit->Label());

    // Only letters, digits and the space (as '_') are taken.
    for (int i = 0; i < 16; ++i) {
        layer->OnKeyDown(VK_BACK, 0, 0);
    }
    EXPECT_EQ(0, edit->Length());
    // Backspace in an empty field does nothing and makes no sound; it is not treated as a refused
    // key.
    layer->OnKeyDown(VK_BACK, 0, 0);
    EXPECT_TRUE(Played().empty());
    for (unsigned refused : {unsigned(VK_SHIFT), unsigned(VK_DELETE), 0xBEu, 0x160u}) {
        layer->OnKeyDown(refused, 0, 0);
        EXPECT_EQ(Sounds{"error.wav"}, Played()) << refused;
    }
    EXPECT_EQ(0, edit->Length());
}

// Covers the two ways an edit ends without a report: Escape, and the closing of the window that
// holds the field. Both must also take the layer off the root's focus stack, or the depth would
// stay at 1.
TEST_F(KindsLayerTest, EditEndsSilentlyWithEscapeAndWhenItsWindowCloses) {
    Listener listener;
    EditWidget* edit = AddEdit(&listener);
    edit->SetLabel("a much longer name than sixteen");
    edit->OnFocus();
    EXPECT_STREQ("A much longer na", edit->Label()); // cut to 16 as editing begins
    EXPECT_EQ(16, edit->Length());
    // The cut text already fills all 16 places, so even a letter is refused.
    Type({'X'});
    EXPECT_EQ(Sounds{"error.wav"}, Played());
    layer->OnKeyDown(VK_ESCAPE, 0, 0);
    layer->OnKeyUp(VK_ESCAPE, 0, 0);
    EXPECT_FALSE(edit->IsEditing());
    EXPECT_EQ(0, root.FocusDepth());
    EXPECT_EQ(Sounds{"click2.wav"}, Played());
    EXPECT_TRUE(listener.reports.empty());
    // Escape does not bring back the longer text: the label stays as it was cut when editing
    // began.
    EXPECT_STREQ("A much longer na", edit->Label());

    edit->OnFocus();
    EXPECT_EQ(1, root.FocusDepth());
    layer->CloseOpenWindow();
    EXPECT_FALSE(edit->IsEditing());
    EXPECT_EQ(0, root.FocusDepth());
    EXPECT_TRUE(listener.reports.empty());
}

TEST_F(KindsLayerTest, EditCaretBlinksWhileEditing) {
    EditWidget* edit = AddEdit(nullptr);
    const float away = EDIT_CARET_AWAY;
    for (int step = 0; step < 30; ++step) {
        edit->Animate(); // not editing: the caret stays away
    }
    EXPECT_FLOAT_EQ(away, MarkerX(*edit, "Repere"));
    edit->OnFocus();
    // The shown position is read right after OnFocus, and every visible step must return to
    // exactly this place.
    const float placed = MarkerX(*edit, "Repere");
    EXPECT_NE(away, placed);
    std::vector<int> hiddenSteps;
    // 34 steps cover two hidden runs and the start of the next shown one. The caret is visible for
    // steps 1 to 10, hidden for 11 to 15, visible for 16 to 26, hidden for 27 to 31, then visible
    // again.
    for (int step = 1; step <= 34; ++step) {
        edit->Animate();
        if (MarkerX(*edit, "Repere") == away) {
            hiddenSteps.push_back(step);
        } else {
            EXPECT_FLOAT_EQ(placed, MarkerX(*edit, "Repere"));
        }
    }
    // Hidden for 5 steps once 11 have passed shown, again and again.
    EXPECT_EQ((std::vector<int>{11, 12, 13, 14, 15, 27, 28, 29, 30, 31}), hiddenSteps);
}

TEST_F(KindsLayerTest, ButtonListOpensItsOwnWindowOnTheSubWindowLayer) {
    // Set before the button is added, so that the button gets a window on this layer.
    layer->subWindowLayer = sub.get();
    Listener listener;
    auto* list = dynamic_cast<ButtonListWidget*>(
        layer->AddWidget(WIDGET_BUTTONLIST, "Hair", 0x77, MENU, &listener, 9, nullptr));
    ASSERT_NE(nullptr, list);
    GuiWindow* own = list->SubWindow();
    ASSERT_NE(nullptr, own);
    EXPECT_EQ(sub.get(), own->Owner());
    // The window takes over the button's id, name, listener and cookie, so it can be looked up on
    // the sub-window layer by the button's id.
    EXPECT_EQ(own, sub->FindWindowById(0x77));
    EXPECT_STREQ("Hair", own->Name());
    EXPECT_EQ(&listener, own->Listener());
    EXPECT_EQ(9u, own->Cookie());
    // A new label is passed on to the window, and both show it with a capital first and small
    // letters after.
    list->SetLabel("cOLOURS");
    EXPECT_STREQ("Colours", list->Label());
    EXPECT_STREQ("Colours", own->Label());
    Played();

    // One click does three things: it plays the click, reports to the listener, and opens the
    // window. The report holds 0 for the window's state because it describes the moment before
    // opening.
    EXPECT_TRUE(LayerClick(*layer, *list, "fond"));
    ASSERT_EQ(1u, listener.reports.size());
    const WidgetReport& report = listener.reports[0].record;
    EXPECT_EQ(7u, report.Kind());
    EXPECT_EQ(0, report.words[4].bytes[0]); // as it was when clicked
    EXPECT_EQ(own, report.words[5].window);
    EXPECT_EQ(own, sub->OpenedWindow());
    EXPECT_TRUE(own->IsOpen());
    EXPECT_EQ((Sounds{"click.wav", "open.wav"}), Played());

    // While its window is open a click reports nothing.
    EXPECT_FALSE(list->OnMouse(nullptr, nullptr, 1));
    EXPECT_TRUE(LayerClick(*layer, *list, "fond"));
    EXPECT_EQ(1u, listener.reports.size());

    // Widgets of the sub-window are found through the button.
    GuiWidget* child = sub->AddWidget(WIDGET_BUTTON, "child", 5, 0x77, nullptr, 0, nullptr);
    ASSERT_NE(nullptr, child);
    // The search covers the button itself as well as the widgets in its window.
    EXPECT_EQ(child, list->FindByObject(child->Object()));
    EXPECT_EQ(list, list->FindByObject(list->Object()));
}

// Opening depends on the listener: with none, the click is still taken, but Notify returns false
// and the window stays closed.
TEST_F(KindsLayerTest, ButtonListWithoutListenerOpensNothing) {
    layer->subWindowLayer = sub.get();
    GuiWidget* list = layer->AddWidget(WIDGET_BUTTONLIST, "Quiet", 0x78, MENU, nullptr, 0, nullptr);
    EXPECT_TRUE(LayerClick(*layer, *list, "fond"));
    EXPECT_FALSE(list->Notify());
    EXPECT_EQ(nullptr, sub->OpenedWindow());
}

// With no sub-window layer the button has a null window. Setting the label, clicking, reporting,
// random values and removal must all cope with that, and the report gives state 0 and a null
// window.
TEST_F(KindsLayerTest, ButtonListWithoutSubWindowLayerCountsAsClosed) {
    Listener listener;
    auto* list = dynamic_cast<ButtonListWidget*>(
        layer->AddWidget(WIDGET_BUTTONLIST, "Lone", 0x79, MENU, &listener, 9, nullptr));
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(nullptr, list->SubWindow());
    list->SetLabel("lone");
    EXPECT_TRUE(list->OnMouse(nullptr, nullptr, 1));
    EXPECT_TRUE(list->Notify());
    EXPECT_EQ(0, listener.reports.back().record.words[4].bytes[0]);
    EXPECT_EQ(nullptr, listener.reports.back().record.words[5].window);
    EXPECT_FALSE(list->SetRandomValue());
    layer->RemoveWidget(MENU, "Lone");
}

// Both windows have id 0x80, so a removal that looked its window up by id could destroy the wrong
// one. Each button must remove the very window it holds.
TEST_F(KindsLayerTest, RemovingAButtonListDestroysOnlyItsOwnWindow) {
    layer->subWindowLayer = sub.get();
    Listener listener;
    // Two buttons sharing an id, each with a window of that id.
    auto* first = dynamic_cast<ButtonListWidget*>(
        layer->AddWidget(WIDGET_BUTTONLIST, "First", 0x80, MENU, &listener, 9, nullptr));
    auto* second = dynamic_cast<ButtonListWidget*>(
        layer->AddWidget(WIDGET_BUTTONLIST, "Second", 0x80, MENU, &listener, 9, nullptr));
    ASSERT_TRUE(first && second);
    GuiWindow* firstWindow = first->SubWindow();
    EXPECT_EQ(2, sub->WindowCount());
    // Opening the second window first shows that destroying an open window also clears the layer's
    // opened window.
    sub->OpenWindow(second->SubWindow());

    layer->RemoveWidget(MENU, "Second");
    EXPECT_EQ(1, sub->WindowCount());
    EXPECT_EQ(nullptr, sub->OpenedWindow());
    EXPECT_EQ(firstWindow, sub->WindowAt(0));
    EXPECT_EQ(firstWindow, first->SubWindow());

    layer->RemoveWidget(MENU, "First");
    EXPECT_EQ(0, sub->WindowCount());
    EXPECT_EQ(nullptr, sub->Windows());
}

// Only the sliders have a listener, so each report counted here comes from a slider. "Sym belly"
// is passed over, which leaves one report, and the button itself returns false because it has
// nothing of its own to report.
TEST_F(KindsLayerTest, RandomValuesReachTheSubWindowsSliders) {
    layer->subWindowLayer = sub.get();
    Listener listener;
    auto* list = dynamic_cast<ButtonListWidget*>(
        layer->AddWidget(WIDGET_BUTTONLIST, "Body", 0x81, MENU, nullptr, 0, nullptr));
    ASSERT_NE(nullptr, list);
    sub->AddWidget(WIDGET_SLIDER, "Belly", 0xBAFFE001, 0x81, &listener, 0xB1DA55E, nullptr);
    sub->AddWidget(WIDGET_SLIDER, "Sym belly", 0xBAFFE002, 0x81, &listener, 0xB1DA55E, nullptr);
    EXPECT_FALSE(list->SetRandomValue());
    ASSERT_EQ(1u, listener.reports.size());
    EXPECT_EQ(0xBAFFE001u, listener.reports[0].record.Id());
}

} // namespace
