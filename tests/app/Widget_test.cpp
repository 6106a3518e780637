// The widget base: label case, set-up, construction from the current look, the factory and the
// pool of recycled widgets, reports to the listener, event sounds, drags and the layer links
// a widget must let go of.
#include "app/gui/GuiLayer.h"
#include "app/gui/GuiWindow.h"
#include "app/gui/TextSurface.h"
#include "core/scene/SceneRoot.h"
#include "tests/app/WidgetFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using widget_fixture::Listener;
using widget_fixture::ProbeWidget;
using widget_fixture::WidgetTest;

// The first character goes to upper case and the rest to lower, and a digit in first place counts
// as that character: "3D VIEW" becomes "3d view".
TEST_F(WidgetTest, SetLabelCapitalisesOnlyTheFirstCharacter) {
    struct Case {
        const char* text;
        const char* label;
    };
    const std::string longText(70, 'x');
    const std::string longLabel = "X" + std::string(62, 'x');
    const Case cases[] = {
        {"hELLO wORLD", "Hello world"},        {"a", "A"}, {"", ""}, {"3D VIEW", "3d view"},
        {longText.c_str(), longLabel.c_str()},
    };
    ProbeWidget widget(WIDGET_BUTTON);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        widget.SetLabel(c.text);
        EXPECT_STREQ(c.label, widget.Label());
    }
}

TEST_F(WidgetTest, SetupKeepsTheNameAsGivenAndCutsItAt63) {
    GuiLayer layer(nullptr);
    Listener listener;
    ProbeWidget widget(WIDGET_BUTTON);
    widget.Setup("Open FILE", 12, &listener, 0xC0DE, &layer);
    EXPECT_STREQ("Open FILE", widget.Name());
    EXPECT_STREQ("Open FILE", widget.Label());
    EXPECT_EQ(12u, widget.Id());
    EXPECT_EQ(0xC0DEu, widget.Cookie());
    EXPECT_EQ(&layer, widget.Owner());
    EXPECT_EQ(&listener, widget.Listener());

    // No name and no layer: both stay; the label is copied from the kept name again.
    widget.SetLabel("other");
    // Null name and null layer keep the old values, but a null listener replaces the old one and
    // so switches reports off.
    widget.Setup(nullptr, 13, nullptr, 1, nullptr);
    EXPECT_STREQ("Open FILE", widget.Name());
    EXPECT_STREQ("Open FILE", widget.Label());
    EXPECT_EQ(&layer, widget.Owner());
    EXPECT_EQ(nullptr, widget.Listener());

    const std::string longName(80, 'n');
    widget.Setup(longName.c_str(), 1, nullptr, 1, nullptr);
    EXPECT_EQ(std::string(63, 'n'), widget.Name());
    EXPECT_EQ(std::string(63, 'n'), widget.Label());
}

TEST_F(WidgetTest, ConstructionClonesTheTemplateIntoTheWorldHidden) {
    // The widget lives in the inner block only, so the count can be compared again after its
    // destructor has run.
    const int objectsBefore = world->GetObjectCount();
    {
        ProbeWidget widget(WIDGET_BUTTON);
        ASSERT_NE(nullptr, widget.Object());
        EXPECT_NE(templateObject, widget.Object());
        // The clone belongs to the world at once but is listed only between Show() and Hide().
        // GetObjectCount() includes it even while it is unlisted.
        EXPECT_EQ(world.get(), widget.Object()->world);
        EXPECT_FALSE(world->IsListed(widget.Object()));
        EXPECT_EQ(objectsBefore + 1, world->GetObjectCount());
        ASSERT_NE(nullptr, widget.Anchor());
        EXPECT_EQ(widget.Object()->FindNode("dummy"), widget.Anchor());
        EXPECT_EQ(&WidgetLookSets[0][WIDGET_BUTTON], widget.Look());
        EXPECT_TRUE(widget.IsEnabled());
        // The clone shows the label material's copy; the template keeps its own.
        const int copy = widget.Surface()->MaterialNumber();
        EXPECT_NE(labelMaterial, copy);
        EXPECT_EQ(4, FacesWith(widget.Object(), copy));
        EXPECT_EQ(4, FacesWith(templateObject, labelMaterial));
        EXPECT_EQ(&widget, widget.FindByObject(widget.Object()));
        EXPECT_EQ(nullptr, widget.FindByObject(templateObject));

        widget.Show();
        EXPECT_TRUE(world->IsListed(widget.Object()));
        widget.Hide();
        EXPECT_FALSE(world->IsListed(widget.Object()));
    }
    // The clone, its mesh and the material copy went with the widget.
    EXPECT_EQ(objectsBefore, world->GetObjectCount());
    // The slot after the template's label material must be empty again once the widget has
    // released its copy.
    EXPECT_EQ(nullptr, GlobalMaterials.Get(labelMaterial + 1));
}

