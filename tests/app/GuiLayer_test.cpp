// Menu layers and their windows: finding windows, the child chain hung part to part, removal
// into the pool, opening with its zoom and sounds, clicks on windows and on their widgets,
// hiding the menus in nested pairs, sub-windows, title-bar drags, keys and the arc.
#include "app/gui/GuiLayer.h"

#include "app/gui/GuiWindow.h"
#include "core/MathTables.h"
#include "core/engine/Picking.h"
#include "core/scene/BodyNode.h"
#include "core/scene/SceneRoot.h"
#include "tests/app/WidgetFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using widget_fixture::Listener;
using widget_fixture::ProbeWidget;
using widget_fixture::WidgetTest;

// Node numbers for PickResult::node: a click with 2 lands on the close part and one with 3 on the
// title bar. They have to agree with the order of the nodes in the object the windows are made
// from.
constexpr int NODE_CLOSE = 2;
constexpr int NODE_TITLE = 3;

// Sets up one layer under a scene root, and helpers that stand in for the pointer: they build a
// pick by hand and pass it to the layer, so no real picking is needed.
class GuiLayerTest : public WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        ASSERT_TRUE(InitMathTables());
        layer = std::make_unique<GuiLayer>(&root);
        layer->Init();
        // Set 1 differs from the global set 0, so a test can tell whether a widget took its look
        // from its layer or from CurrentLookSet.
        layer->lookSet = &WidgetLookSets[1];
        layer->flags = 1;
    }
    void TearDown() override {
        // The layer goes first, while the world and the math tables still exist. The cursor hooks
        // are global, so they are put back to their defaults or the lambdas of one test would
        // still be installed in the next.
        layer.reset();
        GuiCursorHooks = LayerCursorHooks();
        WidgetTest::TearDown();
        FreeMathTables();
    }

    // The name is built from the id, so window 10 is called "window 10". 0xAB is the id under
    // which a listener receives the reports of the window.
    GuiWindow* Window(uint32_t id, SceneController* listener = nullptr) {
        return layer->CreateWindow(("window " + std::to_string(id)).c_str(), id, listener, 0xAB);
    }

    static PickResult PickOf(const GuiWidget* widget, int node = 0) {
        PickResult pick;
        pick.object = widget->Object();
        pick.node = node;
        pick.depth = 10.0f;
        return pick;
    }

    // Returns whether the layer took the click, which is not the same as the widget acting on it:
    // a widget may refuse the button and the result is still true.
    bool Click(const GuiWidget* widget, int node = 0, int button = 1) {
        const PickResult pick = PickOf(widget, node);
        const PointerRecord pointer;
        return layer->OnMouse(&pick, &pointer, button);
    }

    // Visibility is judged by whether the world lists the object, so a hidden widget is one taken
    // off that list.
    bool Shown(const GuiWidget* widget) const { return world->IsListed(widget->Object()); }

    static BodyNode* RootOf(const GuiWidget* widget) { return widget->Object()->RootNode(); }

    // Declared before the layer, which is given its address: members are destroyed in reverse
    // order, so the root outlives it.
    SceneRoot root;
    std::unique_ptr<GuiLayer> layer;
};

