// The render device's start: the device choice, the chosen driver's initialisation, the
// default states, the driver's error reports and the device's end.
#include "core/engine/RenderDevice_local.h"

#include "app/DeviceSettings.h"
#include "app/ErrorDialogs.h"
#include "core/MessageBoxes.h"
#include "core/engine/DriverManager.h"
#include "core/scene/Material.h"
#include "core/scene/Texture.h"
#include "platform/os/Modules.h"
#include "platform/os/Paths.h"
#include "platform/pelvane/Pelvane.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* CHOOSER_LIBRARY = "Pelvane.so";
constexpr const char* CHOOSER_TITLE = "Please Choose a 3D Device";
constexpr const char* CHOOSER_TITLE_AUTO_FAILED = "Please Choose a 3D Device (AutoDetect Failed)";
constexpr int LOG_DEVICE_TEXT_BYTES = 512;

RenderDevice* servedDevice = nullptr; // the device whose driver reports to OnDriverError

// Clears the shared choice first, because ShowFatalMessage does not return and nothing after it
// would run.
[[noreturn]] void FailChoice(const char* text) {
    TheDeviceChoice() = DeviceChoice();
    ShowFatalMessage(1, text);
}

std::string NameOf(const KVXdeviceInfo& info) {
    return std::string(info.name, strnlen(info.name, sizeof(info.name)));
}

// The chooser's answer: an index into the devices, else the program ends.
int RunChooser(const char* title) {
    const DeviceChoice& choice = TheDeviceChoice();
    const std::string folder = DriverManager::DefaultFolder();
    // An unknown folder is treated like a missing library, so both end in the same message.
    OsModule chooser =
        folder.empty() ? nullptr : OsLoadLibrary(OsResolvePath(folder + CHOOSER_LIBRARY));
    if (chooser == nullptr) {
        FailChoice("Pelvane.dll not Found !");
    }
    auto getObjClass = reinterpret_cast<GetObjClassFunc>(OsGetProcAddress(chooser, "GetObjClass"));
    if (getObjClass == nullptr) {
        OsFreeLibrary(chooser);
        FailChoice("Pelvane.dll corrupted !");
    }
    const int count = static_cast<int>(choice.devices.size());
    // The chooser receives the devices in the order of choice.devices, so its answer can index
    // that list directly.
    const int picked = getObjClass(choice.devices.data(), count, title);
    // Freed before the answer is judged, so the cancel path below releases the library too.
    OsFreeLibrary(chooser);
    // NOTE: an answer outside the list counts as a cancel; it would index past the devices.
    if (picked < 0 || picked >= count) {
        FailChoice("User has Canceled the Device Dlg");
    }
    return picked;
}

} // namespace

DeviceChoice& TheDeviceChoice() {
    // Kept outside the device object because OnDeviceFound receives only a record, with no pointer
    // through which Init could pass its own state.
    static DeviceChoice choice;
    return choice;
}

VideoModeChoice& TheVideoModeChoice() {
    static VideoModeChoice modes;
    return modes;
}

RenderDevice::RenderDevice() {
    // NOTE: the 24-bit x87 precision the engine sets here has no effect on x86-64, whose float
    // arithmetic is SSE and already 32-bit.
}

RenderDevice::~RenderDevice() {
    if (driver != nullptr) {
        TearDown();
    }
    // OnDriverError reaches the device through this pointer, so it must not outlive the object.
    if (servedDevice == this) {
        servedDevice = nullptr;
    }
}

void RenderDevice::TearDown() {
    // Every engine texture goes while the driver that holds its pixels still exists.
    GlobalMaterials.Clear();
    FreeAllTextures();
    // Cleared before the shutdown: a critical report raised while the driver goes down then finds
    // a null ActiveDriver, and OnDriverError does not destroy the driver a second time.
    ActiveDriver = nullptr;
    if (driver != nullptr) {
        driver->KVXshutdown();
        DriverManager::DestroyDriver(driver);
    }
    // With the list gone, the next Init searches the libraries again instead of reusing old
    // entries.
    DriverManager::FreeDevices();
    driver = nullptr;
}

