// The engine's frames through the Direct3D driver and the DirectDraw/Direct3D stand-in into a
// window on SDL's headless video: the device is found beside the image library, chosen
// without asking, opened windowed, and every frame is cleared and presented.
#include "KVX/KVX.h"
#include "app/DeviceSettings.h"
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

// The colour in the middle of what the window shows.
uint32_t Shown(OsWindow& window) {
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
    return pixels[(h / 2) * w + w / 2] & 0xFFFFFF;
}

TEST(FramesOnTheStandIn, EveryFrameIsClearedAndPresentedInTheWindow) {
    InitMathTables(); // the view reads the camera angle tables
    std::string error;
    std::unique_ptr<OsWindow> window = OsWindow::Create("frames", 0, 0, 0, 640, 480, error);
    ASSERT_NE(window, nullptr) << error;
    window->Show(SW_SHOW);
    DeviceSettings settings;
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
    }
}

} // namespace