TEST_F(GuiLayerTest, WindowsAreFoundByIdNameAndPlace) {
    EXPECT_EQ("Menu", layer->name);
    GuiWindow* first = Window(10);
    GuiWindow* second = Window(20);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(2, layer->WindowCount());
    EXPECT_EQ(layer.get(), first->Owner());
    // The window takes the set of its layer and uses the title entry of that set, while the global
    // set is still set 0 after the creation.
    EXPECT_EQ(&WidgetLookSets[1], first->lookSet);
    EXPECT_EQ(&WidgetLookSets[1][WIDGET_TITLE], first->Look());
    EXPECT_EQ(&WidgetLookSets[0], CurrentLookSet);
    EXPECT_STREQ("window 10", first->Label());
    EXPECT_EQ(first->Object()->FindNode("close"), first->ClosePart());
    EXPECT_EQ(first->Object()->FindNode("titre"), first->TitlePart());

    EXPECT_EQ(second, layer->FindWindowById(20));
    EXPECT_EQ(nullptr, layer->FindWindowById(30));
    // Names are compared without regard to case, and a null name finds nothing.
    EXPECT_EQ(second, layer->FindWindowByName("WINDOW 20"));
    EXPECT_EQ(nullptr, layer->FindWindowByName(nullptr));
    EXPECT_EQ(first, layer->WindowAt(0));
    EXPECT_EQ(second, layer->WindowAt(1));
    // An index outside the list gives null on either side, while the searches for an index answer
    // -1.
    EXPECT_EQ(nullptr, layer->WindowAt(2));
    EXPECT_EQ(nullptr, layer->WindowAt(-1));
    EXPECT_EQ(1, layer->IndexOfWindowId(20));
    EXPECT_EQ(-1, layer->IndexOfWindowId(30));
    EXPECT_EQ(0, layer->IndexOfWindow(first));
    EXPECT_EQ(-1, layer->IndexOfWindow(nullptr));
    // Closed windows are hidden unless the layer keeps them in view.
    EXPECT_FALSE(Shown(first));
    layer->flags |= LAYER_KEEP_CLOSED_VISIBLE;
    EXPECT_TRUE(Shown(Window(30)));
}

TEST_F(GuiLayerTest, ChildrenHangEachOnThePreviousDummyAndCloseUpWhenOneLeaves) {
    GuiWindow* window = Window(1);
    Listener listener;
    GuiWidget* a = layer->AddWidget(WIDGET_BUTTON, "a", 1, 1, &listener, 5, nullptr);
    GuiWidget* b = layer->AddWidget(WIDGET_BOOLEAN, "b", 2, 1, &listener, 5, nullptr);
    GuiWidget* c = layer->AddWidget(WIDGET_BUTTON, "c", 3, 1, &listener, 5, nullptr);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(&WidgetLookSets[1][WIDGET_BUTTON], a->Look());
    EXPECT_EQ(layer.get(), a->Owner());
    // Adding a widget refreshes it once, so it shows its state without waiting for a change.
    EXPECT_EQ(1, static_cast<ProbeWidget*>(a)->refreshes);
    // Each root hangs on the anchor of the one before it: a on the window, b on a, c on b. Moving
    // one part therefore carries along those after it.
    EXPECT_EQ(window->Anchor(), RootOf(a)->parent);
    EXPECT_EQ(a->Anchor(), RootOf(b)->parent);
    EXPECT_EQ(b->Anchor(), RootOf(c)->parent);

    EXPECT_EQ(b, layer->FindWidgetByName("B"));
    EXPECT_EQ(c, layer->FindWidgetById(3));
    EXPECT_EQ(c, layer->FindWidget(1, "c"));
    EXPECT_EQ(nullptr, layer->FindWidget(2, "c"));

    // Taking b out has to hang c on a, or c would stay tied to a widget that is no longer shown. b
    // itself is kept in the pool, out of the world, which is why its object can still be read
    // below.
    layer->RemoveWidget(1, "B");
    EXPECT_EQ(a->Anchor(), RootOf(c)->parent);
    EXPECT_EQ(c, a->next);
    EXPECT_EQ(nullptr, layer->FindWidgetByName("b"));
    EXPECT_EQ(1, WidgetPool::Instance().Count());
    EXPECT_EQ(nullptr, b->Object()->world);

    // Removing the first child is the other case of the chain: c has no sibling before it now and
    // hangs on the window itself.
    window->RemoveChildById(1);
    EXPECT_EQ(window->Anchor(), RootOf(c)->parent);
    EXPECT_EQ(c, window->FirstChild());
    EXPECT_EQ(2, WidgetPool::Instance().Count());

    // Unknown window ids and names change nothing.
    layer->RemoveWidget(9, "c");
    layer->RemoveWidget(1, "zz");
    EXPECT_EQ(c, window->FirstChild());
}