// Collects the devices, settles on one, creates and initialises its driver, then saves the
// settings and sets the default states. Null settings change nothing and return the current
// driver. A null result otherwise means the driver could not be created or started; failures of
// the search or the chooser end the program instead.
KVXdriver* RenderDevice::Init(KVXwindow window, DeviceSettings* settings, int ask,
                              bool fullScreenRequest, const char* scenePath) {
    if (settings == nullptr) {
        return driver;
    }
    EngineLogBegin();
    DriverManager::SetDirectory(nullptr);
    DeviceChoice& choice = TheDeviceChoice();
    choice = DeviceChoice();
    // The saved name and caps must be in place before KVXenumDevice runs, since OnDeviceFound
    // compares each device with them as it arrives.
    if (settings->deviceName.str() != DEVICE_NAME_NONE) {
        choice.saved = true;
        choice.savedName = settings->deviceName.str();
        choice.savedCaps = settings->caps;
        EngineLog("From Reg : %s\n", choice.savedName.c_str());
    }
    choice.devices.reserve(RENDER_DEVICE_MAX_DEVICES);

    KVXdeviceInfo filter = {}; // caps 0: every device passes
    if (KVXenumDevice(&filter, &OnDeviceFound) == 0) {
        EngineLog("KVXenumDevice FAILED\n");
        FailChoice("KVXenumDevice FAILED");
    }
    EngineLog("nbDeviceFound %d\n", static_cast<int>(choice.devices.size()));
    for (const KVXdeviceInfo& record : choice.devices) {
        LogDeviceInfo(record);
    }
    if (choice.devices.empty()) {
        ShowEngineError(scenePath != nullptr ? scenePath : "");
        // _Exit runs no destructors or exit handlers and need not write out buffered streams, so
        // the log is flushed by hand first.
        std::fflush(nullptr);
        std::_Exit(MSGBOX_FATAL_EXIT_CODE);
    }

    // A copy, not a reference: choice is reset further down, which empties the vector while chosen
    // is still needed.
    const KVXdeviceInfo chosen = choice.devices[ChooseDevice(ask)];
    servedDevice = this;
    // Uses deviceId, not the index in choice.devices, because hidden entries are missing from that
    // list. If the manager holds devices 0, 1 and 2 and hides 1, the last has index 1 here but
    // deviceId 2.
    driver = DriverManager::CreateDriverByIndex(chosen.deviceId);
    ActiveDriver = driver;
    if (driver == nullptr) {
        EngineLog("KVX creation Failed.");
        choice = DeviceChoice();
        return nullptr;
    }
    // Replaces the silent OnDriverMessage given at creation. Installed before KVXinit, so that
    // errors during initialisation are logged.
    driver->KVXsetLogCallback(&OnDriverError);
    windowedCapable = (chosen.caps & KVXcaps::canRunWindowed) != 0;
    if (!InitChosenDriver(window, settings, fullScreenRequest, chosen)) {
        choice = DeviceChoice();
        return nullptr;
    }

    deviceName = NameOf(chosen);
    caps = chosen.caps;
    hardware = (caps & KVXcaps::hardwareAccelerated) != 0;
    // Reached only once the screen has opened, so a device that failed to start is not saved as
    // the user's choice.
    SaveSettings(settings);
    choice = DeviceChoice();
    initialised = true;
    SetDefaultStates();
    ActiveDriver = driver;
    return driver;
}

// A device matching the saved settings wins unless ask is ASK_DEVICE_ALWAYS. Without a match,
// ASK_DEVICE_NEVER tries the automatic selection, and the chooser opens when that finds nothing or
// was not requested.
int RenderDevice::ChooseDevice(int ask) {
    DeviceChoice& choice = TheDeviceChoice();
    const char* title = CHOOSER_TITLE;
    if (!choice.chosen && ask == ASK_DEVICE_NEVER) {
        const int automatic =
            AutoSelectDevice(choice.devices.data(), static_cast<int>(choice.devices.size()));
        EngineLog("AutoSelection choose #%d\n", automatic);
        if (automatic != -1) {
            choice.chosenIndex = automatic;
            choice.chosen = true;
        } else {
            title = CHOOSER_TITLE_AUTO_FAILED;
        }
    }
    if (ask == ASK_DEVICE_ALWAYS || !choice.chosen) {
        choice.chosenIndex = RunChooser(title);
        choice.chosen = true;
    }
    EngineLog("Device selected #%d\n", choice.chosenIndex);
    return choice.chosenIndex;
}

