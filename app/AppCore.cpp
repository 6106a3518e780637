// Application core: engine start-up, the per-idle frame, captures, busy bracket and shutdown.
#include "app/AppCore.h"

#include "app/DeviceSettings.h"
#include "app/MainFrame.h"
#include "app/StartScreen.h"
#include "app/gui/Kestrova.h"
#include "core/ImageModule.h"
#include "core/MathTables.h"
#include "core/engine/RenderView.h"
#include "core/engine/WorldMaterials.h"
#include "core/scene/GestureHooks.h"
#include "core/scene/World.h"
#include "platform/mfc/CWinApp.h"
#include "platform/os/Clock.h"
#include "platform/os/Input.h"
#include "platform/os/VirtualKeys.h"
#include "platform/window/Messages.h"

namespace {
// The initialised core, for the gesture player's frame-capture hooks.
AppCore* capturingCore = nullptr;

// The hooks capture nothing and find the core through capturingCore, so only one core can be
// served at a time. A null core installs hooks with no functions set.
void InstallCaptureHooks(AppCore* core) {
    capturingCore = core;
    GestureCaptureHooks hooks;
    if (core) {
        hooks.frameTime = [] { return capturingCore->captureRate; };
        hooks.start = [](int frames, const char* name) {
            capturingCore->StartCapture(frames, name);
        };
        hooks.setCount = [](int frames) { capturingCore->SetCaptureCount(frames); };
    }
    SetGestureCaptureHooks(hooks);
}
} // namespace

AppCore::AppCore() : lastTickTime(OsGetTickCount()) {}

AppCore::~AppCore() {
    Shutdown();
}

bool AppCore::Init(const char* scenePath) {
    // A core that has been shut down is not started again: Init then returns true without building
    // anything.
    if (initialised || shutDown) {
        return true;
    }
    InitMathTables();
    mainWindow = AfxGetMainWnd();
    InitImageModule();
    InstallWorldMaterialServices();
    world = std::make_unique<World>();
    DeviceSettings settings;
    settings.Load();
    view = std::make_unique<RenderView>();
    // The result is not used: a view whose device failed stays inactive and ticks do nothing.
    view->Init(mainWindow ? mainWindow->GetOsWindow() : nullptr, &settings, askForDevice, false,
               scenePath ? scenePath : "");
    if (auto* frame = dynamic_cast<CMainFrame*>(mainWindow)) {
        frame->SetRenderView(view.get());
    }
    // The view gets the world before the camera that comes from it, and the world gets its view
    // last, once that view has its scene and camera.
    view->SetWorld(world.get());
    view->SetCamera(world->GetCamera(0));
    lastTickTime = OsGetTickCount();
    world->SetView(view.get());
    InstallCaptureHooks(this);
    initialised = true;
    return true;
}

void AppCore::Quit() {
    OsPostQuitMessage(0);
}

void AppCore::DrawFrame() {
    view->BeginFrame();
    view->SetupProjection();
    view->RenderScene();
    view->ClearCurrent();
    view->EndFrame(nullptr);
}

CString AppCore::CaptureFileName(const CString& prefix, int counter) {
    CString name;
    // The zeros keep the files in frame order when sorted by name, up to 999: with the prefix
    // "anim", 7 gives "anim007.tga", 42 gives "anim042.tga" and 1234 gives "anim1234.tga".
    if (counter < 10) {
        name.Format("%s00%d.tga", prefix.c_str(), counter);
    } else if (counter < 100) {
        name.Format("%s0%d.tga", prefix.c_str(), counter);
    } else {
        name.Format("%s%d.tga", prefix.c_str(), counter);
    }
    return name;
}

void AppCore::Tick() {
    const uint32_t now = OsGetTickCount();
    // Without a ready view the animations stand still too, as the world is not advanced.
    if (!view || !view->ready) {
        return;
    }
    world->StampFrameTime();
    world->AdvanceAnimations();
    lastTickTime = now;
    if (sceneRootPtr) {
        sceneRootPtr->Tick(now);
    }
    // This is a second, separate flag: a view that is ready but not initialised still lets the
    // world and the controllers run, with no drawing and no capture.
    if (!view->initialised) {
        return;
    }
    DrawFrame();
    // One file is saved per tick, after the frame has been drawn. StartCapture(3, "walk") gives
    // walk000, walk001 and walk002; SetCaptureCount changes how many are left but not the
    // numbering.
    if (framesLeft != 0) {
        EngineSaveScreenshot(CaptureFileName(capturePrefix, captureCounter).str());
        ++captureCounter;
        --framesLeft;
    }
}

