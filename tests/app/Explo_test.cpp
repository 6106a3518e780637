// The GUI controller: its build from the GUI sections (each required one dropped in turn, the
// camera presets, the arc, the options lines and the profile), which layer takes a click, the
// modal dialogs and their replies, the keys, the name and browser panels, and the dialog box's
// file-name exchange.
#include "app/gui/Explo.h"

#include "app/gui/DialBox.h"
#include "app/gui/GuiLayer.h"
#include "app/gui/GuiWindow.h"
#include "app/gui/Kestrova.h"
#include "app/gui/WidgetBoolean.h"
#include "app/gui/WidgetButton.h"
#include "app/gui/WidgetKinds.h"
#include "core/MathTables.h"
#include "core/SectionFile.h"
#include "core/scene/SceneRoot.h"
#include "platform/mfc/CWinApp.h"
#include "platform/os/Process.h"
#include "tests/app/SceneFixture.h"
#include "tests/app/WidgetFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using widget_fixture::WidgetTest;

// Keeps every message it gets while active.
class Recorder : public SceneController {
  public:
    // Set active here, without a call to Activate, because modal replies are delivered only to
    // requesters that are active.
    explicit Recorder(SceneRoot* root) : SceneController(root) { state = CONTROLLER_ACTIVE; }
    int Update(uint32_t) override { return 0; }
    int Step() override { return 0; }
    int OnMessage(uint32_t id, MsgParam p1, MsgParam) override {
        ids.push_back(id);
        // Reads the first parameter as a C string, so this class suits only messages that carry a
        // path or null. Null is kept as "-", which lets a test tell "no path" from an empty path.
        texts.push_back(p1 ? std::string(reinterpret_cast<const char*>(p1)) : std::string("-"));
        return 0;
    }
    std::vector<uint32_t> ids;
    std::vector<std::string> texts;
};

// A list of pairs, not a map, so the sections are written in this order. Several lines are there
// to be ignored or cut: a target before the first mode, the unknown mode "nothing", the overlong
// QUIT text and the BOGUS option.
const std::vector<std::pair<std::string, std::string>> BASE_SECTIONS = {
    {"GUI-Font", "color,10,20,30\r\n"},
    {"GUI-Cam", "target,1,2,3\r\nmode,custom\r\nposition,0,214,-470\r\nangles,-6,180,0\r\n"
                "mode,bank\r\ntarget,90,100,7,cyl\r\nfocale,35\r\nmode,nothing\r\nfocale,50\r\n"},
    {"GUI-Custom", "start,40,300,250\r\ndelta,20,1,2\r\ncenter,0,0,5\r\n"},
    {"GUI-Preset", "preset,0\r\ngadget,TITLE\r\nObject,gui-panel,label\r\n"
                   "gadget,BUTTON\r\nObject,gui-panel,label\r\n"
                   "preset,1\r\ngadget,TITLE\r\nObject,gui-panel,label\r\ngadget,BUTTON\r\n"
                   "Object,gui-panel,label\r\ngadget,BIBOOL\r\nObject,gui-panel,label\r\n"
                   "gadget,SLIDER\r\nObject,gui-panel,label\r\ngadget,EDIT\r\n"
                   "Object,gui-panel,label\r\npreset,2\r\ngadget,TITLE\r\n"
                   "Object,gui-panel,label\r\ngadget,BUTTON\r\nObject,gui-panel,label\r\n"
                   "gadget,BOOLEAN\r\nObject,gui-panel,label\r\n"},
    {"GUI-Dialog", "QUIT,0123456789012345678901234567890123456789012345678901234567890123456789\r\n"
                   "NOFILE,Nothing here\r\n"},
    {"GUI-Menu", "Skin,1,\r\nClothes,2,\r\nFace,20,\r\n"},
    {"GUI-Options", "TITLE,OPTIONS,CLOSE\r\nSAVE,Save\r\nEXIT,Exit\r\nSTRIP,Strip on,Strip off\r\n"
                    "MODEL,Model,Avatar\r\nSOUND,Sound on,Sound off\r\n"
                    "URL,Site,www.example.com,,,\r\nURL,Secure,https://example.com/a,,,MINIMIZE\r\n"
                    "EXE,Tool,tools\\up.exe,tools,-v,SHOW\r\nHOOK,gui-panel\r\nBOGUS,x\r\n"},
};

