// The built-in list of standing controllers. To add one, give its line a maker (and, when it
// needs them, the ready and start steps) defined beside the controller; the order of the lines
// is the order of creation.
#include "app/StandingControllers.h"

#include "app/AppCore.h"
#include "app/gui/CAMAK.h"
#include "app/gui/Explo.h"
#include "app/gui/Intro.h"
#include "app/gui/Kestrova.h"
#include "app/gui/ScreenGrabber.h"
#include "avatar/BankPicker.h"
#include "avatar/OrvMak.h"

namespace {

bool LoadAvatarDocument(AppCore& core, const std::string& path) {
    return core.LoadAvatar(path);
}

StandingSetup BuiltInSetup() {
    StandingSetup setup;
    setup.controllers = {
        // The screenshot grabber.
        {"ScreenGrabber", &MakeScreenGrabber, nullptr, nullptr},
        // The camera controller.
        {"CAMAK", &MakeCameraController, nullptr, nullptr},
        // The 3D cursor: activated and reset once made.
        {"Kestrova", &MakeKestrova, &ReadyKestrova, nullptr},
        // The GUI controller: builds the in-scene GUI; starts the browser at "Collections".
        {"Explo", &MakeExplo, nullptr, &StartExplo},
        // The intro screen: activated at the end of start-up.
        {"Intro", &MakeIntro, nullptr, &StartIntro},
        // The bank picker, only with its section.
        {"BankPicker", &MakeBankPicker, nullptr, nullptr},
        // The avatar builder, only with its section.
        {"OrvMak", &MakeAvatarBuilder, nullptr, nullptr},
    };
    // The avatar document commands.
    setup.loadAvatar = &LoadAvatarDocument;
    return setup;
}

const StandingSetup* testSetup = nullptr;

} // namespace

const StandingSetup& GetStandingSetup() {
    static const StandingSetup builtIn = BuiltInSetup();
    return testSetup ? *testSetup : builtIn;
}

void SetStandingSetupForTests(const StandingSetup* setup) {
    testSetup = setup;
}