TEST_F(GuiLayerTest, AddingWhatNoClassBuildsOrToNoWindowGivesNull) {
    Window(1);
    // Four ways to fail: window 2 does not exist, WIDGET_NONE is no widget, WIDGET_USER comes
    // without the widget it needs as last argument, and nothing here builds a WIDGET_ICON. The
    // last check shows that none of them left a child behind.
    EXPECT_EQ(nullptr, layer->AddWidget(WIDGET_BUTTON, "x", 1, 2, nullptr, 0, nullptr));
    EXPECT_EQ(nullptr, layer->AddWidget(WIDGET_NONE, "x", 1, 1, nullptr, 0, nullptr));
    EXPECT_EQ(nullptr, layer->AddWidget(WIDGET_USER, "x", 1, 1, nullptr, 0, nullptr));
    EXPECT_EQ(nullptr, layer->AddWidget(WIDGET_ICON, "x", 1, 1, nullptr, 0, nullptr));
    EXPECT_EQ(nullptr, layer->FindWindowById(1)->FirstChild());
}

TEST_F(GuiLayerTest, UserWidgetIsHandedBackAndWidgetWithoutLookIsDestroyed) {
    GuiWindow* window = Window(1);
    // This widget lives on the stack and belongs to the test, so the layer may neither pool nor
    // destroy it. Removal just detaches it and clears its owner.
    ProbeWidget user(WIDGET_USER);
    EXPECT_EQ(&user, layer->AddWidget(WIDGET_USER, "puppet", 8, 1, nullptr, 0, &user));
    EXPECT_EQ(layer.get(), user.Owner());
    window->RemoveChild(&user);
    EXPECT_EQ(0, WidgetPool::Instance().Count());
    EXPECT_EQ(nullptr, user.Owner());

    GuiWidget* relooked = layer->AddWidget(WIDGET_BUTTON, "r", 2, 1, nullptr, 0, nullptr);
    // A look applied directly replaces the one from the set, so the widget cannot be pooled for
    // reuse. Removal destroys it, one object fewer in the world, and the pointer must not be used
    // afterwards.
    relooked->ApplyLook(templateObject, labelMaterial, SURFACE_DEFAULT_FLAGS);
    const int objects = world->GetObjectCount();
    window->RemoveChild(relooked);
    EXPECT_EQ(0, WidgetPool::Instance().Count());
    EXPECT_EQ(objects - 1, world->GetObjectCount());
    window->RemoveChild(nullptr);
}

TEST_F(GuiLayerTest, OpeningZoomsInOverTwentyStepsAndKeepsHiddenChildrenHidden) {
    GuiWindow* window = Window(1);
    GuiWidget* shown = layer->AddWidget(WIDGET_BUTTON, "shown", 1, 1, nullptr, 0, nullptr);
    GuiWidget* kept = layer->AddWidget(WIDGET_BUTTON, "kept", 2, 1, nullptr, 0, nullptr);
    kept->SetHidden();
    // Read before opening, because opening sets the scale of the root to 0 and the zoom then grows
    // back to this value.
    const Vector3 full = window->FullScale();
    EXPECT_FLOAT_EQ(1.0f, full.x);

    ASSERT_TRUE(layer->OpenWindow(window));
    EXPECT_EQ(std::vector<std::string>{"open.wav"}, Played());
    EXPECT_TRUE(window->IsOpen());
    EXPECT_TRUE(Shown(window));
    EXPECT_TRUE(Shown(shown));
    EXPECT_FALSE(Shown(kept));
    EXPECT_FLOAT_EQ(0.0f, RootOf(window)->scale.x);
    // Runs steps 1 to 19, leaving the zoom short of its end. The 20th step below completes it, and
    // the five after that must not carry it past full size.
    for (int step = 1; step < 20; ++step) {
        layer->Step();
    }
    EXPECT_LT(RootOf(window)->scale.x, 0.99f);
    layer->Step();
    EXPECT_NEAR(full.x, RootOf(window)->scale.x, 1e-6f);
    for (int step = 0; step < 5; ++step) {
        layer->Step();
    }
    EXPECT_NEAR(full.x, RootOf(window)->scale.x, 1e-6f);
    EXPECT_NEAR(1.0f, window->ScaleFactor(), 1e-6f);
}