void AppCore::StartCapture(int frames, const char* name) {
    framesLeft = frames;
    captureCounter = 0;
    // Folder and name are joined as they are, so captureFolder has to end in its own separator. A
    // null or empty name becomes "anim".
    capturePrefix = captureFolder + ((name && *name) ? name : "anim");
}

void AppCore::ForceRedraw(bool force) {
    if (view && force && view->initialised) {
        DrawFrame();
        DrawFrame();
    }
}

// The bracket does not nest: a second BeginBusy returns at once and leaves the count at 1, so the
// first EndBusy ends the busy state.
void AppCore::BeginBusy(bool redraw) {
    if (busyCount != 0) {
        return;
    }
    if (sceneRootPtr) {
        if (auto* cursor = dynamic_cast<Kestrova*>(sceneRootPtr->FindChild("Kestrova"))) {
            cursor->SetBusy();
        }
        // The frame is drawn after SetBusy, so that the busy cursor can be in it. While the start
        // screen is animating nothing is drawn over it.
        if (!StartScreenAnimating() && redraw && view && view->initialised) {
            DrawFrame();
            DrawFrame();
        }
    }
    busyCount = 1;
}

void AppCore::EndBusy() {
    if (!sceneRootPtr || busyCount == 0) {
        return;
    }
    --busyCount;
    if (busyCount == 0) {
        if (auto* cursor = dynamic_cast<Kestrova*>(sceneRootPtr->FindChild("Kestrova"))) {
            cursor->SetDefault();
        }
    }
}

void AppCore::WaitOnEndScreen(uint32_t shownAt) {
    static const int stopKeys[] = {VK_ESCAPE,  VK_SPACE,   VK_RETURN,
                                   VK_LBUTTON, VK_MBUTTON, VK_RBUTTON};
    // NOTE: a key or button counts when it is down, or when it went down since the wait began:
    // the window system hands over a quick tap's press and release together, between two
    // looks. Presses from before the end screen are forgotten first.
    for (int vk : stopKeys) {
        OsGetAsyncKeyState(vk);
    }
    // The unsigned difference stays right when the tick counter wraps: shown at 0xFFFFFF00 and
    // looked at again at 0x00000100, it gives 512 ms.
    while (OsGetTickCount() - shownAt < END_SCREEN_WAIT_MS) {
        // NOTE: events are pumped so the window stays responsive and key state stays current;
        // closing the window once more ends the wait as a key does.
        if (OsPumpEvents()) {
            return;
        }
        for (int vk : stopKeys) {
            if (OsGetAsyncKeyState(vk) != 0) {
                return;
            }
        }
        OsSleep(10);
    }
}

void AppCore::Shutdown() {
    if (!initialised) {
        return;
    }
    if (view && !view->windowed) {
        // OsShowCursor returns a running count, and the cursor is hidden below zero. It is lowered
        // until that holds, and the loop at the end of Shutdown raises it back to zero.
        while (OsShowCursor(false) >= 0) {
        }
    }
    bool endScreenShown = false;
    uint32_t shownAt = 0;
    if (!endScreenName.IsEmpty()) {
        // The picture's path needs the world's dataFolder, so the splash goes up before the world
        // is released.
        EngineShowSplash(world->dataFolder + endScreenName.str());
        shownAt = OsGetTickCount();
        endScreenShown = true;
    }
    DeviceSettings settings;
    settings.Load();
    // The view is asked for its settings while it still exists; it is released near the end.
    view->SaveSettings(&settings);
    settings.Save();
    sceneRoot.DeleteAll();
    // The hooks reach this core through a plain pointer, so they go before the world and the rest
    // are taken apart.
    InstallCaptureHooks(nullptr);
    world.reset();
    FreeMathTables();
    FreeImageModule();
    // Both flags change before the wait below, which pumps events: a Shutdown called from one of
    // them finds nothing left to do and returns.
    initialised = false;
    shutDown = true;
    if (endScreenShown) {
        WaitOnEndScreen(shownAt);
    }
    if (auto* frame = dynamic_cast<CMainFrame*>(mainWindow)) {
        // The frame window holds a plain pointer to the view and has to let go of it before the
        // view is destroyed.
        frame->SetRenderView(nullptr);
    }
    view.reset();
    while (OsShowCursor(true) < 0) {
    }
}
