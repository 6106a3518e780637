// The main window: no menu, the render target of the 3D view; feeds keys to the scene root and
// keeps the view informed of its position and size.
#pragma once

#include "platform/mfc/CWnd.h"

class RenderView;

// The window the frame is created as, before the application sizes it.
constexpr int MAIN_FRAME_INITIAL_WIDTH = 320;
constexpr int MAIN_FRAME_INITIAL_HEIGHT = 220;

class CMainFrame : public CFrameWnd {
  public:
    // Creates the window at once; Created() tells whether that worked.
    CMainFrame();
    bool Created() const { return HasWindow(); }

    void SetRenderView(RenderView* view);
    RenderView* GetRenderView() const { return renderView; }

  protected:
    int OnCreate() override;
    void OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) override;
    void OnKeyUp(unsigned vk, unsigned repeat, unsigned flags) override;
    void OnMove(int x, int y) override;
    void OnSize(unsigned type, int cx, int cy) override;
    bool OnEraseBkgnd() override;
    void OnDestroy() override;
    void OnClose() override;

  private:
    bool ViewIsWindowed() const;

    RenderView* renderView = nullptr;
};

// Shows the main window minimised.
void MinimizeMainWindow();
