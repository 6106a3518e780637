// The 3D cursor: where the pointer is in the view, clicks one update after the press and only
// on a hit, the full-screen band's wrapping, the camera binding, the busy form and the points
// under the pointer. The render between two updates is played by hand through the exchange.
#include "app/AppCore.h"
#include "app/StartScreen.h"
#include "app/gui/CAMAK.h"
#include "app/gui/GuiLayer.h"
#include "app/gui/GuiWidget.h"
#include "app/gui/Kestrova.h"
#include "core/MathTables.h"
#include "core/SectionFile.h"
#include "core/engine/RenderView.h"
#include "core/scene/SceneRoot.h"
#include "platform/mfc/CWnd.h"
#include "platform/os/Input.h"
#include "platform/os/Paths.h"
#include "platform/os/SystemMetrics.h"
#include "platform/os/VirtualKeys.h"
#include "tests/app/SceneFixture.h"

#include <gtest/gtest.h>

namespace {

// With a half width of 320 pixels, this focal length makes one pixel at depth z worth z / 320
// units. 64 pixels at depth 100 are therefore 20 units, and the expected points below are worked
// out that way.
constexpr float FOCAL = 320.0f; // a 90-degree view 640 pixels wide

// Each axis is checked on its own, so a failure names the component that is off. The checks do not
// stop the test.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 0.001f);
    EXPECT_NEAR(a.y, b.y, 0.001f);
    EXPECT_NEAR(a.z, b.z, 0.001f);
}

// Key state, cursor clip and the pick exchange are global and outlive a test, so they are reset
// both before and after each one. The world, view and root are new for every test.
class CursorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InitMathTables();
        OsResetKeyState();
        OsClipCursor(nullptr);
        // The middle of the 640 by 480 view, so a test that never moves the pointer clicks at x
        // 320.
        OsNotePointerMoved(320, 240);
        GlobalPick = PickExchange{};
        world.SetView(&view);
        view.SetCamera(world.GetCamera(0));
        view.halfWidth = 320.0f;
        view.halfHeight = 240.0f;
        view.focalLength = FOCAL;
        // Full screen on a device that can also run windowed: the pointer is read as it is.
        view.windowed = false;
        view.windowedCapable = true;
        view.hardwareAccelerated = true;
        // Kept as the object that the tests let the render report as hit.
        box = world.LoadObject("box.3ds", true);
        world.LoadObject("pointer.3ds", true);
        world.LoadObject("hourglass.3ds", true);
        // Both cursor forms start hidden, so CursorShown can only become true through the cursor's
        // own work.
        world.Hide(world.FindObject("pointer"));
        world.Hide(world.FindObject("hourglass"));
    }
    void TearDown() override {
        // The band tests install their own 1024 by 768 screen here, and it must not reach the next
        // test.
        OsSetSystemMetrics(nullptr);
        OsClipCursor(nullptr);
        OsResetKeyState();
        GlobalPick = PickExchange{};
        FreeMathTables();
    }

    // Writes a scene holding only the given cursor section, opens it and creates the cursor under
    // the root. The result is null when creation refuses, which some tests expect, so callers
    // check it. The file is a local and is gone on return, so the cursor cannot read from it
    // later.
    Kestrova* MakeCursor(const char* section = "Default,pointer\r\nBusy,hourglass\r\n") {
        const std::string path =
            folder.Write("cursor.scn", scene_fixture::Scene(std::string("[Cursor]\r\n") + section));
        QRN_File file(nullptr);
        EXPECT_TRUE(file.Open(path));
        Kestrova* cursor = Kestrova::Create(&root, &world, &file);
        if (cursor) {
            ReadyKestrova(cursor);
        }
        return cursor;
    }
    // The render between two updates: it picks when asked, and answers hit or nothing.
    void Render(BodyInstance* hit, float depth = 100.0f) {
        // Cleared even when no pick was asked for, so a hit from an earlier frame cannot pass for
        // a new one. The pointer position in the exchange is left as the cursor wrote it.
        GlobalPick.pick.object = nullptr;
        if (GlobalPick.pickView == &view) {
            GlobalPick.pick.depth = hit ? depth : PICK_NO_HIT;
            GlobalPick.pick.object = hit;
        }
    }
    // Sets the key state and sends the button message, since the cursor may look at either. The
    // bit and the key code must name the same button.
    void Press(uint32_t bit, int vk) {
        OsSetKeyState(vk, true);
        root.MouseDown(bit);
    }
    void Release(uint32_t bit, int vk) {
        OsSetKeyState(vk, false);
        root.MouseUp(bit);
    }
    // The update runs before the render, so the object given here is not seen by this update but
    // by the next one. That is why a click needs a press frame and then another frame.
    void Frame(BodyInstance* hit) {
        now += 16;
        root.Tick(now);
        Render(hit);
    }
    // The camera 100 behind the origin looking down +z; the render picked the view's middle
    // at depth 200 (the world point (0, 0, 100)).
    void PickMiddleAt200FromBehindTheOrigin() {
        Camera* camera = world.GetCamera(0);
        camera->position = Vector3(0, 0, -100);
        camera->SetAngles(0, 0, 0);
        // Only the place and depth of the pick are set. A test that also needs a picked object
        // sets it itself.
        GlobalPick.pick.pointerX = 320.0f;
        GlobalPick.pick.pointerY = 240.0f;
        GlobalPick.pick.depth = 200.0f;
    }
    // An object counts as shown only if the world lists it and it is not hidden.
    bool CursorShown(const char* name) {
        BodyInstance* object = world.FindObject(name);
        return world.IsListed(object) && !object->IsHidden();
    }

    scene_fixture::ScratchFolder folder;
    // Members are destroyed in reverse order, so this one outlives the world.
    scene_fixture::RecordingWorld recording; // before the world
    World world;
    RenderView view;
    // Declared after the world and the view, so it is destroyed before them, while the pointers
    // its cursor was given are still good.
    SceneRoot root;
    BodyInstance* box = nullptr;
    uint32_t now = 1000;
};