TEST_F(WidgetTest, LookWithoutTemplateGivesAWidgetThatShowsNothing) {
    WidgetLookSets[0][WIDGET_BUTTON].templateObject = nullptr;
    ProbeWidget widget(WIDGET_BUTTON);
    EXPECT_EQ(nullptr, widget.Surface());
    EXPECT_EQ(nullptr, widget.Object());
    // Object() is null as well, yet a null argument must not count as a match.
    EXPECT_EQ(nullptr, widget.FindByObject(nullptr));
    widget.Show(); // nothing to show, nothing breaks
    widget.RefreshLabel();
}

TEST_F(WidgetTest, ApplyLookAgainLeavesTheWidgetWithoutLook) {
    ProbeWidget widget(WIDGET_BUTTON);
    // The constructor has applied a look already. Applying a bare template replaces the clone and
    // forgets the look, since the arguments name no look entry to point to.
    widget.ApplyLook(templateObject, labelMaterial, SURFACE_DEFAULT_FLAGS);
    EXPECT_EQ(nullptr, widget.Look());
    ASSERT_NE(nullptr, widget.Object());
    EXPECT_NE(templateObject, widget.Object());
    EXPECT_EQ(world.get(), widget.Object()->world);
    // Without a look no event makes a sound.
    widget.flags = 0;
    EXPECT_FALSE(widget.OnMouse(nullptr, nullptr, 1));
    EXPECT_TRUE(Played().empty());

    widget.ApplyLook(nullptr, 0, 0);
    EXPECT_EQ(nullptr, widget.Object());
    EXPECT_EQ(nullptr, widget.Surface());
}

TEST_F(WidgetTest, FactoryBuildsOnlyTheKindsThatHaveAClass) {
    // -1, 16 and 100 lie outside a look set; 0, 8, 11 and 12 lie inside but have no class.
    for (int kind : {-1, 0, 8, 11, 12, 16, 100}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(nullptr, CreateWidget(kind));
    }
    std::unique_ptr<GuiWidget> button(CreateWidget(WIDGET_BUTTON));
    ASSERT_NE(nullptr, button);
    EXPECT_EQ(WIDGET_BUTTON, button->Kind());
    std::unique_ptr<GuiWidget> window(CreateWidget(WIDGET_TITLE));
    ASSERT_NE(nullptr, dynamic_cast<GuiWindow*>(window.get()));
    EXPECT_EQ(WIDGET_TITLE, window->Kind());
    // Not shown: the window adding it does that.
    EXPECT_FALSE(world->IsListed(button->Object()));
}

TEST_F(WidgetTest, PooledWidgetComesBackAsItWasLeft) {
    WidgetPool& pool = WidgetPool::Instance();
    GuiWidget* widget = CreateWidget(WIDGET_BUTTON);
    ASSERT_NE(nullptr, widget);
    widget->SetLabel("kept");
    widget->userValue = 77;
    widget->SetHidden();
    // Takes the object out of its world before the widget is pooled, so a resting widget's object
    // holds no pointer to a world that may go away.
    widget->LeaveWorld();
    pool.PushFront(widget);
    EXPECT_EQ(1, pool.Count());
    EXPECT_EQ(nullptr, widget->Object()->world);

    // Another kind or another look set does not take it.
    std::unique_ptr<GuiWidget> other(CreateWidget(WIDGET_BOOLEAN));
    EXPECT_NE(widget, other.get());
    // The pool matches on look set as well as kind, because a recycled widget keeps the clone made
    // from its old look.
    CurrentLookSet = &WidgetLookSets[1];
    std::unique_ptr<GuiWidget> otherSet(CreateWidget(WIDGET_BUTTON));
    EXPECT_NE(widget, otherSet.get());
    CurrentLookSet = &WidgetLookSets[0];
    EXPECT_EQ(1, pool.Count());

    GuiWidget* again = CreateWidget(WIDGET_BUTTON);
    EXPECT_EQ(widget, again);
    EXPECT_EQ(0, pool.Count());
    // Label, userValue and the hidden flag survive the pool, so whoever reuses a widget must set
    // up again what should differ.
    EXPECT_STREQ("Kept", again->Label());
    EXPECT_EQ(77u, again->userValue);
    EXPECT_EQ(1, again->hidden);
    EXPECT_EQ(world.get(), again->Object()->world);
    EXPECT_FALSE(world->IsListed(again->Object()));
    // The pool has given the widget up, so the caller must delete it.
    delete again;
}

