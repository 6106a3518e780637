// The start page over the scene: a 3D panel of radio choices, one list of modes and up to eight
// groups of options, each choice naming the files that dress the avatar at once. The panel
// stands twice in the scene, "Intro-A" (normal look) and "Intro-B" (selected look), with parts
// of the same names: a choice shows selected by its part shown in "Intro-B" and hidden in
// "Intro-A". The dismiss part, a click on nothing (without one) or Enter give the GUI back.
#pragma once

#include "core/scene/SceneController.h"

#include <array>
#include <cstdint>
#include <string>

class BodyInstance;
class QRN_File;
class World;
struct BodyNode;

constexpr const char* INTRO_NAME = "Intro";
constexpr int INTRO_MODES = 2;
constexpr int INTRO_GROUPS = 8;
constexpr int INTRO_CHOICES = 32;
constexpr uint32_t INTRO_MSG_SHOWN = 0xEFFACE; // broadcast to every controller, forced
constexpr uint32_t INTRO_MSG_DISMISSED = 0xAFE55E;

struct IntroChoice {
    BodyNode* normal = nullptr; // the part of "Intro-A"
    BodyNode* selected = nullptr; // the part of "Intro-B"
};

struct IntroRadio {
    std::array<IntroChoice, INTRO_CHOICES> choices{};
    int count = 0;
    int selected = -1;
};

class Intro : public SceneController {
  public:
    // Null (nothing left behind) when a section is missing.
    static Intro* Create(SceneRoot* root, World* world, QRN_File* scene);
    ~Intro() override;
    static int InstanceCount();

    bool ReadSections(QRN_File* scene);
    // Shows the page: the GUI's menus go, keys come to the intro alone; false.
    bool Activate() override;
    int Update(uint32_t now) override;
    int Step() override { return 0; }
    void OnKeyUp(unsigned vk, unsigned repeat, unsigned flags) override;

    // Opens the current mode's file, then the selected option of every group, last first.
    void Preload();
    // The choice shown selected and the others not; index, or -1 for an index below 0.
    int SelectRadio(IntroRadio& list, int index);
    void Dismiss();

    // What a click on a part does: a mode, a group's choice, the dismiss part or nothing.
    void Click(const BodyInstance* object, const BodyNode* part);

    IntroRadio modes;
    std::array<IntroRadio, INTRO_GROUPS> groups{};
    int modeCount = 0;
    int groupCount = 0;
    int currentMode = 0;
    std::array<std::string, INTRO_MODES> modeFiles;
    // The file of option k of group g for mode m.
    std::array<std::array<std::array<std::string, INTRO_CHOICES>, INTRO_GROUPS>, INTRO_MODES>
        optionFiles;
    BodyInstance* panelA = nullptr;
    BodyInstance* panelB = nullptr;
    BodyNode* dismissPart = nullptr;

  private:
    Intro(SceneRoot* root, World* world);
    IntroChoice FindChoice(const std::string& partName) const;
    bool ReadModes(QRN_File* scene, int& dropped);
    bool ReadGroups(QRN_File* scene, int& dropped);
    // Opens the data folder + file through the avatar builder (nothing without one).
    void Open(const std::string& file) const;
    // The mode's file, then group (groupCount - 1) .. 0's selected option for that mode.
    void OpenChoices() const;
    // The file of a line, kept only when it stays inside the data folder.
    std::string CheckedFile(const std::string& file, int& dropped) const;

    World* world = nullptr;
};

SceneController* MakeIntro(SceneRoot* root, World* world, QRN_File* scene);
void StartIntro(SceneController* intro, World* world);