// One button goes through two presses. In the first, the render after the press reports the box,
// the next update raises the event for that update alone, and the hold flag then stays until
// release, even with nothing under the pointer. In the second, the render after the press finds
// nothing, so the box appearing a frame later brings no click although the button is still held.
TEST_F(CursorTest, AClickComesOneUpdateAfterThePressAndOnlyOnAHit) {
    Kestrova* cursor = MakeCursor();
    ASSERT_NE(cursor, nullptr);
    struct Step {
        const char* what;
        int action; // 1 press, -1 release, 0 nothing
        // What the render answers after this step's update, so it shows its effect in the next
        // row.
        BodyInstance* under;
        uint8_t held, event, hold;
    } steps[] = {
        {"idle", 0, box, 0, 0, 0},
        {"press", 1, box, 1, 0, 0}, // the render after it picks
        {"click", 0, box, 1, 1, 0},
        {"kept", 0, box, 1, 0, 1},
        {"still kept", 0, nullptr, 1, 0, 1},
        {"release", -1, box, 0, 0, 0},
        {"press on nothing", 1, nullptr, 1, 0, 0},
        {"no click", 0, box, 1, 0, 0},
        {"release again", -1, box, 0, 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.action > 0) {
            Press(MOUSE_LEFT, VK_LBUTTON);
        } else if (s.action < 0) {
            Release(MOUSE_LEFT, VK_LBUTTON);
        }
        Frame(s.under);
        EXPECT_EQ(cursor->held[0], s.held);
        EXPECT_EQ(cursor->clickEvent[0], s.event);
        EXPECT_EQ(cursor->clickHold[0], s.hold);
        // Index 2 belongs to the right button and must stay untouched by the left one.
        EXPECT_EQ(cursor->clickEvent[2], 0);
        if (s.event) {
            // The taken pick still names the box, although the render has refilled the exchange
            // since.
            EXPECT_EQ(cursor->takenPick.object, box);
            EXPECT_EQ(cursor->clickPointer.x, 320.0f);
        }
    }
}