bool RenderDevice::InitChosenDriver(KVXwindow window, DeviceSettings* settings,
                                    bool fullScreenRequest, const KVXdeviceInfo& chosen) {
    // A window needs both a capable device and no request for full screen; otherwise the
    // full-screen path below is taken.
    const bool wantWindowed = windowedCapable && !fullScreenRequest;
    if (!wantWindowed) {
        windowed = false;
    }
    if (driver->KVXinit(chosen.guid, window) == 0) {
        EngineLog("KVX init Failed.");
        TearDown();
        return false;
    }
    if (wantWindowed) {
        windowed = true;
        driver->KVXwindowOrigin(settings->clientOriginX, settings->clientOriginY);
        return OpenScreen(KVXrect{settings->clientLeft, settings->clientTop, settings->clientRight,
                                  settings->clientBottom});
    }
    VideoModeChoice& modes = TheVideoModeChoice();
    // The modes outlive this call, so a result left by an earlier start must be dropped before the
    // driver reports new ones.
    modes.Reset();
    const KVXvideoMode filter = {
        FULL_SCREEN_WIDTH, FULL_SCREEN_HEIGHT, FULL_SCREEN_DEPTH, 0, 0, 0, 0};
    const int result = driver->KVXenumVideoModes(&filter, &OnVideoMode);
    // Two failures meet here: the enumeration itself failed, or it succeeded without yielding a
    // usable mode. They share the teardown but end in different messages.
    if (result == 0 || !modes.found) {
        EngineLog("KVXenumVideoModes Failled.\n");
        // The driver is released before the fatal message, because the program does not come back
        // from it.
        TearDown();
        if (result == 0) {
            FailChoice("KVXenumVideoModes Failled\n");
        }
        // NOTE: without a slow enough mode the screen would open with depth and refresh 0.
        EngineLog("No 640 x 480 x 16 video mode at 75 Hz or less.\n");
        TheDeviceChoice() = DeviceChoice();
        ShowFatalMessage(2, "KVXenumVideoModes Failled\n",
                         "No 640 x 480 x 16 video mode at 75 Hz or less");
    }
    depth = modes.mode.depth;
    refresh = modes.mode.refresh;
    driver->KVXwindowOrigin(0, 0);
    return OpenScreen(KVXrect{0, 0, FULL_SCREEN_WIDTH, FULL_SCREEN_HEIGHT});
}

// Init calls this after setting hardware and opening the screen: the filter depends on the one,
// and the driver calls follow the other.
void RenderDevice::SetDefaultStates() {
    EngineLog("Defaults :");
    if (hardware) {
        TextureFilter = KVX_TEXFILTER_LINEAR;
        EngineLog("  KVX_TEXFILTER_LINEAR");
    } else {
        TextureFilter = KVX_TEXFILTER_NEAREST;
        EngineLog("  KVX_TEXFILTER_NEAREST");
    }
    driver->KVXbackColor(0, 0, 0, 0);
    EngineLog("  KVXbackColor(0, 0, 0, 0)");
    driver->KVXbuffer(KVX_BUFFER_BOTH);
    EngineLog("  KVX_BUFFER_BOTH");
    driver->KVXdepth(KVX_DEPTH_LESSER);
    EngineLog("  KVX_DEPTH_LESSER");
    driver->KVXopacity(KVX_OPACITY_NONE);
    EngineLog("  KVX_OPACITY_NONE");
    driver->KVXfill(KVX_FILL_PLAIN);
    EngineLog("  KVX_FILL_PLAIN");
    driver->KVXblend(KVX_BLEND_NONE);
    EngineLog("  KVX_BLEND_NONE");
    driver->KVXcolor(KVX_COLOR_ITERATED);
    EngineLog("  KVX_COLOR_ITERATED");
    driver->KVXcolorCombine(KVX_COLORCOMBINE_MODULATE);
    EngineLog("  KVX_COLORCOMBINE_MODULATE");
    driver->KVXtexCombine(KVX_TEXCOMBINE_MODULATE);
    EngineLog("  KVX_TEXCOMBINE_MODULATE");
}

int RenderDevice::OnDeviceFound(const DeviceRecord* record) {
    DeviceChoice& choice = TheDeviceChoice();
    // Answers 1 even when the list is full, since 0 would stop the report; further devices are
    // simply not added.
    if (record == nullptr || static_cast<int>(choice.devices.size()) >= RENDER_DEVICE_MAX_DEVICES) {
        return 1;
    }
    choice.devices.push_back(record->info);
    const KVXdeviceInfo& entry = choice.devices.back();
    // The name is compared without case but the caps must be equal, which tells apart devices
    // sharing a name. When several match, the last wins: matches at 0 and 3 leave chosenIndex at
    // 3.
    if (choice.saved && CString(NameOf(entry)).CompareNoCase(choice.savedName.c_str()) == 0 &&
        entry.caps == choice.savedCaps) {
        choice.chosenIndex = static_cast<int>(choice.devices.size()) - 1;
        choice.chosen = true;
    }
    return 1;
}

