// The engine-side heart of the application: owns the scene root, the world and the 3D view,
// initialises the engine once, runs one frame per idle turn, records frame captures, offers the
// busy bracket and shuts everything down in a fixed order.
#pragma once

#include "core/ErrorLog.h"
#include "core/scene/SceneRoot.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <memory>
#include <string>

class CWnd;
class QRN_File;
class RenderView;
class World;

constexpr uint32_t END_SCREEN_WAIT_MS = 10000; // the end screen stays this long at most
constexpr float DEFAULT_CAPTURE_RATE = 0.1f; // seconds of animation per captured frame

class AppCore {
  public:
    AppCore();
    virtual ~AppCore();

    AppCore(const AppCore&) = delete;
    AppCore& operator=(const AppCore&) = delete;

    // Once per process; always true (a view that fails to start stays inactive).
    bool Init(const char* scenePath);
    // Once; a second call does nothing.
    void Shutdown();
    // Ends the message loop with exit code 0.
    void Quit();
    void Tick();
    void ForceRedraw(bool force);
    void BeginBusy(bool redraw);
    void EndBusy();
    void StartCapture(int frames, const char* name);
    void SetCaptureCount(int frames) { framesLeft = frames; }

    // Loads the scene description and creates the standing controllers; always true.
    bool StartUp(const char* scenePath);
    // Opens the scene description ("vesu.scn" beside it first) into file and reads its general
    // sections, all but "Default". False only for a null world or when neither file opens.
    bool LoadScene(const char* scenePath, World* world, QRN_File* file);
    // The "Objects" section of an opened scene description.
    void LoadSceneObjects(QRN_File* file, World* world);
    // An avatar document (".orv") read whole into the avatar, or merged into it (its worn
    // elements and presets only). False, after a warning, when the file does not open as a
    // section file or no avatar builder is there to read it.
    bool LoadAvatar(const std::string& path);
    bool MergeAvatar(const std::string& path);

    // The file name of a captured frame: three digits at least.
    static CString CaptureFileName(const CString& prefix, int counter);

    SceneRoot* GetSceneRoot() const { return sceneRootPtr; }
    World* GetWorld() const { return world.get(); }
    RenderView* GetView() const { return view.get(); }
    bool IsInitialised() const { return initialised; }
    int BusyCount() const { return busyCount; }

    ErrorLog errorLog; // every section file the scene loader opens reports here
    bool askForDevice = false;
    float captureRate = DEFAULT_CAPTURE_RATE;
    int captureCounter = 0;
    int framesLeft = 0;
    CString captureFolder;
    CString capturePrefix;
    CString endScreenName;

  private:
    bool ReadAvatarDocument(const std::string& path, bool merge);
    void DrawFrame();
    void WaitOnEndScreen(uint32_t shownAt);

    CWnd* mainWindow = nullptr;
    uint32_t lastTickTime = 0;
    SceneRoot sceneRoot;
    SceneRoot* sceneRootPtr = nullptr; // set once the scene description has loaded
    std::unique_ptr<World> world;
    std::unique_ptr<RenderView> view;
    bool initialised = false;
    bool shutDown = false;
    int busyCount = 0;
};
