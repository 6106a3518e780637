// The in-scene browser of layer files. Below its root folder each collection is a folder; in a
// collection, one folder per window of "Menu Custom" named after the window's label; in it the
// ".brz" icon descriptors. Two carousels show the collections and the descriptors of the
// current collection and menu window; clicking a zone of an icon reports the zone's text to the
// requesting controller. The browser moves the camera between its four views and picks the
// open window of "Menu Custom".
#pragma once

#include "app/gui/CameraPose.h"
#include "app/gui/IconCarousel.h"
#include "core/scene/SceneController.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class BodyInstance;
class CAMAK;
class GuiLayer;
class Kestrova;
class QRN_File;
class TextSurface;
class World;
struct BodyNode;

constexpr const char* BROZER_NAME = "Brozer";

// Modes.
constexpr int BROZER_BROWSER = 1;
constexpr int BROZER_MENU = 2;
constexpr int BROZER_TO_BROWSER = 3;
constexpr int BROZER_TO_MENU = 4;
constexpr int BROZER_UP = 5;
constexpr int BROZER_DOWN = 6;

// Messages.
constexpr uint32_t BROZER_AT_BROWSER = 0xF0F0;
constexpr uint32_t BROZER_AT_MENU = 0xF0F1;
constexpr uint32_t BROZER_AT_UP = 0xF0F2;
constexpr uint32_t BROZER_AT_DOWN = 0xF0F3;
constexpr uint32_t BROZER_BACK = 0xF0F4;
constexpr uint32_t BROZER_SELECT_WINDOW = 0xC0D0; // p1 the window's report
constexpr uint32_t BROZER_WAIT = 0xC0D9;
constexpr uint32_t BROZER_WINDOW_REACHED = 0xC0DA;
constexpr uint32_t BROZER_MENU_OPENED = 0xC0DE; // broadcast: p1 {window id, kind}, p2 window

enum BrozerSound : int { SOUND_BANK = 0, SOUND_CUSTOM, SOUND_FILE, SOUND_SCROLL, SOUND_COLLEC };

class Brozer : public SceneController {
  public:
    // Registered and inactive; null (deleted) when the sections or the named parts are missing.
    static Brozer* Create(SceneRoot* root, World* world, QRN_File* scene);
    Brozer(SceneRoot* root, World* world);
    ~Brozer() override;

    // "GUI-Sound", "GUI-Collection" and "GUI-Files"; false without either carousel section.
    bool ReadSections(QRN_File& scene);
    bool BindParts();
    void SetWindowStep(const Vector3& step) { windowStep = step; }
    void SetCameraPoses(const CameraPose& browser, const CameraPose& menu, const CameraPose& up,
                        const CameraPose& down);
    // Only the first call opens: the collections of folder, the requester told with message.
    bool Open(const std::string& folder, int requesterSlot, uint32_t message);
    void SelectCollection(const char* collectionName);
    void SelectMenuWindow(int index);

    int Update(uint32_t now) override;
    int Step() override { return 0; }
    int OnMessage(uint32_t id, MsgParam p1, MsgParam p2) override;
    void OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) override;
    void OnKeyUp(unsigned vk, unsigned repeat, unsigned flags) override;
    bool OnMouse(const PickResult* pick, const PointerRecord* pointer, int button) override;

    int Mode() const { return mode; }
    bool Waiting() const { return waiting != 0; }
    bool IsOpened() const { return opened != 0; }
    IconCarousel& Collections() { return collections; }
    IconCarousel& Files() { return files; }
    const std::string& FilesFolder() const { return filesFolder; }
    const std::string& RootFolder() const { return rootFolder; }
    const CameraPose& Pose(int view) const { return poses[size_t(view)]; }

  private:
    void ReadCarousel(QRN_File& scene, const char* section, IconCarousel& carousel);
    BodyInstance* Part(const char* partName);
    void Show(BodyInstance* object);
    void Hide(BodyInstance* object);
    void PlaySound(int sound);
    void ShowCollectionIcon();
    void ShowWindowTitle();
    void ListLayerFiles();
    void SetFilesFolder();
    void MoveCamera(int view, int newMode, int steps, uint32_t message, bool adjustByWindow);
    void ToBrowserView();
    void ToMenuView();
    void HideLayers();
    void RestoreLayers();
    int OpenWindowIndex() const;
    bool PointerOn(const BodyInstance* object) const;

    World* world = nullptr;
    Kestrova* cursor = nullptr;
    CAMAK* camera = nullptr;
    BodyInstance* anchor = nullptr; // "M1-Dummy"
    BodyInstance* titleTemplate = nullptr; // "M4-Title"
    BodyInstance* fileTemplate = nullptr; // "M4-File"
    BodyInstance* collectionLabel = nullptr; // "Coll-Menu-Name"
    BodyInstance* menuLabel = nullptr; // "But-Menu-Name"
    BodyInstance* menuLeft = nullptr;
    BodyInstance* menuRight = nullptr;
    BodyInstance* fileLeft = nullptr;
    BodyInstance* fileRight = nullptr;
    BodyInstance* collectionLeft = nullptr;
    BodyInstance* collectionRight = nullptr;
    BodyInstance* bankButton = nullptr;
    BodyInstance* customButton = nullptr;
    std::unique_ptr<TextSurface> collectionSurface;
    std::unique_ptr<TextSurface> menuSurface;
    Vector3 anchorHome = Vector3(0.0f, 0.0f, 0.0f);
    std::string rootFolder;
    std::string filesFolder;
    int requester = -1;
    uint32_t requestMessage = 0;
    std::array<CameraPose, 4> poses{}; // browser, menu, up, down
    Vector3 windowStep = Vector3(0.0f, 0.0f, 0.0f);
    int mode = 0;
    int rememberedMode = 0;
    uint8_t menuLeftHeld = 0;
    uint8_t menuRightHeld = 0;
    uint8_t fileLeftHeld = 0;
    uint8_t fileRightHeld = 0;
    uint8_t waiting = 0;
    uint8_t opened = 0;
    int selectedFile = -1;
    std::array<int, 5> sounds = {-1, -1, -1, -1, -1};
    IconCarousel collections;
    IconCarousel files;
    GuiLayer* customLayer = nullptr;
    GuiLayer* tulkaLayer = nullptr;
};