class ExploTest : public WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        ASSERT_TRUE(InitMathTables());
        ::setenv("XDG_CONFIG_HOME", (folder.path + "/config").c_str(), 1);
        // Follows the change of XDG_CONFIG_HOME, so the Options values these tests read and write
        // stay in the scratch folder.
        app.SetRegistryKey("Zentavo");
        // Later tests cast option widgets to BooleanWidget and ExecWidget, so these kinds need
        // their real makers.
        for (int kind : {WIDGET_BUTTON, WIDGET_BOOLEAN, WIDGET_EXEC}) {
            RegisterWidgetMaker(kind, BuiltInWidgetMaker(kind));
        }
        // The preset gadgets above ask for a material called "label", so the fixture's material
        // must carry that name before a build.
        std::strcpy(GlobalMaterials.Get(labelMaterial)->name, "label");
        world->dataFolder = folder.System();
        // The dialog texts are globals that outlive an Explo, so they are reset before and after
        // each test to keep one scene's texts out of the next.
        ResetExploTexts();
    }
    void TearDown() override {
        // The controllers go first, while the fixture's world and the math tables still exist. The
        // rest is then undone in the reverse order of SetUp.
        root.DeleteAll();
        ResetExploTexts();
        ::unsetenv("XDG_CONFIG_HOME");
        WidgetTest::TearDown();
        FreeMathTables();
    }

    // The scene with every base section but the one named.
    std::string ScenePath(const std::string& without = std::string(),
                          const std::string& extra = std::string()) {
        std::string sections;
        for (const auto& [name, lines] : BASE_SECTIONS) {
            if (name != without) {
                sections += "[" + name + "]\r\n" + lines;
            }
        }
        // The extra text follows the base sections, so it can add to a scene but does not replace
        // what is already in it.
        return folder.Write("gui.scn", scene_fixture::Scene(sections + extra));
    }

    // Gives null when a required section is missing. The file object is local and ends with this
    // call, so the returned controller has to work from what Create has read.
    Explo* Build(const std::string& without = std::string()) {
        QRN_File file(nullptr);
        EXPECT_TRUE(file.Open(ScenePath(without)));
        return Explo::Create(&root, world.get(), &file);
    }

    // Built and started (no browser: Start reports false once the profile is read).
    Explo* Started() {
        // Created before the GUI and kept in a member, so the click test can place clicks and
        // picks in it by hand.
        cursor = new Kestrova(&root, world.get());
        Explo* explo = Build();
        EXPECT_NE(explo, nullptr);
        if (explo) {
            EXPECT_FALSE(explo->Start(folder.System("Collections")));
            // Start's false result here does not stop the GUI from being used. It still has to be
            // activated before it takes clicks.
            explo->Activate();
        }
        return explo;
    }

    // Builds the report a widget sends: word 0 holds the id and word 3 the value, with the other
    // words zero.
    static WidgetReport Report(uint32_t id, uint32_t value = 0) {
        WidgetReport report = {};
        report.words[0].u = id;
        report.words[3].u = value;
        return report;
    }
    static int Send(Explo* explo, uint32_t message, uint32_t id, uint32_t value = 0) {
        WidgetReport report = Report(id, value);
        // The message carries the address of a local report, which is valid only until OnMessage
        // returns.
        return explo->OnMessage(message, reinterpret_cast<MsgParam>(&report), 0);
    }

    scene_fixture::ScratchFolder folder;
    CWinApp app{"Zorvel"};
    SceneRoot root;
    Kestrova* cursor = nullptr;
};

