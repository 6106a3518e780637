// The face editor's controls on the GUI layers: its group is a button list in the menu window,
// its controls go to the group's sub-window, its files are asked through the dialog box. The
// widgets report to a relay that hands the face editor the short record it reads.
#include "avatar/FaceEditorGui.h"

#include "app/EditorApp.h"
#include "app/gui/DialBox.h"
#include "app/gui/Explo.h"
#include "app/gui/GuiLayer.h"
#include "app/gui/GuiWindow.h"
#include "app/gui/TextSurface.h"
#include "app/gui/WidgetButtonList.h"
#include "app/gui/WidgetPickRgb.h"
#include "avatar/FileMan.h"
#include "core/scene/SceneRoot.h"

#include <map>
#include <memory>

namespace {

// Turns a widget's report into the face editor's record: id, kind, and the state the kind
// carries (a button list's "was open", a switch's value).
class FaceWidgetRelay : public SceneController {
  public:
    // The relay gets no scene root and keeps plain pointers, so it owns neither the editor nor the
    // file manager.
    FaceWidgetRelay(SceneController* faceEditor, FileMan* fileManager)
        : SceneController(nullptr), editor(faceEditor), files(fileManager) {}
    int Update(uint32_t) override { return 0; }
    int Step() override { return 0; }
    int OnMessage(uint32_t id, MsgParam p1, MsgParam p2) override {
        const auto* report = reinterpret_cast<const WidgetReport*>(p1);
        // A file manager takes precedence and receives the widget's report unchanged. The short
        // record is built only for relays without one.
        if (files) {
            return files->OnMessage(id, p1, p2);
        }
        if (!editor || !report) {
            return 0;
        }
        // The record lives on the stack and its address is passed as p1, so the receiver must copy
        // what it needs before returning.
        FaceWidgetReport face;
        face.id = report->words[0].i;
        face.event = report->words[1].i;
        // A button list carries its state in word 4, other kinds in word 3.
        face.state =
            report->Kind() == WIDGET_BUTTONLIST ? report->words[4].i : report->words[3].i;
        return editor->OnMessage(id, reinterpret_cast<MsgParam>(&face), p2);
    }