TEST_F(CursorTest, TheSecondButtonClicksItsOwnByteAndTheClickPointIsInTheWorld) {
    Kestrova* cursor = MakeCursor();
    ASSERT_NE(cursor, nullptr);
    Camera* camera = world.GetCamera(0);
    camera->position = Vector3(10, 20, 30);
    // 1024 is a quarter, so a full turn is 4096 angle units.
    camera->SetAngles(0, 1024, 0); // a quarter turn
    // 64 pixels right of the middle and 32 above it. Screen y grows downwards and camera y
    // upwards, so the expected camera y is positive.
    OsNotePointerMoved(320 + 64, 240 - 32);
    Frame(box);
    Press(MOUSE_RIGHT, VK_RBUTTON);
    Frame(box); // hit at depth 100
    // The render of the frame before answered the press, and this update turns that answer into
    // the click.
    Frame(box);
    EXPECT_EQ(cursor->clickEvent[2], 1);
    EXPECT_EQ(cursor->clickEvent[0], 0);
    EXPECT_EQ(cursor->held[2], 1);
    // This gives (20, 10, 100) in the camera's space, which the next line turns by the camera's
    // rotation and then moves by its position.
    const Vector3 inCamera(64.0f * 100.0f / FOCAL, 32.0f * 100.0f / FOCAL, 100.0f);
    ExpectNear(cursor->clickWorldPoint, camera->local.Rotate(inCamera) + camera->position);
}

// The limit is inclusive: 0.5 is refused and exactly 1 is taken. The last check keeps depth 1, so
// the missing object alone makes it fail.
TEST_F(CursorTest, APickNearerThanOneIsNoClick) {
    Kestrova* cursor = MakeCursor();
    ASSERT_NE(cursor, nullptr);
    GlobalPick.pick.object = box;
    GlobalPick.pick.depth = 0.5f;
    EXPECT_FALSE(cursor->TakePick());
    GlobalPick.pick.depth = 1.0f;
    EXPECT_TRUE(cursor->TakePick());
    GlobalPick.pick.object = nullptr;
    EXPECT_FALSE(cursor->TakePick());
}

TEST_F(CursorTest, TheCursorObjectFloatsUnderThePointerInFrontOfTheCamera) {
    Kestrova* cursor = MakeCursor();
    ASSERT_NE(cursor, nullptr);
    // The bottom left corner of the view.
    OsNotePointerMoved(0, 480);
    Frame(nullptr);
    // This local hides the fixture's scene root for the rest of the test. Frame still ticks the
    // fixture's one.
    BodyNode* root = world.FindObject("pointer")->RootNode();
    EXPECT_EQ(root->parent, world.GetCamera(0));
    // The position is relative to the camera, its parent. At depth 59 the corner lies at (-59,
    // -44.25, 59).
    ExpectNear(root->position, Vector3(-320.0f * 59.0f / FOCAL, -240.0f * 59.0f / FOCAL, 59.0f));
    EXPECT_TRUE(CursorShown("pointer")); // full screen on an accelerated device
    EXPECT_EQ(GlobalPick.pickView, &view);
    EXPECT_EQ(GlobalPick.pick.pointerX, 0.0f);
    EXPECT_EQ(GlobalPick.pick.pointerY, 480.0f);
}

// Runs in a real window, where the pointer has to be taken from screen to client coordinates. A
// click is brought about first, so that leaving has held and event flags, a press and a taken pick
// to clear.
TEST_F(CursorTest, LeavingTheWindowHidesTheCursorAndClearsEveryButton) {
    view.windowed = true;
    view.hardwareAccelerated = false;
    Kestrova* cursor = MakeCursor();
    ASSERT_NE(cursor, nullptr);
    CFrameWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, "QRN", WS_OVERLAPPEDWINDOW, 0, 0, 320, 220)) << frame.LastError();
    cursor->mainWindow = &frame;
    // The client area's corner on the screen. Adding 7 and 9 to it must come back as the pointer
    // (7, 9).
    const OsPoint origin = frame.ClientToScreen(OsPoint{0, 0});
    OsNotePointerMoved(origin.x + 7, origin.y + 9);
    Frame(box);
    EXPECT_EQ(cursor->shown, 1);
    EXPECT_EQ(cursor->pointer.x, 7.0f);
    EXPECT_EQ(cursor->pointer.y, 9.0f);
    EXPECT_EQ(OsGetCursor(), IDC_ARROW); // windowed: the system pointer
    EXPECT_FALSE(CursorShown("pointer"));
    Press(MOUSE_LEFT, VK_LBUTTON);
    Frame(box);
    Frame(box);
    ASSERT_EQ(cursor->clickEvent[0], 1);

    const OsRect client = frame.GetClientRect();
    // The right edge is exclusive: a client area of width w has its last column at w - 1, so this
    // is the first column outside.
    OsNotePointerMoved(origin.x + client.right, origin.y + 9); // just right of the client area
    Frame(box);
    EXPECT_EQ(cursor->shown, 0);
    EXPECT_EQ(cursor->held[0] + cursor->clickEvent[0] + cursor->clickHold[0], 0);
    EXPECT_EQ(cursor->pressed, 0u);
    // With the pointer outside, the next render is not asked to pick.
    EXPECT_EQ(GlobalPick.pickView, nullptr);
    EXPECT_EQ(cursor->takenPick.object, nullptr);
}