TEST_F(ExploTest, BuildsLayersWindowsOptionsAndDialogs) {
    Explo* explo = Build();
    ASSERT_NE(explo, nullptr);
    EXPECT_EQ(Explo::InstanceCount(), 1);
    for (const char* title : {"Menu Custom", "Menu Tulka", "Menu Option", "Menu Modal"}) {
        EXPECT_NE(root.FindChildByTitle(title), nullptr) << title;
    }
    EXPECT_EQ(FindDialBox(&root), explo->Dialog());
    EXPECT_EQ(explo->Dialog()->Gui(), explo);
    GuiLayer* custom = explo->CustomLayer();
    ASSERT_EQ(custom->WindowCount(), 3);
    // Windows follow the order of the GUI-Menu lines, so index 2 is the third line, "Face,20".
    EXPECT_EQ(custom->WindowAt(2)->Id(), 20u);
    EXPECT_EQ(custom->WindowAt(0)->Cookie(), EXPLO_MSG_MENU_WINDOW);
    EXPECT_TRUE(custom->ArcBuilt());
    for (uint32_t id : {CONFIRM_WINDOW_ID, MESSAGE_WINDOW_ID, BROWSER_WINDOW_ID, NAME_WINDOW_ID}) {
        EXPECT_NE(explo->ModalLayer()->FindWindowById(id), nullptr) << std::hex << id;
    }
    // The browser icons have consecutive ids, and this is the eighth. The scrolling limits in the
    // browser test follow from those eight places: 12 files give a largest first index of 12 - 8 =
    // 4.
    EXPECT_NE(explo->ModalLayer()->FindWidgetById(BROWSER_ICON_ID + 7), nullptr);
    EXPECT_TRUE(explo->ModalLayer()->IsActive());
    // Texts and colour.
    EXPECT_EQ(std::string(ExploDialogTexts[TEXT_QUIT].data()).size(), 63u);
    EXPECT_STREQ(ExploDialogTexts[TEXT_NOFILE].data(), "Nothing here");
    EXPECT_STREQ(ExploDialogTexts[TEXT_OVERWRITE].data(), "OVERWRITE ?");
    EXPECT_EQ(GuiTextColour[1], 20);
    // Options: ids, names, titles and the anchor (an object that is not the podium).
    GuiLayer* options = explo->OptionLayer();
    EXPECT_EQ(options->FindWidgetByName("STRIP")->Id(), OPTION_STRIP);
    // GUI-Options has no HIRES line, yet the widget exists under that name, so the build adds it
    // without being asked.
    EXPECT_EQ(options->FindWidgetByName("HIRES")->Id(), OPTION_HIRES);
    EXPECT_EQ(options->FindWidgetByName("SOUND")->Id(), OPTION_SOUND);
    EXPECT_EQ(options->FindWidgetById(OPTION_EXIT)->Cookie(), EXPLO_MSG_OPTION_ITEM);
    EXPECT_STREQ(explo->ClosedTitle(), "OPTIONS");
    EXPECT_STREQ(explo->OpenTitle(), "CLOSE");
    EXPECT_FALSE(explo->PodiumFlag());
    // The HOOK line names the fixture's object, whose root node becomes the anchor.
    EXPECT_EQ(explo->OptionsAnchor(), templateObject->RootNode());
}

// A failed build must take back whatever it had already attached to the root. The next round
// starts from the same root, so a leftover child or instance would also spoil its counts.
TEST_F(ExploTest, EachRequiredSectionMissingLeavesNoGuiBehind) {
    for (const char* section : {"GUI-Font", "GUI-Cam", "GUI-Custom", "GUI-Preset", "GUI-Menu"}) {
        EXPECT_EQ(Build(section), nullptr) << section;
        EXPECT_EQ(root.ChildCount(), 0) << section;
        EXPECT_EQ(Explo::InstanceCount(), 0) << section;
    }
    // The optional ones change nothing of the outcome.
    for (const char* section : {"GUI-Dialog", "GUI-Options"}) {
        Explo* explo = Build(section);
        ASSERT_NE(explo, nullptr) << section;
        // Deleting the GUI alone must empty the root, since the next round builds a second one
        // there.
        delete explo;
        EXPECT_EQ(root.ChildCount(), 0) << "the layers and the dialog box leave with it";
    }
}