TEST_F(WidgetTest, ExecRequestsAlwaysBuildAndRecycledExecServesAsButton) {
    WidgetPool& pool = WidgetPool::Instance();
    GuiWidget* exec = CreateWidget(WIDGET_EXEC);
    ASSERT_NE(nullptr, exec);
    EXPECT_EQ(WIDGET_BUTTON, exec->Kind());
    exec->LeaveWorld();
    pool.PushFront(exec);

    // An EXEC request passes over the pool even though an EXEC widget is waiting there, hence the
    // count stays 1.
    std::unique_ptr<GuiWidget> fresh(CreateWidget(WIDGET_EXEC));
    EXPECT_NE(exec, fresh.get());
    EXPECT_EQ(1, pool.Count());
    // The pooled EXEC carries the button's kind, so a button request takes it.
    std::unique_ptr<GuiWidget> button(CreateWidget(WIDGET_BUTTON));
    EXPECT_EQ(exec, button.get());

    Listener listener;
    button->Setup("x", 5, &listener, 9, nullptr);
    ASSERT_TRUE(button->Notify());
    EXPECT_EQ(1u, listener.reports[0].record.Kind());
}

TEST_F(WidgetTest, NotifySendsTheRecordOnlyToAListener) {
    ProbeWidget widget(WIDGET_BOOLEAN);
    widget.Setup("w", 31, nullptr, 0xBEEF, nullptr);
    EXPECT_FALSE(widget.Notify());

    Listener listener;
    widget.Setup("w", 31, &listener, 0xBEEF, nullptr);
    widget.userValue = 0xABCD;
    EXPECT_TRUE(widget.Notify());
    ASSERT_EQ(1u, listener.reports.size());
    const widget_fixture::Report& report = listener.reports[0];
    EXPECT_EQ(0xBEEFu, report.id);
    EXPECT_EQ(31u, report.record.Id());
    EXPECT_EQ(2u, report.record.Kind());
    EXPECT_EQ(0xABCDu, report.record.UserValue());
    EXPECT_EQ(7u, report.record.words[3].u);
    EXPECT_EQ(&widget, report.widget);
}

TEST_F(WidgetTest, ClicksOtherThanTheFirstButtonAndRefusalsOfADisabledWidget) {
    ProbeWidget widget(WIDGET_BUTTON);
    EXPECT_TRUE(widget.OnMouse(nullptr, nullptr, 1));
    EXPECT_FALSE(widget.OnMouse(nullptr, nullptr, 2));
    EXPECT_TRUE(Played().empty());

    widget.flags = 0;
    EXPECT_FALSE(widget.OnMouse(nullptr, nullptr, 1));
    EXPECT_EQ(std::vector<std::string>{"error.wav"}, Played());
    EXPECT_FALSE(widget.OnMouse(nullptr, nullptr, 2));
    EXPECT_TRUE(Played().empty());

    // The options' sound switch silences every look.
    SoundTable::Instance().Enabled = 0;
    widget.PlayEvent(EVENT_CLICK);
    // Switched back on at once, because the table is a single shared instance and would stay mute
    // for later tests.
    SoundTable::Instance().Enabled = 1;
    EXPECT_TRUE(Played().empty());
}