  private:
    SceneController* editor;
    FileMan* files;
};

// One relay per listener for the whole run: the widgets may outlive their listener's calls.
SceneController* RelayFor(SceneController* listener, FileMan* files) {
    // The key is the pair, so one listener used with and without a file manager gets two relays,
    // while repeated calls with the same pair share one. Being static, the map keeps the relays
    // alive until the program ends.
    static std::map<std::pair<SceneController*, FileMan*>, std::unique_ptr<FaceWidgetRelay>>
        relays;
    auto& relay = relays[{listener, files}];
    if (!relay) {
        relay = std::make_unique<FaceWidgetRelay>(listener, files);
    }
    return relay.get();
}

// The cast is unchecked, so a handle must really come from this GUI. Hooks that need a particular
// kind of widget test it afterwards with dynamic_cast.
GuiWidget* AsWidget(FaceWidget widget) {
    return static_cast<GuiWidget*>(widget);
}

// Prefers the listener's own scene root. With a null listener, or one without an owner, the
// application's root is used, which showMessage relies on.
SceneRoot* EditorRoot(SceneController* listener) {
    if (listener && listener->owner) {
        return listener->owner;
    }
    auto* app = dynamic_cast<CEditorApp*>(AfxGetApp());
    return app ? app->core.GetSceneRoot() : nullptr;
}

// Fills the table of hooks through which the face editor reaches the GUI. The lambdas capture
// nothing, so the table can be copied and replaced freely.
FaceEditorGui GuiLayerFaceEditor() {
    FaceEditorGui gui;
    gui.addGroup = [](SceneController* menu, int32_t window,
                      const FaceWidgetSpec& spec) -> FaceWidget {
        auto* layer = dynamic_cast<GuiLayer*>(menu);
        GuiWidget* group =
            layer ? layer->AddWidget(WidgetTypeFromKeyword(spec.kind.c_str()), spec.label.c_str(),
                                     uint32_t(spec.id), uint32_t(window),
                                     RelayFor(spec.listener, spec.fileManager), spec.cookie,
                                     nullptr)
                  : nullptr;
        auto* list = dynamic_cast<ButtonListWidget*>(group);
        // The handle returned is the list's sub-window, not the list, because addControl puts its
        // widgets there. It is null when the menu is not a GUI layer or the keyword made another
        // kind of widget.
        return list ? list->SubWindow() : nullptr;
    };
    gui.addControl = [](FaceWidget window, const FaceWidgetSpec& spec) -> FaceWidget {
        auto* target = dynamic_cast<GuiWindow*>(AsWidget(window));
        return target ? target->AddChild(WidgetTypeFromKeyword(spec.kind.c_str()),
                                         spec.label.c_str(), uint32_t(spec.id),
                                         RelayFor(spec.listener, spec.fileManager), spec.cookie,
                                         nullptr)
                      : nullptr;
    };
    gui.findWidget = [](SceneController* menu, int32_t id) -> FaceWidget {
        auto* layer = dynamic_cast<GuiLayer*>(menu);
        if (!layer) {
            return nullptr;
        }
        // The layer itself is searched first, then its sub-window layer, so with equal ids the
        // layer's own widget wins.
        GuiWidget* found = layer->FindWidgetById(uint32_t(id));
        if (!found && layer->subWindowLayer) {
            found = layer->subWindowLayer->FindWidgetById(uint32_t(id));
        }
        return found;
    };
    gui.setLabel = [](FaceWidget widget, const std::string& label) {
        AsWidget(widget)->SetLabel(label.c_str());
        AsWidget(widget)->RefreshLabel();
    };
    gui.show = [](FaceWidget widget, bool shown) {
        // The widget must not be null here; the face editor tests its picker before calling. Each
        // branch undoes both calls of the other, so the two have to be kept in step.
        GuiWidget* w = AsWidget(widget);
        if (shown) {
            w->Unhide();
            w->Show();
        } else {
            w->SetHidden();
            w->Hide();
        }
    };
    gui.setColour = [](FaceWidget picker, const uint8_t rgb[3]) {
        // A widget that is not a colour picker is left alone.
        if (auto* colour = dynamic_cast<PickRgbWidget*>(AsWidget(picker))) {
            colour->SetRgb(rgb[0], rgb[1], rgb[2]);
        }
    };
    gui.isOpen = [](FaceWidget window) {
        auto* w = dynamic_cast<GuiWindow*>(AsWidget(window));
        return w && w->IsOpen();
    };
    gui.displayTexture = [](FaceWidget display) -> TextureObject* {
        // Unlike displayObject below, this hook needs a widget that is not null. A display without
        // a surface gives null, and the face editor then creates no photo.
        TextSurface* surface = AsWidget(display)->Surface();
        return surface ? surface->Target() : nullptr;
    };
    gui.displayObject = [](FaceWidget display) -> const void* {
        GuiWidget* widget = AsWidget(display);
        return widget ? widget->Object() : nullptr;
    };
    gui.browseFiles = [](SceneController* listener, const std::string& title,
                         const std::string& folder, const std::string& pattern, uint32_t chosen,
                         uint32_t cancelled) {
        // The answer comes back to the listener as the message chosen or cancelled, without
        // passing through a relay. With no dialog box the request is dropped and neither message
        // is sent from here.
        if (DialBox* box = FindDialBox(EditorRoot(listener))) {
            box->ShowFileBrowser(title.c_str(), folder.c_str(), pattern.c_str(), listener, chosen,
                                 cancelled);
        }
    };
    gui.askFileName = [](SceneController* listener, const std::string& title,
                         const std::string& defaultName, uint32_t chosen, uint32_t cancelled) {
        if (DialBox* box = FindDialBox(EditorRoot(listener))) {
            box->AskFile(title.c_str(), defaultName.c_str(), listener, chosen, cancelled);
        }
    };
    gui.showMessage = [](const std::string& title, const std::string& text) {
        // No listener and zero message ids are passed, because the text is only shown and no
        // answer is expected.
        if (DialBox* box = FindDialBox(EditorRoot(nullptr))) {
            box->AskQuestion(title.c_str(), text.c_str(), nullptr, 0, 0, 0);
        }
    };
    return gui;
}

FaceEditorGui& Gui() {
    // Built on first use, so the table is ready whichever caller comes first.
    static FaceEditorGui gui = GuiLayerFaceEditor();
    return gui;
}

} // namespace

void SetFaceEditorGui(const FaceEditorGui& gui) {
    // The hooks are assigned into the same table, so references already obtained from
    // GetFaceEditorGui see the new ones.
    Gui() = gui;
}

const FaceEditorGui& GetFaceEditorGui() {
    return Gui();
}

void RestoreGuiFaceEditor() {
    // Puts the GUI layer hooks back by building them afresh, which discards whatever
    // SetFaceEditorGui installed.
    Gui() = GuiLayerFaceEditor();
}