// The band is a 640 pixel strip that starts 10 pixels right of the 1024 pixel desktop, at x 1034.
// Going past the desktop's left edge lands in the band near its right end, and going past the
// band's right end leads back to the desktop.
TEST_F(CursorTest, TheFullScreenBandWrapsThePointer) {
    // The view and the screen size are set before the cursor is made, because creation already
    // settles the full-screen mode checked below.
    view.windowedCapable = false; // a board with its own video output
    OsSetSystemMetrics([](int index) { return index == SM_CXSCREEN ? 1024 : 768; });
    Kestrova* cursor = MakeCursor();
    ASSERT_NE(cursor, nullptr);
    ASSERT_EQ(cursor->fullScreenCursor, 1);
    const int left = 1024 + 10;
    struct Case {
        int x, y;
        bool inView;
        float viewX, viewY;
        // For x 0 the view gets 640 - 12 = 628 and the system pointer is moved to 1034 + 628 =
        // 1662. View x 630 is still inside the band, while 631 is sent back to desktop x 5.
        int warpedX; // where the system pointer is afterwards
    } cases[] = {
        {500, 100, false, 0, 0, 500}, // on the desktop
        {0, 100, true, 640 - 12, 100, left + 640 - 12}, // past the desktop's left: band's right
        {left + 1, 700, true, 1, 480, left + 1}, // y limited to the band
        {left + 630, 50, true, 630, 50, left + 630},
        {left + 631, 50, false, 0, 0, 5}, // past the band's right: back on the desktop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        OsNotePointerMoved(c.x, c.y);
        // Called directly, without an update, so each row tests one reading of the pointer and the
        // move it causes.
        EXPECT_EQ(cursor->ReadPointer(), c.inView);
        if (c.inView) {
            EXPECT_EQ(cursor->pointer.x, c.viewX);
            EXPECT_EQ(cursor->pointer.y, c.viewY);
        }
        EXPECT_EQ(OsGetCursorPos().x, c.warpedX);
    }
    OsRect clip;
    ASSERT_TRUE(OsCursorClip(clip)); // the desktop's clip reaches over the band
    // 1034 + 640 = 1674, the far end of the band. A clip ending at the desktop's 1024 would keep
    // the pointer from ever reaching it.
    EXPECT_EQ(clip.right, left + 640);
}

// In the band the cursor finds the press from the key state itself, and the click still follows
// one update later. The pressed bit lasts a single update, while the held flag stays as long as
// the key is down.
TEST_F(CursorTest, TheFullScreenBandPollsTheFirstButton) {
    view.windowedCapable = false;
    OsSetSystemMetrics([](int index) { return index == SM_CXSCREEN ? 1024 : 768; });
    Kestrova* cursor = MakeCursor();
    ASSERT_NE(cursor, nullptr);
    // View x 100, well inside the band, which starts at 1034.
    OsNotePointerMoved(1034 + 100, 100);
    Frame(box);
    OsSetKeyState(VK_LBUTTON, true); // no button message reaches the root
    Frame(box);
    EXPECT_EQ(cursor->held[0], 1);
    EXPECT_EQ(cursor->pressed, MOUSE_LEFT);
    Frame(box);
    EXPECT_EQ(cursor->clickEvent[0], 1);
    EXPECT_EQ(cursor->pressed, 0u); // held down: not pressed again
    OsSetKeyState(VK_LBUTTON, false);
    Frame(box);
    // The remembered key state is cleared on release, so the next press can be told from a key
    // that is still down.
    EXPECT_EQ(cursor->pollState, 0u);
}

