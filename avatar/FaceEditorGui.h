// What the face editor asks of the in-scene GUI: its controls, the file browser and the dialog
// box. The calls go through functions bound to the GUI layers and the dialog box; tests may put
// their own in, and with empty ones the editor builds no controls and is not created.
#pragma once

#include "core/scene/SceneController.h"

#include <cstdint>
#include <functional>
#include <string>

class FileMan;
struct TextureObject;

using FaceWidget = void*; // a widget of the toolkit, opaque here

struct FaceWidgetSpec {
    std::string kind; // "BUTTONLIST", "BUTTON", "BITMAP", "PICKRGB" or "BIBOOL"
    std::string label;
    int32_t id = 0;
    SceneController* listener = nullptr;
    uint32_t cookie = 0;
    FileMan* fileManager = nullptr; // the listener instead, for the face colour picker
};

// What a widget hands its listener as p1 of the cookie message.
struct FaceWidgetReport {
    int32_t id = 0;
    int32_t event = 0;
    int32_t state = 0;
};

struct FaceEditorGui {
    // The group's button list in the menu's window; returns the group's own window.
    std::function<FaceWidget(SceneController* menu, int32_t window, const FaceWidgetSpec&)>
        addGroup;
    std::function<FaceWidget(FaceWidget window, const FaceWidgetSpec&)> addControl;
    std::function<FaceWidget(SceneController* menu, int32_t id)> findWidget;
    std::function<void(FaceWidget widget, const std::string& label)> setLabel;
    std::function<void(FaceWidget widget, bool shown)> show;
    std::function<void(FaceWidget picker, const uint8_t rgb[3])> setColour;
    std::function<bool(FaceWidget window)> isOpen;
    std::function<TextureObject*(FaceWidget display)> displayTexture;
    // The 3D object of the display, which a pick must hit to reach the zones.
    std::function<const void*(FaceWidget display)> displayObject;
    // Replies chosen (p1: the path as const char*) or cancelled to the listener.
    std::function<void(SceneController* listener, const std::string& title,
                       const std::string& folder, const std::string& pattern, uint32_t chosen,
                       uint32_t cancelled)>
        browseFiles;
    std::function<void(SceneController* listener, const std::string& title,
                       const std::string& defaultName, uint32_t chosen, uint32_t cancelled)>
        askFileName;
    std::function<void(const std::string& title, const std::string& text)> showMessage;
};

void SetFaceEditorGui(const FaceEditorGui& gui);
const FaceEditorGui& GetFaceEditorGui();
// The functions bound to the GUI layers again.
void RestoreGuiFaceEditor();