TEST_F(ExploTest, CameraPresetsArcAndLaunchers) {
    Explo* explo = Build();
    ASSERT_NE(explo, nullptr);
    const CameraPose& custom = explo->CameraPresets()[CAM_CUSTOM];
    // The applyTarget and applyOffset flags record which parts a preset sets: this one has a
    // position line under its mode but no target line.
    EXPECT_EQ(custom.applyTarget, 0) << "the target before any mode changed nothing";
    EXPECT_EQ(custom.applyOffset, 1);
    EXPECT_FLOAT_EQ(custom.offset.z, -470.0f);
    EXPECT_FLOAT_EQ(custom.angles.y, 180.0f);
    const CameraPose& bank = explo->CameraPresets()[CAM_BANK];
    EXPECT_EQ(bank.applyTarget, 1);
    // The cylindrical target is worked out as x = 100 * cos(90) = 0 and z = 100 * sin(90) = 100,
    // while the height goes straight to y.
    EXPECT_NEAR(bank.target.x, 0.0f, 0.01f) << "cyl: angle 90, radius 100, height 7";
    EXPECT_FLOAT_EQ(bank.target.y, 7.0f);
    EXPECT_NEAR(bank.target.z, 100.0f, 0.01f);
    // The bank preset first reads 35. The line "mode,nothing" does not switch away from it, so the
    // following 50 overwrites that value.
    EXPECT_FLOAT_EQ(bank.focalLength, 50.0f) << "an unknown mode keeps the current preset";
    // The angle is turned round as it is read: 40 becomes -(40 + 90) = -130 and the step 20
    // becomes -20. The height 300 is kept, and arcDeltaAsRead holds the step with its original
    // sign.
    EXPECT_FLOAT_EQ(explo->arcStart[0], -130.0f);
    EXPECT_FLOAT_EQ(explo->arcStart[1], 300.0f);
    EXPECT_FLOAT_EQ(explo->arcDelta[0], -20.0f);
    EXPECT_FLOAT_EQ(explo->arcDeltaAsRead, 20.0f);
    auto* site =
        dynamic_cast<ExecWidget*>(explo->OptionLayer()->FindWidgetByName("Site"));
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->Id(), OPTION_LAUNCH);
    EXPECT_EQ(site->strings[0], "www.example.com");
    EXPECT_EQ(site->strings[1], "");
    auto* tool = dynamic_cast<ExecWidget*>(explo->OptionLayer()->FindWidgetByName("Tool"));
    ASSERT_NE(tool, nullptr);
    // A program and its working folder get the data folder in front, unlike the web address above.
    // The parameters are passed on as written.
    EXPECT_EQ(tool->strings[0], folder.System() + "tools\\up.exe");
    EXPECT_EQ(tool->strings[1], folder.System() + "tools");
    EXPECT_EQ(tool->strings[2], "-v");
}

// The target decides how both paths are treated. With a web address the folder stays as given,
// even "x"; with a program the data folder goes in front of both. An empty working folder stays
// empty and does not turn into the data folder.
TEST(LaunchRecord, WebAddressesAreKeptAndProgramsAreFoundInTheDataFolder) {
    const struct {
        const char* target;
        const char* folder;
        const char* file;
        const char* workingFolder;
    } cases[] = {
        {"www.zorvel.org", "", "www.zorvel.org", ""},
        {"http://zorvel.org", "x", "http://zorvel.org", "x"},
        {"https://zorvel.org/up", "", "https://zorvel.org/up", ""},
        {"bin\\up.exe", "bin", "D:\\data\\bin\\up.exe", "D:\\data\\bin"},
        {"up.exe", "", "D:\\data\\up.exe", ""},
    };
    for (const auto& c : cases) {
        const LaunchRecord record = MakeLaunchRecord("D:\\data\\", c.target, c.folder, "", "");
        EXPECT_EQ(record.file, c.file) << c.target;
        EXPECT_EQ(record.folder, c.workingFolder) << c.target;
    }
    EXPECT_TRUE(IsWebAddress("https://a"));
    // Starting with "http" is not enough to count as an address, or this program name would be
    // sent to the browser.
    EXPECT_FALSE(IsWebAddress("httpd.exe"));
}

TEST(LaunchRecord, LaunchesWithAnArgumentVectorAndNeverAShell) {
    std::vector<std::vector<std::string>> started;
    // Replaces the real launcher, so nothing is started and the argument list can be compared
    // piece by piece.
    OsSetProcessLauncher([&](const std::vector<std::string>& arguments, const std::string&) {
        started.push_back(arguments);
        return true;
    });
    LaunchRecord site;
    // The semicolon and spaces are data: the whole address must arrive as one argument.
    site.file = "https://zorvel.org/?a=1;rm -rf x";
    EXPECT_TRUE(Launch(site));
    LaunchRecord tool;
    tool.file = "\\opt\\up.exe";
    // Quotes group words and are then removed, while $(x) passes through unexpanded, giving three
    // arguments after the program path.
    tool.parameters = "-v \"two words\" $(x)";
    EXPECT_TRUE(Launch(tool));
    OsSetProcessLauncher(nullptr);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", site.file}));
    EXPECT_EQ(started[1], (std::vector<std::string>{"/opt/up.exe", "-v", "two words", "$(x)"}));
    // A record without a file is refused. The call comes after the recording launcher is removed
    // and the list has been checked.
    EXPECT_FALSE(Launch(LaunchRecord()));
}

