// The one service through which controllers ask the user something inside the 3D view: a file
// name to save under (with the overwrite question when the file exists), a file chosen in the
// in-scene browser, or the answer to a short question. The boxes belong to the GUI controller;
// this controller forwards the requests and runs the small exchange of the file-name request.
// Requesters find it by its name "DialBox" and skip the request when it is absent.
#pragma once

#include "core/scene/SceneController.h"

#include <cstdint>
#include <string>

class Explo;
class World;

constexpr const char* DIALBOX_NAME = "DialBox";

// Between the GUI controller's boxes and the dialog box.
constexpr uint32_t DIALBOX_NAME_ENTERED = 0xFEE0; // p1 the full path
constexpr uint32_t DIALBOX_CANCELLED = 0xFEE1;
constexpr uint32_t DIALBOX_OVERWRITE_YES = 0xFEE2; // p1 the full path
constexpr uint32_t DIALBOX_OVERWRITE_NO = 0xFEE3;

class DialBox : public SceneController {
  public:
    // Registered in root, inactive, bound to the controller "Explo" of root.
    static DialBox* Create(SceneRoot* root, World* world);
    DialBox(SceneRoot* root, World* world);

    // Asks for a file name under title, proposing defaultName; the requester then gets
    // (ok, the path) or (cancel, 0). False (and nothing asked) without the GUI controller or
    // while one of its boxes is open.
    bool AskFile(const char* title, const char* defaultName, SceneController* requester,
                 uint32_t ok, uint32_t cancel);
    bool ShowFileBrowser(const char* title, const char* folder, const char* pattern,
                         SceneController* requester, uint32_t ok, uint32_t cancel);
    bool AskQuestion(const char* title, const char* text, SceneController* requester,
                     uint32_t ok, uint32_t other, MsgParam parameter);

    int Update(uint32_t) override { return 0; }
    int Step() override { return 0; }
    int OnMessage(uint32_t id, MsgParam p1, MsgParam p2) override;

    Explo* Gui() const { return gui; }
    const std::string& Title() const { return title; }
    const std::string& DefaultName() const { return defaultName; }
    SceneController* Requester() const { return requester; }
    uint32_t OkMessage() const { return okMessage; }
    uint32_t CancelMessage() const { return cancelMessage; }

  private:
    void Answer(uint32_t message, MsgParam p1);

    World* world = nullptr;
    Explo* gui = nullptr;
    std::string title;
    std::string defaultName;
    SceneController* requester = nullptr;
    uint32_t okMessage = 0;
    uint32_t cancelMessage = 0;
};

// The dialog box of root, or null.
DialBox* FindDialBox(SceneRoot* root);
