// The GUI controller: builds the whole in-scene interface from the scene description (font,
// camera presets, widget looks and sounds, the four menu layers, the menu windows, the options
// window, the modal dialogs, the browser and the dialog box), then decides which layer takes
// each click, handles Esc, Enter, F1 and F4, runs the options items and the modal dialogs.
#pragma once

#include "app/gui/CameraPose.h"
#include "app/gui/FileList.h"
#include "app/gui/WidgetReport.h"
#include "core/scene/SceneController.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class BodyInstance;
class Brozer;
class DialBox;
class EditWidget;
class GuiLayer;
class GuiWidget;
class GuiWindow;
class Kestrova;
class OrvMak;
class QRN_File;
class SliderWidget;
class World;
struct BodyNode;

constexpr const char* EXPLO_NAME = "Explo";
constexpr int EXPLO_TEXT_SIZE = 64; // 63 characters and the terminating zero
constexpr int EXPLO_PATH_SIZE = 1024;
constexpr int EXPLO_BROWSER_ICONS = 8;
constexpr int EXPLO_BROWSER_FILES = 1024;

// Messages.
constexpr uint32_t EXPLO_MSG_BROWSER_FILE = 42; // p1 the zone text, p2 the folder with "\"
constexpr uint32_t EXPLO_MSG_QUIT = 0xDEADF00D;
constexpr uint32_t EXPLO_MSG_QUIT_CONFIRMED = 0xDEADC0D;
constexpr uint32_t EXPLO_MSG_OPTIONS = 0xDEC0C0; // the options window itself
constexpr uint32_t EXPLO_MSG_LOAD_ENDED = 0xDEC0CA;
constexpr uint32_t EXPLO_MSG_MENU_WINDOW = 0xDEC0D0; // a "Menu Custom" window
constexpr uint32_t EXPLO_MSG_OPTION_ITEM = 0xF00F0;
constexpr uint32_t EXPLO_MSG_OPTIONS_TOGGLED = 0xC0C0; // broadcast
constexpr uint32_t BROZER_MSG_MENU_WINDOW = 0xC0D0;

// Options items (widget ids).
constexpr uint32_t OPTION_EXIT = 0xF00F1;
constexpr uint32_t OPTION_HIRES = 0xF00F2;
constexpr uint32_t OPTION_SAVE = 0xF00F3;
constexpr uint32_t OPTION_NEW = 0xF00F4;
constexpr uint32_t OPTION_LOAD = 0xF00F5;
constexpr uint32_t OPTION_EXPORT = 0xF00F6;
constexpr uint32_t OPTION_STRIP = 0xF00F7;
constexpr uint32_t OPTION_SOUND = 0xF00F8;
constexpr uint32_t OPTION_UPLOAD = 0xF00F9;
constexpr uint32_t OPTION_LAUNCH = 0xF00FB;
constexpr uint32_t OPTIONS_WINDOW_ID = 0xC0C0;

// The modal windows and their children.
constexpr uint32_t CONFIRM_WINDOW_ID = 0xCAB0;
constexpr uint32_t CONFIRM_YESNO_ID = 0xCAB1;
constexpr uint32_t CONFIRM_TEXT_ID = 0xCAB2;
constexpr uint32_t MESSAGE_WINDOW_ID = 0xCAC0;
constexpr uint32_t MESSAGE_OK_ID = 0xCAC1;
constexpr uint32_t MESSAGE_TEXT_ID = 0xCAC2;
constexpr uint32_t BROWSER_WINDOW_ID = 0x70AD00;
constexpr uint32_t BROWSER_SLIDER_ID = 0x70AD01;
constexpr uint32_t BROWSER_ICON_ID = 0x70AD10; // + 0 to 7
constexpr uint32_t NAME_WINDOW_ID = 0xCAE0;
constexpr uint32_t NAME_OK_ID = 0xCAE3;
constexpr uint32_t NAME_FIELD_ID = 0xCAE4;

// Replies given to Explo::CloseModal.
constexpr uint32_t MODAL_OK = 0xDAC0DAC;
constexpr uint32_t MODAL_OTHER = 0xCECACA;
constexpr uint32_t MODAL_CANCEL = 0xBACECA;

// Profile values of the section "Options".
constexpr const char* OPTIONS_PROFILE_SECTION = "Options";
constexpr int OPTION_ON = 0xC0CA;
constexpr int OPTION_OFF = 0xCACA;
constexpr int OPTION_UNSET = -6942;