// Covers both directions of the profile: Start writes the missing options as on, and a later build
// reads the saved off value into the sound table.
TEST_F(ExploTest, FirstRunWritesSoundAndHiresOnAndAnOffSoundIsKept) {
    Explo* explo = Started();
    ASSERT_NE(explo, nullptr);
    EXPECT_EQ(app.GetProfileInt("Options", "Sound", 0), OPTION_ON);
    EXPECT_EQ(app.GetProfileInt("Options", "Hires", 0), OPTION_ON);
    EXPECT_EQ(SoundTable::Instance().Enabled, 1);
    auto* hires = dynamic_cast<BooleanWidget*>(explo->OptionLayer()->FindWidgetByName("HIRES"));
    ASSERT_NE(hires, nullptr);
    EXPECT_EQ(hires->state, 1);
    // Switching sound off is remembered, and the next build starts with it off.
    Send(explo, EXPLO_MSG_OPTION_ITEM, OPTION_SOUND, 0);
    EXPECT_EQ(app.GetProfileInt("Options", "Sound", 0), OPTION_OFF);
    // The first GUI has to go before the second is built, so that the off state can only come from
    // the profile.
    root.DeleteAll();
    explo = Build();
    ASSERT_NE(explo, nullptr);
    EXPECT_EQ(SoundTable::Instance().Enabled, 0);
    // The sound table is a singleton that outlives the test, so it is switched back on for the
    // tests that follow.
    SoundTable::Instance().Enabled = 1;
}

// With nothing open, left clicks reach the custom and option layers and right clicks reach none.
// An open modal window or open options keep clicks from the custom layer, while an open Tulka
// window takes right clicks and still lets left clicks through. A deactivated GUI takes none.
TEST_F(ExploTest, ClicksGoToTheLayersInTheirOrder) {
    Explo* explo = Started();
    ASSERT_NE(explo, nullptr);
    GuiWindow* tulkaWindow = explo->TulkaLayer()->CreateWindow("sub", 77, nullptr, 0);
    GuiWindow* customWindow = explo->CustomLayer()->WindowAt(0);
    GuiWindow* optionsWindow = explo->OptionLayer()->WindowAt(0);
    GuiWindow* modalWindow = explo->MessageWindow();
    enum Open { NONE, MODAL, OPTIONS, TULKA };
    const struct {
        Open open;
        bool hidden;
        bool right;
        GuiWindow* picked;
        GuiLayer* layer; // expected to take the click, null for none
    } cases[] = {
        {NONE, false, false, customWindow, explo->CustomLayer()},
        {NONE, false, false, optionsWindow, explo->OptionLayer()},
        {NONE, false, true, customWindow, nullptr},
        {NONE, true, false, customWindow, nullptr},
        {OPTIONS, false, false, customWindow, nullptr},
        {MODAL, false, false, modalWindow, explo->ModalLayer()},
        {MODAL, false, false, customWindow, nullptr},
        {TULKA, false, true, tulkaWindow, explo->TulkaLayer()},
        {TULKA, false, false, customWindow, explo->CustomLayer()},
    };
    int row = 0;
    for (const auto& c : cases) {
        // A fresh last-click layer for every row: a sentinel that never hits.
        GuiLayer* before = explo->LastClickLayer();
        if (c.open == OPTIONS) {
            // The same call with the same arguments opens the options here and closes them in the
            // clean-up below, so it acts as a toggle.
            explo->RefreshOptions(0, false);
        } else if (c.open == TULKA) {
            explo->TulkaLayer()->OpenWindow(tulkaWindow);
        } else if (c.open == MODAL) {
            explo->ShowMessageBox("t", "x", nullptr, 1, 2, 0);
        }
        if (c.hidden) {
            explo->Deactivate();
        }
        // Slot 2 carries the click in the rows marked right and slot 0 in the others. Just one is
        // set per row.
        cursor->clickEvent[0] = c.right ? 0 : 1;
        cursor->clickEvent[2] = c.right ? 1 : 0;
        // The pick is filled in by hand, so the row names the object under the cursor and no
        // geometry or camera is involved.
        cursor->takenPick.object = c.picked->Object();
        cursor->takenPick.node = -1;
        explo->Update(0);
        if (c.layer) {
            EXPECT_EQ(explo->LastClickLayer(), c.layer) << "row " << row;
        } else {
            // An unchanged last-click layer is how the test sees that the click was not taken.
            EXPECT_EQ(explo->LastClickLayer(), before) << "row " << row;
        }
        // Cleared so that the clean-up and the next row do not start with this click still
        // pending.
        cursor->clickEvent[0] = cursor->clickEvent[2] = 0;
        // Back to nothing open.
        if (c.open == OPTIONS) {
            EXPECT_FALSE(explo->OptionsOpen()) << "a click beside the items closes the options";
        }
        if (explo->ModalOpen()) {
            explo->CloseModal(MODAL_CANCEL);
        }
        if (explo->OptionsOpen()) {
            explo->RefreshOptions(0, false);
        }
        explo->TulkaLayer()->CloseOpenWindow();
        if (c.hidden) {
            explo->Activate();
        }
        ++row;
    }
}