TEST_F(GuiLayerTest, OpeningAnotherWindowClosesTheFirstWithItsSound) {
    GuiWindow* first = Window(1);
    GuiWindow* second = Window(2);
    GuiWidget* child = layer->AddWidget(WIDGET_BUTTON, "c", 1, 1, nullptr, 0, nullptr);
    layer->OpenWindow(first);
    // Reading the sounds also empties the record, so the next check sees only what the second
    // opening plays: first the close of the old window, then the open of the new one.
    Played();
    layer->OpenWindow(second);
    EXPECT_EQ((std::vector<std::string>{"close.wav", "open.wav"}), Played());
    EXPECT_EQ(second, layer->OpenedWindow());
    EXPECT_FALSE(first->IsOpen());
    EXPECT_FALSE(Shown(first));
    EXPECT_FALSE(Shown(child));

    // A window of another layer, or none, is refused.
    GuiLayer other(nullptr);
    EXPECT_FALSE(other.OpenWindow(first));
    EXPECT_FALSE(layer->OpenWindow(nullptr));

    // Keeping closed windows in view hides only their children.
    layer->flags |= LAYER_KEEP_CLOSED_VISIBLE;
    layer->OpenWindow(first);
    EXPECT_TRUE(Shown(child));
    layer->CloseOpenWindow();
    EXPECT_EQ(nullptr, layer->OpenedWindow());
    EXPECT_TRUE(Shown(first));
    EXPECT_FALSE(Shown(child));
}

TEST_F(GuiLayerTest, ClickedWindowReportsToItsListenerOrElseOpens) {
    Listener listener;
    GuiWindow* reporting = Window(1, &listener);
    GuiWindow* plain = Window(2);
    GuiWindow* other = Window(3);
    // Another window is open from the start, so the test can see which clicks change that: the one
    // on a window with a listener leaves it open, the one on a plain window replaces it.
    layer->OpenWindow(other);
    Played();

    EXPECT_TRUE(Click(reporting));
    ASSERT_EQ(1u, listener.reports.size());
    EXPECT_EQ(0xABu, listener.reports[0].id);
    EXPECT_EQ(uint32_t(WIDGET_TITLE), listener.reports[0].record.Kind());
    // The fifth word of the report is 0 for a plain click on a window.
    EXPECT_EQ(0u, listener.reports[0].record.words[4].u);
    EXPECT_EQ(other, layer->OpenedWindow());
    // The clicked window becomes the hover widget even though it did not open.
    EXPECT_EQ(reporting, layer->hover);

    EXPECT_TRUE(Click(plain));
    EXPECT_EQ(plain, layer->OpenedWindow());
    EXPECT_TRUE(plain->IsOpen());
    EXPECT_FALSE(other->IsOpen());
    EXPECT_EQ((std::vector<std::string>{"close.wav", "open.wav"}), Played());

    // A click that is no window's and no open widget's is not taken.
    EXPECT_FALSE(Click(layer->AddWidget(WIDGET_BUTTON, "elsewhere", 1, 3, nullptr, 0, nullptr)));
    EXPECT_FALSE(layer->OnMouse(nullptr, nullptr, 1));
}

