/*
 * Keeps idle widgets on a doubly linked list threaded through their own previous and next fields,
 * so pooling allocates nothing. Take and DestroyAll both remove through Unlink, which keeps head,
 * the links and count in step.
 */
#include "app/gui/WidgetPool.h"

#include "app/gui/GuiWidget.h"

WidgetPool& WidgetPool::Instance() {
    static WidgetPool pool;
    return pool;
}

void WidgetPool::PushFront(GuiWidget* widget) {
    if (!widget) {
        return;
    }
    widget->previous = nullptr;
    widget->next = head;
    if (head) {
        head->previous = widget;
    }
    head = widget;
    ++count;
}

void WidgetPool::Unlink(GuiWidget* widget) {
    bool pooled = false;
    // Membership is tested by address before the widget's own links are read, so unlinking a
    // widget that is not on this list changes nothing.
    for (GuiWidget* w = head; w && !pooled; w = w->next) {
        pooled = w == widget;
    }
    if (!pooled) {
        return;
    }
    if (widget->previous) {
        widget->previous->next = widget->next;
    } else {
        head = widget->next;
    }
    if (widget->next) {
        widget->next->previous = widget->previous;
    }
    widget->previous = widget->next = nullptr;
    --count;
}

GuiWidget* WidgetPool::Take(int kind, const WidgetLook* look) {
    for (GuiWidget* w = head; w; w = w->next) {
        if (w->Kind() == kind && w->Look() == look) {
            Unlink(w);
            return w;
        }
    }
    return nullptr;
}

void WidgetPool::DestroyAll() {
    while (GuiWidget* widget = head) {
        Unlink(widget);
        delete widget;
    }
}