// Each way of closing a dialog sends its own event: the switch at 1 gives 11, the switch at 0
// gives 22, and a report from the window itself gives 33 as the cancel.
TEST_F(ExploTest, ModalRepliesReachOnlyActiveRequesters) {
    Explo* explo = Started();
    ASSERT_NE(explo, nullptr);
    auto* requester = new Recorder(&root);
    const struct {
        uint32_t id; // the widget that reports to the confirmation window
        uint32_t value;
        uint32_t expected;
    } cases[] = {
        {CONFIRM_YESNO_ID, 1, 11},
        {CONFIRM_YESNO_ID, 0, 22},
        {CONFIRM_WINDOW_ID, 0, 33},
    };
    for (const auto& c : cases) {
        requester->ids.clear();
        ASSERT_TRUE(explo->ShowConfirmBox("Q", "Sure ?", requester, 11, 22, 33, 0));
        // The refused call must leave the first request alone. If it replaced the events, the
        // reply below would be 1, 2 or 3.
        EXPECT_FALSE(explo->ShowConfirmBox("Q", "again", requester, 1, 2, 3, 0))
            << "one dialog at a time";
        EXPECT_EQ(explo->menusHidden, 1);
        EXPECT_EQ(root.FocusTop(), explo);
        Send(explo, CONFIRM_WINDOW_ID, c.id, c.value);
        EXPECT_FALSE(explo->ModalOpen());
        // Opening put the GUI on top of the focus stack, and answering must take it off again or
        // input would stay with a closed dialog.
        EXPECT_EQ(root.FocusDepth(), 0);
        EXPECT_EQ(requester->ids, (std::vector<uint32_t>{c.expected}));
    }
    // A requester that went inactive in between hears nothing.
    requester->ids.clear();
    ASSERT_TRUE(explo->ShowMessageBox("M", "text", requester, 44, 55, 0));
    requester->Deactivate();
    // The dialog still closes and the menus come back. Only the reply is dropped, as the requester
    // is checked when the answer arrives and not when the box opens.
    Send(explo, MESSAGE_WINDOW_ID, MESSAGE_OK_ID);
    EXPECT_TRUE(requester->ids.empty());
    EXPECT_EQ(explo->menusHidden, 0);
}