TEST_F(WidgetTest, SilentLookPlaysNothingOnAnyEvent) {
    WidgetLookSets[0][WIDGET_BUTTON].sounds = {-1, -1, -1, -1, -1, -1};
    ProbeWidget widget(WIDGET_BUTTON);
    // The range runs one step past each end, so event numbers that have no sound slot are covered
    // too.
    for (int event = -1; event <= WIDGET_EVENT_COUNT; ++event) {
        widget.PlayEvent(event);
    }
    EXPECT_TRUE(Played().empty());
}

// Three different coordinates, so that a mixed-up component would show. It is a plain function
// because WidgetPointerWorldPoint is set to its address.
Vector3 PointerAt() {
    return Vector3(4.0f, 5.0f, 6.0f);
}

TEST_F(WidgetTest, CaptureStartsOnceFromThePointerPoint) {
    GuiLayer layer(nullptr);
    // Declared after the layer and thus destroyed before it: the widget's destructor clears the
    // layer's pointers and needs the layer alive.
    ProbeWidget widget(WIDGET_BUTTON);
    widget.Setup("drag", 1, nullptr, 0, &layer);
    WidgetPointerWorldPoint = &PointerAt;
    widget.BeginCapture(CAPTURE_SECOND);
    // The hook is global and is cleared right after use. DragStart() still gives 5 for y below, so
    // the point was stored when the drag began.
    WidgetPointerWorldPoint = nullptr;
    EXPECT_EQ(CAPTURE_SECOND, widget.Capture());
    EXPECT_EQ(&widget, layer.captured);
    EXPECT_FLOAT_EQ(5.0f, widget.DragStart().y);

    widget.BeginCapture(CAPTURE_FIRST); // a drag is running: ignored
    EXPECT_EQ(CAPTURE_SECOND, widget.Capture());
    // Ending resets the capture to CAPTURE_NONE, without which BeginCapture() would go on ignoring
    // new drags.
    EXPECT_FALSE(widget.EndCapture());
    EXPECT_EQ(CAPTURE_NONE, widget.Capture());
}

TEST_F(WidgetTest, DetachAndDestructionLetGoOfTheLayer) {
    SceneRoot root;
    auto* layer = new GuiLayer(&root);
    auto* widget = new ProbeWidget(WIDGET_BUTTON);
    widget->Setup("edit", 1, nullptr, 0, layer);
    layer->keyFocus = widget;
    layer->hover = widget;
    ASSERT_TRUE(root.PushFocus(layer));

    widget->Detach();
    // The widget was the layer's key focus, so detaching it also takes the layer off the root's
    // focus stack.
    EXPECT_EQ(0, root.FocusDepth());
    EXPECT_EQ(nullptr, layer->hover);

    // Destroyed while still the layer's key focus and drag: the layer forgets it.
    ASSERT_TRUE(root.PushFocus(layer));
    // Detach() cleared hover, so it is set again to give the destructor something to clear.
    layer->hover = widget;
    widget->BeginCapture(CAPTURE_FIRST);
    // The destructor must undo focus, hover and drag, or the layer would be left pointing at freed
    // memory.
    delete widget;
    EXPECT_EQ(0, root.FocusDepth());
    EXPECT_EQ(nullptr, layer->keyFocus);
    EXPECT_EQ(nullptr, layer->hover);
    EXPECT_EQ(nullptr, layer->captured);
}

TEST_F(WidgetTest, LookSetScopePutsThePreviousSetBack) {
    {
        LookSetScope scope(&WidgetLookSets[2]);
        EXPECT_EQ(&WidgetLookSets[2], CurrentLookSet);
        {
            // A null set changes nothing, and the end of this scope puts back set 2, the one it
            // found.
            LookSetScope none(nullptr);
            EXPECT_EQ(&WidgetLookSets[2], CurrentLookSet);
        }
        EXPECT_EQ(&WidgetLookSets[2][WIDGET_SLIDER], CurrentLook(WIDGET_SLIDER));
    }
    EXPECT_EQ(&WidgetLookSets[0], CurrentLookSet);
    // An index outside the set gives null instead of an address beyond the array.
    EXPECT_EQ(nullptr, CurrentLook(16));
    EXPECT_EQ(nullptr, CurrentLook(-1));
}

} // namespace
