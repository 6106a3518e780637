// The engine's frames through the Direct3D driver and the DirectDraw/Direct3D stand-in into a
// window on SDL's headless video: the device is found beside the image library, chosen
// without asking, opened windowed, and every frame is cleared and presented.
#include "KVX/KVX.h"
#include "app/DeviceSettings.h"
#include "app/MainFrame.h"
#include "core/MathTables.h"
#include "core/engine/RenderDevice.h"
#include "core/engine/RenderView.h"
#include "platform/window/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The colour at (x, y) of what the window shows; the middle by default.
uint32_t Shown(OsWindow& window, int x = -1, int y = -1) {
    SDL_Renderer* renderer = SDL_GetRenderer(window.Native());
    if (renderer == nullptr) {
        ADD_FAILURE() << "nothing was presented in the window";
        return 0;
    }
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    EXPECT_EQ(
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4), 0)
        << SDL_GetError();
    x = x < 0 ? w / 2 : x;
    y = y < 0 ? h / 2 : y;
    return pixels[y * w + x] & 0xFFFFFF;
}

// The view reads the camera angle tables.
class FramesOnTheStandIn : public ::testing::Test {
  protected:
    void SetUp() override { InitMathTables(); }
};

TEST_F(FramesOnTheStandIn, EveryFrameIsClearedAndPresentedInTheWindow) {
    std::string error;
    // Away from the desktop's corner, so that a frame shown at the wrong place shows.
    std::unique_ptr<OsWindow> window = OsWindow::Create("frames", 0, 100, 80, 640, 480, error);
    ASSERT_NE(window, nullptr) << error;
    window->Show(SW_SHOW);
    DeviceSettings settings;
    const OsPoint origin = window->ClientToScreen(OsPoint{0, 0});
    settings.clientOriginX = origin.x;
    settings.clientOriginY = origin.y;
    RenderView view;
    ASSERT_TRUE(view.Init(window.get(), &settings, false, false, ""));
    KVXdriver* driver = ActiveRenderDevice->Driver();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->tag, KVX_TAG_D3D);
    EXPECT_EQ(driver->KVXgetScreenMode(), KVX_SCREEN_WINDOWED);

    struct Frame {
        float r, g, b;
        uint32_t shown;
    } frames[] = {{1, 0, 0, 0xFF0000}, {0, 0, 1, 0x0000FF}, {0, 0, 0, 0x000000}};
    for (const Frame& f : frames) {
        driver->KVXbackColor(0, f.r, f.g, f.b);
        view.BeginFrame();
        view.EndFrame(nullptr);
        EXPECT_EQ(Shown(*window), f.shown);
        EXPECT_EQ(Shown(*window, 0, 0), f.shown);
        EXPECT_EQ(Shown(*window, 639, 479), f.shown);
    }
    // The window moved: the frames follow it.
    window->SetOuterRect(30, 20, 640, 480);
    const OsPoint moved = window->ClientToScreen(OsPoint{0, 0});
    view.Move(moved.x, moved.y);
    driver->KVXbackColor(0, 1, 0, 0);
    view.BeginFrame();
    view.EndFrame(nullptr);
    EXPECT_EQ(Shown(*window, 639, 479), 0xFF0000u);
}

TEST_F(FramesOnTheStandIn, TheFrameFollowsWhereTheWindowSystemPutTheWindow) {
    CMainFrame frame;
    ASSERT_TRUE(frame.Created()) << frame.LastError();
    frame.SetWindowPos(192, 144, 640, 480, SWP_SHOWWINDOW);
    DeviceSettings settings;
    settings.CaptureWindow(&frame);
    RenderView view;
    ASSERT_TRUE(view.Init(frame.GetOsWindow(), &settings, false, false, ""));
    frame.SetRenderView(&view);
    KVXdriver* driver = ActiveRenderDevice->Driver();
    ASSERT_NE(driver, nullptr);
    // The window system puts the window elsewhere and says nothing about it (SDL makes its
    // window again, or the window manager places it).
    SDL_SetWindowPosition(frame.GetOsWindow()->Native(), 4, 23);
    SDL_FlushEvent(SDL_WINDOWEVENT);
    struct Step {
        OsPoint at; // where the window is, by the window system
        float r, g, b;
        uint32_t shown;
    } steps[] = {{{4, 23}, 1, 0, 0, 0xFF0000}, {{300, 200}, 0, 0, 1, 0x0000FF}};
    for (const Step& step : steps) {
        SDL_SetWindowPosition(frame.GetOsWindow()->Native(), step.at.x, step.at.y);
        OsMessage msg;
        while (OsPeekMessage(msg)) {
            if (CWnd* target = CWnd::FromOsWindow(msg.window)) {
                target->WindowProc(msg);
            }
        }
        driver->KVXbackColor(0, step.r, step.g, step.b);
        view.BeginFrame();
        view.EndFrame(nullptr);
        EXPECT_EQ(Shown(*frame.GetOsWindow(), 0, 0), step.shown) << step.at.x;
        EXPECT_EQ(Shown(*frame.GetOsWindow(), 639, 479), step.shown) << step.at.x;
    }
    frame.SetRenderView(nullptr);
}

TEST_F(FramesOnTheStandIn, FullScreenFlipsTheChainIntoTheDesktopWindow) {
    std::string error;
    std::unique_ptr<OsWindow> window = OsWindow::Create("frames", 0, 50, 40, 320, 240, error);
    ASSERT_NE(window, nullptr) << error;
    window->Show(SW_SHOW);
    DeviceSettings settings;
    auto view = std::make_unique<RenderView>();
    ASSERT_TRUE(view->Init(window.get(), &settings, false, true, ""));
    int desktopW = 0;
    int desktopH = 0;
    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    SDL_GetWindowSize(window->Native(), &desktopW, &desktopH);
    EXPECT_EQ(desktopW, desktop.w);
    EXPECT_EQ(desktopH, desktop.h);
    KVXdriver* driver = ActiveRenderDevice->Driver();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->KVXgetScreenMode(), KVX_SCREEN_FULL);
    int width = 0;
    driver->KVXgetParam(KVX_PARAM_WIDTH, 0, &width);
    EXPECT_EQ(width, 640);
    for (float red : {1.0f, 0.0f}) {
        driver->KVXbackColor(0, red, 0, 1.0f - red);
        view->BeginFrame();
        view->EndFrame(nullptr);
        EXPECT_EQ(Shown(*window), red > 0 ? 0xFF0000u : 0x0000FFu);
    }
    // Full screen ends with the view: the window is back where it was, at its size.
    view.reset();
    const OsPoint at = window->ClientToScreen(OsPoint{0, 0});
    const OsRect client = window->ClientRect();
    EXPECT_EQ(at.x, 50);
    EXPECT_EQ(at.y, 40);
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 240);
}

} // namespace