// The section must name a default cursor, with keys matched in any letter case. A busy entry alone
// is not enough, and a refused creation must leave the instance count as it was.
TEST_F(CursorTest, CreationNeedsACleanWorldAndADefaultCursor) {
    // Counts are compared with this start value, so instances that already exist do not matter.
    const int before = Kestrova::InstanceCount();
    struct Case {
        const char* section;
        bool made;
    } cases[] = {
        {"Default,pointer\r\n", true},
        {"DEFAULT,pointer\r\nbusy,hourglass\r\n", true},
        {"Busy,hourglass\r\n", false},
        {"Other,pointer\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        Kestrova* cursor = MakeCursor(c.section);
        EXPECT_EQ(cursor != nullptr, c.made);
        EXPECT_EQ(Kestrova::InstanceCount(), before + (c.made ? 1 : 0));
        if (cursor) {
            EXPECT_TRUE(cursor->IsActive());
            EXPECT_EQ(world.GetCursor(), world.FindObject("pointer"));
        }
        // Deleting null does nothing, so refused rows need no special case. A made cursor has to
        // go for the next row's count to hold.
        delete cursor;
    }
    // The miss stays counted in the world and blocks creation until the count is reset.
    world.FindObject("nothing"); // a failed lookup before it
    EXPECT_EQ(MakeCursor(), nullptr);
    world.ResetMissCount();
    // Without a file there is no section to check, and creation succeeds.
    EXPECT_EQ(Kestrova::Create(&root, &world, nullptr) != nullptr, true);
}

// Found or made, the camera controller ends bound to the view camera at the fixed pose, active.
TEST_F(CursorTest, TheCameraControllerIsBoundToTheViewCamera) {
    for (bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "found" : "made");
        // In the first round a controller is already under the root, and the cursor must take that
        // one over instead of making a second. In the second round it has to make its own.
        CAMAK* made = existing ? CAMAK::Create(&root, &world, nullptr) : nullptr;
        Kestrova* cursor = MakeCursor();
        ASSERT_NE(cursor, nullptr);
        CAMAK* camak = cursor->cameraController;
        ASSERT_NE(camak, nullptr);
        EXPECT_EQ(root.FindChild("CAMAK"), camak);
        if (existing) {
            EXPECT_EQ(camak, made);
        }
        EXPECT_TRUE(camak->IsActive());
        Camera* camera = world.GetCamera(0);
        EXPECT_EQ(camak->camera, camera);
        EXPECT_EQ(camak->mode, CAMERA_MODE_BOUND);
        ExpectNear(camak->offset, Vector3(0, 214, -470));
        ExpectNear(camak->target, Vector3(0, 0, 0));
        // 2048 is half of the 4096 unit turn, and -69 is a tilt of about 6 degrees.
        ExpectNear(camera->angles, Vector3(-69, 2048, 0));
        // Half a turn of yaw: the camera stands on the +z side, above the origin, facing -z.
        ExpectNear(camera->position, camera->local.Rotate(Vector3(0, 214, -470)));
        EXPECT_GT(camera->position.z, 400.0f);
        EXPECT_GT(camera->position.y, 200.0f);
        delete cursor;
        // The controller does not go with the cursor. It is deleted here so that the second round
        // starts with none under the root.
        delete camak;
    }
}

// The busy object takes over the default one's place and parent. In a window the hourglass object
// is still shown, but going back to the default hides both objects and leaves the system arrow.
TEST_F(CursorTest, TheBusyFormSwapsTheCursorObjectInPlace) {
    struct Case {
        bool windowed;
        bool defaultShown; // after SetDefault
        OsCursor busyShape, defaultShape;
    } cases[] = {
        {false, true, 0, 0}, // full screen, accelerated: the system pointer is left alone
        {true, false, IDC_WAIT, IDC_ARROW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windowed);
        view.windowed = c.windowed;
        // No shape at all, so the full-screen row can tell that the system pointer was not
        // touched.
        OsSetCursor(0);
        Kestrova* cursor = MakeCursor();
        ASSERT_NE(cursor, nullptr);
        // An unusual position, so finding it on the hourglass proves that it was carried over.
        world.FindObject("pointer")->RootNode()->position = Vector3(1, 2, 59);
        cursor->SetBusy();
        EXPECT_TRUE(cursor->IsBusy());
        EXPECT_EQ(world.GetCursor(), world.FindObject("hourglass"));
        EXPECT_TRUE(CursorShown("hourglass"));
        EXPECT_EQ(OsGetCursor(), c.busyShape);
        ExpectNear(world.GetCursor()->RootNode()->position, Vector3(1, 2, 59));
        EXPECT_EQ(world.GetCursor()->RootNode()->parent, world.GetCamera(0));
        cursor->SetDefault();
        EXPECT_FALSE(cursor->IsBusy());
        EXPECT_EQ(world.GetCursor(), world.FindObject("pointer"));
        EXPECT_EQ(CursorShown("pointer"), c.defaultShown);
        EXPECT_FALSE(CursorShown("hourglass"));
        EXPECT_EQ(OsGetCursor(), c.defaultShape);
        delete cursor;
    }
}

