// The base of every in-scene control: it owns one 3D object of the world (a clone of its kind's
// template, labelled through a TextSurface), reacts to picks of its parts and to keys, and
// reports changes to a listener controller as a message carrying a WidgetReport.
#pragma once

#include "app/gui/WidgetLook.h"
#include "app/gui/WidgetReport.h"
#include "core/Vector3.h"
#include "core/scene/SceneController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BodyInstance;
class GuiLayer;
class TextSurface;
class World;
struct BodyNode;

constexpr int WIDGET_NAME_SIZE = 64; // 63 characters and the terminating zero
constexpr uint16_t WIDGET_ENABLED = 1u << 0;

// Drag buttons (the capture word).
constexpr int CAPTURE_NONE = 0;
constexpr int CAPTURE_FIRST = 1;
constexpr int CAPTURE_SECOND = 2;
constexpr int CAPTURE_MIDDLE = 3;

// Where the pointer meets the scene, as the 3D cursor reports it; a drag starts from there.
// Set by the cursor controller; with none a drag starts at the origin.
using PointerPointHook = Vector3 (*)();
extern PointerPointHook WidgetPointerWorldPoint;

class GuiWidget {
  public:
    explicit GuiWidget(int kind);
    virtual ~GuiWidget();
    GuiWidget(const GuiWidget&) = delete;
    GuiWidget& operator=(const GuiWidget&) = delete;

    // The label becomes text with its first character upper case and the others lower case.
    virtual void SetLabel(const char* text);
    // name (when given) is cut to 63 characters; ownerLayer replaces the owner only when given.
    // The label becomes the name as it was given.
    virtual void Setup(const char* widgetName, uint32_t widgetId, SceneController* widgetListener,
                       uint32_t widgetCookie, GuiLayer* ownerLayer);
    // Lets go of the owner layer's key focus and hover when they are this widget.
    virtual void Detach();
    virtual void Show();
    virtual void Hide();
    virtual void RefreshLabel() = 0;
    virtual void Layout() = 0;
    // True asks the caller to call Notify next; buttons other than 1 are never taken.
    virtual bool OnMouse(const PickResult* pick, const PointerRecord* pointer, int button);
    // Sends the report; false without a listener.
    virtual bool Notify() = 0;
    virtual bool Reserved(uint32_t) { return false; }
    virtual void BeginCapture(int button);
    virtual bool Drag(const Vector3&) { return false; }
    virtual bool EndCapture();
    virtual bool OnKeyDown(unsigned, unsigned, unsigned) { return false; }
    virtual bool OnKeyUp(unsigned, unsigned, unsigned) { return false; }
    // Once per fixed step while the widget's window is open.
    virtual void Animate() {}
    virtual bool OnOpen() { return false; }
    virtual bool OnClose() { return false; }
    virtual void OnFocus() {}
    virtual void OnBlur() {}
    virtual GuiWidget* FindByObject(const BodyInstance* picked);
    virtual bool SetRandomValue() { return false; }
    virtual void Unhide() { hidden = 0; }
    virtual void SetHidden() { hidden = 1; }

    // (Re)builds the surface and object from a look; the widget then has no look of its own.
    void ApplyLook(BodyInstance* templateObject, int materialNumber, int surfaceFlags);
    // The look's sound of that event (silent without a look).
    void PlayEvent(int event);
    // Puts the object back into the world, hidden (a widget leaving the pool).
    void ReturnToWorld();
    // Takes the object out of the world without deleting it (a widget entering the pool).
    void LeaveWorld();
    // The widget no longer belongs to a layer (a user widget handed back to its maker).
    void ForgetOwner() { owner = nullptr; }

    bool IsEnabled() const { return (flags & WIDGET_ENABLED) != 0; }
    int Kind() const { return kind; }
    const char* Name() const { return name; }
    const char* Label() const { return label; }
    uint32_t Id() const { return id; }
    uint32_t Cookie() const { return cookie; }
    GuiLayer* Owner() const { return owner; }
    SceneController* Listener() const { return listener; }
    TextSurface* Surface() const { return surface.get(); }
    BodyInstance* Object() const { return object; }
    BodyNode* Anchor() const { return anchor; }
    const WidgetLook* Look() const { return look; }
    int Capture() const { return capture; }
    const Vector3& DragStart() const { return dragStart; }

    // Stored by the creator after creation; every report carries it.
    uint32_t userValue = 0;
    uint8_t hidden = 0; // 1 keeps the widget out of view when its window opens
    uint16_t flags = WIDGET_ENABLED;
    std::unique_ptr<std::vector<std::string>> extraStrings;
    GuiWidget* previous = nullptr; // siblings in a window's child list or in the pool
    GuiWidget* next = nullptr;
    // The partner of a pair that works together (a bank's combo and its patchwork); cleared
    // when either goes.
    GuiWidget* linked = nullptr;

  protected:
    // Words 0 to 2 of a report.
    WidgetReport BeginReport() const;
    // Hands the report to the listener; false (nothing sent) without one.
    bool SendReport(WidgetReport& report);
    // The common refusal: only button 1, and a disabled widget answers it with ERROR.
    bool TakesClick(int button);
    // Copies text into the label, at most 63 characters, as it is.
    void CopyLabel(const char* text);

    char name[WIDGET_NAME_SIZE] = {};
    uint32_t id = 0;
    GuiLayer* owner = nullptr;
    int kind = 0;
    char label[WIDGET_NAME_SIZE] = {};
    SceneController* listener = nullptr;
    uint32_t cookie = 0;
    std::unique_ptr<TextSurface> surface;
    BodyInstance* object = nullptr;
    BodyNode* anchor = nullptr; // the object's "dummy" part: the next sibling hangs there
    const WidgetLook* look = nullptr;
    int capture = CAPTURE_NONE;
    Vector3 dragStart = Vector3(0.0f, 0.0f, 0.0f);

  private:
    void ReleaseLayerLinks();
    World* home = nullptr; // the world the object was put into
};