// The camera presets of "GUI-Cam", in this order.
enum ExploCameraPreset : int { CAM_BANK = 0, CAM_CUSTOM = 1, CAM_CLOSEUP = 2, CAM_UPSKIRT = 3 };
constexpr int EXPLO_CAMERA_PRESETS = 4;

// The six dialog texts the scene description may replace.
enum ExploDialogText : int {
    TEXT_QUIT = 0,
    TEXT_CONFIRM,
    TEXT_OVERWRITE,
    TEXT_NOFILE,
    TEXT_YESNO,
    TEXT_OK,
    EXPLO_DIALOG_TEXTS
};
extern std::array<std::array<char, EXPLO_TEXT_SIZE>, EXPLO_DIALOG_TEXTS> ExploDialogTexts;
// The text colour of every widget label.
extern uint8_t GuiTextColour[3];
// Puts back the built-in dialog texts and colour (a new build, tests).
void ResetExploTexts();

// What a launcher button starts: the file, its working folder, parameters and window mode.
struct LaunchRecord {
    std::string file;
    std::string folder;
    std::string parameters;
    std::string mode;
};
// The launch record of an options "URL" or "EXE" line.
LaunchRecord MakeLaunchRecord(const std::string& dataFolder, const std::string& target,
                              const std::string& folder, const std::string& parameters,
                              const std::string& mode);
// True for the targets handed to the desktop's opener: "www.", "http:" and "https:".
bool IsWebAddress(const std::string& target);
// Starts what the record names without a command interpreter; false when nothing started.
bool Launch(const LaunchRecord& record);

// 0..15 for a widget kind keyword (any case), 0 for any other.
int WidgetTypeFromKeyword(const char* keyword);

// The file-name window: folder, extension and title of the default path, and the path the
// reply carries.
struct NamePanel {
    void SetPath(const char* title, const char* path);
    void ComposePath();

    std::string folder;
    std::string extension;
    std::string name;
    char path[EXPLO_PATH_SIZE] = {};
    GuiWindow* window = nullptr;
    GuiWidget* nameField = nullptr;
    GuiWidget* ok = nullptr;
};

// The file-browser window: eight icon buttons over the listing and a slider to scroll it.
struct BrowserPanel {
    BrowserPanel() : files(EXPLO_BROWSER_FILES, FILELIST_FILES) {}
    void FillIcons();
    void Scroll(float value);
    void ParkIcons();
    // The path buffer := folder + "\" + the file shown by icon i; false for an icon without one.
    bool ChooseIcon(int i);

    std::string folder;
    std::string pattern;
    char path[EXPLO_PATH_SIZE] = {};
    FileList files;
    GuiWindow* window = nullptr;
    SliderWidget* slider = nullptr;
    std::array<GuiWidget*, EXPLO_BROWSER_ICONS> icons{};
    int firstIndex = 0;
    int largestFirstIndex = 0;
    Vector3 farAway = Vector3(10000.0f, 0.0f, 0.0f);
    // The icons' and the slider's places in the window, taken once the window is built.
    std::array<Vector3, EXPLO_BROWSER_ICONS> iconPlaces{};
    Vector3 sliderPlace = Vector3(0.0f, 0.0f, 0.0f);
};

struct ModalRequest {
    SceneController* requester = nullptr;
    uint32_t ok = 0;
    uint32_t other = 0;
    uint32_t cancel = 0;
    MsgParam parameter = 0;
};

class Explo : public SceneController {
  public:
    // Registered in root and built; null (with everything built so far deleted) when the build
    // fails.
    static Explo* Create(SceneRoot* root, World* world, QRN_File* scene);
    static int InstanceCount();

    Explo(SceneRoot* root, World* world);
    ~Explo() override;

    bool Build(QRN_File* scene);
    bool Start(const std::string& collections);
    void SetLook(int set, int type, BodyInstance* templateObject, const char* material);

    int Update(uint32_t now) override;
    int Step() override { return 0; }
    int OnMessage(uint32_t id, MsgParam p1, MsgParam p2) override;
    void OnKeyUp(unsigned vk, unsigned repeat, unsigned flags) override;
    bool OnMouse(const PickResult*, const PointerRecord*, int) override { return false; }
    bool Deactivate() override;
    bool Activate() override;