// Esc (27) closes the thing that is open, be it a dialog, the options or a sub-window, and asks to
// quit only when there is none. Enter (13) gives the ok answer.
TEST_F(ExploTest, KeysAskToQuitCancelAndConfirm) {
    Explo* explo = Started();
    ASSERT_NE(explo, nullptr);
    auto* requester = new Recorder(&root);
    explo->OnKeyUp(27, 0, 0);
    ASSERT_TRUE(explo->ModalOpen()) << "Esc with nothing open asks to quit";
    EXPECT_EQ(explo->ModalLayer()->OpenedWindow(), explo->ConfirmWindow());
    // The quit question is an ordinary confirmation whose ok event is the quit message, so leaving
    // takes the same path as other replies.
    EXPECT_EQ(explo->Request().ok, EXPLO_MSG_QUIT_CONFIRMED);
    explo->OnKeyUp(27, 0, 0);
    EXPECT_FALSE(explo->ModalOpen()) << "Esc again cancels the question";
    // Enter answers ok without touching the switch.
    ASSERT_TRUE(explo->ShowConfirmBox("Q", "Sure ?", requester, 11, 22, 33, 0));
    explo->OnKeyUp(13, 0, 0);
    EXPECT_EQ(requester->ids, (std::vector<uint32_t>{11}));
    // Esc with the options open closes them; with a sub-window open closes that.
    explo->RefreshOptions(0, false);
    explo->OnKeyUp(27, 0, 0);
    EXPECT_FALSE(explo->OptionsOpen());
    EXPECT_FALSE(explo->ModalOpen());
    GuiWindow* sub = explo->TulkaLayer()->CreateWindow("sub", 5, nullptr, 0);
    explo->TulkaLayer()->OpenWindow(sub);
    explo->OnKeyUp(27, 0, 0);
    EXPECT_EQ(explo->TulkaLayer()->OpenedWindow(), nullptr);
    // One key press does one thing: the Esc that closed the sub-window must not also raise the
    // quit question.
    EXPECT_FALSE(explo->ModalOpen());
}

TEST_F(ExploTest, NameDialogKeepsTheDefaultExtension) {
    Explo* explo = Started();
    ASSERT_NE(explo, nullptr);
    auto* requester = new Recorder(&root);
    ASSERT_TRUE(explo->ShowNameDialog("SAVE", "C:\\saves\\orvi.sav", requester, 7, 8));
    // The field shows only the file's name, without folder or extension and with a capital first
    // letter.
    EXPECT_STREQ(explo->Names().nameField->Label(), "Orvi");
    explo->Names().nameField->SetLabel("Mine.txt");
    explo->OnKeyUp(13, 0, 0);
    ASSERT_EQ(requester->ids, (std::vector<uint32_t>{7}));
    // The typed ".txt" is dropped for the default ".sav", and the folder comes from the path the
    // dialog was opened with, so "Mine.txt" ends as C:\saves\Mine.sav.
    EXPECT_EQ(requester->texts[0], "C:\\saves\\Mine.sav");
}

TEST_F(ExploTest, BrowserPanelIndicesAndTheEmptyFolder) {
    Explo* explo = Started();
    ASSERT_NE(explo, nullptr);
    auto* requester = new Recorder(&root);
    // No file: the NOFILE message, every answer the cancel event.
    ASSERT_TRUE(explo->ShowFileBrowser("LOAD", folder.System("none").c_str(), "*.sav", requester,
                                       5, 6));
    EXPECT_EQ(explo->ModalLayer()->OpenedWindow(), explo->MessageWindow());
    explo->OnKeyUp(13, 0, 0);
    // Enter is the ok key, yet the requester gets 6, the cancel event, and no path: with no file
    // to choose there is nothing to confirm.
    EXPECT_EQ(requester->ids, (std::vector<uint32_t>{6}));
    EXPECT_EQ(requester->texts[0], "-");
    // Three files: nothing to scroll.
    for (const char* name : {"b.sav", "a.sav", "c.sav"}) {
        folder.Write(std::string("few/") + name, "");
    }
    ASSERT_TRUE(explo->ShowFileBrowser("LOAD", folder.System("few").c_str(), "*.sav", requester,
                                       5, 6));
    // Three files fit in the eight icon places, so the largest first index is 0 and not a negative
    // number, and scrolling by 2 stays at 0.
    EXPECT_EQ(explo->Files().largestFirstIndex, 0);
    explo->Files().Scroll(2.0f);
    EXPECT_EQ(explo->Files().firstIndex, 0);
    // Enter answers with no stale path.
    requester->texts.clear();
    explo->OnKeyUp(13, 0, 0);
    // The text is an empty string and not "-", so the reply does carry a pointer, to a path that
    // was cleared when the browser opened again.
    EXPECT_EQ(requester->texts, (std::vector<std::string>{""}));
    // Twelve files: icon 3 at first index 5 is the ninth.
    for (int i = 10; i < 22; ++i) {
        folder.Write("many/f" + std::to_string(i) + ".sav", "");
    }
    requester->texts.clear();
    ASSERT_TRUE(explo->ShowFileBrowser("LOAD", folder.System("many").c_str(), "*.sav", requester,
                                       5, 6));
    EXPECT_EQ(explo->Files().largestFirstIndex, 4);
    Send(explo, BROWSER_WINDOW_ID, BROWSER_SLIDER_ID);
    explo->Files().Scroll(9.0f);
    EXPECT_EQ(explo->Files().firstIndex, 4) << "clamped to the largest first index";
    // Set directly, past the limit of 4, to test the index sum alone: 5 + 3 = 8 is the ninth name,
    // and counting from f10 that is f18.
    explo->Files().firstIndex = 5;
    Send(explo, BROWSER_WINDOW_ID, BROWSER_ICON_ID + 3);
    EXPECT_EQ(requester->texts, (std::vector<std::string>{folder.System("many") + "\\f18.sav"}));
}

