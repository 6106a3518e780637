// One menu layer of the in-scene GUI: a scene controller holding a list of windows, at most
// one of them open, that hands picks and keys to them, runs widget drags and can set its
// windows out on an arc. Other parts add their widgets to a layer's windows by window id.
#pragma once

#include "app/gui/WidgetLook.h"
#include "core/Vector3.h"
#include "core/scene/SceneController.h"

#include <array>
#include <cstdint>

class BodyInstance;
class GuiWidget;
class GuiWindow;
struct BodyNode;

constexpr int LAYER_ARC_POINTS = 40;
constexpr uint16_t LAYER_KEEP_CLOSED_VISIBLE = 1u << 1; // a closed window stays in view
constexpr uint32_t MSG_OPEN_SUB_WINDOW = 0xCACA; // a BUTTONLIST asks for its sub-window

// What a layer needs of the 3D cursor while a widget is dragged. The cursor controller sets
// them; without them a drag sees no movement and ends at the next update.
struct LayerCursorHooks {
    // The pointer's movement in the view plane since the last frame, at the object's depth.
    Vector3 (*pointerDelta)(const BodyInstance* object) = nullptr;
    // Whether the button of a capture code (1 first, 2 second, 3 middle) is still down.
    bool (*buttonHeld)(int capture) = nullptr;
};
extern LayerCursorHooks GuiCursorHooks;

struct ArcPoint {
    float v[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // x, y, z and the value the arc carries along
};

class GuiLayer : public SceneController {
  public:
    explicit GuiLayer(SceneRoot* root);
    // Every window with its children, then every pooled widget.
    ~GuiLayer() override;

    void Init();
    GuiWindow* CreateWindow(const char* windowName, uint32_t windowId, SceneController* listener,
                            uint32_t cookie);
    GuiWidget* AddWidget(int kind, const char* widgetName, uint32_t widgetId, uint32_t windowId,
                         SceneController* listener, uint32_t cookie, GuiWidget* userWidget);
    void RemoveWidget(uint32_t windowId, const char* widgetName);
    GuiWidget* FindWidgetByName(const char* widgetName) const;
    GuiWidget* FindWidgetById(uint32_t widgetId) const;
    GuiWidget* FindWidget(uint32_t windowId, const char* widgetName) const;
    GuiWindow* FindWindowById(uint32_t windowId) const;
    GuiWindow* FindWindowByName(const char* windowName) const;
    GuiWindow* WindowAt(int i) const;
    int IndexOfWindowId(uint32_t windowId) const;
    int IndexOfWindow(const GuiWindow* window) const;
    void SetAnchor(BodyNode* node);
    // start and step: angle in degrees, radius, height and a carried value.
    void BuildArc(const ArcPoint& start, const ArcPoint& step, const Vector3& centre);
    void LayoutArc();
    bool OpenWindow(GuiWindow* window);
    void CloseOpenWindow();
    void HideOpenWindow();
    void RestoreOpenWindow();
    // Closes the window when it is the open one, takes it out of the list and destroys it;
    // nothing for a window of another layer.
    void DestroyWindow(GuiWindow* window);
    void SetHover(GuiWidget* widget);
    void ClearFocus(GuiWidget* widget);

    int Update(uint32_t now) override;
    int Step() override;
    int OnMessage(uint32_t id, MsgParam p1, MsgParam p2) override;
    void OnKeyDown(unsigned vk, unsigned repeat, unsigned keyFlags) override;
    void OnKeyUp(unsigned vk, unsigned repeat, unsigned keyFlags) override;
    bool OnMouse(const PickResult* pick, const PointerRecord* pointer, int button) override;

    GuiWindow* Windows() const { return windows; }
    GuiWindow* OpenedWindow() const { return openWindow; }
    int WindowCount() const { return windowCount; }
    bool ArcBuilt() const { return arcBuilt != 0; }
    const ArcPoint& ArcPointAt(int i) const { return arcPoints[size_t(i)]; }
    int ArcAngle(int i) const { return arcAngles[size_t(i)]; }
    SceneController* Cursor() const { return cursor; }
    BodyNode* AnchorNode() const { return anchor; }

    int closeDelay = 0; // negative while the menus are held hidden
    uint16_t flags = 0;
    GuiWidget* captured = nullptr; // the widget being dragged
    GuiWidget* keyFocus = nullptr; // the widget keys go to
    GuiWidget* hover = nullptr; // the widget or window that last got OnFocus
    WidgetLookSet* lookSet = nullptr; // the looks of this layer's windows
    GuiLayer* subWindowLayer = nullptr; // where BUTTONLIST widgets open their sub-windows

  private:
    // Close sequence, then out of view unless closed windows stay visible.
    void CloseWindow(GuiWindow* window);
    void PutAway(GuiWindow* window);
    void ShowOpened(GuiWindow* window);
    void PlaceOnArc(GuiWindow* window, int i);
    void ForceRedraw();

    GuiWindow* windows = nullptr;
    GuiWindow* openWindow = nullptr;
    std::array<ArcPoint, LAYER_ARC_POINTS> arcPoints{};
    std::array<int, LAYER_ARC_POINTS> arcAngles{};
    uint8_t arcBuilt = 0;
    SceneController* cursor = nullptr;
    int windowCount = 0;
    BodyNode* anchor = nullptr;
};
