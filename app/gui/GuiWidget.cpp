// The base widget: its object's life in the world, its label text, its look's sounds and the
// report it sends its listener.
#include "app/gui/GuiWidget.h"

#include "app/gui/GuiLayer.h"
#include "app/gui/TextSurface.h"
#include "core/SoundTable.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/World.h"

#include <cctype>
#include <cstdio>

// Holds what all widgets share: an object built from a look and its stay in a world, the label,
// the drag capture and the report to the listener. The constructor builds the object through
// ApplyLook, and Setup then supplies id, layer and listener. The layer keeps raw pointers to
// widgets for focus, hover and capture, so the destructor clears those before the object goes.
// LeaveWorld and ReturnToWorld let an object be parked and brought back without rebuilding it.
PointerPointHook WidgetPointerWorldPoint = nullptr;

namespace {

void CopyName(char* out, const char* text) {
    std::snprintf(out, WIDGET_NAME_SIZE, "%s", text ? text : "");
}

} // namespace

GuiWidget::GuiWidget(int widgetKind) : kind(widgetKind) {
    const WidgetLook* record = CurrentLook(widgetKind);
    if (record) {
        ApplyLook(record->templateObject, record->materialNumber, record->surfaceFlags);
    }
    // Stored after ApplyLook because that call clears look. Without it PlayEvent would stay silent
    // and a window would delete the widget instead of pooling it.
    look = record;
}

GuiWidget::~GuiWidget() {
    // The partner is cleared just when it still points back here, since it may have been paired
    // with another widget since.
    if (linked && linked->linked == this) {
        linked->linked = nullptr;
    }
    ReleaseLayerLinks();
    if (owner) {
        // A layer must never be left pointing at a widget that is gone.
        if (owner->keyFocus == this) {
            owner->keyFocus = nullptr;
        }
        if (owner->captured == this) {
            owner->captured = nullptr;
        }
    }
    // The object came from the surface, so it leaves the world before the surface is destroyed.
    LeaveWorld();
    surface.reset();
}

void GuiWidget::ReleaseLayerLinks() {
    if (!owner) {
        return;
    }
    owner->ClearFocus(this);
    if (owner->hover == this) {
        owner->hover = nullptr;
    }
}

void GuiWidget::LeaveWorld() {
    if (object && object->world) {
        object->world->RemoveObject(object, false);
    }
}

void GuiWidget::ReturnToWorld() {
    if (!object) {
        return;
    }
    World* world = home ? home : GetCurrentWorld();
    // An object goes back only into its home world, and only while that world is the current one.
    // The first time, home is null and the current world becomes home.
    if (world && world == GetCurrentWorld()) {
        world->AddInstance(object);
        world->Hide(object);
        home = world;
        if (surface && object == surface->Object()) {
            surface->meshHandedToWorld = true;
        }
    }
}

void GuiWidget::ApplyLook(BodyInstance* templateObject, int materialNumber, int surfaceFlags) {
    if (surface) {
        LeaveWorld();
        surface.reset();
        object = nullptr;
        anchor = nullptr;
    }
    if (templateObject) {
        surface = std::make_unique<TextSurface>(templateObject, materialNumber, surfaceFlags);
        object = surface->Object();
        anchor = object ? object->FindNode("dummy") : nullptr;
        // Forgetting the old home lets the rebuilt object enter whichever world is current now.
        home = nullptr;
        ReturnToWorld();
    }
    look = nullptr;
}

void GuiWidget::PlayEvent(int event) {
    if (look && event >= 0 && event < WIDGET_EVENT_COUNT) {
        SoundTable::Instance().Play(look->sounds[size_t(event)]);
    }
}

void GuiWidget::CopyLabel(const char* text) {
    CopyName(label, text);
}

void GuiWidget::SetLabel(const char* text) {
    CopyLabel(text);
    for (int i = 0; label[i]; ++i) {
        // The character functions need a value in the unsigned char range; a plain negative char
        // would be undefined behaviour. "MASTER Volume" ends up as "Master volume".
        const unsigned char c = static_cast<unsigned char>(label[i]);
        label[i] = char(i == 0 ? std::toupper(c) : std::tolower(c));
    }
}

void GuiWidget::Setup(const char* widgetName, uint32_t widgetId, SceneController* widgetListener,
                      uint32_t widgetCookie, GuiLayer* ownerLayer) {
    if (widgetName) {
        CopyName(name, widgetName);
    }
    id = widgetId;
    if (ownerLayer) {
        owner = ownerLayer;
    }
    cookie = widgetCookie;
    // Taken from the stored name, so a null widgetName gives the label the name the widget already
    // had.
    CopyLabel(name);
    listener = widgetListener;
}

void GuiWidget::Detach() {
    ReleaseLayerLinks();
}

void GuiWidget::Show() {
    if (object && object->world) {
        object->world->Show(object);
    }
}

void GuiWidget::Hide() {
    if (object && object->world) {
        object->world->Hide(object);
    }
}

bool GuiWidget::OnMouse(const PickResult*, const PointerRecord*, int) {
    return false;
}

void GuiWidget::BeginCapture(int button) {
    // The button that started a drag keeps it; a second press meanwhile changes neither the code
    // nor the start point.
    if (capture != CAPTURE_NONE) {
        return;
    }
    capture = button;
    dragStart = WidgetPointerWorldPoint ? WidgetPointerWorldPoint() : Vector3(0.0f, 0.0f, 0.0f);
    if (owner) {
        owner->captured = this;
    }
}

bool GuiWidget::EndCapture() {
    capture = CAPTURE_NONE;
    return false;
}

GuiWidget* GuiWidget::FindByObject(const BodyInstance* picked) {
    return picked && picked == object ? this : nullptr;
}

WidgetReport GuiWidget::BeginReport() const {
    WidgetReport report = {};
    report.words[0].u = id;
    report.words[1].u = uint32_t(kind);
    report.words[2].u = userValue;
    return report;
}

bool GuiWidget::SendReport(WidgetReport& report) {
    if (!listener) {
        return false;
    }
    // The listener gets the address of the caller's report, which may be a local as in
    // GuiWindow::Notify, so it must copy what it wants to keep.
    listener->OnMessage(cookie, reinterpret_cast<MsgParam>(&report),
                        reinterpret_cast<MsgParam>(this));
    return true;
}

bool GuiWidget::TakesClick(int button) {
    if (button != 1) {
        return false;
    }
    if (!IsEnabled()) {
        PlayEvent(EVENT_ERROR);
        return false;
    }
    return true;
}