TEST_F(GuiLayerTest, ClickOnAWidgetOfTheOpenWindowReportsIt) {
    GuiWindow* window = Window(1);
    Listener listener;
    GuiWidget* button = layer->AddWidget(WIDGET_BUTTON, "b", 4, 1, &listener, 0x77, nullptr);
    EXPECT_FALSE(Click(button)); // the window is not open
    layer->OpenWindow(window);
    EXPECT_TRUE(Click(button));
    ASSERT_EQ(1u, listener.reports.size());
    EXPECT_EQ(4u, listener.reports[0].record.Id());
    EXPECT_EQ(button, layer->hover);
    EXPECT_TRUE(Click(button, 0, 2)); // taken, but the widget refuses button 2
    EXPECT_EQ(1u, listener.reports.size());
}

TEST_F(GuiLayerTest, ClosePartClosesAndTitleDragsTheLayer) {
    GuiWindow* window = Window(1);
    layer->OpenWindow(window);
    EXPECT_TRUE(Click(window, NODE_CLOSE));
    EXPECT_EQ(nullptr, layer->OpenedWindow());
    EXPECT_FALSE(window->IsOpen());
    // With no window open, the close part is clicked like the rest of the panel.
    const PickResult onClose = PickOf(window, NODE_CLOSE);
    EXPECT_TRUE(window->OnMouse(&onClose, nullptr, 1));

    BodyNode anchor;
    anchor.position = Vector3(1.0f, 2.0f, 3.0f);
    // The windows are hung on the given node, so a drag moves the whole layer by moving this one
    // position.
    layer->SetAnchor(&anchor);
    EXPECT_EQ(&anchor, RootOf(window)->parent);
    // Static, so that the lambda below can read it without a capture. It is set again on the next
    // line because a repeated run in the same process would find the false left by the last one.
    static bool held = true;
    held = true;
    // Every update during the drag sees the same pointer movement, (1, 2, 0.5).
    GuiCursorHooks.pointerDelta = [](const BodyInstance*) { return Vector3(1.0f, 2.0f, 0.5f); };
    GuiCursorHooks.buttonHeld = [](int capture) { return held && capture == CAPTURE_FIRST; };
    Played();
    EXPECT_TRUE(Click(window, NODE_TITLE));
    EXPECT_EQ(window, layer->captured);
    // Pressing the title bar raises the anchor by the lift before any movement.
    EXPECT_FLOAT_EQ(3.0f + WINDOW_DRAG_LIFT, anchor.position.z);
    EXPECT_EQ(std::vector<std::string>{"click.wav"}, Played());

    // The movement is added to the anchor: x goes from 1 to 2, y from 2 to 4 and z from 3 to 3.5,
    // with the lift still on top.
    layer->Update(0);
    EXPECT_FLOAT_EQ(2.0f, anchor.position.x);
    EXPECT_FLOAT_EQ(4.0f, anchor.position.y);
    EXPECT_FLOAT_EQ(3.5f + WINDOW_DRAG_LIFT, anchor.position.z);
    held = false;
    // The released button ends the capture. The lift is taken off again and no further movement is
    // added, so z settles at 3.5.
    layer->Update(0);
    EXPECT_EQ(nullptr, layer->captured);
    EXPECT_EQ(CAPTURE_NONE, window->Capture());
    EXPECT_FLOAT_EQ(3.5f, anchor.position.z);

    // The second button slides the layer in its ground plane.
    window->BeginCapture(CAPTURE_SECOND);
    // With the second button the y of the movement goes into z and its own z is dropped: x goes
    // from 2 to 3, y stays at 4 and z goes from 3.5 to 5.5, while the 9 has no effect.
    EXPECT_FALSE(window->Drag(Vector3(1.0f, 2.0f, 9.0f)));
    EXPECT_FLOAT_EQ(3.0f, anchor.position.x);
    EXPECT_FLOAT_EQ(4.0f, anchor.position.y);
    EXPECT_FLOAT_EQ(5.5f, anchor.position.z);
    layer->Update(0); // the button is not held: the drag ends
    EXPECT_EQ(nullptr, layer->captured);
    EXPECT_FLOAT_EQ(5.5f, anchor.position.z);
}