void RenderDevice::LogDeviceInfo(const KVXdeviceInfo& record) {
    char part[LOG_DEVICE_TEXT_BYTES];
    std::snprintf(part, sizeof(part), "\nKVX DEVICE : %d  deviceId %d\n  name: %s\n",
                  record.driverKind, record.deviceId, NameOf(record).c_str());
    std::string text = part;
    if (record.caps & KVXcaps::hardwareAccelerated) {
        text += "  hardwareAccelerated\n";
    }
    if (record.caps & KVXcaps::canRunWindowed) {
        text += "  canRunWindowed\n";
    }
    if (record.caps & KVXcaps::canRunFullScreen) {
        text += "  canRunFullScreen\n";
    }
    std::snprintf(part, sizeof(part), "  caps : 0x%X\n", static_cast<unsigned>(record.caps));
    text += part;
    // Passed as an argument rather than as the format, so a percent sign in a device name is
    // printed as it is.
    EngineLog("%s", text.c_str());
}

int RenderDevice::OnDriverError(int errorClass, const char* text, int critical) {
    const std::string message = text != nullptr ? std::string(text) + "\n" : "Unsupported Error";
    if (critical) {
        // NOTE: the pointers are dropped before the driver goes, so that nothing reaches the
        // destroyed driver while the fatal box is up, and a report during the destruction
        // finds no driver to destroy again.
        KVXdriver* failed = ActiveDriver;
        ActiveDriver = nullptr;
        // The device gives up its pointer only if it owns the failed driver. With it null, the
        // destructor skips TearDown.
        if (servedDevice != nullptr && servedDevice->driver == failed) {
            servedDevice->driver = nullptr;
        }
        DriverManager::DestroyDriver(failed);
        char header[64];
        std::snprintf(header, sizeof(header), "KVX::Critical Error %d :", errorClass);
        EngineLog("%s", header);
        EngineLog("%s", message.c_str());
        // Does not return, so the lines below serve uncritical reports only.
        ShowFatalMessage(2, std::string(header), message);
    }
    EngineLog("KVX::UnCritical Error %d :%s", errorClass, message.c_str());
    return 0;
}

// Kinds 3 to 7 and 9 to 12 are boards of drivers this editor does not ship; they are still
// ranked, so that a library serving them takes its place.
int RenderDevice::AutoSelectDevice(const KVXdeviceInfo* devices, int count) {
    int candidate = -1;
    for (int i = 0; i < count; ++i) {
        switch (devices[i].driverKind) {
        case 1:
        case 2:
        case 6:
        case 7:
        case 9:
            // The first device of these kinds wins at once, whatever its caps and whatever came
            // before. For kinds 3, 5, 1 the candidate is 0, then 1, and the result is 2.
            return i;
        case 3:
        case 4:
        case 5:
        case 10:
        case 11:
        case 12:
            // Overwritten by each later device of these kinds, so the last one stands.
            candidate = i;
            break;
        default:
            break;
        }
    }
    // A candidate without acceleration is held back, to be used only if no hardware Direct3D
    // device turns up below.
    if (candidate != -1 && (devices[candidate].caps & KVXcaps::hardwareAccelerated)) {
        return candidate;
    }
    int lastFullScreen = -1;
    int lastWindowed = -1;
    int lastHardware = -1;
    int firstDirect3D = -1;
    for (int i = 0; i < count; ++i) {
        if (devices[i].driverKind != KVX_DEVICE_D3D) {
            continue;
        }
        // Recorded before the acceleration test, so that a software Direct3D device remains as the
        // last resort.
        if (firstDirect3D == -1) {
            firstDirect3D = i;
        }
        if ((devices[i].caps & KVXcaps::hardwareAccelerated) == 0) {
            continue;
        }
        lastHardware = i;
        if (devices[i].caps & KVXcaps::canRunFullScreen) {
            lastFullScreen = i;
        }
        if (devices[i].caps & KVXcaps::canRunWindowed) {
            lastWindowed = i;
        }
    }
    // Full-screen ability outranks list position. If device 1 is accelerated and runs both ways,
    // and device 2 is accelerated but windowed only, lastFullScreen is 1 and lastWindowed 2, and 1
    // is returned.
    if (lastFullScreen != -1) {
        return lastFullScreen;
    }
    if (lastWindowed != -1) {
        return lastWindowed;
    }
    if (lastHardware != -1) {
        // Accelerated devices that report neither screen mode still replace an unaccelerated
        // candidate.
        candidate = lastHardware;
    }
    // Yields -1 when the list is empty or holds no ranked kind, which sends ChooseDevice to the
    // chooser.
    return candidate != -1 ? candidate : firstDirect3D;
}
