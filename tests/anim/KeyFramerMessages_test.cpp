// The browser's menu-window message, the slot entries, the puppet's buttons and speed slider,
// and the digit keys while editing.
#include "tests/anim/KeyFramerFixture.h"

using namespace keyframer_fixture;

namespace {

// The binding text loads one idle gesture, so it is player 0 of the world's bank. 0x51 is the
// keyframer's own window id here and 0x52 stands for another menu window.
TEST_F(KeyFramerTest, ItsMenuWindowStartsEditingAndAnotherEndsIt) {
    KeyFramer* keyframer = MakeBound({}, "Attente,idle.OrX\n");
    ASSERT_NE(keyframer, nullptr);
    GesturePlayer* idle = WorldBank()->Player(0);
    ASSERT_NE(idle->body, nullptr);
    // Started by hand, so that the check after the window opens sees a running gesture being
    // stopped, not one that was idle all along.
    idle->Play();
    // Only menu windows count.
    EXPECT_TRUE(OpenWindow(keyframer, 0x51, 5));
    EXPECT_FALSE(keyframer->IsEditing());
    // A zero record pointer is still answered with 1, and editing has not begun by it.
    EXPECT_EQ(keyframer->OnMessage(KEYFRAMER_MSG_MENU_OPENED, 0, 0), 1);
    OpenMenuWindow(keyframer, 0x51);
    EXPECT_TRUE(keyframer->IsEditing());
    EXPECT_FALSE(idle->IsPlaying());
    OpenMenuWindow(keyframer, 0x52);
    EXPECT_FALSE(keyframer->IsEditing());
}

TEST_F(KeyFramerTest, DigitsWhileEditingChooseAndPreviewTheSlot) {
    // Only slot 6 is filled; slot 1 stays empty for the second half of the test.
    KeyFramer* keyframer = MakeBound({6});
    ASSERT_NE(keyframer, nullptr);
    OpenMenuWindow(keyframer, 0x51);
    // Digit keys count from one, so '7' chooses slot 6 and '2' below chooses slot 1.
    keyframer->OnKeyUp('7', 1, 0);
    EXPECT_EQ(keyframer->CurrentSlot(), 6u);
    EXPECT_EQ(slotWindows.opened, std::vector<uint32_t>{KEYFRAMER_MSG_SLOT_ENTRY + 6});
    // The slot is not played on the avatar: the editor previews it.
    EXPECT_FALSE(Slot(keyframer, 6)->IsPlaying());
    EXPECT_TRUE(keyframer->EditPlayer()->IsPlaying());
    // 20 is the end of the gesture in slot 6, which shows that the editor took over the slot's
    // content.
    EXPECT_FLOAT_EQ(keyframer->EditPlayer()->end, 20.0f);
    // Without the slot-window layer only the choice and the preview happen.
    Layers().erase(KEYFRAMER_SLOT_WINDOW_LAYER);
    keyframer->OnKeyUp('2', 1, 0);
    EXPECT_EQ(keyframer->CurrentSlot(), 1u);
    // Still the one window from the first key: with the layer erased, no second request goes out.
    EXPECT_EQ(slotWindows.opened.size(), 1u);
    // Slot 1 is empty, so the end drops from 20 to 0 and nothing of slot 6 lingers in the editor.
    EXPECT_FLOAT_EQ(keyframer->EditPlayer()->end, 0.0f);
}

TEST_F(KeyFramerTest, ChoosingAnEntryShowsItsPuppetState) {
    KeyFramer* keyframer = MakeBound({});
    ASSERT_NE(keyframer, nullptr);
    // The slot number comes from the entry's id, kept to 4 bits.
    const KeyFramerReport entry = Report(KEYFRAMER_MSG_SLOT_ENTRY + 0x13);
    EXPECT_EQ(keyframer->OnMessage(KEYFRAMER_MSG_SLOT_ENTRY, Param(entry), 0), 0);
    // 0x13 is binary 1 0011; its low four bits give slot 3.
    EXPECT_EQ(keyframer->CurrentSlot(), 3u);
    EXPECT_EQ(menu.buttons[KEYFRAMER_BUTTON_PLAY], false);
    EXPECT_EQ(menu.buttons[KEYFRAMER_BUTTON_LOOP], true);
}

TEST_F(KeyFramerTest, PuppetButtonsPreviewAndLoop) {
    KeyFramer* keyframer = MakeBound({0});
    ASSERT_NE(keyframer, nullptr);
    const KeyFramerReport entry = Report(KEYFRAMER_MSG_SLOT_ENTRY);
    // Makes slot 0 current and shows its puppet before the buttons are pressed.
    keyframer->OnMessage(KEYFRAMER_MSG_SLOT_ENTRY, Param(entry), 0);
    // The puppet turns a button over only when told non-zero.
    const struct {
        int button;
        int result;
    } cases[] = {{KEYFRAMER_BUTTON_SAVE, 0},
                 {KEYFRAMER_BUTTON_LOAD, 0},
                 {KEYFRAMER_BUTTON_NEW, 0},
                 {KEYFRAMER_BUTTON_RESTORE, 0},
                 {7, 0}};
    for (const auto& c : cases) {
        const KeyFramerReport button = Report(0, 0, static_cast<uint32_t>(c.button));
        // A zero answer leaves the puppet's button face as it is.
        EXPECT_EQ(keyframer->OnMessage(KEYFRAMER_MSG_BUTTON, Param(button), 0), c.result)
            << c.button;
    }
    const KeyFramerReport loop = Report(0, 0, KEYFRAMER_BUTTON_LOOP);
    EXPECT_EQ(keyframer->OnMessage(KEYFRAMER_MSG_BUTTON, Param(loop), 0), 1);
    // Looping starts on, so one press turns it off, and the editor and the slot must agree.
    EXPECT_FALSE(keyframer->EditPlayer()->IsLooping());
    EXPECT_FALSE(Slot(keyframer, 0)->IsLooping());
    const KeyFramerReport play = Report(0, 0, KEYFRAMER_BUTTON_PLAY);
    EXPECT_EQ(keyframer->OnMessage(KEYFRAMER_MSG_BUTTON, Param(play), 0), 1);
    EXPECT_TRUE(keyframer->EditPlayer()->IsPlaying());
    // The same button starts and stops the preview, and both presses are answered with 1 so that
    // the button turns over each time.
    EXPECT_EQ(keyframer->OnMessage(KEYFRAMER_MSG_BUTTON, Param(play), 0), 1);
    EXPECT_FALSE(keyframer->EditPlayer()->IsPlaying());
    EXPECT_EQ(menu.buttons[KEYFRAMER_BUTTON_PLAY], false);
}

TEST_F(KeyFramerTest, AltOnPreviewRecordsIt) {
    KeyFramer* keyframer = MakeBound({0});
    ASSERT_NE(keyframer, nullptr);
    OpenMenuWindow(keyframer, 0x51);
    keyframer->OnKeyUp('1', 1, KEYFRAMER_ALT_FLAG);
    EXPECT_TRUE(keyframer->EditPlayer()->IsPlaying());
    // A recording covers a single pass, so the preview must not loop.
    EXPECT_FALSE(keyframer->EditPlayer()->IsLooping());
    EXPECT_EQ(Captures().starts, std::vector<int>{KEYFRAMER_CAPTURE_FRAMES});
    // The start uses up the request, so a later preview is not recorded unless ALT is held again.
    EXPECT_EQ(keyframer->recordNext, 0);
}

TEST_F(KeyFramerTest, SpeedSliderSetsTheEditorAndTheSlot) {
    KeyFramer* keyframer = MakeBound({0});
    ASSERT_NE(keyframer, nullptr);
    // The slider's float travels as its raw bits in a 32-bit word of the record.
    const KeyFramerReport speed = Report(KEYFRAMER_MSG_SPEED, 0, FloatBits(8.0f));
    EXPECT_EQ(keyframer->OnMessage(KEYFRAMER_MSG_SPEED, Param(speed), 0), 1);
    EXPECT_FLOAT_EQ(keyframer->EditPlayer()->GetSpeed(), 8.0f);
    // Slot 0 is current without any choice being made, so it takes the new speed together with the
    // editor; slot 1 keeps its 20.
    EXPECT_FLOAT_EQ(Slot(keyframer, 0)->GetSpeed(), 8.0f);
    EXPECT_FLOAT_EQ(Slot(keyframer, 1)->GetSpeed(), 20.0f);
}

TEST_F(KeyFramerTest, MessagesWithoutARecordAreRefused) {
    KeyFramer* keyframer = MakeBound({0});
    ASSERT_NE(keyframer, nullptr);
    const uint32_t ids[] = {KEYFRAMER_MSG_SLOT_ENTRY,   KEYFRAMER_MSG_BUTTON,
                            KEYFRAMER_MSG_SPEED,        KEYFRAMER_MSG_HANDLE,
                            KEYFRAMER_MSG_ROLLER,       KEYFRAMER_MSG_TIME_BAR,
                            KEYFRAMER_MSG_JOINT_MARKER, 0x12345678};
    for (uint32_t id : ids) {
        // Each message comes with a null record, and the last id is an unknown one. The results
        // are not compared: the handler has to return without reading the record and leave the
        // current slot alone.
        keyframer->OnMessage(id, 0, 0);
    }
    EXPECT_EQ(keyframer->CurrentSlot(), 0u);
    // A joint number outside the skeleton selects nothing.
    const KeyFramerReport joint = Report(0, 0, 18);
    // Joints run from 0 to 17, so 18 is the first number outside; the message is still answered
    // with 1.
    EXPECT_EQ(keyframer->OnMessage(KEYFRAMER_MSG_JOINT_MARKER, Param(joint), 0), 1);
}

} // namespace