TEST_F(GuiLayerTest, HiddenMenusNeedOneRestorePerHide) {
    GuiWindow* window = Window(1);
    layer->OpenWindow(window);
    Played();
    // Each hide takes closeDelay one lower, here to -2, and the first alone plays a sound. The
    // opened window is still remembered, so that a later restore knows what to show.
    layer->HideOpenWindow();
    layer->HideOpenWindow();
    EXPECT_EQ(-2, layer->closeDelay);
    EXPECT_FALSE(Shown(window));
    EXPECT_EQ(window, layer->OpenedWindow());
    EXPECT_EQ(std::vector<std::string>{"close.wav"}, Played());

    // While hidden, clicks on windows do not open them, silently.
    GuiWindow* other = Window(2);
    EXPECT_TRUE(Click(other));
    EXPECT_FALSE(Shown(other));
    EXPECT_TRUE(Played().empty());
    // Makes the first window the one to come back, after the click on the other. The hide count is
    // untouched, so two restores are still due.
    layer->OpenWindow(window);

    layer->RestoreOpenWindow();
    EXPECT_FALSE(Shown(window));
    EXPECT_TRUE(Played().empty());
    layer->RestoreOpenWindow();
    EXPECT_TRUE(Shown(window));
    EXPECT_TRUE(window->IsOpen());
    EXPECT_EQ(std::vector<std::string>{"open.wav"}, Played());
    // A restore without a hide to match leaves the count at 0 instead of raising it, so a later
    // hide still takes effect.
    layer->RestoreOpenWindow();
    EXPECT_EQ(0, layer->closeDelay);
}

TEST_F(GuiLayerTest, ButtonListMessageOpensTheSubWindowOfTheSameId) {
    GuiLayer sub(&root);
    sub.Init();
    GuiWindow* subWindow = sub.CreateWindow("choices", 42, nullptr, 0);
    ProbeWidget sender(WIDGET_BUTTONLIST);
    // The sender has id 42 like the window in the sub layer; that match is what picks the window
    // to open.
    sender.Setup("list", 42, nullptr, 0, layer.get());
    WidgetReport report = {};

    EXPECT_EQ(0, layer->OnMessage(0xCACA, reinterpret_cast<MsgParam>(&report),
                                  reinterpret_cast<MsgParam>(&sender)));
    EXPECT_EQ(nullptr, sub.OpenedWindow()); // no sub-window layer yet
    layer->subWindowLayer = &sub;
    // A different message from the same sender opens nothing, even with the sub layer in place.
    layer->OnMessage(0xCAFE, 0, reinterpret_cast<MsgParam>(&sender));
    EXPECT_EQ(nullptr, sub.OpenedWindow());
    layer->OnMessage(0xCACA, reinterpret_cast<MsgParam>(&report),
                     reinterpret_cast<MsgParam>(&sender));
    EXPECT_EQ(subWindow, sub.OpenedWindow());
    EXPECT_TRUE(subWindow->IsOpen());
}

TEST_F(GuiLayerTest, KeysGoToTheKeyFocusWidget) {
    Window(1);
    Listener listener;
    GuiWidget* edit = layer->AddWidget(WIDGET_BUTTON, "e", 1, 1, &listener, 3, nullptr);
    layer->OnKeyDown(13, 0, 0); // no focus widget yet
    // The focus widget receives the keys from here on. Key 65 brings no report, key 13 brings one
    // when pressed, and releasing it adds none.
    layer->keyFocus = edit;
    layer->OnKeyDown(65, 0, 0);
    EXPECT_TRUE(listener.reports.empty());
    layer->OnKeyDown(13, 0, 0);
    EXPECT_EQ(1u, listener.reports.size());
    layer->OnKeyUp(13, 0, 0);
    EXPECT_EQ(1u, listener.reports.size());
}