// Only a view that is neither windowed nor able to be gets mode 1. Reset also clears the button
// flags and the shown flag, and it must work with no view.
TEST_F(CursorTest, ResetChoosesTheFullScreenCursorModeOnlyForABoardOfItsOwn) {
    struct Case {
        bool windowed, windowedCapable;
        uint8_t mode;
    } cases[] = {{false, false, 1}, {false, true, 0}, {true, true, 0}};
    Kestrova* cursor = MakeCursor();
    ASSERT_NE(cursor, nullptr);
    for (const Case& c : cases) {
        view.windowed = c.windowed;
        view.windowedCapable = c.windowedCapable;
        // Raises flags of different kinds and buttons before each Reset, so the zeros below are
        // its doing.
        cursor->held[1] = cursor->clickEvent[2] = cursor->clickHold[0] = cursor->shown = 1;
        cursor->Reset();
        EXPECT_EQ(cursor->fullScreenCursor, c.mode);
        EXPECT_EQ(cursor->held[1] + cursor->clickEvent[2] + cursor->clickHold[0], 0);
        EXPECT_EQ(cursor->shown, 0);
    }
    cursor->view = nullptr;
    cursor->Reset();
    EXPECT_EQ(cursor->fullScreenCursor, 0);
}

// The exchange changes within the call, with no update in between.
TEST_F(CursorTest, EnableDecidesWhetherTheNextRenderPicks) {
    Kestrova* cursor = MakeCursor();
    ASSERT_NE(cursor, nullptr);
    cursor->Enable(false);
    EXPECT_EQ(GlobalPick.pickView, nullptr);
    cursor->Enable(true);
    EXPECT_EQ(GlobalPick.pickView, &view);
}

// The pointer is turned into a point at the pick's depth, and the two drag calls return the
// movement since the last stored world point, not the point itself. Each call stores the new
// point, so the order of the steps matters.
TEST_F(CursorTest, DragsFollowThePointerAtTheirDepth) {
    Kestrova* cursor = MakeCursor();
    ASSERT_NE(cursor, nullptr);
    PickMiddleAt200FromBehindTheOrigin();
    // The camera stands at z -100 and the pick is 200 away, so the world z is 100. The line below
    // checks the same point in the camera's space, where z is the full 200.
    ExpectNear(cursor->PointerWorldPoint(), Vector3(0, 0, 100));
    ExpectNear(cursor->pointerPoint, Vector3(0, 0, 200));

    // 32 pixels right at depth 200 is 20 units in the camera's x.
    cursor->pointer.x = 352.0f;
    cursor->pointer.y = 240.0f;
    cursor->held[0] = 1;
    GlobalPick.pick.object = box;
    ExpectNear(cursor->PointerPointAtObject(), Vector3(20, 0, 0));
    EXPECT_EQ(GlobalPick.pick.object, box); // held: the picked object stays
    ExpectNear(cursor->pointerWorldPoint, Vector3(20, 0, 100));

    cursor->pointer.y = 208.0f; // 32 pixels up
    // Only y counts here: x is still 352 and was used up by the drag before, so the movement is
    // (0, 20, 0) while the stored point keeps both.
    ExpectNear(cursor->PointerPointAtDepth(), Vector3(0, 20, 0));
    ExpectNear(cursor->pointerWorldPoint, Vector3(20, 20, 100));

    cursor->held[0] = 0;
    cursor->PointerPointAtDepth();
    EXPECT_EQ(GlobalPick.pick.object, nullptr); // released: the pick is dropped

    GlobalPick.pick.depth = 0.5f; // too near: the stored point stands
    ExpectNear(cursor->PointerWorldPoint(), Vector3(20, 20, 100));
    // The camera space point is zeroed by the refused pick, unlike the world point.
    ExpectNear(cursor->pointerPoint, Vector3(0, 0, 0));
}