    // Each dialog refuses (false) while the modal layer already has an open window.
    bool ShowModal(GuiWindow* window, SceneController* requester, uint32_t ok, uint32_t other,
                   uint32_t cancel, MsgParam parameter);
    bool ShowMessageBox(const char* title, const char* text, SceneController* requester,
                        uint32_t ok, uint32_t other, MsgParam parameter);
    bool ShowConfirmBox(const char* title, const char* text, SceneController* requester,
                        uint32_t ok, uint32_t other, uint32_t cancel, MsgParam parameter);
    bool ShowNameDialog(const char* title, const char* defaultPath, SceneController* requester,
                        uint32_t ok, uint32_t cancel);
    bool ShowFileBrowser(const char* title, const char* folder, const char* pattern,
                         SceneController* requester, uint32_t ok, uint32_t cancel);
    void CloseModal(uint32_t reply);
    void RefreshOptions(uint32_t identifier, bool broadcast);
    bool ModalOpen() const;
    bool OptionsOpen() const;

    GuiLayer* CustomLayer() const { return customLayer; }
    GuiLayer* TulkaLayer() const { return tulkaLayer; }
    GuiLayer* OptionLayer() const { return optionLayer; }
    GuiLayer* ModalLayer() const { return modalLayer; }
    GuiLayer* LastClickLayer() const { return lastClickLayer; }
    Brozer* Browser() const { return browser; }
    DialBox* Dialog() const { return dialBox; }
    const std::array<CameraPose, EXPLO_CAMERA_PRESETS>& CameraPresets() const { return presets; }
    const ModalRequest& Request() const { return request; }
    NamePanel& Names() { return namePanel; }
    BrowserPanel& Files() { return browserPanel; }
    GuiWindow* ConfirmWindow() const { return confirmWindow; }
    GuiWindow* MessageWindow() const { return messageWindow; }
    const char* ClosedTitle() const { return closedTitle; }
    const char* OpenTitle() const { return openTitle; }
    bool PodiumFlag() const { return podiumFlag != 0; }
    BodyNode* OptionsAnchor() const { return optionsAnchor; }

    // Read from the build's "GUI-Custom" section (after the sign changes).
    float arcStart[3] = {0.0f, 0.0f, 0.0f};
    float arcDelta[3] = {0.0f, 0.0f, 0.0f};
    float arcDeltaAsRead = 0.0f;
    Vector3 arcCentre = Vector3(0.0f, 0.0f, 0.0f);
    uint8_t menusHidden = 0;
    uint8_t loadPending = 0;

  private:
    bool ReadCameraSection(QRN_File& scene);
    void ReadCustomSection(QRN_File& scene);
    void ReadPresetSection(QRN_File& scene);
    void CreateLayers();
    void ReadDialogSection(QRN_File& scene);
    void ReadMenuSection(QRN_File& scene);
    void ReadOptionsSection(QRN_File& scene);
    void CreateModalWindows();
    GuiWidget* AddOption(int kind, const char* widgetName, uint32_t id);
    void RunOption(uint32_t id, GuiWidget* widget, const WidgetWord* words);
    void OptionsTail(uint32_t identifier);
    // Closed, its label the closed title, the podium lowered.
    void CloseOptionsWindow();
    // A layer's click; true when the layer hit.
    bool AskLayer(GuiLayer* layer, int button);
    void ApplyKeyFocusForModal(GuiWindow* window);
    // The three menu layers, the window controls and the browser shown or hidden.
    void ShowMenus(bool shown);
    void SetTextLine(GuiWindow* window, uint32_t lineId, const char* title, const char* text);
    void PlaceOptionsWindow(bool open);
    std::string DataFolder() const;

    std::array<CameraPose, EXPLO_CAMERA_PRESETS> presets{};
    World* world = nullptr;
    Kestrova* cursor = nullptr;
    OrvMak* builder = nullptr;
    Brozer* browser = nullptr;
    GuiLayer* customLayer = nullptr;
    GuiLayer* tulkaLayer = nullptr;
    GuiLayer* optionLayer = nullptr;
    GuiLayer* modalLayer = nullptr;
    GuiLayer* lastClickLayer = nullptr;
    BodyNode* optionsAnchor = nullptr;
    uint8_t podiumFlag = 0;
    BodyInstance* miniClose = nullptr;
    BodyNode* closePart = nullptr;
    BodyNode* minimisePart = nullptr;
    GuiWindow* confirmWindow = nullptr;
    GuiWindow* messageWindow = nullptr;
    GuiWindow* optionsWindow = nullptr;
    ModalRequest request;
    DialBox* dialBox = nullptr;
    NamePanel namePanel;
    BrowserPanel browserPanel;
    char closedTitle[EXPLO_TEXT_SIZE] = {};
    char openTitle[EXPLO_TEXT_SIZE] = {};
};

// The standing-controller steps: built from the scene description; started at "Collections".
SceneController* MakeExplo(SceneRoot* root, World* world, QRN_File* scene);
void StartExplo(SceneController* controller, World* world);
