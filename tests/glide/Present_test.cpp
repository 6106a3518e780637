// Frames shown in an SDL window: full screen is the desktop-sized window drawing the board's
// resolution, buffer swaps and writes into the shown buffer appear in it.
#include "GlideFixture.h"

#include "platform/window/Window.h"

#include <SDL.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Opens a Glide screen on a real SDL window and checks what the window shows. SetUp creates the
// window first and hands its native handle to grSstWinOpen, which takes it to full screen. The
// tests then change a buffer through a clear and swap or through a lock, and sample the centre of
// the window with Shown. TearDown goes the opposite way and shuts Glide down while the window
// still exists.
class GlideWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        gl = LoadGlide();
        ASSERT_NE(gl, nullptr);
        std::string error;
        // At 320 x 240 the window differs from the board's 640 x 480, so the logical size checked
        // below cannot simply be the window's own.
        window = OsWindow::Create("glide test", 0, 0, 0, 320, 240, error);
        ASSERT_NE(window, nullptr) << error;
        gl->UseBoard("Voodoo2");
        gl->grGlideInit();
        context = gl->grSstWinOpen(window->Native(), GR_RESOLUTION_640x480, GR_REFRESH_ANY,
                                   GR_COLORFORMAT_ARGB, GR_ORIGIN_UPPER_LEFT, 2, 1);
        ASSERT_NE(context, 0u);
    }
    void TearDown() override {
        gl->grGlideShutdown();
        gl->UseBoard(nullptr);
        window.reset();
    }
    // Looked up on each call because closing the screen may take the renderer away; SDL then
    // returns null.
    SDL_Renderer* Renderer() { return SDL_GetRenderer(window->Native()); }
    uint32_t Shown() { return ShownAtCentre(window->Native()); }

    const GlideApi* gl = nullptr;
    std::unique_ptr<OsWindow> window;
    GrContext context = 0;
};

TEST_F(GlideWindow, FullScreenDrawsTheResolutionScaledToTheWindow) {
    int lw = 0, lh = 0;
    SDL_RenderGetLogicalSize(Renderer(), &lw, &lh);
    EXPECT_EQ(lw, 640);
    EXPECT_EQ(lh, 480);
    // The SDL flag has more than one bit, so this accepts either kind of full screen, while the
    // check after closing needs all its bits clear.
    EXPECT_NE(SDL_GetWindowFlags(window->Native()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    ASSERT_NE(gl->grSstWinClose(context), 0);
    // Closing gives the window back: no longer full screen, and no renderer drawing 640 x 480.
    if (Renderer() != nullptr) {
        SDL_RenderGetLogicalSize(Renderer(), &lw, &lh);
        // SDL reports 0 when no logical size is set.
        EXPECT_EQ(lw, 0);
    }
    EXPECT_EQ(SDL_GetWindowFlags(window->Native()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
}

TEST_F(GlideWindow, SwapsShowTheBackBuffer) {
    gl->grBufferClear(0xFFFF0000, 0, 0xFFFF);
    gl->grBufferSwap(1);
    EXPECT_EQ(Shown(), 0xFF0000u);
    // A second colour shows that each swap updates the window, and not just the first. Shown
    // leaves out alpha, so 0xFF0000FF comes back as 0x0000FF.
    gl->grBufferClear(0xFF0000FF, 0, 0xFFFF);
    gl->grBufferSwap(1);
    EXPECT_EQ(Shown(), 0x0000FFu);
}

TEST_F(GlideWindow, WritesIntoTheShownBufferAppearWhenUnlocked) {
    GrLfbInfo info = {};
    info.size = sizeof info;
    ASSERT_TRUE(gl->grLfbLock(GR_LFB_WRITE_ONLY, GR_BUFFER_FRONTBUFFER, GR_LFBWRITEMODE_565,
                              GR_ORIGIN_UPPER_LEFT, 0, &info));
    const uint16_t green = 0x07E0;
    // Filling every pixel makes the sampled centre independent of how the picture is scaled.
    for (int y = 0; y < 480; ++y) {
        uint8_t* row = static_cast<uint8_t*>(info.lfbPtr) + y * info.strideInBytes;
        for (int x = 0; x < 640; ++x) {
            std::memcpy(row + x * 2, &green, 2);
        }
    }
    // No swap follows: the unlock alone has to bring the pixels to the window. All six green bits
    // set (0x07E0) widen to 255.
    ASSERT_TRUE(gl->grLfbUnlock(GR_LFB_WRITE_ONLY, GR_BUFFER_FRONTBUFFER));
    EXPECT_EQ(Shown(), 0x00FF00u);
}

} // namespace