// The GUI layers drag widgets through the cursor's hooks: the buttons it holds, the pointer's
// movement and its world point; they go with the cursor that gave them.
TEST_F(CursorTest, TheWidgetsDragThroughTheCursorsHooksWhileItLives) {
    Kestrova* cursor = MakeCursor();
    ASSERT_NE(cursor, nullptr);
    ASSERT_NE(GuiCursorHooks.buttonHeld, nullptr);
    ASSERT_NE(GuiCursorHooks.pointerDelta, nullptr);
    ASSERT_NE(WidgetPointerWorldPoint, nullptr);
    // The capture values do not follow the order of the cursor's indexes by name: index 1 is the
    // middle button and index 2 the second one.
    const struct {
        int held; // index of the cursor's button
        int capture;
    } buttons[] = {{0, CAPTURE_FIRST}, {1, CAPTURE_MIDDLE}, {2, CAPTURE_SECOND}};
    for (const auto& b : buttons) {
        EXPECT_FALSE(GuiCursorHooks.buttonHeld(b.capture)) << b.capture;
        cursor->held[b.held] = 1;
        EXPECT_TRUE(GuiCursorHooks.buttonHeld(b.capture)) << b.capture;
        cursor->held[b.held] = 0;
    }
    // A capture of 0 names no button, so it never reads as held.
    EXPECT_FALSE(GuiCursorHooks.buttonHeld(0));

    PickMiddleAt200FromBehindTheOrigin();
    // Also stores the starting point from which the movement below is measured.
    ExpectNear(WidgetPointerWorldPoint(), Vector3(0, 0, 100));
    cursor->pointer.x = 352.0f;
    cursor->pointer.y = 240.0f;
    cursor->held[0] = 1;
    ExpectNear(GuiCursorHooks.pointerDelta(box), Vector3(20, 0, 0));

    // Deletes the cursor with the root's other children. The hooks must be cleared then, or the
    // widgets would call into a cursor that is gone.
    root.DeleteAll();
    EXPECT_EQ(GuiCursorHooks.buttonHeld, nullptr);
    EXPECT_EQ(WidgetPointerWorldPoint, nullptr);
}

TEST_F(CursorTest, ThePointerToWorldIsAtTheTakenPicksDepth) {
    Kestrova* cursor = MakeCursor();
    ASSERT_NE(cursor, nullptr);
    Camera* camera = world.GetCamera(0);
    camera->position = Vector3(5, 0, 0);
    camera->SetAngles(0, 0, 0);
    // The depth equals the focal length, so one pixel is one unit. The pointer at (310, 250) is
    // (-10, -10) from the middle, and the camera's x of 5 makes the world x -5.
    cursor->takenPick.depth = 320.0f;
    OsNotePointerMoved(320 - 10, 240 + 10);
    // No update runs before this, so the call has to read the system pointer itself.
    ExpectNear(cursor->PointerToWorld(), Vector3(5 - 10, -10, 320));
}

} // namespace

namespace {

// Uses the real default scene instead of the fixture's small one, to make sure that both objects
// its cursor section names can be found in the world.
TEST(DefaultCursor, TheDefaultSceneNamesBothCursorObjects) {
    InitMathTables();
    const std::string data = OsToSystemPath(std::string(ZORVEL_BIN_DIR) + "/../run/Data/");
    const std::string scene = data + "Orvi.scn";
    ASSERT_TRUE(OsFileExists(scene)) << "the default data folder is built with the editor";
    AppCore core;
    ASSERT_TRUE(core.Init(scene.c_str()));
    World* world = core.GetWorld();
    QRN_File file(&core.errorLog);
    ASSERT_TRUE(core.LoadScene(scene.c_str(), world, &file));
    FreeStartScreen();
    QRN_ProgressHook = nullptr;
    SceneRoot root;
    Kestrova* cursor = Kestrova::Create(&root, world, &file);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(world->GetCursor(), world->FindObject(cursor->defaultCursorName.c_str()));
    ASSERT_NE(world->FindObject(cursor->busyCursorName.c_str()), nullptr);
    // Checked after both lookups, so a name that is not in the world would show up here too.
    EXPECT_EQ(world->GetMissCount(), 0);
    cursor->SetBusy();
    EXPECT_EQ(world->GetCursor(), world->FindObject(cursor->busyCursorName.c_str()));
    // The cursor works on the core's world, so it is deleted before the core shuts down.
    root.DeleteAll();
    core.endScreenName.Empty();
    core.Shutdown();
}

} // namespace