// AskFile runs the name box first and opens the overwrite question only if the file exists. A no
// there returns to the name box without a reply, so {1, 0, 1, 1} means name, refuse, name again,
// accept. Esc in either box ends the request with the cancel event.
TEST_F(ExploTest, DialBoxAsksForANameAndOverwritesOnlyWhenTold) {
    Explo* explo = Started();
    ASSERT_NE(explo, nullptr);
    auto* requester = new Recorder(&root);
    DialBox* box = explo->Dialog();
    // The name field capitalises what it shows, as the names are written here.
    folder.Write("saves/Old.sav", "x");
    const std::string fresh = folder.System("saves") + "\\New.sav";
    const std::string old = folder.System("saves") + "\\Old.sav";
    const struct {
        const std::string* path;
        std::vector<uint32_t> answers; // to the boxes in turn: 1 ok, 0 no, 2 Esc
        std::vector<uint32_t> replies;
        bool nameBoxAtEnd;
    } cases[] = {
        {&fresh, {1}, {100}, false},
        {&old, {1, 1}, {100}, false},
        {&old, {1, 0}, {}, true},
        {&old, {1, 0, 1, 1}, {100}, false},
        {&fresh, {2}, {200}, false},
        {&old, {1, 2}, {200}, false},
    };
    for (const auto& c : cases) {
        requester->ids.clear();
        requester->texts.clear();
        ASSERT_TRUE(box->AskFile("SAVE", c.path->c_str(), requester, 100, 200));
        EXPECT_FALSE(box->AskFile("SAVE", "x.sav", requester, 1, 2)) << "a box is open";
        for (uint32_t answer : c.answers) {
            // Looked up again for each answer, because the previous one may have moved the request
            // from the name box to the question or back.
            GuiWindow* open = explo->ModalLayer()->OpenedWindow();
            ASSERT_NE(open, nullptr);
            if (answer == 2) {
                explo->OnKeyUp(27, 0, 0);
            } else if (open == explo->Names().window) {
                // Enter accepts the name as offered, so the path sent back should equal the one
                // asked for.
                explo->OnKeyUp(13, 0, 0);
            } else {
                Send(explo, CONFIRM_WINDOW_ID, CONFIRM_YESNO_ID, answer);
            }
        }
        EXPECT_EQ(requester->ids, c.replies) << *c.path;
        if (!c.replies.empty() && c.replies[0] == 100) {
            EXPECT_EQ(requester->texts[0], *c.path);
        }
        if (!c.replies.empty() && c.replies[0] == 200) {
            EXPECT_EQ(requester->texts[0], "-") << "a cancel carries no path";
        }
        EXPECT_EQ(explo->ModalLayer()->OpenedWindow(),
                  c.nameBoxAtEnd ? explo->Names().window : nullptr);
        if (explo->ModalOpen()) {
            // The case that ends on a refusal leaves the name box open. It has to be cancelled, or
            // AskFile would be refused in the next case.
            explo->OnKeyUp(27, 0, 0);
        }
        EXPECT_FALSE(box->IsActive());
    }
}

// No Explo is built here, so there are no dialogs to show. The requests must fail at once and
// leave the box inactive, since no reply would come to end them.
TEST_F(ExploTest, DialBoxWithoutTheGuiRefusesEveryRequest) {
    DialBox box(&root, world.get());
    Recorder requester(&root);
    EXPECT_FALSE(box.AskFile("SAVE", "a.sav", &requester, 1, 2));
    EXPECT_FALSE(box.IsActive());
    EXPECT_FALSE(box.ShowFileBrowser("LOAD", "x", "*.sav", &requester, 1, 2));
    EXPECT_FALSE(box.AskQuestion("T", "Impossible", nullptr, 0, 0, 0));
}

} // namespace