TEST_F(GuiLayerTest, RandomValuesAreReportedChildByChild) {
    GuiWindow* window = Window(1);
    Listener listener;
    layer->AddWidget(WIDGET_BUTTON, "a", 1, 1, &listener, 3, nullptr);
    layer->AddWidget(WIDGET_BUTTON, "b", 2, 1, &listener, 3, nullptr);
    // The window passes the request down its chain, so the reports come in the order the children
    // were added. It returns false for itself.
    EXPECT_FALSE(window->SetRandomValue());
    ASSERT_EQ(2u, listener.reports.size());
    EXPECT_EQ(2u, listener.reports[1].record.Id());
}

TEST_F(GuiLayerTest, ArcPlacesWindowsAndFacesThemInward) {
    GuiWindow* before = Window(1);
    // The start holds an angle in degrees, a radius, a height and a fourth value passed through.
    // Point 0 is 10 from the centre (1, 0, 0) at angle 0, so x is 11. The step adds 90 degrees and
    // 1 of height, which puts point 1 at (1, 3, 10).
    ArcPoint start;
    start.v[0] = 0.0f;
    start.v[1] = 10.0f;
    start.v[2] = 2.0f;
    start.v[3] = 5.0f;
    ArcPoint step;
    step.v[0] = 90.0f;
    step.v[2] = 1.0f;
    layer->BuildArc(start, step, Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(layer->ArcBuilt());
    EXPECT_NEAR(11.0f, layer->ArcPointAt(0).v[0], 1e-4f);
    EXPECT_NEAR(2.0f, layer->ArcPointAt(0).v[1], 1e-6f);
    EXPECT_NEAR(0.0f, layer->ArcPointAt(0).v[2], 1e-4f);
    EXPECT_FLOAT_EQ(5.0f, layer->ArcPointAt(0).v[3]);
    // A quarter turn is 8192 here. The facing is minus the sum of the arc angle and 90 degrees:
    // -8192 at 0 degrees and -16384 at 90.
    EXPECT_EQ(-8192, layer->ArcAngle(0));
    EXPECT_NEAR(1.0f, layer->ArcPointAt(1).v[0], 1e-4f);
    EXPECT_NEAR(3.0f, layer->ArcPointAt(1).v[1], 1e-6f);
    EXPECT_NEAR(10.0f, layer->ArcPointAt(1).v[2], 1e-4f);
    EXPECT_EQ(-16384, layer->ArcAngle(1));

    // A window made after the arc takes its point at once; LayoutArc places the earlier ones.
    GuiWindow* after = Window(2);
    EXPECT_NEAR(10.0f, RootOf(after)->position.z, 1e-4f);
    // The node uses units eight times coarser than ArcAngle: -16384 / 8 is -2048, and -8192 / 8
    // gives the -1024 of the first window.
    EXPECT_FLOAT_EQ(-2048.0f, RootOf(after)->angles.y);
    layer->LayoutArc();
    EXPECT_NEAR(11.0f, RootOf(before)->position.x, 1e-4f);
    EXPECT_FLOAT_EQ(-1024.0f, RootOf(before)->angles.y);
}

TEST_F(GuiLayerTest, DestroyingALayerEmptiesThePool) {
    GuiWindow* window = Window(1);
    layer->AddWidget(WIDGET_BUTTON, "a", 1, 1, nullptr, 0, nullptr);
    layer->AddWidget(WIDGET_BUTTON, "b", 2, 1, nullptr, 0, nullptr);
    // Puts "a" in the pool before the count of objects is taken. The pool is shared by the whole
    // process, so a widget left there would outlive the layer.
    window->RemoveChildById(1);
    EXPECT_EQ(1, WidgetPool::Instance().Count());
    const int objectsWithLayer = world->GetObjectCount();
    layer.reset();
    EXPECT_EQ(0, WidgetPool::Instance().Count());
    EXPECT_EQ(objectsWithLayer - 2, world->GetObjectCount()); // the window and "b"
}

} // namespace
