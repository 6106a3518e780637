// The editor's own frame: the application started as the editor starts it, on the default data
// folder (build/run/Data, written by mkdata) with the Direct3D driver on ddraw.so, headless.
// Each iteration is one idle turn of the editor with a 16 ms step due: the scene root's tick
// and one frame drawn and flipped. Timed per frame on this one thread; the time column is
// milliseconds per frame.
#include "app/EditorApp.h"
#include "app/MainFrame.h"
#include "core/engine/DriverManager.h"
#include "core/engine/RenderView.h"
#include "core/scene/World.h"
#include "platform/os/Clock.h"
#include "platform/os/Input.h"
#include "platform/os/Paths.h"
#include "platform/os/VirtualKeys.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

uint32_t fakeNow = 5000;

// A working folder of its own with the ini file naming the default data folder, and a profile
// of its own so that the device saved at shutdown goes nowhere else.
struct Folder {
    std::string path;
    std::string previous;
    Folder() {
        char pattern[] = "/tmp/zorvel-bench-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) {
            return;
        }
        path = pattern;
        char here[4096];
        if (::getcwd(here, sizeof here)) {
            previous = here;
        }
        const std::string data = fs::canonical(fs::path(ZORVEL_BIN_DIR) / ".." / "run" / "Data");
        std::ofstream(path + "/orvistan.ini", std::ios::binary)
            << "[Orvistan]\r\nDataPath=" << OsToSystemPath(data) << "\r\nDataFile=Orvi.scn\r\n";
        ::setenv("XDG_CONFIG_HOME", (path + "/config").c_str(), 1);
        if (::chdir(path.c_str()) != 0) {
            path.clear();
        }
    }
    ~Folder() {
        if (!previous.empty() && ::chdir(previous.c_str()) != 0) {
            std::perror("chdir");
        }
        std::error_code ignored;
        if (!path.empty()) {
            fs::remove_all(path, ignored);
        }
    }
};

void BM_DefaultSceneFrame(benchmark::State& st) {
    Folder folder;
    if (folder.path.empty()) {
        st.SkipWithError("no working folder");
        return;
    }
    DriverManager::SetDefaultFolderForTests((OsToSystemPath(ZORVEL_BIN_DIR) + "\\").c_str());
    OsSetClock([] { return fakeNow; });
    {
        CEditorApp app;
        auto* frame = new CMainFrame();
        app.m_pMainWnd = frame;
        const OsRect rect = MainWindowRect(frame->GetOsWindow()->FrameInsets());
        frame->SetWindowPos(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                            SWP_SHOWWINDOW);
        const CString scene = app.dataPath + app.sceneFileName;
        if (!frame->Created() || !app.core.Init(scene)) {
            st.SkipWithError("the editor did not start");
            return;
        }
        app.core.StartUp(scene);
        RenderView* view = app.core.GetView();
        if (view == nullptr || !view->initialised || app.core.GetWorld()->GetMissCount() != 0) {
            st.SkipWithError("the default scene did not load on the Direct3D driver");
            return;
        }
        // Past the start: the intro and the first steps settle.
        for (int i = 0; i < 120; ++i) {
            fakeNow += 16;
            app.core.Tick();
        }
        for (auto _ : st) {
            fakeNow += 16;
            app.core.Tick();
        }
        OsSetKeyState(VK_SPACE, true); // the end screen does not wait
        app.ExitInstance();
        OsSetKeyState(VK_SPACE, false);
    }
    OsSetClock(nullptr);
}

} // namespace

// A fixed run of frames (8 s of the scene's time) so that every run times the same frames.
BENCHMARK(BM_DefaultSceneFrame)->Unit(benchmark::kMillisecond)->Iterations(500)->Repetitions(3);

BENCHMARK_MAIN();
