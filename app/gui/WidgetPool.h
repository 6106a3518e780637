// Widgets taken out of windows wait here, their objects out of the world, until a window asks
// for one of the same kind and look again.
#pragma once

class GuiWidget;
struct WidgetLook;

class WidgetPool {
  public:
    WidgetPool() = default;
    // Every pooled widget is destroyed.
    ~WidgetPool() { DestroyAll(); }
    WidgetPool(const WidgetPool&) = delete;
    WidgetPool& operator=(const WidgetPool&) = delete;

    // The pool owns the widget from now on.
    void PushFront(GuiWidget* widget);
    // Hands the widget back to the caller; nothing when it is not pooled.
    void Unlink(GuiWidget* widget);
    // The first pooled widget of that kind built from that look, unlinked; null when none.
    GuiWidget* Take(int kind, const WidgetLook* look);
    void DestroyAll();
    GuiWidget* Head() const { return head; }
    int Count() const { return count; }

    static WidgetPool& Instance();

  private:
    GuiWidget* head = nullptr;
    int count = 0;
};
