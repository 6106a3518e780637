// The click kinds: buttons and EXEC, the two switches, the picture and the combo; what each
// plays, when it reports and what its report carries; the factory's class for every kind.
#include "app/gui/GuiWindow.h"
#include "app/gui/WidgetBitmap.h"
#include "app/gui/WidgetBoolean.h"
#include "app/gui/WidgetButton.h"
#include "app/gui/WidgetButtonList.h"
#include "app/gui/WidgetCombo.h"
#include "app/gui/WidgetEdit.h"
#include "app/gui/WidgetPickRgb.h"
#include "app/gui/WidgetPicker.h"
#include "app/gui/WidgetSlider.h"
#include "tests/app/WidgetKindsFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kinds_fixture::KindsTest;
using widget_fixture::Listener;
using Sounds = std::vector<std::string>;

// Each row gives a kind to ask for, the kind number the finished widget must carry and a check of
// its class. Asked-for and carried kinds need not agree: WIDGET_EXEC yields an ExecWidget that
// carries 1, the same number as WIDGET_BUTTON.
TEST_F(KindsTest, FactoryBuildsEachKindsClass) {
    struct Case {
        int kind;
        int carried;
        bool (*isClass)(GuiWidget*);
    };
    const Case cases[] = {
        {WIDGET_BUTTON, 1, [](GuiWidget* w) { return dynamic_cast<ButtonWidget*>(w) != nullptr; }},
        {WIDGET_BOOLEAN, 2,
         [](GuiWidget* w) { return dynamic_cast<BooleanWidget*>(w) != nullptr; }},
        {WIDGET_PICKER, 3, [](GuiWidget* w) { return dynamic_cast<PickerWidget*>(w) != nullptr; }},
        {WIDGET_PICKRGB, 4,
         [](GuiWidget* w) { return dynamic_cast<PickRgbWidget*>(w) != nullptr; }},
        {WIDGET_SLIDER, 5, [](GuiWidget* w) { return dynamic_cast<SliderWidget*>(w) != nullptr; }},
        {WIDGET_TITLE, 6, [](GuiWidget* w) { return dynamic_cast<GuiWindow*>(w) != nullptr; }},
        {WIDGET_BUTTONLIST, 7,
         [](GuiWidget* w) { return dynamic_cast<ButtonListWidget*>(w) != nullptr; }},
        {WIDGET_COMBO, 9, [](GuiWidget* w) { return dynamic_cast<ComboWidget*>(w) != nullptr; }},
        {WIDGET_BITMAP, 10, [](GuiWidget* w) { return dynamic_cast<BitmapWidget*>(w) != nullptr; }},
        {WIDGET_BIBOOL, 13, [](GuiWidget* w) { return dynamic_cast<BiBoolWidget*>(w) != nullptr; }},
        {WIDGET_EDIT, 14, [](GuiWidget* w) { return dynamic_cast<EditWidget*>(w) != nullptr; }},
        {WIDGET_EXEC, 1, [](GuiWidget* w) { return dynamic_cast<ExecWidget*>(w) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::unique_ptr<GuiWidget> widget(CreateWidget(c.kind));
        ASSERT_NE(nullptr, widget);
        EXPECT_TRUE(c.isClass(widget.get()));
        EXPECT_EQ(c.carried, widget->Kind());
        // The look is compared by address: the widget points into set 0 at the carried kind, so an
        // EXEC shares slot 1 with the button.
        EXPECT_EQ(&WidgetLookSets[0][size_t(c.carried)], widget->Look());
    }
    // These kinds have no class of their own, and the factory answers null for them, so callers
    // must check its result.
    for (int kind : {WIDGET_NONE, WIDGET_USER, WIDGET_ICON, WIDGET_DIALOG}) {
        EXPECT_EQ(nullptr, CreateWidget(kind));
    }
}

// Two rules that hold for ten kinds alike: buttons 2 and 3 are turned down silently, while button
// 1 on a disabled widget is turned down with the error sound.
TEST_F(KindsTest, OnlyButtonOneIsTakenAndADisabledWidgetRefusesItWithError) {
    for (int kind : {WIDGET_BUTTON, WIDGET_BOOLEAN, WIDGET_PICKER, WIDGET_PICKRGB, WIDGET_SLIDER,
                     WIDGET_BUTTONLIST, WIDGET_COMBO, WIDGET_BITMAP, WIDGET_BIBOOL, WIDGET_EDIT}) {
        SCOPED_TRACE(kind);
        std::unique_ptr<GuiWidget> widget(CreateWidget(kind));
        for (const char* part : {"fond", "Picker", "pick-rvb", "Right"}) {
            EXPECT_FALSE(Click(*widget, part, 0.5f, 0.5f, 2));
            EXPECT_FALSE(Click(*widget, part, 0.5f, 0.5f, 3));
        }
        // Played() also empties its record, so the sounds checked after a later click belong to
        // that click alone.
        EXPECT_TRUE(Played().empty());
        // Zero flags disable the widget. The refused click must not start a drag either, which
        // matters for the picker and slider kinds and is why Capture() is checked too.
        widget->flags = 0;
        EXPECT_FALSE(Click(*widget, "Picker", 0.5f, 0.5f));
        EXPECT_EQ(Sounds{"error.wav"}, Played());
        EXPECT_EQ(CAPTURE_NONE, widget->Capture());
    }
}

TEST_F(KindsTest, ButtonAndExecClickAndReportTheCommonWords) {
    Listener listener;
    for (int kind : {WIDGET_BUTTON, WIDGET_EXEC}) {
        SCOPED_TRACE(kind);
        std::unique_ptr<GuiWidget> button(CreateWidget(kind));
        // 0x51 is the widget's own id and travels inside the record; 0xC0 is the cookie and
        // arrives as the id of the message itself.
        button->Setup("Go", 0x51, &listener, 0xC0, nullptr);
        button->userValue = 77;
        EXPECT_TRUE(Click(*button, "fond"));
        EXPECT_EQ(Sounds{"click.wav"}, Played());
        ASSERT_TRUE(button->Notify());
        const WidgetReport& report = listener.reports.back().record;
        EXPECT_EQ(0xC0u, listener.reports.back().id);
        EXPECT_EQ(button.get(), listener.reports.back().widget);
        EXPECT_EQ(0x51u, report.Id());
        EXPECT_EQ(1u, report.Kind());
        EXPECT_EQ(77u, report.UserValue());
    }
    auto exec = Make<ExecWidget>(WIDGET_EXEC);
    for (const std::string& s : exec->strings) {
        EXPECT_TRUE(s.empty());
    }
}

TEST_F(KindsTest, BooleanLabelsFromOneTextOrTwo) {
    auto flag = Make<BooleanWidget>(WIDGET_BOOLEAN);
    // With one text the suffixes are joined after the case change: "sound" becomes "Sound" and
    // then "Sound:OFF". In the other order the suffix would come out in lower case.
    flag->SetLabels("sound", nullptr);
    EXPECT_STREQ("Sound:OFF", flag->Label());
    EXPECT_STREQ("Sound:ON", flag->OnLabel());
    // With two texts the first is the label for state 0 and the second for state 1, each with only
    // its first letter in upper case and no suffix.
    flag->SetLabels("hIGH res", "LOW RES");
    EXPECT_STREQ("High res", flag->Label());
    EXPECT_STREQ("Low res", flag->OnLabel());
    const std::string longText(70, 'x');
    flag->SetLabels(longText.c_str(), nullptr);
    EXPECT_EQ(63u, std::strlen(flag->Label()));
    EXPECT_EQ(63u, std::strlen(flag->OnLabel()));
    EXPECT_EQ('X', flag->Label()[0]);
}

TEST_F(KindsTest, BooleanFlipsWithItsSoundAndShowsTheLabelOfItsState) {
    Listener listener;
    auto flag = Make<BooleanWidget>(WIDGET_BOOLEAN);
    flag->Setup("sound", 0xF00F8, &listener, 1, nullptr);
    flag->SetLabels("sound", nullptr);
    // Draws the label for state 0. No such call follows the clicks below, since a click must
    // redraw the label itself.
    flag->RefreshLabel();
    EXPECT_EQ(Drawn(*flag, "Sound:OFF"), Shown(*flag));
    EXPECT_NE(Drawn(*flag, "Sound:ON"), Shown(*flag));

    EXPECT_TRUE(Click(*flag, "fond"));
    EXPECT_EQ(1, flag->state);
    EXPECT_EQ(Sounds{"click.wav"}, Played());
    EXPECT_EQ(Drawn(*flag, "Sound:ON"), Shown(*flag));
    ASSERT_TRUE(flag->Notify());
    // The state travels in the first byte of word 3. The sound tells the direction as well:
    // click.wav for 0 to 1, click2.wav for 1 to 0.
    EXPECT_EQ(1, listener.reports.back().record.words[3].bytes[0]);
    EXPECT_TRUE(Click(*flag, "fond"));
    EXPECT_EQ(0, flag->state);
    EXPECT_EQ(Sounds{"click2.wav"}, Played());
    flag->Notify();
    EXPECT_EQ(0, listener.reports.back().record.words[3].bytes[0]);
}

TEST_F(KindsTest, BiBoolTakesTheHalfOfThePictureThatWasClicked) {
    Listener listener;
    auto pair = Make<BiBoolWidget>(WIDGET_BIBOOL);
    pair->Setup("pair", 3, &listener, 1, nullptr);
    const struct {
        float u;
        uint8_t state;
    } cases[] = {{0.0f, 1}, {0.49f, 1}, {0.5f, 0}, {0.9f, 0}, {0.2f, 1}};
    // The half sets the state and nothing is toggled: the first two clicks, at 0.0 and 0.49, both
    // leave 1. The boundary belongs to the right half, so 0.5 gives 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.u);
        EXPECT_TRUE(Click(*pair, "fond", c.u, 0.5f));
        EXPECT_EQ(c.state, pair->state);
        pair->Notify();
        EXPECT_EQ(c.state, listener.reports.back().record.words[3].bytes[0]);
    }
    EXPECT_TRUE(Played().empty());
}

TEST_F(KindsTest, BitmapReportsWhereItWasClickedAndLeavesItsTextureAlone) {
    Listener listener;
    auto bitmap = Make<BitmapWidget>(WIDGET_BITMAP);
    bitmap->Setup("patchwork", 0x5AD1, &listener, 9, nullptr);
    const auto before = Shown(*bitmap);
    bitmap->RefreshLabel();
    bitmap->Layout();
    EXPECT_EQ(before, Shown(*bitmap));
    EXPECT_TRUE(Click(*bitmap, "fond", 0.25f, 0.75f));
    EXPECT_EQ(Sounds{"click.wav"}, Played());
    ASSERT_TRUE(bitmap->Notify());
    const WidgetReport& report = listener.reports.back().record;
    EXPECT_EQ(10u, report.Kind());
    // u goes to word 4 and v to word 5; the bank picker reads a patchwork click from these same
    // two words.
    EXPECT_FLOAT_EQ(0.25f, report.words[4].f);
    EXPECT_FLOAT_EQ(0.75f, report.words[5].f);
}

TEST_F(KindsTest, ComboStepsBetweenItsEntriesAndRefusesAtEitherEnd) {
    Listener listener;
    auto combo = Make<ComboWidget>(WIDGET_COMBO);
    combo->Setup("banks", 0x5AD0, &listener, 2, nullptr);
    for (const char* text : {"Skin", "Cloth", "Hair"}) {
        EXPECT_TRUE(combo->AddEntry(text));
    }
    EXPECT_EQ(3, combo->Count());
    EXPECT_EQ(0, combo->current);

    // Left steps forward and Right steps back, so at entry 0 it is Right that has nowhere to go.
    EXPECT_FALSE(Click(*combo, "Right"));
    EXPECT_EQ(Sounds{"error.wav"}, Played());
    EXPECT_FALSE(Click(*combo, "fond"));
    EXPECT_TRUE(Played().empty());
    EXPECT_TRUE(Click(*combo, "Left"));
    EXPECT_EQ(Sounds{"click2.wav"}, Played());
    EXPECT_TRUE(Click(*combo, "Left"));
    EXPECT_EQ(2, combo->current);
    // Drops the second step's sound, or it would stand before error.wav in the next check.
    Played();
    EXPECT_FALSE(Click(*combo, "Left"));
    EXPECT_EQ(Sounds{"error.wav"}, Played());
    EXPECT_TRUE(Click(*combo, "Right"));
    EXPECT_EQ(Sounds{"click.wav"}, Played());
    EXPECT_EQ(1, combo->current);
    ASSERT_TRUE(combo->Notify());
    // Word 3 carries the index, here 1 after the steps 0, 1, 2 and back.
    EXPECT_EQ(1, listener.reports.back().record.words[3].i);

    EXPECT_EQ(Drawn(*combo, "Cloth"), Shown(*combo)); // the current entry's text
}

TEST_F(KindsTest, ComboHoldsThirtyTwoEntriesAndForgetsThemWhenDetached) {
    auto combo = Make<ComboWidget>(WIDGET_COMBO);
    combo->current = -1;
    EXPECT_TRUE(combo->AddEntry(std::string(80, 'e').c_str()));
    EXPECT_EQ(0, combo->current);
    EXPECT_EQ(63u, std::strlen(combo->Entry(0)));
    EXPECT_TRUE(combo->AddEntry(nullptr)); // left as it was: empty
    EXPECT_STREQ("", combo->Entry(1));
    while (combo->Count() < COMBO_MAX_ENTRIES) {
        EXPECT_TRUE(combo->AddEntry("more"));
    }
    EXPECT_FALSE(combo->AddEntry("one too many"));
    EXPECT_EQ(COMBO_MAX_ENTRIES, combo->Count());
    combo->current = 5;
    // Detaching clears the entries and puts current back to 0, so a reused combo starts empty.
    combo->Detach();
    EXPECT_EQ(0, combo->Count());
    EXPECT_EQ(0, combo->current);
    // An index outside the entries shows nothing rather than reading past them.
    combo->current = -3;
    combo->RefreshLabel();
    EXPECT_FALSE(Click(*combo, "Left"));
    EXPECT_FALSE(Click(*combo, "Right"));
}

TEST_F(KindsTest, KindsWithoutTheirPartsDoNothingOnClick) {
    // The templates are swapped before the widgets are created, because each widget clones its
    // look's template when it is built.
    for (WidgetLookSet& set : WidgetLookSets) {
        for (WidgetLook& look : set) {
            look.templateObject = templateObject; // the plain panel: no tracks, no buttons
        }
    }
    for (int kind : {WIDGET_PICKER, WIDGET_SLIDER, WIDGET_PICKRGB, WIDGET_COMBO, WIDGET_EDIT}) {
        SCOPED_TRACE(kind);
        std::unique_ptr<GuiWidget> widget(CreateWidget(kind));
        widget->RefreshLabel();
        widget->Layout();
        // Clicks each node of the widget's own clone by name, so no node of the plain panel may be
        // mistaken for a track or an arrow.
        for (uint32_t n = 0; n < widget->Object()->nodeCount; ++n) {
            EXPECT_FALSE(Click(*widget, widget->Object()->nodes[n].meshNode->name, 0.3f, 0.3f));
        }
        EXPECT_EQ(CAPTURE_NONE, widget->Capture());
        EXPECT_TRUE(Played().empty());
    }
}

} // namespace
