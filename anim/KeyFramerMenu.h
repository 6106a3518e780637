// The in-scene GUI as the keyframer sees it: the layer holding its slot menu, where each slot
// has an entry whose window carries the puppet and a speed slider, and the record a widget
// hands its listener. The GUI installs a finder for its layers; without one the keyframer finds
// no menu, which is the same as the layer being absent.
#pragma once

#include "app/gui/WidgetReport.h"

#include <cstdint>
#include <cstring>
#include <string>

class BodyInstance;
class SceneController;
class SceneRoot;

// What a widget reports, as the GUI's widgets send it (six pointer-sized words): word 0 the
// sender's id, word 1 its kind (the puppet: its user value), word 2 a pointer the puppet hands
// over (the handle direction or the roller vector), word 3 a value that is a float or an
// integer by message.
using KeyFramerReport = WidgetReport;

inline const void* ReportPointer(const KeyFramerReport& report) {
    return reinterpret_cast<const void*>(report.words[2].raw);
}
inline float ReportFloat(const KeyFramerReport& report) {
    return report.words[3].f;
}
inline int32_t ReportInt(const KeyFramerReport& report) {
    return report.words[3].i;
}
// A record with the given id, kind and value bits (tests and the keyframer's own calls).
inline KeyFramerReport MakeReport(uint32_t id, uint32_t type = 0, uint32_t value = 0) {
    KeyFramerReport report = {};
    report.words[0].u = id;
    report.words[1].u = type;
    report.words[3].u = value;
    return report;
}
inline uint32_t FloatBits(float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// A slider's range and value, as the keyframer sets the speed sliders.
struct KeyFramerSliderRange {
    float minimum = 0.0f;
    float maximum = 1.0f;
    float step = 1.0f;
    float value = 0.0f;
};

class KeyFramerMenu {
  public:
    virtual ~KeyFramerMenu() = default;

    // The identifier of the layer's window named name; false when it has none.
    virtual bool FindWindow(const std::string& name, uint32_t& windowId) = 0;
    virtual void FadeIn(uint32_t windowId) = 0;
    // Opens the window when the layer holds it.
    virtual void OpenWindow(uint32_t windowId) = 0;

    // A button-list entry in window; false when it could not be added.
    virtual bool AddEntry(uint32_t windowId, uint32_t id, const std::string& label,
                          SceneController* listener, uint32_t cookie) = 0;
    // The puppet in the entry's window, its parts cloned from keyMesh.
    virtual bool AddPuppet(uint32_t entryId, uint32_t id, BodyInstance* keyMesh,
                           float trackballRadius, int keySteps, SceneController* listener,
                           uint32_t cookie) = 0;
    virtual bool AddSlider(uint32_t entryId, uint32_t id, const std::string& label,
                           const KeyFramerSliderRange& range, SceneController* listener,
                           uint32_t cookie) = 0;
    // Sets the slider's range and value and lays it out again; false when there is none.
    virtual bool SetSlider(uint32_t id, const KeyFramerSliderRange& range) = 0;
    // Sets the entry's label and redraws it; false when there is no such entry.
    virtual bool SetEntryLabel(uint32_t id, const std::string& label) = 0;
    // True when the entry id exists and its window holds the puppet puppetId.
    virtual bool HasPuppet(uint32_t entryId, uint32_t puppetId) = 0;

    // The puppet's controls.
    virtual void SetPuppetButton(uint32_t puppetId, int button, bool on) = 0;
    virtual void SetPuppetTime(uint32_t puppetId, float value) = 0;
    virtual void PlacePuppetSelector(uint32_t puppetId, int joint) = 0;
    virtual void SetPuppetKeyMarkers(uint32_t puppetId, uint32_t keyMask) = 0;
    // The trackball's handle direction and the roller's (cos, sin), as read back from the pose.
    virtual void SetPuppetHandle(uint32_t puppetId, const float direction[4],
                                 const float roller[4]) = 0;
    // The puppets the layer made for listener leave their windows and are deleted.
    virtual void DeletePuppets(SceneController* listener) = 0;
};

// The in-scene dialog box the keyframer asks files and shows notices through ("DialBox" of the
// GUI). Answers come back as the keyframer's messages with the identifiers given.
// By default the scene's "DialBox"; tests install their own with SetKeyFramerDialogs, and null
// restores the default. Without a dialog box in the scene the dialogs are skipped.
class KeyFramerDialogs {
  public:
    virtual ~KeyFramerDialogs() = default;
    // The name-entry box with the overwrite question; answers (ok, path) or (cancel, 0).
    virtual bool AskFile(const std::string& title, const std::string& proposed,
                         SceneController* requester, uint32_t ok, uint32_t cancel) = 0;
    // The in-scene file browser on folder; answers (ok, path) or (cancel, ...).
    virtual bool ShowFileBrowser(const std::string& title, const std::string& folder,
                                 const std::string& pattern, SceneController* requester,
                                 uint32_t ok, uint32_t cancel) = 0;
    // A notice with one line of text.
    virtual bool AskQuestion(const std::string& title, const std::string& text) = 0;
};

void SetKeyFramerDialogs(KeyFramerDialogs* dialogs);
KeyFramerDialogs* GetKeyFramerDialogs();

// The layer titled title in root, or null. The in-scene GUI's layers are found by default;
// tests install their own, and null restores the default.
using KeyFramerMenuFinder = KeyFramerMenu* (*)(SceneRoot* root, const char* title);
void SetKeyFramerMenuFinder(KeyFramerMenuFinder finder);
// The default: the GuiLayer of that title, seen through the keyframer's menu interface.
KeyFramerMenu* FindGuiLayerMenu(SceneRoot* root, const char* title);
KeyFramerMenu* FindKeyFramerMenu(SceneRoot* root, const char* title);
